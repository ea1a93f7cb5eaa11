#pragma once
// Painting order without a depth buffer: patches are ordered so that nothing
// is painted over a patch in front of it. By distance sorts islands and
// patches by depth; the other modes derive "in front of" constraints between
// overlapping patches (by box, or by outline inside the shared box), may drop
// the weakest constraint of every cycle, and sort under the constraints led
// by the order of farthest corners. Every step is deterministic. Where no
// cycle is broken first, constraints that others imply are not kept: the
// order is the one all of them give.
#include <cstdint>
#include <stop_token>
#include <utility>
#include <vector>

#include "vector/layout.h"

namespace vector {

// first must be painted before then (then is in front of first).
struct behind {
  int first = 0, then = 0;
  friend bool operator==(const behind&, const behind&) = default;
};

using loops = std::vector<std::vector<Pt>>;

// A box in projected coordinates.
struct rect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool holds(Pt p) const { return x0 <= p.X && p.X <= x1 && y0 <= p.Y && p.Y <= y1; }
  // The segment's x and y ranges both meet the box's, ends included.
  bool reaches(Pt a, Pt b) const {
    return std::max(a.X, b.X) >= x0 && std::min(a.X, b.X) <= x1 && std::max(a.Y, b.Y) >= y0 &&
           std::min(a.Y, b.Y) <= y1;
  }
};

// Horizontal bands of the drawing, each listing the swept patches reaching
// into it.
struct yBands {
  float lo = 0, span = 0;
  std::vector<std::vector<int32_t>> rows;

  int bandOf(float y) const;
  // The bands of a patch's top and bottom.
  std::pair<int, int> bounds(const patch& p) const;
};
// At most 4096 bands, about one average patch high each.
yBands newYBands(const std::vector<patch>& ps);

// The painting order (first painted first), each patch once. In parallel
// projection `along` is the direction of view: which side of a plane the
// viewer is on, and which of two parallel planes is nearer, then follow from
// it rather than from the eye point, which may lie among the model's planes.
// A stop asked gives up early (the order is then not to be used).
std::vector<int> orderPatches(const std::vector<patch>& ps, mesh::Vec3 eye, HiddenSurface mode,
                              const mesh::Vec3* along = nullptr, std::stop_token stop = {});

// How the occlusion pass spreads its work: threads beside the caller (−1:
// SpareThreads(), none for a small drawing), and places swept a step. The constraints and their order
// never depend on it.
struct sweepWork {
  int threads = -1;
  int chunk = 8192;
};

std::vector<int> byIslandThenDistance(const std::vector<patch>& ps);
// Farthest corner first, equal ones in index order; a big drawing is sorted
// on a few threads (−1: SpareThreads(), none for a small drawing), to the
// same order.
std::vector<int> byFarthestCorner(const std::vector<patch>& ps, int threads = -1);
std::vector<behind> occlusions(const std::vector<patch>& ps, mesh::Vec3 eye, bool precise,
                               const mesh::Vec3* along = nullptr, std::stop_token stop = {}, sweepWork work = {});
// The constraints of occlusions less those that two others of shorter span
// in the base order imply (some implied ones may stay): every patch reaches
// the same patches through them, and satisfy makes the same order of them,
// cycles or not.
std::vector<behind> essentialOcclusions(const std::vector<patch>& ps, mesh::Vec3 eye, bool precise,
                                        const std::vector<int>& base, const mesh::Vec3* along = nullptr,
                                        std::stop_token stop = {}, sweepWork work = {});
// Drops, from every cycle, its constraint of least shared box area, until no
// cycle is left.
std::vector<behind> untangle(const std::vector<patch>& ps, std::vector<behind> cs);
// The strongly connected components of at least two patches (Tarjan, from
// patch 0 upward), each in the order the algorithm pops it.
std::vector<std::vector<int>> knots(int n, const std::vector<behind>& cs);
float sharedArea(const patch& a, const patch& b);
// Kahn's algorithm led by the base order; when only cycles remain the
// earliest unplaced patch of the base order is placed next.
std::vector<int> satisfy(int n, const std::vector<behind>& cs, const std::vector<int>& base);

// +1 when a is in front of b, −1 when b is in front of a, 0 undecided.
int inFront(const patch& a, const patch& b, mesh::Vec3 eye, const mesh::Vec3* along = nullptr);
// Where q lies relative to p's plane as seen from the eye.
int acrossPlaneOf(const patch& p, const patch& q, mesh::Vec3 eye, const mesh::Vec3* along = nullptr);

bool loopsOverlap(const loops& a, const loops& b, rect box);
bool holdsAnyCorner(const loops& holder, const loops& points, rect box);
// The even-odd rule over every loop.
bool insideLoops(const loops& l, Pt p);
bool boundariesCross(const loops& a, const loops& b, rect box);
// A proper crossing only; touching and collinear segments do not cross.
bool segmentsCross(Pt p1, Pt p2, Pt q1, Pt q2);

}  // namespace vector
