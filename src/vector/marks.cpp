// Mark geometry and grain: crossings and spans, riso bars, value noise, the
// paper's tooth, jitter, directions, budgets, shading and ribbons.
#include <algorithm>
#include <bit>
#include <cmath>

#include "vector/marks.h"

namespace vector {

// Each edge runs from loop[i] to the next point, and the modulo closes the loop with an edge from
// the last point back to the first.
void crossings(std::vector<float>& xs, const Loops& loops, Pt u, Pt v, float c) {
  xs.clear();
  for (const std::vector<Pt>& loop : loops) {
    const size_t n = loop.size();
    for (size_t i = 0; i < n; i++) {
      const Pt p = loop[i], q = loop[(i + 1) % n];
      const float da = dotPt(p, v) - c, db = dotPt(q, v) - c;
      // An end on the line counts as below, so a vertex on the line adds one crossing for each of
      // its edges that leaves for the side above. That gives one crossing or none, never a stray
      // pair from a single edge.
      if ((da <= 0) == (db <= 0)) continue;
      // The signs differ here, so da − db is never zero. For example, da = −1 and db = 1 give t =
      // 0.5, the middle of the edge.
      const float t = da / (da - db);
      const float pu = dotPt(p, u), qu = dotPt(q, u);
      xs.push_back(pu + (qu - pu) * t);
    }
  }
  // Sorting merges the crossings of every loop, so a hole's crossings fall between the outer ones:
  // the square with a hole at y 2 gives 0, 1, 3, 4.
  std::sort(xs.begin(), xs.end());
}

void Spans(std::vector<float>& xs, const Loops& loops, float y) {
  // With u = (1, 0) and v = (0, 1), the line is y = const and the crossings are x coordinates.
  crossings(xs, loops, {1, 0}, {0, 1}, y);
  if (xs.size() % 2) xs.pop_back();
}

Loops risoBars(const Loops& loops, float grid) {
  if (loops.empty() || !(grid > 0)) return loops;
  bool any = false;
  float minY = 0, maxY = 0;
  for (const auto& loop : loops)
    for (const Pt& p : loop) {
      // The first point seeds both bounds, so no sentinel value is needed; loops that are all
      // empty leave any false.
      if (!any) minY = maxY = p.Y, any = true;
      minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
    }
  if (!any) return loops;
  Loops out;
  std::vector<float> xs;
  // Rows are counted rather than accumulated until maxY, so a grid too fine
  // for the numbers never loops without end.
  for (float y = float(std::floor(double(minY / grid))) * grid; y < maxY;) {
    // Each bar is tested at its middle line. For a shape from y 1.3 to 3.2 with grid 1, rows start
    // at 1, 2 and 3; their middles are 1.5, 2.5 and 3.5, and 3.5 misses, so there are two bars.
    Spans(xs, loops, y + grid * 0.5f);
    // Spans of no width, such as those at a vertex on the middle line, give no bar.
    for (size_t k = 0; k + 1 < xs.size(); k += 2)
      if (xs[k] < xs[k + 1]) out.push_back({{xs[k], y}, {xs[k + 1], y}, {xs[k + 1], y + grid}, {xs[k], y + grid}});
    const float next = y + grid;
    if (!(next > y)) break;
    y = next;
  }
  return out;
}

float hash2(uint32_t i, uint32_t j) {
  uint32_t a = i * 0x9E3779B1u;
  a ^= a >> 15;
  uint32_t h = a + j * 0x85EBCA77u;
  h ^= h >> 13;
  h *= 0xC2B2AE3Du;
  h ^= h >> 16;
  // Any 24-bit value is exact in a float, and dividing by 2^24 − 1 maps 0 and 0xFFFFFF onto
  // exactly 0 and 1.
  return float(h & 0xFFFFFFu) / 16777215.0f;
}

float smoothstep(float t) { return t * t * (3 - 2 * t); }

namespace {

// floor(x) as a lattice index: wraps like the 32-bit arithmetic of the
// hash, and is range-checked as a float first (non-numbers give 0).
uint32_t latticeIndex(double f) {
  if (!(f > -9.0e18 && f < 9.0e18)) return 0;
  return uint32_t(int64_t(f));
}

}  // namespace

float valueNoise(float x, float y) {
  const double fx = std::floor(double(x)), fy = std::floor(double(y));
  // Negative cells wrap, so −1 becomes 0xFFFFFFFF, and ix + 1 wraps back to 0, matching the
  // neighbouring cell.
  const uint32_t ix = latticeIndex(fx), iy = latticeIndex(fy);
  float tx = x - float(fx), ty = y - float(fy);
  // An infinite x gives inf − inf, a NaN; setting it to 0 keeps the result on a corner value in
  // [0, 1].
  if (!std::isfinite(tx)) tx = 0;
  if (!std::isfinite(ty)) ty = 0;
  const float sx = smoothstep(tx), sy = smoothstep(ty);
  // The four corner hashes are blended with smoothstep weights. At whole x and y both weights are
  // 0, so the result is hash2(ix, iy).
  const float c00 = hash2(ix, iy), c10 = hash2(ix + 1, iy), c01 = hash2(ix, iy + 1), c11 = hash2(ix + 1, iy + 1);
  return lerp1(lerp1(c00, c10, sx), lerp1(c01, c11, sx), sy);
}

float paperTooth(float x, float y) {
  // The grain is rotated by the tooth angle and scaled so that a noise cell is 0.45 page units
  // wide.
  const float u = (x * kToothCos + y * kToothSin) / 0.45f, v = (y * kToothCos - x * kToothSin) / 0.45f;
  // The weights add up to 1, and the second octave is offset so that its lattice does not line up
  // with the first.
  const float t = 0.65f * valueNoise(u, v) + 0.35f * valueNoise(u * 2.17f + 11.3f, v * 2.17f - 7.9f);
  return std::clamp(t, 0.0f, 1.0f);
}

float jitter(Pt p, int i) {
  uint32_t h = (uint32_t(i) * 0x85EBCA6Bu) ^ (std::bit_cast<uint32_t>(p.X) * 0x9E3779B1u) ^
               (std::bit_cast<uint32_t>(p.Y) * 0x9E3779B9u);
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  // The low 16 bits times 2^−15 lie in [0, 2), so 0 gives −1 and 0xFFFF gives 1 − 2^−15.
  return float(h & 0xFFFFu) * 0x1p-15f - 1;
}

markDir markAngle(float deg) {
  const double t = double(deg) * M_PI / 180;
  const float c = float(std::cos(t)), s = float(std::sin(t));
  // m is d turned a quarter counterclockwise: 90° gives d ≈ (0, 1) and m = (−1, ≈0).
  return {{c, s}, {-s, c}};
}

std::pair<float, float> markSteps(float w, float across, float along) {
  constexpr float step = 0.15f;
  if (!(w > 0) || !(across > 0) || !(along > 0)) return {w, step};
  // The count is rows across times samples along each row.
  const float count = (across / w) * (along / step);
  if (!(count > kMarkBudget)) return {w, step};
  // Both are widened by the same √(count / budget), so their product brings the count down to the
  // budget. With w 0.6 over 30 × 30, the count is 50 · 200 = 10000 and k = 3.33, giving w 2 and
  // step 0.5.
  const float k = float(std::sqrt(double(count / kMarkBudget)));
  return {w * k, step * k};
}

extent extentIn(const Loops& loops, Pt a, Pt b) {
  extent e;
  for (const auto& loop : loops)
    for (const Pt& p : loop) {
      const float x = dotPt(p, a), y = dotPt(p, b);
      if (!e.ok) {
        e = {x, x, y, y, true};
        continue;
      }
      e.lo1 = std::min(e.lo1, x), e.hi1 = std::max(e.hi1, x);
      e.lo2 = std::min(e.lo2, y), e.hi2 = std::max(e.hi2, y);
    }
  return e;
}

RGBA shade(RGBA c, float t) {
  auto ch = [t](uint8_t v) {
    const float f = float(v);
    // For t ≥ 0 the channel moves a fraction t of the way to 255; for t < 0 it moves a fraction −t
    // of the way to 0. Channel 100 at t 0.5 gives 177.5, which comes out as 178.
    return clamp8(t >= 0 ? f + (255 - f) * t : f + f * t);
  };
  return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

uint8_t fade(uint8_t a, float f) { return clamp8(float(a) * f); }

float dist(Pt a, Pt b) { return float(std::hypot(double(b.X - a.X), double(b.Y - a.Y))); }

std::vector<Pt> ribbonSeg(Pt a, Pt b, float w0, float w1) {
  const Pt d{b.X - a.X, b.Y - a.Y};
  const float L = dist(a, b);
  // A zero or NaN length returns before the division by L.
  if (!(L > 0)) return {};
  const Pt n{-d.Y / L, d.X / L};
  const float h0 = w0 * 0.5f, h1 = w1 * 0.5f;
  return {{a.X + n.X * h0, a.Y + n.Y * h0},
          {b.X + n.X * h1, b.Y + n.Y * h1},
          {b.X - n.X * h1, b.Y - n.Y * h1},
          {a.X - n.X * h0, a.Y - n.Y * h0}};
}

void markSeg(Scene& s, Pt a, Pt b, float w0, float w1, RGBA c) {
  if (c.a == 0 || (w0 < 0.01f && w1 < 0.01f)) return;
  std::vector<Pt> q = ribbonSeg(a, b, w0, w1);
  if (q.empty()) return;
  s.Shapes.push_back({{std::move(q)}, c, {}, 0, false});
}

Pt offsetAt(const std::vector<Pt>& pts, const std::vector<float>& widths, size_t i, float side) {
  const bool last = i + 1 >= pts.size();
  // The last point takes its direction from the segment that leads into it, so i must have a
  // predecessor there.
  const Pt a = last ? pts[i - 1] : pts[i], b = last ? pts[i] : pts[i + 1];
  const Pt d{b.X - a.X, b.Y - a.Y};
  const float L = dist(a, b);
  // A point that repeats its neighbour stays where it is.
  if (!(L > 0)) return pts[i];
  // Side +1 moves toward the left-hand normal (−dy, dx): widths 2, 2, 4 along the x axis give (0,
  // 1), (1, 1), (2, 2).
  const float o = side * widths[i] * 0.5f;
  return {pts[i].X + (-d.Y / L) * o, pts[i].Y + (d.X / L) * o};
}

std::vector<Pt> ribbonRun(const std::vector<Pt>& pts, const std::vector<float>& widths) {
  if (pts.size() < 2 || widths.size() != pts.size()) return {};
  std::vector<Pt> out;
  out.reserve(2 * pts.size());
  for (size_t i = 0; i < pts.size(); i++) out.push_back(offsetAt(pts, widths, i, 1));
  // One side runs forward and the other comes back, so the points go round the outline in order;
  // i-- > 0 still reaches index 0 with an unsigned counter.
  for (size_t i = pts.size(); i-- > 0;) out.push_back(offsetAt(pts, widths, i, -1));
  return out;
}

// Faces turned away from the light get 0 rather than a negative value.
float lambert(mesh::Vec3 n) { return std::clamp(dot3(kKeyLight, n), 0.0f, 1.0f); }

}  // namespace vector
