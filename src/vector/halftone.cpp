// Dots on a rotated screen, shared by newsprint and screentone.
#include <cmath>

#include "vector/styles.h"

namespace vector {

// Rec. 709 luminance weights, which sum to 1: white (255, 255, 255) gives 1 and black gives 0,
// whatever the alpha.
float luma(RGBA c) { return (0.2126f * float(c.r) + 0.7152f * float(c.g) + 0.0722f * float(c.b)) / 255; }

// Ink coverage rises as the colour darkens and is bent by gain. Mid grey (luma 0.5) at gain 2
// gives sqrt(0.5) ≈ 0.71, while white gives 0 and is raised to the 0.04 floor.
float newsTone(RGBA ink, float gain) {
  const float tone = float(std::pow(double(1 - luma(ink)), 1.0 / double(gain)));
  return std::max(tone, 0.04f);
}

// A 12-sided dot of radius r, with its first corner at the screen angle, so the dot turns with the
// screen.
std::vector<Pt> dotPolygon(float cx, float cy, float r, float angle) {
  std::vector<Pt> out(12);
  const double a0 = double(angle) * M_PI / 180;
  for (int k = 0; k < 12; k++) {
    const double phi = a0 + double(k) * 2 * M_PI / 12;
    out[size_t(k)] = {cx + r * float(std::cos(phi)), cy + r * float(std::sin(phi))};
  }
  return out;
}

void dotScreen::dotsInto(Scene& s, const Loops& loops, RGBA colour,
                         const std::function<float(float, float)>& radius) const {
  if (!(pitch > 0) || colour.a == 0 || loops.empty()) return;
  bounds box;
  for (const auto& loop : loops)
    for (const Pt& p : loop) box.add(p);
  if (!box.any) return;
  // Each corner of the outline's box is turned back by the screen angle and divided by pitch.
  // Floors and ceilings over all four corners then give the lattice index range covering the box.
  const double t = double(angle) * M_PI / 180;
  const float sn = float(std::sin(t)), cs = float(std::cos(t));
  double i0 = 0, i1 = 0, j0 = 0, j1 = 0;
  bool first = true;
  for (const Pt& c : {box.lo, Pt{box.hi.X, box.lo.Y}, box.hi, Pt{box.lo.X, box.hi.Y}}) {
    const float u = (c.X * cs + c.Y * sn) / pitch, v = (c.Y * cs - c.X * sn) / pitch;
    const double fu = std::floor(double(u)), cu = std::ceil(double(u)), fv = std::floor(double(v)),
                 cv = std::ceil(double(v));
    if (first) i0 = fu, i1 = cu, j0 = fv, j1 = cv, first = false;
    i0 = std::min(i0, fu), i1 = std::max(i1, cu), j0 = std::min(j0, fv), j1 = std::max(j1, cv);
  }
  // The range is checked as floats before it becomes integers: a page of
  // non-numbers or a lattice far too fine draws nothing.
  constexpr double kMaxSide = 1 << 20;
  if (!(i1 - i0 < kMaxSide && j1 - j0 < kMaxSide && std::abs(i0) < 1e9 && std::abs(j0) < 1e9)) return;
  std::vector<float> xs;
  float lastY = 0;
  bool haveSpans = false;
  // The range is widened by one each way. Every centre is mapped back to the page and dropped if
  // it falls outside the box.
  for (int64_t j = int64_t(j0) - 1; j <= int64_t(j1) + 1; j++)
    for (int64_t i = int64_t(i0) - 1; i <= int64_t(i1) + 1; i++) {
      const float fi = float(i), fj = float(j);
      const float x = fi * pitch * cs - fj * pitch * sn, y = fi * pitch * sn + fj * pitch * cs;
      if (x < box.lo.X || x > box.hi.X || y < box.lo.Y || y > box.hi.Y) continue;
      // With an unturned screen a row's centres share their y.
      if (!haveSpans || y != lastY) Spans(xs, loops, y), lastY = y, haveSpans = true;
      bool in = false;
      // Crossings are read in pairs as inside spans, ends included; an odd last crossing is
      // ignored.
      for (size_t k = 0; k + 1 < xs.size() && !in; k += 2) in = xs[k] <= x && x <= xs[k + 1];
      if (!in) continue;
      float r = radius(x, y);
      // A NaN radius fails this test too, so it draws no dot.
      if (!(r >= 0.02f)) continue;
      // Neighbouring centres lie pitch apart, so dots may overlap once r passes half the pitch.
      // For example, pitch 2 caps a radius of 3 at 1.36.
      r = std::min(r, 0.68f * pitch);
      s.Shapes.push_back({{dotPolygon(x, y, r, angle)}, colour, {}, 0, false});
    }
}

}  // namespace vector
