// The projector's basis and fallbacks, framing, fitting and the layout of
// small surfaces.
#include "vector/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vector/test_util.h"

namespace vector {
namespace {

using V = mesh::Vec3;

TEST(Projector, BasisAndFallbacks) {
  struct testCase {
    const char* name;
    Camera cam;
    V right, up, fwd;
  };
  const std::vector<testCase> cases = {
      {"looking along -z", {{0, 0, 5}, {0, 0, 0}, {0, 1, 0}, false}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      {"straight down the up vector", {{0, 10, 0}, {0, 0, 0}, {0, 1, 0}, false}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
      {"eye on the target looks along -z", {{3, 3, 3}, {3, 3, 3}, {0, 1, 0}, false}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      {"a zero up is +y", {{0, 0, 5}, {0, 0, 0}, {0, 0, 0}, false}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const projector p = newProjector(c.cam);
    EXPECT_EQ(p.right, c.right);
    EXPECT_EQ(p.up, c.up);
    EXPECT_EQ(p.fwd, c.fwd);
  }
  // Straight down: a point still projects, depth along the view.
  const projector down = newProjector({{0, 10, 0}, {0, 0, 0}, {0, 1, 0}, false});
  EXPECT_EQ(down.project({1, 0, 2}), std::make_tuple(0.1f, 0.2f, 10.0f));
}

TEST(Projector, PerspectiveDividesByAtLeastATenThousandth) {
  const projector persp = newProjector({{0, 0, 0}, {0, 0, -1}, {0, 1, 0}, false});
  const projector par = newProjector({{0, 0, 0}, {0, 0, -1}, {0, 1, 0}, true});
  EXPECT_EQ(persp.project({1, 2, -4}), std::make_tuple(0.25f, -0.5f, 4.0f));
  EXPECT_EQ(persp.project({1, 2, 0}), std::make_tuple(1 / 0.0001f, -2 / 0.0001f, 0.0f)) << "level with the eye";
  EXPECT_EQ(persp.project({1, 0, 5}), std::make_tuple(1 / 0.0001f, 0.0f, -5.0f)) << "behind: z stays unclamped";
  EXPECT_EQ(par.project({1, 2, -4}), std::make_tuple(1.0f, -2.0f, 4.0f));
}

TEST(Frame, FittingAndMargins) {
  // Margin 0.1 of 32: content 3.2 … 28.8; twice as wide as high: 25.6 wide,
  // centred vertically.
  const placement p = fitInto(32, 32, 0.1f, {0, 0}, {2, 1});
  EXPECT_EQ(p.at({0, 0}).X, 3.2f);
  EXPECT_FLOAT_EQ(p.at({2, 1}).X, 28.8f);
  EXPECT_FLOAT_EQ(p.at({2, 1}).X - p.at({0, 0}).X, 25.6f);
  EXPECT_FLOAT_EQ(p.at({0, 0}).Y + p.at({2, 1}).Y, 32) << "centred";
  // A single point: scale 1, in the middle of the page.
  const placement one = fitInto(32, 20, 0, {5, 7}, {5, 7});
  EXPECT_EQ(one.s, 1);
  EXPECT_EQ(one.at({5, 7}), (Pt{16, 10}));
  // Only one extent: it sets the scale.
  EXPECT_EQ(fitInto(10, 10, 0, {0, 3}, {5, 3}).s, 2);

  struct frameCase {
    int w, h;
    float margin;
    Frame want;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const auto& c : std::vector<frameCase>{{32, 40, 0.1f, {32, 40, 0.1f}},
                                              {0, -3, 0.7f, {1, 1, 0.45f}},
                                              {8, 8, -1, {8, 8, 0}},
                                              {8, 8, nan, {8, 8, 0}}}) {
    const Frame f = FrameFor(c.w, c.h, c.margin);
    EXPECT_EQ(f.W, c.want.W);
    EXPECT_EQ(f.H, c.want.H);
    EXPECT_EQ(f.Margin, c.want.Margin);
  }
}

TEST(Frame, MatchTheCanvas) {
  mesh::Model m;
  doc::Island empty;
  empty.MinX = 0, empty.MaxX = 31;  // no cells: ignored
  doc::Island art;
  art.Cells = {1};
  art.MinX = 4, art.MaxX = 27, art.MinY = 10, art.MaxY = 29;
  m.Islands = {empty, art};
  EXPECT_EQ(ArtworkMargin(&m, 32, 40), 0.125f);
  EXPECT_EQ(ArtworkMargin(nullptr, 32, 40), 0);
  EXPECT_EQ(ArtworkMargin(&m, 0, 40), 0);
  EXPECT_EQ(ArtworkMargin(&m, 20, 20), 0) << "art past the canvas: the gap is raised to 0";

  Values v;
  v.Set("margin", 0.2f);
  EXPECT_EQ(FrameFrom(v, &m, 32, 40).Margin, 0.2f);
  v.Set("matchCanvas", 1);
  EXPECT_EQ(FrameFrom(v, &m, 32, 40).Margin, 0.125f);
  doc::Island mid;
  mid.Cells = {1};
  mid.MinX = mid.MaxX = mid.MinY = mid.MaxY = 50;
  m.Islands = {mid};
  EXPECT_EQ(FrameFrom(v, &m, 100, 100).Margin, 0.45f) << "0.49 is clamped";
}

// One front cell seen head-on fills the page.
TEST(Layout, OneCellFillsThePage) {
  mesh::Model m = testing::handModel(1, 1, 1);
  testing::frontCell(m, 0, 0, 0, 2, testing::kRed);
  auto s = std::make_shared<Surface>(BuildSurface(&m));
  Request r;
  r.Surface = s;
  r.Camera = {{0.5f, -0.5f, 10}, {0.5f, -0.5f, 0}, {0, 1, 0}, true};
  r.Frame = {32, 32, 0};
  const pageLayout l = layout(r);
  ASSERT_EQ(l.pages.size(), 1u);
  EXPECT_EQ(l.pages[0].region, &s->Regions[0]);
  EXPECT_EQ(l.pages[0].depth, 9);
  ASSERT_EQ(l.pages[0].outline.size(), 1u);
  for (const Pt& p : l.pages[0].outline[0]) {
    EXPECT_TRUE(p.X == 0 || p.X == 32) << p.X;
    EXPECT_TRUE(p.Y == 0 || p.Y == 32) << p.Y;
  }
  ASSERT_EQ(l.pages[0].edges.size(), 1u);
  EXPECT_TRUE(l.pages[0].edges[0].closed);
  EXPECT_EQ(l.pages[0].edges[0].pts, l.pages[0].outline[0]);

  // The patch itself.
  bounds b;
  const auto ps = projectPatches(*s, l.proj, b);
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_EQ(ps[0].axis, 2);
  EXPECT_EQ(ps[0].plane, 1);
  EXPECT_EQ(ps[0].far, 9);
  EXPECT_EQ(ps[0].wlo, (V{0, -1, 1}));
  EXPECT_EQ(ps[0].whi, (V{1, 0, 1}));
  EXPECT_EQ(ps[0].slo, (Pt{-0.5f, -0.5f}));
  EXPECT_EQ(ps[0].shi, (Pt{0.5f, 0.5f}));
}

// A parallel view sees every region along the same direction. Here the eye
// point stands on the +x side of both walls while the view runs toward +x:
// the right wall is seen from behind, the left one from the front.
TEST(Layout, ParallelViewsFaceByTheDirectionOfView) {
  mesh::Model m = testing::handModel(4, 4, 1);
  m.Quads = {{mesh::Right, 0, 1, 0, 1, 0, 0, 2}, {mesh::Left, 0, 1, 0, 1, 0, 0, 2}};
  m.QuadIsland = {0, 0};
  Request r;
  r.Surface = std::make_shared<Surface>(BuildSurface(&m));
  r.Frame = {8, 8, 0};
  r.Camera = {{3, -0.5f, 6}, {4, -0.5f, 0}, {0, 1, 0}, true};
  pageLayout l = layout(r);
  ASSERT_EQ(l.pages.size(), 1u);
  EXPECT_EQ(l.pages[0].region->Face, mesh::Left);
  r.Camera.Ortho = false;  // in perspective the eye point decides
  l = layout(r);
  ASSERT_EQ(l.pages.size(), 1u);
  EXPECT_EQ(l.pages[0].region->Face, mesh::Right);
}

TEST(Layout, NothingToLayOut) {
  Request r;
  r.Frame = {32, 32, 0};
  pageLayout l = layout(r);
  EXPECT_TRUE(l.pages.empty());
  EXPECT_EQ(l.place.s, 1);
  EXPECT_EQ(l.place.dx, 0);
  EXPECT_EQ(l.place.dy, 0);

  r.Surface = std::make_shared<Surface>();
  EXPECT_TRUE(layout(r).pages.empty());

  // Seen exactly edge-on, the front cell is dropped (and its back faces
  // away): nothing is projected.
  mesh::Model m = testing::handModel(1, 1, 1);
  testing::frontCell(m, 0, 0, 0, 2, testing::kRed);
  m.Quads.push_back({mesh::Back, 0, 0, 0, 0, 0, 2, 2});
  r.Surface = std::make_shared<Surface>(BuildSurface(&m));
  r.Camera = {{-5, -0.5f, 1}, {0.5f, -0.5f, 1}, {0, 1, 0}, false};
  l = layout(r);
  EXPECT_TRUE(l.pages.empty());
  EXPECT_EQ(l.place.s, 1);
}

}  // namespace
}  // namespace vector
