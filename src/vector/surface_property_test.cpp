// The surface of random documents against geometry worked out here: loops
// are simple, closed and wind so that their areas add up to the cells, the
// regions of a plane cover exactly what its quads cover, and the free and
// shared lines split the outline between them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "vector/surface.h"
#include "vector/test_util.h"

namespace vector {
namespace {

// A point of a plane in lattice units, and the plane itself, recovered from
// a world point.
struct planePoint {
  int64_t u, v, plane;
};

// Maps a world point back to canvas pixels through Upright, PixelsPerUnit and the pivots; depth is
// doubled because walls step half a cell along it, and llround absorbs float error so points land
// on exact lattice corners.
planePoint toPlane(const mesh::Place& pl, int32_t face, mesh::Vec3 w) {
  const mesh::Vec3 c = pl.Upright(w);
  const double x = double(c.x) * pl.PixelsPerUnit + pl.PivotX;
  const double y = pl.PivotY - double(c.y) * pl.PixelsPerUnit;
  const double z = 2 * (double(c.z) * pl.PixelsPerUnit + pl.PivotZ);
  auto r = [](double d) { return int64_t(std::llround(d)); };
  switch (face) {
    case mesh::Front:
    case mesh::Back: return {r(x), r(y), r(z)};
    // A right wall lies on the far side of its column, one step past X0, so 1 is taken off to give
    // the plane number coveredCells files it under; bottom walls below do the same with Y0.
    case mesh::Right: return {r(z), r(y), r(x) - 1};
    case mesh::Left: return {r(z), r(y), r(x)};
    case mesh::Top: return {r(x), r(z), r(y)};
    // Any face number not matched above is read as a bottom wall.
    default: return {r(x), r(z), r(y) - 1};
  }
}

// The plane's own 2D coordinates in world units, for areas.
std::pair<double, double> planeXY(const mesh::Place& pl, int32_t face, mesh::Vec3 w) {
  // Picks the two world axes that span the face's plane, so the shoelace sum below measures area
  // in world units.
  const mesh::Vec3 c = pl.Upright(w);
  if (face == mesh::Right || face == mesh::Left) return {c.z, c.y};
  if (face == mesh::Top || face == mesh::Bottom) return {c.x, c.z};
  return {c.x, c.y};
}

using unitEdge = std::tuple<int64_t, int64_t, int>;  // start u, v and direction

// The unit steps of a polyline; fails the test on a diagonal segment.
void unitEdges(const std::vector<planePoint>& pts, bool closed, std::multiset<unitEdge>& out) {
  const size_t n = pts.size(), segs = closed ? n : n - 1;
  for (size_t i = 0; i < segs; i++) {
    planePoint a = pts[i], b = pts[(i + 1) % n];
    ASSERT_TRUE(a.u == b.u || a.v == b.v) << "axis-aligned segments only";
    // du and dv are signs (−1, 0 or 1), so the loop walks one lattice step at a time; (2,0)→(2,3)
    // gives unit edges starting at (2,0), (2,1) and (2,2), each with direction 1.
    const int64_t du = (b.u > a.u) - (b.u < a.u), dv = (b.v > a.v) - (b.v < a.v);
    // Same direction codes as dirOf: 0 +u, 1 +v, 2 −u, 3 −v.
    const int dir = du > 0 ? 0 : dv > 0 ? 1 : du < 0 ? 2 : 3;
    for (; a.u != b.u || a.v != b.v; a.u += du, a.v += dv) out.insert({a.u, a.v, dir});
  }
}

// True only when each segment's ends lie strictly on opposite sides of the other; a zero
// orientation (touching or collinear) never counts.
bool crossProperly(planePoint a, planePoint b, planePoint c, planePoint d) {
  auto orient = [](planePoint p, planePoint q, planePoint r) {
    int64_t v = (q.u - p.u) * (r.v - p.v) - (q.v - p.v) * (r.u - p.u);
    return (v > 0) - (v < 0);
  };
  return orient(a, b, c) * orient(a, b, d) < 0 && orient(c, d, a) * orient(c, d, b) < 0;
}

// The lattice cells each plane's quads cover, by (face, plane).
std::map<std::pair<int32_t, int64_t>, std::set<std::pair<int64_t, int64_t>>> coveredCells(const mesh::Model& m) {
  std::map<std::pair<int32_t, int64_t>, std::set<std::pair<int64_t, int64_t>>> out;
  for (const mesh::Quad& q : m.Quads) {
    const bool side = q.Face == mesh::Right || q.Face == mesh::Left;
    // Front walls are numbered by ZMax and back walls by ZMin; walls use X0 or Y0, matching the
    // plane toPlane recovers.
    int64_t plane = q.Face == mesh::Front ? q.ZMax : q.Face == mesh::Back ? q.ZMin : side ? q.X0 : q.Y0;
    auto& cells = out[{q.Face, plane}];
    // Caps cover (x, y); walls cover each half-cell depth in [ZMin, ZMax), stored in the same (u,
    // v) order toPlane uses, so the set removes overlaps between quads.
    for (int64_t y = q.Y0; y <= q.Y1; y++)
      for (int64_t x = q.X0; x <= q.X1; x++)
        if (mesh::IsCap(q.Face))
          cells.insert({x, y});
        else
          for (int64_t z = q.ZMin; z < q.ZMax; z++) cells.insert(side ? std::pair(z, y) : std::pair(x, z));
  }
  return out;
}

TEST(SurfaceProperty, RandomDocuments) {
  // A fixed seed makes a failing trial repeatable; SCOPED_TRACE reports its number.
  std::mt19937 rng(20261212);
  for (int trial = 0; trial < 300; trial++) {
    SCOPED_TRACE(trial);
    auto d = testing::randomDoc(rng);
    const mesh::Model m = mesh::Build(*d);
    const mesh::Place pl = m.Place();
    const Surface s = BuildSurface(&m);

    std::map<std::pair<int32_t, int64_t>, int64_t> cellsByPlane;
    for (const Region& r : s.Regions) {
      ASSERT_FALSE(r.Outline.empty());
      // The plane comes from the first outline point; every other point is then checked against
      // it.
      const int64_t plane = toPlane(pl, r.Face, r.Outline[0][0]).plane;
      cellsByPlane[{r.Face, plane}] += r.Cells;

      std::multiset<unitEdge> outline, lines;
      std::vector<std::pair<planePoint, planePoint>> segs;
      double area = 0;
      for (const auto& loop : r.Outline) {
        // A closed axis-aligned loop needs at least four corners.
        ASSERT_GE(loop.size(), 4u);
        std::vector<planePoint> pts;
        for (const mesh::Vec3& p : loop) {
          pts.push_back(toPlane(pl, r.Face, p));
          ASSERT_EQ(pts.back().plane, plane) << "every point on the region's plane";
        }
        unitEdges(pts, true, outline);
        for (size_t i = 0; i < pts.size(); i++) {
          segs.push_back({pts[i], pts[(i + 1) % pts.size()]});
          auto [x0, y0] = planeXY(pl, r.Face, loop[i]);
          auto [x1, y1] = planeXY(pl, r.Face, loop[(i + 1) % loop.size()]);
          area += x0 * y1 - x1 * y0;
        }
      }
      // Visits each distinct unit edge once via upper_bound; across all loops of a region no unit
      // edge may appear twice.
      for (auto e = outline.begin(); e != outline.end(); e = outline.upper_bound(*e))
        ASSERT_EQ(outline.count(*e), 1u) << "a unit edge used twice";
      // Checks all pairs, within one loop and between loops, so holes never cross their outer
      // loop.
      for (size_t i = 0; i < segs.size(); i++)
        for (size_t j = i + 1; j < segs.size(); j++)
          ASSERT_FALSE(crossProperly(segs[i].first, segs[i].second, segs[j].first, segs[j].second));

      // A cap cell is 1/ppu² in world area and a wall cell half that, since depth steps are half
      // cells; the shoelace sum is twice the signed area, and a hole only subtracts if it winds
      // the other way.
      const double ppu = pl.PixelsPerUnit, cell = (mesh::IsCap(r.Face) ? 1.0 : 0.5) / (ppu * ppu);
      EXPECT_NEAR(std::abs(area / 2), r.Cells * cell, 1e-3 * r.Cells * cell) << "holes wind the other way";

      // Free and shared lines go into one multiset; equality with the outline means each outline
      // edge lies in exactly one line and no line adds an edge.
      for (const auto* group : {&r.Edges, &r.Inner})
        for (const Polyline& line : *group) {
          std::vector<planePoint> pts;
          for (const mesh::Vec3& p : line.Pts) pts.push_back(toPlane(pl, r.Face, p));
          ASSERT_GE(pts.size(), 2u);
          unitEdges(pts, line.Closed, lines);
        }
      EXPECT_EQ(lines, outline) << "free and shared lines split the outline exactly";
    }

    std::map<std::pair<int32_t, int64_t>, int64_t> want;
    // Each plane's regions must add up to the distinct cells its quads cover, so overlapping quads
    // count once.
    for (const auto& [key, cells] : coveredCells(m)) want[key] = int64_t(cells.size());
    EXPECT_EQ(cellsByPlane, want);
  }
}

}  // namespace
}  // namespace vector
