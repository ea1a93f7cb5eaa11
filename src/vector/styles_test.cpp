// The registry and each style's own rules, on small hand-made pages.
#include "vector/styles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "vector/svg.h"
#include "vector/test_util.h"

namespace vector {
namespace {

using testing::frontCells;
using testing::handModel;
using testing::kBlue;
using testing::kRed;

// A ring of red around a hole with a blue cell beside it, seen straight on
// in parallel on a page of the given size.
struct page {
  mesh::Model model = handModel(5, 3, 1);
  Request req;
  explicit page(float size = 10) {
    frontCells(model, {"XXX..", "X.X..", "XXX.."}, kRed, 0);
    frontCells(model, {"....X"}, kBlue, 1);
    req.Model = &model;
    req.Surface = std::make_shared<Surface>(BuildSurface(&model));
    req.Camera = {{2.5f, -1.5f, 20}, {2.5f, -1.5f, 0}, {0, 1, 0}, true};
    req.Frame = {size, size, 0};
    req.Look = LookFrom({});
    req.Look.Width = 0.05f;
  }
  Scene render(const Renderer& r) const { return r.Render(req); }
  Scene render(std::string_view id) const { return RendererByID(id).Render(req); }
};

size_t filled(const Scene& s) {
  return size_t(std::count_if(s.Shapes.begin(), s.Shapes.end(), [](const Shape& sh) { return sh.Fill.a > 0; }));
}
size_t stroked(const Scene& s) { return s.Shapes.size() - filled(s); }

TEST(Registry, NineStylesInMenuOrder) {
  const char* ids[] = {"outline", "cells", "hatched", "newsprint", "inkwash", "screentone", "crayon", "pastel", "origami"};
  const size_t params[] = {0, 0, 3, 3, 3, 3, 5, 4, 5};
  ASSERT_EQ(Renderers().size(), 9u);
  for (size_t i = 0; i < 9; i++) {
    const Renderer& r = *Renderers()[i];
    EXPECT_EQ(r.ID(), ids[i]);
    EXPECT_EQ(&RendererByID(ids[i]), &r);
    std::vector<Param> ps = r.Params();
    EXPECT_EQ(ps.size(), params[i]) << ids[i];
    for (Param& p : ps) {
      EXPECT_FALSE(p.Label.empty());
      EXPECT_FALSE(p.Group.empty());
      p.Def = -1;  // a fresh copy every call
    }
    for (const Param& p : r.Params()) EXPECT_NE(p.Def, -1);
  }
  EXPECT_EQ(RendererByID("").ID(), "hatched");
  EXPECT_EQ(RendererByID("nosuch").ID(), "hatched");
  EXPECT_EQ(RendererByID("inkwash").Name(), "Ink Wash");
  EXPECT_EQ(RendererByID("cells").Note(), "every painted pixel as its own square — detailed, and a much larger file");
  EXPECT_EQ(paramByKey(RendererByID("origami").Params(), "foldReverse").DefRGBA, (RGBA{246, 242, 231, 255}));
  const Param wax = paramByKey(RendererByID("crayon").Params(), "crayonWax");
  EXPECT_EQ(wax.Kind, kChoice);
  EXPECT_EQ(wax.Choices.size(), 2u);
}

// No surface, no shapes (cells needs only the model); always the frame and
// the paper.
TEST(Registry, EveryStyleKeepsTheContract) {
  page p;
  p.req.Look.Paper = {1, 2, 3, 4};
  for (const Renderer* r : Renderers()) {
    SCOPED_TRACE(r->ID());
    const Scene s = r->Render(p.req);
    EXPECT_FALSE(s.Shapes.empty());
    EXPECT_EQ(SVG(r->Render(p.req)), SVG(s)) << "the same request, the same scene";
    Request bare = p.req;
    bare.Surface = nullptr;
    const Scene none = r->Render(bare);
    EXPECT_EQ(none.W, 10);
    EXPECT_EQ(none.Paper, (RGBA{1, 2, 3, 4}));
    EXPECT_EQ(none.Shapes.empty(), r->ID() != "cells");
    bare.Model = nullptr;
    EXPECT_TRUE(r->Render(bare).Shapes.empty());
  }
}

// Values out of range, huge or not numbers are read into range, and a huge
// page costs only each style's budget of marks.
TEST(Registry, BadValuesAndHugePages) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  for (float v : {nan, inf, -inf, 1e30f, -1e30f, 0.0f}) {
    page p;
    for (const Renderer* r : Renderers())
      for (const Param& q : r->Params())
        for (const std::string& k : q.Keys()) p.req.Values.Set(k, v);
    for (const Renderer* r : Renderers()) {
      const std::string text = SVG(p.render(*r));
      EXPECT_EQ(text.find("nan"), std::string::npos) << r->ID() << " " << v;
    }
  }
  page huge(5000);
  huge.req.Values.Set("hatchSpacing", 0.05f);
  huge.req.Values.Set("newsScreen", 4);
  huge.req.Values.Set("toneScreen", 4);
  for (const Renderer* r : Renderers()) {
    if (r->ID() == "newsprint" || r->ID() == "screentone") continue;  // dots have no budget
    EXPECT_LT(huge.render(*r).Shapes.size(), 12000u) << r->ID();
  }
}

TEST(Hatched, SpacingFollowsTheLight) {
  for (float contrast : {0.0f, 1.0f, 2.0f}) EXPECT_EQ(spacingFor(0.37f, contrast, {0, 0, 1}), 0.37f);
  EXPECT_NEAR(spacingFor(1, 2, {0, -1, 0}) / 1, 4.54 / 7, 1e-6) << "full shadow";
  EXPECT_EQ(spacingFor(1, 0, {0, -1, 0}), 1) << "contrast 0";
}

// Segments as a set, each with its ends in order, within 1e-4.
bool sameSegments(std::vector<std::array<Pt, 2>> a, std::vector<std::array<Pt, 2>> b) {
  auto norm = [](std::vector<std::array<Pt, 2>>& v) {
    for (auto& s : v)
      if (std::tie(s[1].X, s[1].Y) < std::tie(s[0].X, s[0].Y)) std::swap(s[0], s[1]);
    std::sort(v.begin(), v.end(), [](const auto& x, const auto& y) {
      return std::tie(x[0].Y, x[0].X) < std::tie(y[0].Y, y[0].X);
    });
  };
  norm(a), norm(b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    for (int k = 0; k < 2; k++)
      if (std::abs(a[i][k].X - b[i][k].X) > 1e-4f || std::abs(a[i][k].Y - b[i][k].Y) > 1e-4f) return false;
  return true;
}

TEST(Hatched, Lines) {
  // Off the lattice of lines, so no line runs along an edge (where the side
  // an edge point counts on would follow the direction of the lines).
  const Loops square = {{{0, 0.1f}, {4, 0.1f}, {4, 4.1f}, {0, 4.1f}}, {{1, 1.1f}, {1, 3.1f}, {3, 3.1f}, {3, 1.1f}}};
  const auto flat = hatch(square, 0, 0.5f);
  EXPECT_EQ(flat.size(), 12u);
  for (const auto& s : flat) {
    EXPECT_EQ(s[0].Y, s[1].Y) << "angle 0: horizontal";
    if (s[0].Y > 1.1f && s[0].Y < 3.1f) {
      EXPECT_TRUE(std::max(s[0].X, s[1].X) <= 1 || std::min(s[0].X, s[1].X) >= 3) << "not in the hole";
    }
  }
  EXPECT_TRUE(sameSegments(flat, hatch(square, 180, 0.5f))) << "180 is 0";
  for (const auto& s : hatch(square, 90, 0.5f)) EXPECT_NEAR(s[0].X, s[1].X, 1e-5) << "angle 90: vertical";
  // Neighbours on one lattice: the lines of two touching squares continue.
  const auto left = hatch({{{0, 0.13f}, {2, 0.13f}, {2, 3}, {0, 3}}}, 30, 0.37f);
  const auto right = hatch({{{2, 0.7f}, {4, 0.7f}, {4, 3.3f}, {2, 3.3f}}}, 30, 0.37f);
  const markDir md = markAngle(30);
  std::vector<float> tl, tr;
  for (const auto& s : left) tl.push_back(dotPt(s[0], md.m));
  for (const auto& s : right) tr.push_back(dotPt(s[0], md.m));
  size_t shared = 0;
  for (float t : tl) shared += std::any_of(tr.begin(), tr.end(), [t](float u) { return std::abs(t - u) < 1e-4f; });
  EXPECT_GT(shared, 4u);
  // At most about 1200 lines over a region 5000 units across.
  EXPECT_LE(hatch({{{0, 0}, {5000, 0}, {5000, 5000}, {0, 5000}}}, 0, 0.05f).size(), 1201u);

  page p;
  p.req.Look.Stroke.a = 0;
  EXPECT_EQ(stroked(p.render("hatched")), 0u) << "no visible line: no hatching, no outline";
  p.req.Look.Stroke.a = 255;
  EXPECT_GT(stroked(p.render("hatched")), stroked(p.render("outline")));
}

// The centres of the dots, as the centroid of each 12-gon.
std::vector<Pt> centres(const Scene& s) {
  std::vector<Pt> out;
  for (const Shape& sh : s.Shapes) {
    if (sh.Subpaths.size() != 1 || sh.Subpaths[0].size() != 12) continue;
    Pt c;
    for (const Pt& q : sh.Subpaths[0]) c.X += q.X / 12, c.Y += q.Y / 12;
    out.push_back(c);
  }
  return out;
}

TEST(Halftone, DotsAndTones) {
  EXPECT_NEAR(std::sqrt(newsTone({255, 255, 255, 255}, 0.83f) / M_PI), 0.113, 5e-4) << "white keeps small dots";
  EXPECT_NEAR(std::sqrt(newsTone({0, 0, 0, 255}, 0.83f) / M_PI), 0.564, 5e-4) << "black, under the 0.68 cap";
  const RGBA grey{128, 128, 128, 255};  // luma 0.502
  EXPECT_NEAR(newsTone(grey, 2), 0.707, 3e-3);
  EXPECT_NEAR(newsTone(grey, 0.5f), 0.25, 3e-3);
  EXPECT_NEAR(newsTone(grey, 1), 0.498, 1e-3);

  // Off the lattice, so that no centre lies on an edge, where cos 90° not
  // being exactly 0 would decide.
  const Loops ring = {{{0.1f, 0.1f}, {6.1f, 0.1f}, {6.1f, 6.1f}, {0.1f, 6.1f}},
                      {{2.1f, 2.1f}, {2.1f, 4.1f}, {4.1f, 4.1f}, {4.1f, 2.1f}}};
  auto dots = [&](float angle, float r) {
    Scene s;
    dotScreen{0.5f, angle}.dotsInto(s, ring, kRed, [r](float, float) { return r; });
    return s;
  };
  const Scene a = dots(0, 0.1f);
  const std::vector<Pt> c0 = centres(a);
  ASSERT_FALSE(c0.empty());
  std::vector<float> xs;
  for (Pt c : c0) {
    c.Y = std::round(c.Y * 1e4f) / 1e4f;  // the centroid of a 12-gon is off by rounding
    Spans(xs, ring, c.Y);
    bool in = false;
    for (size_t k = 0; k + 1 < xs.size(); k += 2) in |= xs[k] - 1e-4f <= c.X && c.X <= xs[k + 1] + 1e-4f;
    EXPECT_TRUE(in) << c.X << "," << c.Y;
  }
  // Angle 90 lays the same lattice.
  std::vector<Pt> c90 = centres(dots(90, 0.1f));
  ASSERT_EQ(c90.size(), c0.size());
  auto byPos = [](Pt p, Pt q) { return std::lround(p.Y * 1000) != std::lround(q.Y * 1000) ? p.Y < q.Y : p.X < q.X; };
  std::vector<Pt> s0 = c0;
  std::sort(s0.begin(), s0.end(), byPos), std::sort(c90.begin(), c90.end(), byPos);
  for (size_t i = 0; i < s0.size(); i++) EXPECT_LT(dist(s0[i], c90[i]), 1e-4f);
  EXPECT_TRUE(dots(0, 0.019f).Shapes.empty()) << "r below 0.02";
  const Scene capped = dots(0, 9);
  EXPECT_NEAR(dist(capped.Shapes[0].Subpaths[0][0], centres(capped)[0]), 0.68f * 0.5f, 1e-5) << "capped";
}

TEST(Halftone, Styles) {
  page p;
  // Without paper no knock-out: each page starts with dots.
  const Scene clear = p.render("newsprint");
  EXPECT_EQ(clear.Shapes[0].Subpaths[0].size(), 12u);
  p.req.Look.Paper = {250, 250, 240, 255};
  const Scene paper = p.render("newsprint");
  EXPECT_EQ(paper.Shapes[0].Fill, p.req.Look.Paper) << "knock-out first";
  EXPECT_EQ(paper.Shapes.size(), clear.Shapes.size() + 2);

  // Screentone: tone dots in the line colour, whatever the line width.
  const Scene tone = p.render("screentone");
  EXPECT_GT(centres(tone).size(), 0u);
  for (const Shape& sh : tone.Shapes)
    if (sh.Subpaths[0].size() == 12) {
      EXPECT_EQ(sh.Fill, p.req.Look.Stroke);
    }
  p.req.Look.Width = 0;
  EXPECT_EQ(centres(p.render("screentone")).size(), centres(tone).size());
  p.req.Look.Stroke.a = 0;
  EXPECT_TRUE(centres(p.render("screentone")).empty());
  EXPECT_EQ(filled(p.render("screentone")), 2u) << "fills stay";
  p.req.Look.Stroke.a = 255;
  p.req.Values.Set("toneAmount", 0);
  EXPECT_TRUE(centres(p.render("screentone")).empty()) << "a front face is lit at 0.41";
}

TEST(InkWash, Brush) {
  const std::vector<Pt> sq = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  EXPECT_EQ(brushLoop(sq, 1, 0).size(), 16u);
  EXPECT_EQ(chaikinClosed(sq, 0.25f)[0], (Pt{1, 0})) << "softness 1 cuts at a quarter";
  EXPECT_EQ(wobblePts(sq, 0, true), sq);
  const std::vector<Pt> run = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  const std::vector<Pt> w = wobblePts(run, 0.5f, false);
  EXPECT_EQ(w.front(), run.front());
  EXPECT_EQ(w.back(), run.back());
  EXPECT_NE(w[1], run[1]);
  EXPECT_EQ(w[1].X, 1) << "moved along the normal";
  const std::vector<Pt> br = brushRun(run, 1, 0.5f);
  EXPECT_EQ(br.front(), run.front());
  EXPECT_EQ(br.back(), run.back());
  // A hole grows with its region: scaled about the centroid of all points.
  const Loops ring = {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}};
  const Pt c = loopsCentroid(ring);
  EXPECT_EQ(c, (Pt{1.75f, 1.75f}));
  EXPECT_EQ(scaleAbout(ring[1], c, 2)[0], (Pt{0.25f, 0.25f}));
  EXPECT_EQ(loopsCentroid({}), (Pt{}));
}

TEST(InkWash, Washes) {
  page p;
  for (const char* k : {"washSoftness", "washWobble", "washBleed"}) p.req.Values.Set(k, 0);
  EXPECT_EQ(SVG(p.render("inkwash")), SVG(p.render("outline"))) << "all three at 0: the flat look, byte for byte";

  p.req.Values.Set("washBleed", 1);
  p.req.Look.Fill = {10, 20, 30, 100};
  p.req.Look.Treatment = TwoTone;
  const Scene s = p.render("inkwash");
  ASSERT_GE(s.Shapes.size(), 2u);
  EXPECT_EQ(s.Shapes[0].Fill, (RGBA{10, 20, 30, 96})) << "the halo";
  EXPECT_EQ(s.Shapes[1].Fill, (RGBA{10, 20, 30, 100})) << "an ink of alpha 100 washes at 100";
  p.req.Look.Fill.a = 255;
  EXPECT_EQ(p.render("inkwash").Shapes[1].Fill.a, 216);
  // The halo is 1.12 times the wash about the centroid.
  const std::vector<Pt>&halo = s.Shapes[0].Subpaths[0], &wash = s.Shapes[1].Subpaths[0];
  const Pt c = loopsCentroid(s.Shapes[1].Subpaths);
  EXPECT_NEAR(dist(halo[3], c), 1.12f * dist(wash[3], c), 1e-4);
  // The halo is never cut into bars.
  p.req.Look.Riso = true, p.req.Look.RisoGrid = 0.5f;
  const Scene riso = p.render("inkwash");
  EXPECT_EQ(riso.Shapes[0].Subpaths.size(), 2u);
  EXPECT_GT(riso.Shapes[1].Subpaths.size(), 2u);
}

TEST(Crayon, Settings) {
  EXPECT_NEAR(crayonFrom(0, 0, 0, 0).w, 0.209f, 1e-6);
  EXPECT_NEAR(crayonFrom(0, 1, 0, 0).w, 0.95f, 1e-6);
  EXPECT_NEAR(crayonFrom(0, 0.62f, 0, 0).w, 0.668, 1e-3);
  page p;
  for (float pressure : {0.0f, 1.0f}) {
    p.req.Values.Set("crayonPressure", pressure);
    EXPECT_EQ(p.render("crayon").Shapes[0].Fill, shade(kRed, pressure == 0 ? 0.5f : 0.16f)) << "the ground";
  }
}

// Every mark point of the scribble, with where overshoot may reach.
TEST(Crayon, Scribble) {
  const Loops box = {{{0, 0}, {6, 0}, {6, 3}, {0, 3}}};
  auto marks = [&](const crayonSettings& c, float angle, int pass, int passes) {
    Scene s;
    crayon::scribble(s, box, kRed, c, angle, pass, passes);
    return s;
  };
  auto reach = [](const Scene& s) {
    float far = 0;
    for (const Shape& sh : s.Shapes)
      for (const Pt& q : sh.Subpaths[0])
        far = std::max({far, -q.X, q.X - 6, -q.Y, q.Y - 3});
    return far;
  };
  const crayonSettings tight = crayonFrom(0, 0.62f, 0, 0);
  const Scene in = marks(tight, 0, 0, 1);
  ASSERT_FALSE(in.Shapes.empty());
  EXPECT_LE(reach(in), tight.w / 2 + 1e-4f) << "overshoot 0 stays inside, but for the nib";
  const crayonSettings loose = crayonFrom(0, 0.62f, 0, 2);
  EXPECT_GT(reach(marks(loose, 0, 0, 1)), 1.0f);
  EXPECT_LE(reach(marks(loose, 0, 0, 1)), 1.2f * 2 + loose.w) << "at most 1.2 times the overshoot";
  // Tooth 0: full slabs of alpha by pressure, no gaps.
  for (const Shape& sh : in.Shapes) EXPECT_EQ(sh.Fill.a, fade(255, 0.55f * 0.62f + 0.45f));
  // Rows are joined by a turn mark (0.7 of the nib) where the next row
  // starts within 2.5 nibs; a region large enough to widen the rows past
  // that has none.
  auto turns = [&](const Loops& loops) {
    Scene s;
    crayon::scribble(s, loops, kRed, tight, 0, 0, 1);
    size_t n = 0;
    for (const Shape& sh : s.Shapes) n += std::abs(dist(sh.Subpaths[0][0], sh.Subpaths[0][3]) - 0.7f * tight.w) < 1e-3f;
    return n;
  };
  EXPECT_GT(turns(box), 3u);
  EXPECT_EQ(turns({{{0, 0}, {300, 0}, {300, 300}, {0, 300}}}), 0u);
  // Ink alpha 0: nothing.
  Scene none;
  crayon::scribble(none, box, {}, tight, 0, 0, 1);
  EXPECT_TRUE(none.Shapes.empty());
  // Strokes triple the passes.
  page p;
  p.req.Look.Stroke.a = 0;
  const size_t slabs = p.render("crayon").Shapes.size();
  p.req.Values.Set("crayonWax", 1);
  EXPECT_NE(p.render("crayon").Shapes.size(), slabs);
  p.req.Look.Fill.a = 0, p.req.Look.Treatment = TwoTone, p.req.Look.Stroke.a = 255;
  const Scene lines = p.render("crayon");
  EXPECT_EQ(filled(lines), 0u) << "no ink: no ground, no scribble";
  EXPECT_EQ(stroked(lines), stroked(p.render("outline")));
}

TEST(Pastel, BrokenColour) {
  const RGBA ink{120, 130, 140, 200};
  EXPECT_EQ(brokenColour(ink, {1.5f, 2.5f}, 0), ink);
  int differ = 0;
  for (int k = 0; k < 200; k++) {
    const RGBA c = brokenColour(ink, {float(k) * 0.3f, 1}, 1);
    EXPECT_EQ(c.a, 200);
    EXPECT_LE(std::abs(int(c.g) - 130), 29) << "lightness by up to 22 %";
    EXPECT_LE(std::abs(int(c.r) - 130) , 29 + 26 + 10);
    differ += c != ink;
    EXPECT_EQ(brokenColour(ink, {float(k) * 0.3f, 1}, 1), c) << "the same start, the same colour";
  }
  EXPECT_GT(differ, 150);
  page p;
  p.req.Values.Set("pastelBloom", 0);
  for (const Shape& sh : p.render("pastel").Shapes)
    if (sh.Fill.a > 0 && sh.Subpaths.size() == 1 && sh.Fill.a < 255) {
      const RGBA c{sh.Fill.r, sh.Fill.g, sh.Fill.b, 255};
      EXPECT_TRUE(c == kRed || c == kBlue) << "bloom 0: the exact ink";
    }
  p.req.Look.Fill.a = 0, p.req.Look.Treatment = TwoTone;
  const Scene lines = p.render("pastel");
  EXPECT_EQ(filled(lines), 0u);
  EXPECT_EQ(stroked(lines), stroked(p.render("outline")));
}

TEST(Pastel, ToothZeroGivesFullBreadthOnHighGrain) {
  const Loops box = {{{0, 0}, {8, 0}, {8, 4}, {0, 4}}};
  Scene s;
  pastel::lay(s, box, kRed, 0.62f, 0, 0, 0, 0);
  ASSERT_FALSE(s.Shapes.empty());
  // Tooth 0 is threshold 0: a sample on grain of at least 1 / 2.2 has the
  // full breadth, every other one less.
  size_t full = 0;
  for (const Shape& sh : s.Shapes) {
    const std::vector<Pt>& rib = sh.Subpaths[0];
    ASSERT_EQ(rib.size() % 2, 0u);
    for (size_t i = 0; i < rib.size() / 2; i++) {
      const Pt left = rib[i], right = rib[rib.size() - 1 - i], at = lerpPt(left, right, 0.5f);
      const float width = dist(left, right);
      EXPECT_LE(width, 0.62f + 1e-5f);
      if (paperTooth(at.X, at.Y) >= 1 / 2.2f + 1e-4f) {
        EXPECT_NEAR(width, 0.62f, 1e-5);
        full++;
      }
    }
  }
  EXPECT_GT(full, 100u);
  // Three layers: rows a third of the spacing (the breadth, within the
  // budget) apart from layer to layer.
  for (int layer = 0; layer < 3; layer++) {
    Scene l;
    pastel::lay(l, box, kRed, 0.62f, 0, 0, 30, layer);
    const Pt m = markAngle(30).m;
    ASSERT_FALSE(l.Shapes.empty());
    for (const Shape& sh : l.Shapes) {
      const std::vector<Pt>& rib = sh.Subpaths[0];
      const float t = dotPt(lerpPt(rib.front(), rib.back(), 0.5f), m);  // the run's first sample
      const float rows = (t - float(layer) * 0.62f / 3) / 0.62f;
      EXPECT_NEAR(rows, std::round(rows), 1e-3) << layer;
    }
  }
  Scene none;
  pastel::lay(none, box, {}, 0.62f, 0, 0, 0, 0);
  EXPECT_TRUE(none.Shapes.empty());
}

// The recursive definition, for comparison on small inputs.
void dpRef(const std::vector<Pt>& p, size_t a, size_t b, float e, std::vector<Pt>& out) {
  size_t best = a;
  float far = -1;
  for (size_t i = a + 1; i < b; i++)
    if (const float d = pointLineDist(p[i], p[a], p[b]); d > far) far = d, best = i;
  if (b - a < 2 || far <= e) {
    out.push_back(p[b]);
    return;
  }
  dpRef(p, a, best, e, out);
  dpRef(p, best, b, e, out);
}

TEST(Origami, Straightening) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-5, 5);
  for (int k = 0; k < 200; k++) {
    std::vector<Pt> pts(size_t(3 + k % 40));
    for (Pt& q : pts) q = {u(rng), u(rng)};
    std::vector<Pt> want = {pts[0]};
    dpRef(pts, 0, pts.size() - 1, float(k % 7) * 0.3f, want);
    ASSERT_EQ(douglasPeucker(pts, float(k % 7) * 0.3f), want) << k;
  }
  // A staircase whose every step is kept splits one point at a time: the
  // pieces wait on the function's own stack, never on the call stack.
  std::vector<Pt> stairs;
  for (int i = 0; i < 32 * 256; i++) stairs.push_back({float(i), float(i + (i % 2))});
  EXPECT_EQ(douglasPeucker(stairs, 0.1f).size(), stairs.size());
  EXPECT_EQ(douglasPeucker(stairs, 2).size(), 2u);

  EXPECT_EQ(pointLineDist({3, 4}, {0, 0}, {0, 0}), 5);
  EXPECT_EQ(pointLineDist({3, 4}, {0, 0}, {10, 0}), 4) << "to the infinite line";
  EXPECT_EQ(pointLineDist({-3, 4}, {0, 0}, {10, 0}), 4);

  const Loops ring = {{{0, 0}, {1, 0.05f}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}}};
  EXPECT_EQ(straightenLoops(ring, 0), ring);
  EXPECT_EQ(straightenLoops(ring, 0.34f)[0].size(), 4u);
  const Loops thin = {{{0, 0}, {10, 0.001f}, {10, 0.002f}, {0, 0.003f}}};
  EXPECT_EQ(straightenLoops(thin, 2), thin) << "never below 3 points: kept as it was";
}

TEST(Origami, FoldsAndCreases) {
  EXPECT_EQ(creaseSegments(0, 1, false), (std::vector<std::pair<float, float>>{{0, 0.55f}, {0.77f, 1}}));
  const auto valley = creaseSegments(0, 2, true);
  ASSERT_GE(valley.size(), 3u);
  EXPECT_NEAR(valley[1].first, 0.77f, 1e-6);
  EXPECT_NEAR(valley[1].second, 0.84f, 1e-6) << "a dot after each dash";
  EXPECT_NEAR(valley[2].first, 1.06f, 1e-6);

  // A front face under relief 1: the fold direction's y enters negated.
  const mesh::Vec3 n{0, 0, 1};
  const RGBA ink{100, 100, 100, 255}, rev{246, 242, 231, 255};
  EXPECT_NE(facetColour(ink, rev, {0, 1}, 1, 0, n), facetColour(ink, rev, {0, 1}, 1, 1, n));
  EXPECT_GT(facetColour(ink, rev, {0, -1}, 1, 0, n).r, ink.r) << "tilted toward the light (0.82 up) is lighter";
  EXPECT_EQ(facetColour(ink, rev, {0, 1}, 0, 0, n), ink);
  // Tilted 38° from the light (page down): unlit, so the ink shades by
  // 0.41 · 0.85 toward black (65) and takes 0.41 of the reverse side.
  EXPECT_EQ(facetColour(ink, rev, {0, 1}, 1, 0, n), (RGBA{139, 138, 133, 255}));

  auto count = [](float folds, float relief, int creases, float width = 0.05f) {
    page p;
    p.req.Values.Set("foldCount", folds);
    p.req.Values.Set("foldRelief", relief);
    p.req.Values.Set("foldCreases", float(creases));
    p.req.Values.Set("foldStraighten", 0);
    p.req.Look.Width = width;
    const Scene s = p.render("origami");
    size_t open = 0;
    for (const Shape& sh : s.Shapes) open += sh.Fill.a == 0 && !sh.Closed;
    return std::pair{filled(s), open};
  };
  EXPECT_EQ(count(0, 1, 1), (std::pair<size_t, size_t>{2, 0})) << "no folds: flat panels, no creases";
  EXPECT_EQ(count(3, 0, 1), (std::pair<size_t, size_t>{2, 0})) << "no relief: the same";
  EXPECT_EQ(count(0.5f, 1, 0).first, 4u) << "0.5 rounds to one fold, two bands a region";
  EXPECT_EQ(count(1, 1, 0).second, 0u) << "creases None";
  const size_t plain = count(1, 1, 1).second, mv = count(1, 1, 2).second;
  EXPECT_GT(plain, 0u);
  EXPECT_GT(mv, plain) << "the first fold is a dash-dot valley";
  EXPECT_EQ(count(1, 1, 1, 0).second, 0u) << "no line width, no creases";

  // Mountain folds are dashes, valley folds (odd) dash-dots.
  for (int fold : {1, 2}) {
    Scene c;
    origami::crease(c, {{{0, 0}, {10, 0}, {10, 1}, {0, 1}}}, {1, 0}, {0, 1}, 0.5f, kMountainValley, fold, page().req.Look);
    EXPECT_EQ(c.Shapes.size(), creaseSegments(0.16f, 9.84f, fold == 1).size());
    EXPECT_EQ(c.Shapes.size(), fold == 1 ? 19u : 13u) << fold;
  }
  // A chord of 0.32 or less gets no crease.
  Scene s;
  const Look l = page().req.Look;
  origami::crease(s, {{{0, 0}, {0.32f, 0}, {0.32f, 1}, {0, 1}}}, {1, 0}, {0, 1}, 0.5f, kPlainCreases, 1, l);
  EXPECT_TRUE(s.Shapes.empty());
  origami::crease(s, {{{0, 0}, {0.33f, 0}, {0.33f, 1}, {0, 1}}}, {1, 0}, {0, 1}, 0.5f, kPlainCreases, 1, l);
  ASSERT_EQ(s.Shapes.size(), 1u);
  EXPECT_NEAR(s.Shapes[0].Subpaths[0][0].X, 0.16f, 1e-6) << "inset from the outline";
}

}  // namespace
}  // namespace vector
