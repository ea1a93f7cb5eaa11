#pragma once
// What the region-based styles share: the fill and lines of a region page,
// the on-page direction of a face, cutting outline loops by lines, and the
// geometry and grain of marks (crossings, spans, riso bars, value noise, the
// paper's tooth, jitter, mark directions and budgets, shading, ribbons and
// dashes). Every function is pure; buffers passed in belong to the caller
// and are reused by it from line to line.
//
// Arithmetic is single precision, except that trigonometry, powers, square
// roots, hypotenuses, floor and ceil are taken in double on the float values
// and rounded back, so every build makes the same marks.
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "vector/layout.h"
#include "vector/renderer.h"

namespace vector {

using Loops = std::vector<std::vector<Pt>>;

// ---- Shared page drawing ----

// One shape holding every loop of the region (outer and holes), so the
// even-odd fill leaves holes open; nothing for a transparent fill.
void emitFill(Scene& s, const regionPage& p, const Look& l);
// One shape holding the loops in colour c, as riso bars when the look asks
// for them; nothing when no bar is left.
void emitLoops(Scene& s, const Look& l, const Loops& loops, RGBA c);
// One shape per line, edges first, then the inner lines when Inner is on;
// nothing without a visible line.
void emitStroke(Scene& s, const regionPage& p, const Look& l);
// The lines of a page emitStroke draws, in its order.
std::vector<const linePage*> strokeLines(const regionPage& p, const Look& l);
bool strokes(const Look& l);  // a visible line: alpha above 0 and width above 0
// The direction on the page, in degrees, of the world axis least aligned
// with the region's normal, laid into its plane; 0 when it projects to a
// point.
float faceLay(const Region& r, const pageLayout& l);

// The point where segment p–q meets n · x = c (p when the segment is
// parallel to the line).
Pt crossAt(Pt p, Pt q, Pt n, float c);
// The parts of a loop with n · p ≤ c, closed along the line. A point on the
// line counts as kept. Loops that cannot be paired up come back whole.
Loops cutLoop(const std::vector<Pt>& loop, Pt n, float c);
Loops cutLoops(const Loops& loops, Pt n, float c);
// The parts with a ≤ n · p ≤ b.
Loops cutBand(const Loops& loops, Pt n, float a, float b);

// ---- Mark geometry ----

inline float dotPt(Pt a, Pt b) { return a.X * b.X + a.Y * b.Y; }

// Where the line {p · v = c} crosses the loops, as coordinates p · u along
// it, sorted ascending into xs (cleared first). An endpoint on the line
// counts as below it.
void crossings(std::vector<float>& xs, const Loops& loops, Pt u, Pt v, float c);
// The even-odd spans of the horizontal line at y: xs holds pairs
// (x0, x1), (x2, x3) …; an odd last crossing is dropped.
void Spans(std::vector<float>& xs, const Loops& loops, float y);
// Fills as horizontal bars of height grid on one page-wide lattice, each
// measured at its middle line; empty when no bar fits. No loops or a grid
// at or below 0 give the loops back.
Loops risoBars(const Loops& loops, float grid);

float hash2(uint32_t i, uint32_t j);  // in [0, 1]
float smoothstep(float t);            // t² (3 − 2t)
inline float lerp1(float a, float b, float t) { return a + (b - a) * t; }
float valueNoise(float x, float y);  // in [0, 1]
float paperTooth(float x, float y);  // the sheet's grain, in [0, 1]
float jitter(Pt p, int i);           // in [−1, 1), from the point's exact bits

// The angle of paperTooth's grain (23.5°), as float; a test holds them to
// std::sin and std::cos of it.
inline constexpr double kToothAngle = 0.41015237421866746;
inline constexpr float kToothSin = 0.398749083f, kToothCos = 0.917060077f;

struct markDir {
  Pt d, m;  // along the marks, and across (the rows are stacked along m)
};
markDir markAngle(float deg);

// Samples of one region are held near this many.
inline constexpr float kMarkBudget = 900;
// (spacing, step): the step along a row is 0.15, both widened together so
// a region holds about kMarkBudget samples.
std::pair<float, float> markSteps(float w, float across, float along);

struct extent {
  float lo1 = 0, hi1 = 0, lo2 = 0, hi2 = 0;
  bool ok = false;  // some point existed
};
// The least and greatest p · a and p · b over every point.
extent extentIn(const Loops& loops, Pt a, Pt b);

// The rows {p · md.m = t} for t = offset + k · spacing (k whole) from lo to
// hi: row(t, xs) is called with each row's crossings along md.d (as
// crossings gives them; the buffer is reused for the next row). Stops where
// adding spacing no longer moves t.
template <class Row>
void eachRow(const Loops& loops, markDir md, float lo, float hi, float spacing, float offset, Row&& row) {
  const double first = std::ceil(double((lo - offset) / spacing));
  if (!std::isfinite(first)) return;
  std::vector<float> xs;
  for (float t = float(first) * spacing + offset; t <= hi;) {
    crossings(xs, loops, md.d, md.m, t);
    row(t, xs);
    const float next = t + spacing;
    if (!(next > t)) break;
    t = next;
  }
}
// The point x along the row at t.
inline Pt rowPoint(markDir md, float x, float t) { return {md.d.X * x + md.m.X * t, md.d.Y * x + md.m.Y * t}; }

RGBA shade(RGBA c, float t);  // toward white (t > 0) or black (t < 0)
uint8_t fade(uint8_t a, float f);
inline Pt lerpPt(Pt a, Pt b, float t) { return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t}; }
float dist(Pt a, Pt b);

// The quadrilateral a ± n·w0/2, b ± n·w1/2; empty when a = b.
std::vector<Pt> ribbonSeg(Pt a, Pt b, float w0, float w1);
// One filled quadrilateral; nothing for a transparent colour or both widths
// below 0.01.
void markSeg(Scene& s, Pt a, Pt b, float w0, float w1, RGBA c);
// Point i moved sideways by half its width.
Pt offsetAt(const std::vector<Pt>& pts, const std::vector<float>& widths, size_t i, float side);
// The closed outline of a run of varying width; empty for fewer than two
// points or widths not one per point.
std::vector<Pt> ribbonRun(const std::vector<Pt>& pts, const std::vector<float>& widths);

// A stroke from a to b sampled every step, breaking where the paper's tooth
// falls below threshold or the width below 0.01. emit(points, widths, mean
// width) is called once per unbroken run of at least two samples; its
// buffers are reused afterwards, so it copies what it keeps.
template <class Emit>
void dashRun(Pt a, Pt b, float W, float step, float threshold, float gain, float wobble, Emit&& emit) {
  const float L = dist(a, b);
  if (!(L > 0) || !(step > 0)) return;
  const float q = L / step;
  // Bounded: a step far below the length would sample without end.
  if (!(q < 1e6f)) return;
  const int n = int(q) + 1;
  const Pt m{-(b.Y - a.Y) / L, (b.X - a.X) / L};
  std::vector<Pt> pts;
  std::vector<float> ws;
  auto end = [&] {
    if (pts.size() >= 2) {
      float sum = 0;
      for (float w : ws) sum += w;
      emit(pts, ws, sum / float(ws.size()));
    }
    pts.clear(), ws.clear();
  };
  for (int k = 0; k <= n; k++) {
    Pt p = lerpPt(a, b, float(k) / float(n));
    if (wobble > 0) {
      const float o = (valueNoise(p.X * 0.34f + 31.7f, p.Y * 0.34f - 12.4f) - 0.5f) * 2 * wobble;
      p = {p.X + m.X * o, p.Y + m.Y * o};
    }
    const float g = paperTooth(p.X, p.Y);
    if (g < threshold) {
      end();
      continue;
    }
    const float f = threshold < 1 ? (g - threshold) / (1 - threshold) : 1;
    const float w = smoothstep(std::min(gain * f, 1.0f)) * W;
    if (w < 0.01f) {
      end();
      continue;
    }
    pts.push_back(p), ws.push_back(w);
  }
  end();
}

// ---- Light ----

// The key light, fixed in world space and not normalised.
inline constexpr mesh::Vec3 kKeyLight{-0.4f, 0.82f, 0.41f};
float lambert(mesh::Vec3 n);  // clamp(L · n, 0, 1)

}  // namespace vector
