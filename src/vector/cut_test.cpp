// Shared page drawing (fills, lines, the direction of a face, cutting loops
// by lines) and the two plainest styles, outline and cells.
#include <gtest/gtest.h>

#include <algorithm>

#include "vector/styles.h"
#include "vector/test_util.h"

namespace vector {
namespace {

using testing::frontCell;
using testing::frontCells;
using testing::handModel;
using testing::kBlue;
using testing::kRed;

const std::vector<Pt> kUnit = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const std::vector<Pt> kU = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};

// Twice the signed area of a page loop.
float area2(const std::vector<Pt>& l) {
  float s = 0;
  for (size_t i = 0; i < l.size(); i++) s += l[i].X * l[(i + 1) % l.size()].Y - l[(i + 1) % l.size()].X * l[i].Y;
  return s;
}

TEST(Cut, Bands) {
  struct row {
    const char* name;
    std::vector<Pt> loop;
    Pt n;
    float a, b;
    size_t loops;
    float area2;  // of all pieces together
  };
  const row rows[] = {
      {"the middle half of the unit square", kUnit, {1, 0}, 0.25f, 0.75f, 1, 1},
      {"a band beside the square", kUnit, {1, 0}, 2, 3, 0, 0},
      {"a band holding the square", kUnit, {1, 0}, -1, 2, 1, 2},
      {"the U's arms, y ≥ 2", kU, {0, 1}, 2, 99, 2, 4},
      {"the U's base, y ≤ 2", kU, {0, 1}, -99, 2, 1, 10},
      {"a square touching the line at a vertex", {{0, 0}, {1, -1}, {2, 0}, {1, 1}}, {0, 1}, -5, 1, 1, 4},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const Loops out = cutBand({r.loop}, r.n, r.a, r.b);
    ASSERT_EQ(out.size(), r.loops);
    float total = 0;
    for (const auto& l : out) {
      total += area2(l);
      for (const Pt& p : l) {
        const float v = dotPt(r.n, p);
        EXPECT_TRUE(v >= r.a && v <= r.b) << p.X << "," << p.Y;
      }
    }
    EXPECT_FLOAT_EQ(total, r.area2);
  }
  EXPECT_EQ(cutBand({kUnit}, {1, 0}, 0.25f, 0.75f)[0],
            (std::vector<Pt>{{0.25f, 0}, {0.75f, 0}, {0.75f, 1}, {0.25f, 1}}));
  EXPECT_EQ(cutBand({kUnit}, {1, 0}, -1, 2)[0], kUnit) << "unchanged";
  EXPECT_EQ(cutLoop({{0, 0}, {1, -1}, {2, 0}, {1, 1}}, {0, 1}, 1)[0], (std::vector<Pt>{{0, 0}, {1, -1}, {2, 0}, {1, 1}}))
      << "a point on the line is kept, so the loop comes back whole";
  // Each arm of the U is closed along y = 2.
  for (const auto& arm : cutLoop(kU, {0, -1}, -2))
    EXPECT_EQ(std::count_if(arm.begin(), arm.end(), [](Pt p) { return p.Y == 2; }), 2);
  EXPECT_TRUE(cutLoop({{0, 0}, {1, 1}}, {1, 0}, 5).empty()) << "fewer than 3 points";
}

// A loop that crosses itself pairs two entries together: rather than join
// the wrong chains, the whole loop comes back.
TEST(Cut, GivesUpOnLoopsThatCannotBePaired) {
  // Along x = 2 (n = (1, 0), u = y) this loop enters at y = 0 and y = 1 and
  // leaves at y = 3 and y = 4: entry, entry, exit, exit.
  const std::vector<Pt> twisted = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 1}, {4, 1}, {4, 3}, {0, 3}};
  const Loops out = cutLoop(twisted, {1, 0}, 2);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], twisted);
  // Degenerate loops (all points on one spot, or on the line) never pair
  // wrongly either.
  EXPECT_EQ(cutLoop({{1, 1}, {1, 1}, {1, 1}}, {1, 0}, 1).size(), 1u);
  EXPECT_TRUE(cutLoop({{3, 1}, {3, 1}, {3, 1}}, {1, 0}, 1).empty());
}

pageLayout frontLayout(mesh::Vec3 eye, mesh::Vec3 up) {
  pageLayout l;
  l.proj = newProjector({eye, {0, 0, 0}, up, true});
  return l;
}

TEST(Draw, FaceLay) {
  struct row {
    const char* name;
    mesh::Vec3 normal, eye, up;
    float want;
  };
  const row rows[] = {
      {"a front face lays along x", {0, 0, 1}, {0, 0, 10}, {0, 1, 0}, 0},
      {"x turned on the page", {0, 0, 1}, {0, 0, 10}, {1, 0, 0}, -90},
      {"(0.6, 0.8, 0) picks z", {0.6f, 0.8f, 0}, {10, 0, 0}, {0, 1, 0}, 180},
      {"z seen end-on projects to a point", {0.6f, 0.8f, 0}, {0, 0, 10}, {0, 1, 0}, 0},
  };
  for (const row& r : rows) {
    Region reg;
    reg.Normal = r.normal;
    reg.Centre = {1, 2, 3};
    EXPECT_NEAR(faceLay(reg, frontLayout(r.eye, r.up)), r.want, 1e-4) << r.name;
  }
}

// Region pages by hand: fills and lines of the shared steps.
TEST(Draw, FillsAndLines) {
  Region reg;
  reg.Fill = kRed;
  regionPage p;
  p.region = &reg;
  p.outline = {kUnit, {{0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.25f}}};
  p.edges = {{kUnit, true}, {{{0, 0}, {1, 0}}, false}, {{{5, 5}}, false}};
  p.inner = {{{{0, 1}, {1, 1}}, false}};
  Look l = LookFrom({});
  l.Width = 0.1f;

  Scene s;
  emitFill(s, p, l);
  ASSERT_EQ(s.Shapes.size(), 1u);
  EXPECT_EQ(s.Shapes[0].Subpaths.size(), 2u) << "the hole rides in the same shape";
  EXPECT_EQ(s.Shapes[0].Fill, kRed);
  EXPECT_EQ(s.Shapes[0].Width, 0);

  s.Shapes.clear();
  l.Inner = true;
  emitStroke(s, p, l);
  ASSERT_EQ(s.Shapes.size(), 3u) << "a line of one point is skipped";
  EXPECT_TRUE(s.Shapes[0].Closed);
  EXPECT_FALSE(s.Shapes[1].Closed);
  EXPECT_EQ(s.Shapes[2].Subpaths[0], p.inner[0].pts) << "inner lines after the edges";

  s.Shapes.clear();
  Look bare = l;
  bare.Width = 0;
  emitStroke(s, p, bare);
  bare = l, bare.Stroke.a = 0;
  emitStroke(s, p, bare);
  EXPECT_TRUE(s.Shapes.empty()) << "no visible line";

  // Treatments.
  l.Treatment = LineArt;
  EXPECT_EQ(l.fillOf(reg), l.Paper);
  l.Treatment = TwoTone;
  EXPECT_EQ(l.fillOf(reg), l.Fill);

  // A riso region too thin for a bar keeps its lines only.
  l.Treatment = ArtworkColours, l.Riso = true, l.RisoGrid = 1;
  p.outline = {{{0, 0.1f}, {4, 0.1f}, {4, 0.3f}, {0, 0.3f}}};
  s.Shapes.clear();
  emitFill(s, p, l);
  emitStroke(s, p, l);
  EXPECT_EQ(s.Shapes.size(), 3u);
  for (const Shape& sh : s.Shapes) EXPECT_EQ(sh.Fill.a, 0);
}

Request requestFor(const mesh::Model& m, mesh::Vec3 eye, mesh::Vec3 target, bool ortho, bool surface = true) {
  Request r;
  r.Model = &m;
  if (surface) r.Surface = std::make_shared<Surface>(BuildSurface(&m));
  r.Camera = {eye, target, {0, 1, 0}, ortho};
  r.Frame = {8, 8, 0};
  r.Look = LookFrom({});
  return r;
}

TEST(Outline, LooksAndLines) {
  mesh::Model m = handModel(4, 4, 1);
  frontCells(m, {"XX..", "XX.."}, kRed, 0);
  frontCells(m, {"..X.", "..X."}, kBlue, 1);
  frontCell(m, 0, 3, 3, 2, {}, 2);  // a cell of no colour
  m.Quads.back().X0 = 3;
  m.Atlas->Img.data[size_t((3 * 4 + 3) * 4 + 3)] = 0;
  Request r = requestFor(m, {2, -2, 20}, {2, -2, 0}, true);
  const outline style;
  r.Look.Width = 0.05f;

  Scene s = style.Render(r);
  size_t fills = 0, lines = 0;
  for (const Shape& sh : s.Shapes) (sh.Fill.a > 0 ? fills : lines)++;
  EXPECT_EQ(fills, 2u) << "the transparent region gets no fill";
  EXPECT_EQ(lines, 3u) << "but every region keeps its lines";

  r.Look.Treatment = LineArt;
  s = style.Render(r);
  for (const Shape& sh : s.Shapes) {
    EXPECT_EQ(sh.Fill.a, 0) << "line art on clear paper: strokes only";
    EXPECT_GT(sh.Width, 0);
  }
  r.Look.Width = 0;
  EXPECT_TRUE(style.Render(r).Shapes.empty());
  r.Surface = nullptr;
  EXPECT_TRUE(style.Render(r).Shapes.empty());
}

TEST(Cells, EdgeCases) {
  const cells style;
  mesh::Model empty = handModel(2, 2, 1);
  const Scene none = style.Render(requestFor(empty, {0, 0, 10}, {}, false));
  EXPECT_TRUE(none.Shapes.empty());
  EXPECT_EQ(none.W, 8);

  mesh::Model m = handModel(3, 1, 1);
  frontCell(m, 0, 0, 0, 2, kRed);
  frontCell(m, 0, 2, 0, 2, kBlue);
  Request r = requestFor(m, {1.5f, -0.5f, 20}, {1.5f, -0.5f, 0}, true);
  r.Look.Width = 0.1f;
  Scene s = style.Render(r);
  ASSERT_EQ(s.Shapes.size(), 4u);
  EXPECT_EQ(s.Shapes[0].Fill, kRed) << "equal depths keep model order";
  EXPECT_TRUE(s.Shapes[1].Closed);
  EXPECT_EQ(s.Shapes[2].Fill, kBlue);

  r.Look.Width = 0;
  EXPECT_EQ(style.Render(r).Shapes.size(), 2u) << "no line width, no strokes";
  r.Look.Width = 0.1f, r.Look.Stroke.a = 0;
  EXPECT_EQ(style.Render(r).Shapes.size(), 2u) << "no line colour, no strokes";
  r.Look.Riso = true, r.Look.RisoGrid = 0.25f;
  const Shape bars = style.Render(r).Shapes[0];
  EXPECT_GT(bars.Subpaths.size(), 2u) << "a cell filled as bars";
  for (const auto& bar : bars.Subpaths) EXPECT_FLOAT_EQ(bar[2].Y - bar[0].Y, 0.25f);
  r.Look.Riso = false;

  // Seen exactly edge-on, in either projection, no cell shows.
  EXPECT_TRUE(style.Render(requestFor(m, {20, -0.5f, 1}, {0, -0.5f, 1}, false)).Shapes.empty());
  EXPECT_TRUE(style.Render(requestFor(m, {20, -0.5f, 1}, {0, -0.5f, 1}, true)).Shapes.empty());

  // Without a surface: scale 1, no offset, in projected units.
  Request bare = requestFor(m, {0, 0, 20}, {0, 0, 0}, true, false);
  bare.Look.Stroke.a = 0;
  const Scene raw = style.Render(bare);
  ASSERT_EQ(raw.Shapes.size(), 2u);
  EXPECT_EQ(raw.Shapes[0].Subpaths[0], (std::vector<Pt>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));

  // A parallel view whose eye point stands in front of the cells' plane
  // still sees cells the view direction faces.
  const Scene near = style.Render(requestFor(m, {1.5f, -0.5f, 0.5f}, {1.5f, -0.5f, -5}, true));
  EXPECT_EQ(std::count_if(near.Shapes.begin(), near.Shapes.end(), [](const Shape& sh) { return sh.Fill.a > 0; }), 2);
}

}  // namespace
}  // namespace vector
