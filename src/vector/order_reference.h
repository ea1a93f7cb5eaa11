/*
 * Finds which patches hide which, using a sweep in rising `slo.X` with y-band rows of patches
 * still open. Each pair that overlaps in both box extents is tested once by `inFront`. When
 * `precise` is set, a pair is kept only if its outlines share area inside the common box, meaning
 * a corner lies inside the other outline or two edges cross there. The helpers above `occlusions`
 * serve only that outline test.
 */
#pragma once
// The occlusion pass as it was first written, pair by pair over the loops
// as vectors, kept for the tests only: the pass the library runs (flat
// arrays, rows of edges for big outlines) must find exactly these
// constraints, in this order.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "vector/depthsort.h"

namespace vector::reference {

// Even-odd ray cast toward +X across every loop, so a point inside an outer loop and a loop nested
// in it toggles twice and reads as outside.
inline bool insideLoops(const loops& l, Pt p) {
  bool inside = false;
  for (const auto& loop : l)
    for (size_t k = 0; k < loop.size(); k++) {
      const Pt a = loop[k], b = loop[(k + 1) % loop.size()];
      // The half-open Y test counts a vertex lying at `p.Y` only once, and it also guarantees `b.Y
      // != a.Y`, so the division is never by zero.
      if ((a.Y > p.Y) != (b.Y > p.Y) && a.X + (p.Y - a.Y) / (b.Y - a.Y) * (b.X - a.X) > p.X) inside = !inside;
    }
  return inside;
}

// Only corners inside `box` are tried, because any shared area must lie within it.
inline bool holdsAnyCorner(const loops& holder, const loops& points, rect box) {
  for (const auto& loop : points)
    for (const Pt& p : loop)
      if (box.holds(p) && reference::insideLoops(holder, p)) return true;
  return false;
}

// `b`'s edges that reach `box` are gathered once, so each of `a`'s reaching edges is tested
// against that short list rather than against all of `b`.
inline bool boundariesCross(const loops& a, const loops& b, rect box) {
  std::vector<std::pair<Pt, Pt>> near;
  for (const auto& loop : b)
    for (size_t k = 0; k < loop.size(); k++)
      if (box.reaches(loop[k], loop[(k + 1) % loop.size()])) near.push_back({loop[k], loop[(k + 1) % loop.size()]});
  for (const auto& loop : a)
    for (size_t k = 0; k < loop.size(); k++) {
      if (!box.reaches(loop[k], loop[(k + 1) % loop.size()])) continue;
      for (const auto& [r, s] : near)
        if (segmentsCross(loop[k], loop[(k + 1) % loop.size()], r, s)) return true;
    }
  return false;
}

inline bool loopsOverlap(const loops& a, const loops& b, rect box) {
  // A box with no area means the outlines at most touch along a line or point, which is not
  // counted as overlap.
  if (box.x0 >= box.x1 || box.y0 >= box.y1) return false;
  return reference::holdsAnyCorner(b, a, box) || reference::holdsAnyCorner(a, b, box) ||
         reference::boundariesCross(a, b, box);
}

inline std::vector<behind> occlusions(const std::vector<patch>& ps, mesh::Vec3 eye, bool precise,
                                      const mesh::Vec3* along = nullptr) {
  auto key = [](float v) { return std::isnan(v) ? -std::numeric_limits<float>::infinity() : v; };
  std::vector<behind> out;
  std::vector<int> sweep(ps.size());
  for (size_t i = 0; i < sweep.size(); i++) sweep[i] = int(i);
  // Stable, so patches with equal or NaN starts keep index order and the output order is
  // repeatable.
  std::stable_sort(sweep.begin(), sweep.end(),
                   [&](int a, int b) { return key(ps[size_t(a)].slo.X) < key(ps[size_t(b)].slo.X); });
  yBands bands = newYBands(ps);
  // `last[j]` holds the sweep patch that last met `j`, so a patch listed in several bands is
  // tested once per `i`.
  std::vector<int> last(ps.size(), -1);
  for (int i : sweep) {
    const patch& pi = ps[size_t(i)];
    const auto [b0, b1] = bands.bounds(pi);
    for (int b = b0; b <= b1; b++) {
      // Each row in its order; a patch behind the sweep leaves it for good,
      // its place taken by the row's last.
      std::vector<int32_t>& row = bands.rows[size_t(b)];
      size_t k = 0;
      while (k < row.size()) {
        const int j = row[k];
        const patch& pj = ps[size_t(j)];
        // Patches are visited in rising `slo.X`, so one ending at or before `pi`'s start cannot
        // meet any later patch either. `k` is not advanced after the swap, so the patch moved into
        // slot `k` is checked next.
        const bool gone = pi.slo.X >= pj.shi.X;
        if (gone) {
          std::swap(row[k], row.back());
          row.pop_back();
        } else {
          ++k;
        }
        const bool fresh = !gone && last[size_t(j)] != i;
        if (fresh) last[size_t(j)] = i;
        const bool meet = fresh && pi.slo.Y < pj.shi.Y && pj.slo.Y < pi.shi.Y;
        // The sign of `rel` decides which of the two patches is put first in the pushed `behind`.
        const int rel = meet ? inFront(pi, pj, eye, along) : 0;
        const rect box{std::max(pi.slo.X, pj.slo.X), std::max(pi.slo.Y, pj.slo.Y), std::min(pi.shi.X, pj.shi.X),
                       std::min(pi.shi.Y, pj.shi.Y)};
        if (rel != 0 && (!precise || reference::loopsOverlap(pi.out, pj.out, box)))
          out.push_back(rel > 0 ? behind{j, i} : behind{i, j});
      }
    }
    // `pi` joins its rows only after its own tests, so it never meets itself.
    for (int b = b0; b <= b1; b++) bands.rows[size_t(b)].push_back(i);
  }
  return out;
}

}  // namespace vector::reference
