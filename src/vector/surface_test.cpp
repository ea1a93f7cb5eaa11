// Regions, outlines and lines of hand-made models whose answers are worked
// out by hand.
#include "vector/surface.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "vector/test_util.h"

namespace vector {
namespace {

using testing::area2;
using testing::capCorner;
using testing::frontCells;
using testing::handModel;
using testing::kBlue;
using testing::kRed;

// Keeps the surface's own order, which later checks rely on.
std::vector<const Region*> ofFace(const Surface& s, int face) {
  std::vector<const Region*> out;
  for (const Region& r : s.Regions)
    if (r.Face == face) out.push_back(&r);
  return out;
}

// Whether two segments cross at a point inside both (touching is not).
bool crossProperly(lvert a, lvert b, lvert c, lvert d) {
  auto orient = [](lvert p, lvert q, lvert r) {
    int64_t v = (q.u - p.u) * (r.v - p.v) - (q.v - p.v) * (r.u - p.u);
    return (v > 0) - (v < 0);
  };
  // Any zero orientation makes its product zero, so shared endpoints and collinear overlaps are
  // not crossings.
  int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
  return o1 * o2 < 0 && o3 * o4 < 0;
}

TEST(Surface, NoModelOrNoQuadsGivesNoRegions) {
  EXPECT_TRUE(BuildSurface(nullptr).Regions.empty());
  mesh::Model m = handModel(4, 4, 1);
  // handModel leaves Quads empty until cells are added, so this model has none.
  EXPECT_TRUE(BuildSurface(&m).Regions.empty());
}

// Front-cap pictures and what their regions must look like.
TEST(Surface, CapOutlines) {
  // Rows are pictures with X for a painted cell; check gets the front regions in surface order.
  struct testCase {
    std::string name;
    std::vector<const char*> rows;
    std::function<void(const std::vector<const Region*>&)> check;
  };
  const std::vector<testCase> cases = {
      {"cells touching at a corner are two regions", {"X.", ".X"},
       [](auto& rs) {
         // Cells join only across a shared edge, so corner contact leaves two one-cell regions.
         ASSERT_EQ(rs.size(), 2u);
         EXPECT_EQ(rs[0]->Cells, 1);
         EXPECT_EQ(rs[1]->Cells, 1);
       }},
      {"a straight boundary is one segment: a 1 x 5 bar has 4 corners", {"XXXXX"},
       [](auto& rs) {
         ASSERT_EQ(rs.size(), 1u);
         ASSERT_EQ(rs[0]->Outline.size(), 1u);
         // Twenty unit edges simplify to the four corners; with no neighbour anywhere the whole
         // boundary is one closed free line.
         EXPECT_EQ(rs[0]->Outline[0].size(), 4u);
         EXPECT_TRUE(rs[0]->Inner.empty());
         ASSERT_EQ(rs[0]->Edges.size(), 1u);
         EXPECT_TRUE(rs[0]->Edges[0].Closed);
       }},
      {"a hole runs opposite to its outer loop", {"XXX", "X.X", "XXX"},
       [](auto& rs) {
         ASSERT_EQ(rs.size(), 1u);
         ASSERT_EQ(rs[0]->Outline.size(), 2u);
         // Doubled areas: the outer loop gives 18, the hole 2, so |a|+|b| is 20 and a+b is ±16,
         // twice the 8 cells.
         double a = area2(rs[0]->Outline[0]), b = area2(rs[0]->Outline[1]);
         EXPECT_EQ(std::abs(a) + std::abs(b), 2 * (9 + 1));
         EXPECT_LT(a * b, 0);
         EXPECT_EQ(std::abs(a + b), 2 * 8) << "the loops' areas sum to the cells'";
       }},
      {"a ring closed diagonally turns right at its pinch and never crosses", {"XX.", "X.X", "XXX"},
       [](auto& rs) {
         ASSERT_EQ(rs.size(), 1u);
         // Cells (1,0) and (2,1) meet only at corner (2,1), so the boundary passes through it
         // twice, in one loop or two.
         const lvert pinch{2, 1};
         int visits = 0;
         std::vector<std::pair<lvert, lvert>> segs;
         double sum = 0;
         for (const auto& loop : rs[0]->Outline) {
           sum += area2(loop);
           for (size_t i = 0; i < loop.size(); i++) {
             lvert p = capCorner(loop[(i + loop.size() - 1) % loop.size()]), c = capCorner(loop[i]),
                   n = capCorner(loop[(i + 1) % loop.size()]);
             segs.push_back({c, n});
             if (!(c == pinch)) continue;
             visits++;
             // Cross product of the incoming step c−p and the outgoing step n−c; positive means a
             // right turn when v grows downward.
             int64_t cross = (c.u - p.u) * (n.v - c.v) - (c.v - p.v) * (n.u - c.u);
             EXPECT_GT(cross, 0) << "a right turn at the pinch (v down)";
           }
         }
         EXPECT_EQ(visits, 2);
         // Seven cells, so the loops' doubled areas sum to 14 in magnitude.
         EXPECT_EQ(std::abs(sum), 2 * 7);
         for (size_t i = 0; i < segs.size(); i++)
           for (size_t j = i + 1; j < segs.size(); j++)
             EXPECT_FALSE(crossProperly(segs[i].first, segs[i].second, segs[j].first, segs[j].second));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mesh::Model m = handModel(5, 3, 1);
    frontCells(m, c.rows, kRed);
    Surface s = BuildSurface(&m);
    c.check(ofFace(s, mesh::Front));
  }
}

TEST(Surface, EdgesAndInnerLines) {
  // A blue cell inside a red ring: the blue region's whole boundary is
  // shared, the ring's outer boundary is free and its hole shared.
  mesh::Model m = handModel(3, 3, 1);
  frontCells(m, {"XXX", "X.X", "XXX"}, kRed);
  testing::frontCell(m, 0, 1, 1, 2, kBlue);
  Surface s = BuildSurface(&m);
  auto rs = ofFace(s, mesh::Front);
  ASSERT_EQ(rs.size(), 2u);
  // Regions of a plane follow their first cell, and the ring's (0,0) comes before the blue cell.
  EXPECT_EQ(rs[0]->Fill, kRed) << "the ring's first cell comes first";
  EXPECT_EQ(rs[1]->Fill, kBlue);
  EXPECT_TRUE(rs[1]->Edges.empty());
  ASSERT_EQ(rs[1]->Inner.size(), 1u);
  EXPECT_TRUE(rs[1]->Inner[0].Closed);
  EXPECT_EQ(rs[1]->Inner[0].Pts.size(), 4u);
  ASSERT_EQ(rs[0]->Edges.size(), 1u);
  // The ring's free outer boundary and its shared hole are both four-corner squares.
  EXPECT_EQ(rs[0]->Edges[0].Pts.size(), 4u);
  ASSERT_EQ(rs[0]->Inner.size(), 1u);
  EXPECT_EQ(rs[0]->Inner[0].Pts.size(), 4u);

  // Equal colours, different islands: split by an open inner line.
  mesh::Model two = handModel(2, 1, 1);
  // The last argument sets the island, so equal colours still split.
  testing::frontCell(two, 0, 0, 0, 2, kRed, 0);
  testing::frontCell(two, 0, 1, 0, 2, kRed, 1);
  const Surface twoSurface = BuildSurface(&two);
  auto split = ofFace(twoSurface, mesh::Front);
  ASSERT_EQ(split.size(), 2u);
  EXPECT_EQ(split[0]->Island, 0);
  EXPECT_EQ(split[1]->Island, 1);
  for (const Region* r : split) {
    ASSERT_EQ(r->Inner.size(), 1u);
    // The shared boundary is the single column line between the two cells: one open segment of two
    // points.
    EXPECT_FALSE(r->Inner[0].Closed);
    EXPECT_EQ(r->Inner[0].Pts.size(), 2u);
    ASSERT_EQ(r->Edges.size(), 1u);
    EXPECT_FALSE(r->Edges[0].Closed);
    // The rest of each cell's boundary is free: three sides, an open line through four points.
    EXPECT_EQ(r->Edges[0].Pts.size(), 4u);
  }
  EXPECT_TRUE(split[0]->Inner[0].Pts[0].x == 1 && split[1]->Inner[0].Pts[0].x == 1);
}

// Where the four kinds of wall lie, and the half-cell lattice along depth.
TEST(Surface, WallPlanes) {
  struct testCase {
    int32_t face;
    int axis;     // the coordinate fixed by the plane
    float where;  // its value
  };
  const std::vector<testCase> cases = {
      {mesh::Right, 0, 4}, {mesh::Left, 0, 3}, {mesh::Top, 1, -2}, {mesh::Bottom, 1, -3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    mesh::Model m = handModel(6, 6, 1);
    // X0 = 3 for side walls, Y0 = 2 for top and bottom; depth 2 … 6 half cells.
    if (c.face == mesh::Right || c.face == mesh::Left)
      m.Quads.push_back({c.face, 0, 3, 1, 3, 1, 2, 6});
    else
      m.Quads.push_back({c.face, 0, 1, 2, 1, 2, 2, 6});
    m.QuadIsland = {0};
    Surface s = BuildSurface(&m);
    ASSERT_EQ(s.Regions.size(), 1u);
    const Region& r = s.Regions[0];
    // Two half-cell depth steps by one row would be 2; here four depth steps by one row give 4.
    EXPECT_EQ(r.Cells, 4) << "ZMin 2, ZMax 6 spans lattice 2 … 5";
    ASSERT_EQ(r.Outline.size(), 1u);
    ASSERT_EQ(r.Outline[0].size(), 4u);
    float zlo = 1e9f, zhi = -1e9f;
    for (const mesh::Vec3& p : r.Outline[0]) {
      EXPECT_EQ(c.axis == 0 ? p.x : p.y, c.where);
      zlo = std::min(zlo, p.z), zhi = std::max(zhi, p.z);
    }
    // Half-cell depths 2 and 6 come out as world z 1 and 3, so one depth step is half a world unit
    // in this model.
    EXPECT_EQ(zlo, 1);
    EXPECT_EQ(zhi, 3);
    EXPECT_EQ(r.Normal, mesh::FaceNormal(c.face));
    // The four half-cell centres average to depth 4, world z 2.
    EXPECT_EQ(r.Centre.z, 2);
  }
}

TEST(Surface, ColoursIslandsAndOrder) {
  mesh::Model m = handModel(4, 4, 2);
  testing::setTexel(m, 3, m.Atlas->SideBlock(0) + 1, kBlue);  // right wall of x 3, row 1
  testing::setTexel(m, 2, m.Atlas->SideBlock(0) + 0, kRed);   // top wall of row 0, column 2
  // Fields are face, layer, X0, Y0, X1, Y1, ZMin, ZMax.
  m.Quads = {{mesh::Front, 0, 0, 0, 0, 0, 8, 8},  // plane 8, listed first
             {mesh::Front, 0, 2, 2, 2, 2, 4, 4},  // plane 4: comes first
             {mesh::Front, 0, 0, 3, 0, 3, 4, 4},  // plane 4, row 3
             {mesh::Right, 0, 3, 1, 3, 1, 0, 2},
             {mesh::Top, 0, 2, 0, 2, 0, 0, 2},
             {mesh::Front, 7, 1, 1, 1, 1, 2, 2}};  // a layer past the atlas
  // QuadIsland is shorter than Quads, so the quads past its end get island −1.
  m.QuadIsland = {4, 5, 6};                         // the last three have none
  Surface s = BuildSurface(&m);
  ASSERT_EQ(s.Regions.size(), 6u);
  std::vector<std::pair<int32_t, int>> order;
  for (const Region& r : s.Regions) order.push_back({r.Face, r.Island});
  // Front regions sort by plane: plane 2 (the layer-7 quad), then plane 4 with row 2 before row 3,
  // then plane 8; right walls follow front, then top.
  EXPECT_EQ(order, (std::vector<std::pair<int32_t, int>>{
                       {mesh::Front, -1}, {mesh::Front, 5}, {mesh::Front, 6}, {mesh::Front, 4},
                       {mesh::Right, -1}, {mesh::Top, -1}}));
  EXPECT_EQ(s.Regions[0].Fill, RGBA{}) << "texel outside the atlas";
  EXPECT_EQ(s.Regions[4].Fill, kBlue);
  EXPECT_EQ(s.Regions[5].Fill, kRed);
  // Cell (2,2) centres at x 2.5 and y −2.5, with y turned upward, and plane 4 sits at world z 2.
  EXPECT_EQ(s.Regions[1].Centre, (mesh::Vec3{2.5f, -2.5f, 2}));

  m.Atlas = nullptr;
  // Without an atlas every fill falls back to transparent black.
  for (const Region& r : BuildSurface(&m).Regions) EXPECT_EQ(r.Fill, RGBA{});
}

TEST(Surface, StackedModelsTurnNormalsAndPoints) {
  mesh::Model m = handModel(2, 2, 1);
  m.orient = doc::Orientation::Stacked;
  // In a stacked model the front face's normal turns to +y, and its points turn with it.
  testing::frontCell(m, 0, 0, 0, 2, kRed);
  const Surface s = BuildSurface(&m);
  auto rs = ofFace(s, mesh::Front);
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_EQ(rs[0]->Normal, (mesh::Vec3{0, 1, 0}));
  EXPECT_EQ(rs[0]->Centre, (mesh::Vec3{0.5f, 1, 0.5f}));
}

// Two wall pieces 2^30 half cells apart share one wall plane. Their box is
// enormous; the cells are six.
TEST(Surface, FarApartDepthsCostTheirCellsOnly) {
  mesh::Model m = handModel(2, 2, 2);
  // Both quads lie on the right-wall plane X0 = 0 in island 0, but they are not adjacent, so they
  // form two regions: 2 rows × 2 depths gives 4 cells and 1 row × 2 depths gives 2.
  m.Quads = {{mesh::Right, 0, 0, 0, 0, 1, 0, 2}, {mesh::Right, 1, 0, 0, 0, 0, 1 << 30, (1 << 30) + 2}};
  m.QuadIsland = {0, 0};
  Surface s = BuildSurface(&m);
  ASSERT_EQ(s.Regions.size(), 2u);
  EXPECT_EQ(s.Regions[0].Cells, 4);
  EXPECT_EQ(s.Regions[1].Cells, 2);
  // The far region is traced over its own two cells and keeps a four-corner outline.
  EXPECT_EQ(s.Regions[1].Outline[0].size(), 4u);
}

// Quads no builder makes: an empty wall, negative cells, a face number out
// of range (read as a bottom wall) and a layer far past the atlas.
TEST(Surface, OddQuadsNeverCrash) {
  mesh::Model m = handModel(2, 2, 1);
  // Counted cells: the empty wall (ZMin = ZMax) none, the negative front cell 1, the face-9 quad 2
  // columns × 2 depths = 4, the far top wall 4.
  m.Quads = {{mesh::Right, 0, 0, 0, 0, 1, 4, 4},
             {mesh::Front, 0, -3, -2, -3, -2, 2, 2},
             {9, 0, 0, 0, 1, 0, 0, 2},
             {mesh::Top, 1 << 30, 0, 0, 1, 0, 0, 2}};
  const Surface s = BuildSurface(&m);
  ASSERT_EQ(s.Regions.size(), 3u) << "the empty wall covers nothing";
  int cells = 0;
  for (const Region& r : s.Regions) {
    cells += r.Cells;
    EXPECT_EQ(r.Fill, RGBA{});
  }
  EXPECT_EQ(cells, 1 + 4 + 4);
}

TEST(Chain, SimplifyKeepsTurnsAndOpenEnds) {
  const std::vector<lvert> line{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}};
  // Straight points (1,0) and (2,1) go; the open ends and the turn at (2,0) stay.
  EXPECT_EQ(simplify(line, false), (std::vector<lvert>{{0, 0}, {2, 0}, {2, 2}}));
  const std::vector<lvert> square{{1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}, {0, 0}};
  // (1,0) and (1,1) lie mid-side and are dropped; the kept corners come out starting at (2,0).
  EXPECT_EQ(simplify(square, true), (std::vector<lvert>{{2, 0}, {2, 1}, {0, 1}, {0, 0}}));
  // An open run of two points keeps both ends.
  EXPECT_EQ(simplify({{0, 0}, {1, 0}}, false).size(), 2u);
  // No edges give no runs.
  EXPECT_TRUE(chain({}).empty());
}

}  // namespace
}  // namespace vector
