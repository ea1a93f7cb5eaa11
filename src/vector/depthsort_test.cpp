// Painting order on hand-made patches.
#include "vector/depthsort.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vector {
namespace {

using V = mesh::Vec3;

// A flat patch: its region (island and cells), axis and plane, projected
// outline (one loop) and world box; depth and far as given.
struct patchMaker {
  std::vector<Region> regions;  // kept alive for the patches
  std::vector<patch> ps;

  patchMaker() { regions.reserve(64); }
  patch& add(int island, int axis, float plane, std::vector<Pt> loop, float far = 0, float depth = 0) {
    Region& r = regions.emplace_back();
    r.Island = island;
    r.Cells = 1;
    patch& p = ps.emplace_back();
    p.region = &r;
    p.axis = axis;
    p.plane = plane;
    p.depth = depth;
    p.far = far;
    p.out = {loop};
    p.slo = p.shi = loop[0];
    for (const Pt& q : loop) {
      p.slo = {std::min(p.slo.X, q.X), std::min(p.slo.Y, q.Y)};
      p.shi = {std::max(p.shi.X, q.X), std::max(p.shi.Y, q.Y)};
    }
    // A world box lying in its plane, as wide as the projected box.
    float lo[3] = {p.slo.X, p.slo.Y, 0}, hi[3] = {p.shi.X, p.shi.Y, 0};
    if (axis != 2) lo[2] = p.slo.X, hi[2] = p.shi.X;
    lo[axis] = hi[axis] = plane;
    p.wlo = {lo[0], lo[1], lo[2]};
    p.whi = {hi[0], hi[1], hi[2]};
    return p;
  }
};

std::vector<Pt> box(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

const V kEye{0, 0, 100};

TEST(Order, NoPatchesInEveryMode) {
  for (HiddenSurface m : {ByDistance, ByOverlap, ByOutline, SteadyWhileMoving})
    EXPECT_TRUE(orderPatches({}, kEye, m).empty());
  EXPECT_EQ(newYBands({}).rows.size(), 1u);
}

TEST(Order, ByDistanceKeepsIslandsTogether) {
  patchMaker pm;
  pm.add(1, 2, 0, box(0, 0, 1, 1), 0, 10);
  pm.add(2, 2, 0, box(0, 0, 1, 1), 0, 5);
  pm.add(1, 2, 0, box(0, 0, 1, 1), 0, 1);
  pm.add(0, 2, 0, box(0, 0, 1, 1), 0, 5);  // equal depth to island 2: lower number first
  // Island 1 lies at (10 + 1) / 2 = 5.5 on average: farther than island 2.
  EXPECT_EQ(orderPatches(pm.ps, kEye, ByDistance), (std::vector<int>{0, 2, 3, 1}));
}

TEST(Order, InFront) {
  struct testCase {
    const char* name;
    int axisA;
    float planeA;
    int axisB;
    float planeB;
    int want;
  };
  // Same axis: the plane nearer the eye (z = 100) is in front, unless they
  // are closer than 0.00001.
  const std::vector<testCase> cases = {
      {"nearer plane in front", 2, 5, 2, 1, 1},
      {"farther plane behind", 2, 1, 2, 5, -1},
      {"planes closer than epsilon", 2, 1, 2, 1.000001f, 0},
      // b is a wall (axis 0) standing wholly in front of a's plane z = 0.
      {"wall in front of a cap", 2, -1, 0, 0.5f, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    patchMaker pm;
    pm.add(0, c.axisA, c.planeA, box(0, 0, 1, 1));
    patch& b = pm.add(0, c.axisB, c.planeB, box(0, 0, 1, 1));
    if (c.axisB == 0) b.wlo.z = 0, b.whi.z = 4;  // the wall spans z 0 … 4
    EXPECT_EQ(inFront(pm.ps[0], pm.ps[1], kEye), c.want);
    EXPECT_EQ(inFront(pm.ps[1], pm.ps[0], kEye), -c.want);
    // A parallel view down -z from an eye point standing between the
    // planes: the direction decides.
    const V down{0, 0, -1};
    EXPECT_EQ(inFront(pm.ps[0], pm.ps[1], {0, 0, 2}, &down), c.want);
  }
  // A wall straddling a cap's plane while the cap straddles the wall's: no
  // answer.
  patchMaker pm;
  patch& cap = pm.add(0, 2, 0, box(0, 0, 4, 4));
  cap.wlo.x = 0, cap.whi.x = 4;
  patch& wall = pm.add(0, 0, 2, box(0, 0, 4, 4));
  wall.wlo.z = -1, wall.whi.z = 1;
  EXPECT_EQ(acrossPlaneOf(pm.ps[0], pm.ps[1], kEye), 0);
  EXPECT_EQ(acrossPlaneOf(pm.ps[1], pm.ps[0], kEye), 0);
  EXPECT_EQ(inFront(pm.ps[0], pm.ps[1], kEye), 0);
}

TEST(Order, BoxesAgainstOutlines) {
  // Two triangles whose boxes overlap but whose outlines do not; the one
  // with the farther corner is nearer the eye, so only a constraint can put
  // it last.
  patchMaker pm;
  pm.add(0, 2, 5, {{0, 0}, {10, 0}, {0, 10}}, 10);
  pm.add(0, 2, 1, {{10, 10}, {10, 2}, {2, 10}}, 5);
  EXPECT_EQ(occlusions(pm.ps, kEye, false), (std::vector<behind>{{1, 0}}));
  EXPECT_TRUE(occlusions(pm.ps, kEye, true).empty());
  EXPECT_EQ(orderPatches(pm.ps, kEye, ByOverlap), (std::vector<int>{1, 0}));
  EXPECT_EQ(orderPatches(pm.ps, kEye, ByOutline), (std::vector<int>{0, 1}));

  // Overlapping outlines are constrained in every mode.
  patchMaker over;
  over.add(0, 2, 5, box(0, 0, 4, 4), 10);
  over.add(0, 2, 1, box(2, 2, 6, 6), 5);
  for (HiddenSurface m : {ByOverlap, ByOutline, SteadyWhileMoving})
    EXPECT_EQ(orderPatches(over.ps, kEye, m), (std::vector<int>{1, 0}));

  // Boxes that only touch are never compared; nor are boxes meeting only in
  // x or only in y.
  for (auto b : {box(4, 0, 8, 4), box(0, 4, 4, 8), box(2, 5, 6, 9)}) {
    patchMaker touch;
    touch.add(0, 2, 5, box(0, 0, 4, 4), 10);
    touch.add(0, 2, 1, b, 5);
    EXPECT_TRUE(occlusions(touch.ps, kEye, false).empty());
  }
}

TEST(Order, OutlineOverlapTests) {
  const loops square{box(0, 0, 4, 4)};
  const loops ring{box(0, 0, 6, 6), box(2, 2, 4, 4)};
  EXPECT_TRUE(insideLoops(ring, {1, 1}));
  EXPECT_FALSE(insideLoops(ring, {3, 3})) << "in the hole";
  EXPECT_FALSE(insideLoops(ring, {7, 1}));
  // A square inside the ring's hole overlaps nothing.
  EXPECT_FALSE(loopsOverlap(ring, {box(2.5f, 2.5f, 3.5f, 3.5f)}, {2.5f, 2.5f, 3.5f, 3.5f}));
  EXPECT_TRUE(loopsOverlap(square, {box(3, 3, 5, 5)}, {3, 3, 4, 4}));
  EXPECT_FALSE(loopsOverlap(square, square, {1, 1, 1, 3})) << "an empty box";
  // Crossing bars: no corner inside the other, the boundaries cross.
  const loops across{box(-1, 1, 5, 3)}, down{box(1, -1, 3, 5)};
  EXPECT_FALSE(holdsAnyCorner(across, down, {1, 1, 3, 3}));
  EXPECT_TRUE(boundariesCross(across, down, {1, 1, 3, 3}));
  EXPECT_TRUE(loopsOverlap(across, down, {1, 1, 3, 3}));

  struct segCase {
    const char* name;
    Pt p1, p2, q1, q2;
    bool want;
  };
  for (const auto& c : std::vector<segCase>{
           {"proper crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
           {"touching at an end", {0, 0}, {2, 2}, {2, 2}, {3, 0}, false},
           {"a T junction", {0, 0}, {2, 0}, {1, 0}, {1, 2}, false},
           {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false},
           {"apart", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(segmentsCross(c.p1, c.p2, c.q1, c.q2), c.want);
    EXPECT_EQ(segmentsCross(c.q1, c.q2, c.p1, c.p2), c.want);
  }
}

TEST(Order, Bands) {
  patchMaker pm;
  pm.add(0, 2, 0, box(0, 0, 1, 1e-6f));
  pm.add(0, 2, 0, box(0, 1e6f, 1, 1e6f + 1e-6f));
  const yBands far = newYBands(pm.ps);
  EXPECT_EQ(far.rows.size(), 4096u) << "enormous ratios are capped";
  EXPECT_EQ(far.bandOf(-1e30f), 0);
  EXPECT_EQ(far.bandOf(1e30f), 4095);
  EXPECT_EQ(far.bandOf(std::numeric_limits<float>::quiet_NaN()), 0);

  patchMaker even;
  even.add(0, 2, 0, box(0, 0, 1, 2));
  even.add(0, 2, 0, box(0, 4, 1, 6));
  const yBands b = newYBands(even.ps);
  EXPECT_EQ(b.rows.size(), 4u);  // 6 / 2 + 1
  EXPECT_EQ(b.bounds(even.ps[1]), std::make_pair(2, 3));
}

TEST(Order, Cycles) {
  // Tarjan from patch 0 upward: components in the order they are popped.
  EXPECT_EQ(knots(6, {{0, 1}, {1, 0}, {2, 3}, {3, 4}, {4, 2}, {5, 0}}),
            (std::vector<std::vector<int>>{{1, 0}, {4, 3, 2}}));
  EXPECT_TRUE(knots(3, {{0, 1}, {1, 2}}).empty());

  // Three patches in a cycle 0 → 1 → 2 → 0 (each painted before the next).
  patchMaker pm;
  pm.add(0, 2, 0, box(0, 0, 4, 4));
  pm.add(0, 2, 0, box(3, 0, 7, 4));  // shares 1 × 4 with patch 0, 2 × 4 with patch 2
  pm.add(0, 2, 0, box(2, 0, 5, 4));  // shares 2 × 4 with patch 0
  const std::vector<behind> cycle{{0, 1}, {1, 2}, {2, 0}};
  // Forced: nothing is free, so base[0] (patch 2) goes first, then the
  // constraints run on: 0, then 1.
  EXPECT_EQ(satisfy(3, cycle, {2, 1, 0}), (std::vector<int>{2, 0, 1}));
  // Untangled: the constraint of least shared box area, (0, 1), goes; no
  // forcing is needed.
  EXPECT_EQ(untangle(pm.ps, cycle), (std::vector<behind>{{1, 2}, {2, 0}}));
  EXPECT_EQ(satisfy(3, untangle(pm.ps, cycle), {0, 1, 2}), (std::vector<int>{1, 2, 0}));

  // A forced patch whose in-degree later reaches 0 is not placed again.
  EXPECT_EQ(satisfy(4, {{0, 1}, {1, 0}, {1, 2}, {2, 3}}, {1, 0, 2, 3}), (std::vector<int>{1, 0, 2, 3}));
  EXPECT_EQ(satisfy(3, {{0, 1}, {0, 1}, {1, 2}, {2, 1}}, {2, 1, 0}), (std::vector<int>{0, 2, 1}));
}

TEST(Order, ByFarthestCornerIsStable) {
  patchMaker pm;
  pm.add(0, 2, 0, box(0, 0, 1, 1), 3);
  pm.add(0, 2, 0, box(0, 0, 1, 1), 7);
  pm.add(0, 2, 0, box(0, 0, 1, 1), 3);
  EXPECT_EQ(byFarthestCorner(pm.ps), (std::vector<int>{1, 0, 2}));
}

}  // namespace
}  // namespace vector
