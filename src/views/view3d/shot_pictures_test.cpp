// Off-screen pictures on the real GPU (under Xvfb): clean transparent edges
// around the model, half-transparent line art that keeps its alpha, a film
// that keeps its texture, one that cannot get a texture and tries again,
// and the line-art page drawn as rsvg-convert draws the same scene's SVG.
// The pictures are kept under build/test-output/views/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

#include "base/file.h"
#include "doc/document.h"
#include "gpu/mesh.h"
#include "gpu/registry.h"
#include "mesh/model.h"
#include "rl/core/codecs.h"
#include "rl/core/image.h"
#include "rl/readback.h"
#include "rl/rl.h"
#include "rl/rl3d.h"
#include "testsupport.h"
#include "theme/theme.h"
#include "vector/svg.h"
#include "vector/layout.h"
#include "vector/styles.h"
#include "views/view3d/orbit.h"
#include "views/view3d/shot.h"
#include "views/vector/vectorpage.h"

namespace views {
namespace {

class Films : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    rl::SetTraceLogLevel(rl::LOG_ERROR);
    rl::SetConfigFlags(0);
    rl::InitWindow(160, 120, "film test");
  }
  static void TearDownTestSuite() {
    if (rl::IsWindowReady()) rl::CloseWindow();
  }
  void SetUp() override {
    if (testsupport::NoDisplay()) GTEST_SKIP() << "no display (the test set-up runs these under Xvfb)";
    ASSERT_TRUE(rl::IsWindowReady()) << "no window with GL 3.3 core";
    theme::SetDefaults();
  }
  static std::string out(const std::string& name) {
    const std::string dir = std::string(VORLIE_BINARY_DIR) + "/test-output/views";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
  }
  static void keep(const rl::Image& img, const std::string& name) { (void)rl::ExportImage(img, out(name)); }
  static rl::Color px(const rl::Image& img, int x, int y) {
    const uint8_t* p = &img.data[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// One red cell, seen straight from the front.
TEST_F(Films, AOneCellModelHasCleanEdges) {
  auto d = doc::New(1, 1);
  d->Layers[0]->Pixels[0] = {200, 40, 30, 255};
  const mesh::Model m = mesh::BuildReusing(*d, nullptr, doc::Rect{}, 0);
  gpu::Mesh g;
  g.Update(m);
  auto [lo, hi, ok] = g.SceneBounds();
  ASSERT_TRUE(ok);
  const rl::Vector3 c{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
  rl::Camera3D cam;
  cam.position = {c.x, c.y, hi.z + 4 * (hi.x - lo.x)};
  cam.target = c;
  ShotOpts o;
  o.W = 96;
  o.H = 64;
  auto img = RasterView(&g, cam, o);
  g.Unload();
  ASSERT_TRUE(img.has_value()) << img.error().What();
  keep(*img, "shot_one_cell.png");
  ASSERT_EQ(img->width, 96);
  ASSERT_EQ(img->height, 64);
  for (auto [x, y] : {std::pair{0, 0}, {95, 0}, {0, 63}, {95, 63}}) EXPECT_EQ(px(*img, x, y).a, 0) << x << "," << y;
  const rl::Color mid = px(*img, 48, 32);
  EXPECT_EQ((std::array{mid.r, mid.g, mid.b, mid.a}), (std::array<uint8_t, 4>{200, 40, 30, 255}));
  // Only the rim's pixels are partly covered, and they are not darkened
  // toward black: their colour is the cell's own.
  for (int x = 0; x < 96; ++x) {
    const rl::Color p = px(*img, x, 32);
    if (p.a == 0 || p.a == 255) continue;
    EXPECT_NEAR(p.r, 200, 3) << x;
    EXPECT_NEAR(p.g, 40, 3) << x;
  }
}

vector::Shape square(float x0, float y0, float x1, float y1, vector::RGBA fill) {
  vector::Shape s;
  s.Subpaths = {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
  s.Fill = fill;
  s.Closed = true;
  return s;
}

// A white 4x4 page with a blue square in its middle.
vector::Scene blueSquare() {
  vector::Scene s;
  s.W = s.H = 4;
  s.Paper = {255, 255, 255, 255};
  s.Shapes.push_back(square(1, 1, 3, 3, {0, 0, 255, 255}));
  return s;
}

TEST_F(Films, HalfTransparentLineArtKeepsItsAlpha) {
  vector::Scene s;
  s.W = 10;
  s.H = 10;
  s.Paper = {0, 0, 0, 0};
  s.Shapes.push_back(square(2, 2, 8, 8, {255, 0, 0, 128}));
  for (int side : {64, 3000}) {  // supersampled and not
    auto img = RasterVector(s, side, side);
    ASSERT_TRUE(img.has_value()) << img.error().What();
    const rl::Color c = px(*img, side / 2, side / 2);
    EXPECT_EQ(c.r, 255) << side;
    EXPECT_EQ(c.g, 0);
    EXPECT_NEAR(c.a, 128, 1) << side << ": blending keeps the coverage, not its square";
    EXPECT_EQ(px(*img, 0, 0).a, 0);
  }
  vector::Scene empty = s;
  empty.Shapes.clear();
  EXPECT_EQ(RasterVector(empty, 10, 10).error().What(), "nothing to export: there is nothing in the drawing");
}

// A square page in films of other shapes: shown whole and centred, the
// backdrop in the bands, never stretched or cut.
TEST_F(Films, LineArtKeepsThePageShapeInAnyFilm) {
  vector::Scene s;
  s.W = s.H = 10;
  s.Paper = {255, 255, 255, 255};
  s.Shapes.push_back(square(0, 0, 10, 1, {255, 0, 0, 255}));  // the page's top row
  s.Shapes.push_back(square(0, 9, 10, 10, {0, 0, 255, 255}));  // its bottom row
  const Backdrop black{{0, 0, 0, 255}, 0, {}};
  struct Case {
    int w, h;
    int redY, blueY;   // a row in the page's top and bottom stripes
    int bandX, bandY;  // a pixel of the backdrop beside the page
  };
  const Case cases[] = {
      {160, 90, 2, 87, 10, 45},   // wide: bands left and right
      {90, 160, 37, 122, 45, 10}, // tall: bands above and below
      {100, 100, 2, 97, -1, -1},  // square: no band
  };
  ShotFilm film;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    auto img = RasterVectorInto(film, s, c.w, c.h, black);
    ASSERT_TRUE(img.has_value()) << img.error().What();
    const rl::Color top = px(**img, c.w / 2, c.redY), bottom = px(**img, c.w / 2, c.blueY);
    EXPECT_EQ(std::make_tuple(top.r, top.g, top.b), std::make_tuple(255, 0, 0)) << "the top row shows";
    EXPECT_EQ(std::make_tuple(bottom.r, bottom.g, bottom.b), std::make_tuple(0, 0, 255)) << "the bottom row shows";
    const rl::Color mid = px(**img, c.w / 2, c.h / 2);
    EXPECT_EQ(mid.r, 255) << "paper in the middle";
    EXPECT_EQ(mid.b, 255);
    if (c.bandX >= 0) {
      const rl::Color band = px(**img, c.bandX, c.bandY);
      EXPECT_EQ(std::make_tuple(band.r, band.g, band.b), std::make_tuple(0, 0, 0)) << "the backdrop beside the page";
    }
  }
  film.Unload();
}

TEST_F(Films, AFilmKeepsItsTextureAndRetriesAfterARefusal) {
  const vector::Scene s = blueSquare();
  ShotFilm film;
  auto a = RasterVectorInto(film, s, 40, 30, Backdrop{});
  ASSERT_TRUE(a.has_value());
  const unsigned first = film.TextureID();
  auto b = RasterVectorInto(film, s, 40, 30, Backdrop{});
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(film.TextureID(), first) << "the same size makes one texture";
  EXPECT_EQ(film.TargetSize(), std::make_pair(80, 60)) << "supersampled";
  // Without supersampling the read-back image itself comes back, reused.
  auto c1 = RasterVectorInto(film, s, 2100, 20, Backdrop{});
  ASSERT_TRUE(c1.has_value());
  const uint8_t* pixels = (*c1)->data.data();
  const unsigned wide = film.TextureID();
  auto c2 = RasterVectorInto(film, s, 2100, 20, Backdrop{});
  ASSERT_TRUE(c2.has_value());
  EXPECT_EQ((*c2)->data.data(), pixels) << "the same image";
  EXPECT_EQ(film.TextureID(), wide);

  rl::SetMaxTextureSizeOverride(64);
  auto refused = RasterVectorInto(film, s, 50, 50, Backdrop{});
  rl::SetMaxTextureSizeOverride(0);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().What(), "this machine would not give us a buffer that big to draw into");
  EXPECT_FALSE(film.Holding()) << "the film is left empty";
  auto again = RasterVectorInto(film, s, 50, 50, Backdrop{});
  ASSERT_TRUE(again.has_value()) << "the next render tries again";
  EXPECT_TRUE(film.Holding());
  // A checker put under a picture with transparent paper.
  vector::Scene clear = s;
  clear.Paper = {0, 0, 0, 0};
  const Backdrop check{{255, 255, 255, 255}, 8, {200, 200, 200, 255}};
  auto c = RasterVectorInto(film, clear, 40, 40, check);
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(px(**c, 0, 0).r, 255);
  EXPECT_EQ(px(**c, 8, 0).r, 200) << "cells aligned with the top-left corner";
  EXPECT_EQ(px(**c, 20, 20).b, 255);
}

// ---- smoothing on the card and on the processor ----

// The largest difference of any byte of two pictures of one size, and how
// many bytes differ.
std::pair<int, size_t> apart(const rl::Image& a, const rl::Image& b) {
  int most = 0;
  size_t n = 0;
  for (size_t i = 0; i < a.data.size() && i < b.data.size(); ++i) {
    const int d = std::abs(int(a.data[i]) - int(b.data[i]));
    most = std::max(most, d);
    n += d != 0;
  }
  return {most, n};
}

// The same pictures smoothed on the graphics card and on the processor:
// the worst-case model (every cell of four layers), turned so its edges
// cross pixels, and half-transparent line art, on every kind of backdrop.
// Opaque pixels come out as the same bytes. Where a pixel is partly
// covered the two may be 1 level apart: the processor rounds each of the
// four samples' straightened colours before averaging them (half a level
// at most each), the card straightens their premultiplied sum once.
TEST_F(Films, TheCardSmoothsAsTheProcessorDoes) {
  auto d = doc::New(256, 256);
  for (int k = 1; k < 4; ++k) d->AddLayer("l", 2);
  for (int k = 0; k < 4; ++k) {
    d->Layers[size_t(k)]->ZOffset = k;
    for (size_t i = 0; i < d->Layers[size_t(k)]->Pixels.size(); ++i)
      d->Layers[size_t(k)]->Pixels[i] = {uint8_t(i * 7 + k * 50), uint8_t(i / 256), uint8_t(i % 256), 255};
  }
  const mesh::Model m = mesh::Build(*d);
  gpu::Mesh g;
  g.Update(m);
  Orbit o = NewOrbit(0);
  auto [lo, hi, ok] = g.SceneBounds();
  ASSERT_TRUE(ok);
  o.Frame(lo, hi);
  vector::Scene line;
  line.W = line.H = 10;
  line.Paper = {0, 0, 0, 0};
  line.Shapes.push_back(square(1.3f, 1.7f, 8.2f, 6.1f, {255, 0, 0, 128}));
  line.Shapes.push_back(square(3.1f, 3.3f, 9.6f, 9.2f, {20, 200, 90, 200}));
  const Backdrop backdrops[] = {
      {{0, 0, 0, 0}, 0, {}},                              // none
      {{40, 44, 52, 255}, 0, {}},                          // a solid colour
      {{255, 255, 255, 255}, 8, {200, 200, 200, 255}}};   // the checker
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{512, 512}, {301, 170}};
  ShotFilm card, processor;
  processor.SmoothOnProcessor(true);
  for (const Backdrop& bg : backdrops) {
    for (const Size& z : sizes) {
      SCOPED_TRACE(std::to_string(z.w) + "x" + std::to_string(z.h) + " backdrop alpha " +
                   std::to_string(bg.Tone.a) + " cell " + std::to_string(bg.Cell));
      ShotOpts opts;
      opts.W = z.w;
      opts.H = z.h;
      opts.Bg = bg;
      const rl::Camera3D cam = o.Camera();
      for (int what = 0; what < 2; ++what) {
        auto a = what == 0 ? RasterViewInto(card, &g, cam, opts) : RasterVectorInto(card, line, z.w, z.h, bg);
        ASSERT_TRUE(a.has_value()) << a.error().What();
        EXPECT_FALSE(card.SmoothedOnProcessor());
        const rl::Image onCard = **a;
        auto b = what == 0 ? RasterViewInto(processor, &g, cam, opts)
                           : RasterVectorInto(processor, line, z.w, z.h, bg);
        ASSERT_TRUE(b.has_value()) << b.error().What();
        EXPECT_FALSE(processor.SmoothedOnProcessor()) << "asked for, not fallen back to";
        ASSERT_EQ(onCard.width, z.w);
        ASSERT_EQ(onCard.height, z.h);
        ASSERT_EQ((*b)->data.size(), onCard.data.size());
        const auto [most, n] = apart(onCard, **b);
        EXPECT_LE(most, 1) << (what == 0 ? "model" : "line art") << ": " << n << " bytes apart";
        // Opaque pixels are the same bytes (under a checker, partly
        // covered pixels come out opaque too, so they are not counted).
        size_t opaqueApart = 0, partial = 0;
        for (size_t i = 0; i < onCard.data.size() && !bg.Chequered(); i += 4) {
          if (onCard.data[i + 3] != 255 || (*b)->data[i + 3] != 255) {
            partial += onCard.data[i + 3] != 0;
            continue;
          }
          opaqueApart += std::memcmp(&onCard.data[i], &(*b)->data[i], 4) != 0;
        }
        EXPECT_EQ(opaqueApart, 0u) << (what == 0 ? "model" : "line art");
        if (what == 0 && bg.Tone.a == 0 && bg.Cell == 0 && z.w == 512) {
          EXPECT_GT(partial, 100u) << "the model's edges are partly covered";
          keep(onCard, "smoothed_on_card.png");
          keep(**b, "smoothed_on_processor.png");
        }
      }
    }
  }
  card.Unload();
  processor.Unload();
  g.Unload();
}

// A driver that cannot smooth on the card leaves it to the processor: the
// picture is the same, and the film says it fell back.
TEST_F(Films, ADriverThatCannotSmoothLeavesItToTheProcessor) {
  const vector::Scene s = blueSquare();
  ShotFilm film;
  auto a = RasterVectorInto(film, s, 40, 30, Backdrop{});
  ASSERT_TRUE(a.has_value());
  EXPECT_FALSE(film.SmoothedOnProcessor());
  const rl::Image onCard = **a;
  rl::RefuseHalvingForTesting(true);
  auto b = RasterVectorInto(film, s, 40, 30, Backdrop{});
  const bool fellBack = film.SmoothedOnProcessor();
  auto big = RasterVectorInto(film, s, 2100, 20, Backdrop{});
  const bool bigFellBack = film.SmoothedOnProcessor();
  rl::RefuseHalvingForTesting(false);
  ASSERT_TRUE(b.has_value());
  EXPECT_TRUE(fellBack);
  EXPECT_LE(apart(onCard, **b).first, 1);
  ASSERT_TRUE(big.has_value());
  EXPECT_FALSE(bigFellBack) << "a picture too big to supersample is never smoothed";
  film.Unload();
}

// ---- the page against rsvg-convert ----

vector::Shape poly(std::vector<std::vector<vector::Pt>> sub, vector::RGBA fill, vector::RGBA stroke = {},
                   float width = 0, bool closed = false) {
  vector::Shape s;
  s.Subpaths = std::move(sub);
  s.Fill = fill;
  s.Stroke = stroke;
  s.Width = width;
  s.Closed = closed;
  return s;
}

std::vector<vector::Pt> pentagon(float cx, float cy, float r, bool clockwise) {
  std::vector<vector::Pt> p;
  for (int i = 0; i < 5; ++i) {
    const float a = float(i) * 2 * 3.14159265f / 5 * (clockwise ? 1 : -1) - 3.14159265f / 2;
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}

struct pageCase {
  const char* name;
  vector::Scene scene;
  std::vector<std::pair<int, int>> clear;  // pixels transparent in both
};

std::vector<pageCase> pageCases() {
  const vector::RGBA ink{30, 30, 120, 255}, red{220, 40, 40, 255}, none{};
  std::vector<pageCase> out;
  auto scene = [](std::vector<vector::Shape> shapes, vector::RGBA paper = {}) {
    vector::Scene s;
    s.W = 40;
    s.H = 40;
    s.Paper = paper;
    s.Shapes = std::move(shapes);
    return s;
  };
  out.push_back({"a hole",
                 scene({poly({{{4, 4}, {36, 4}, {36, 36}, {4, 36}}, {{14, 14}, {14, 26}, {26, 26}, {26, 14}}}, red)}),
                 {{160, 160}}});
  out.push_back({"a convex fan", scene({poly({{{20, 2}, {38, 20}, {20, 38}, {2, 20}}}, red)}), {{4, 4}}});
  out.push_back({"a concave L", scene({poly({{{4, 4}, {16, 4}, {16, 24}, {36, 24}, {36, 36}, {4, 36}}}, red)}),
                 {{200, 80}}});
  out.push_back({"a pentagon both ways round",
                 scene({poly({pentagon(12, 20, 9, true)}, red), poly({pentagon(28, 20, 9, false)}, ink)}),
                 {{4, 4}}});
  out.push_back({"open and closed strokes",
                 scene({poly({{{4, 6}, {36, 6}, {36, 18}}}, none, ink, 2, false),
                        poly({{{4, 24}, {36, 24}, {36, 36}, {4, 36}}}, none, red, 2, true)},
                       {250, 250, 240, 255}),
                 {}});
  out.push_back({"a sub-pixel stroke", scene({poly({{{2, 20}, {38, 21}}}, none, ink, 0.05f, false)}), {{4, 4}}});
  out.push_back({"zero alphas draw nothing", scene({poly({{{4, 4}, {36, 4}, {36, 36}}}, {255, 0, 0, 0}, {0, 0, 255, 0}, 3)}),
                 {{80, 40}}});
  return out;
}

TEST_F(Films, ThePageLooksAsItsSVGDoes) {
  if (!testsupport::HaveTool("rsvg-convert") || !testsupport::HaveTool("compare"))
    GTEST_SKIP() << "rsvg-convert and ImageMagick are needed";
  constexpr int kSide = 320;
  const std::vector<pageCase> cases = pageCases();
  for (size_t i = 0; i < cases.size(); ++i) {
    const pageCase& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string stem = out("page_" + std::to_string(i));
    auto ours = RasterVector(c.scene, kSide, kSide);
    if (c.scene.Shapes.empty() || !ours) FAIL() << (ours ? "" : ours.error().What());
    keep(*ours, base::BaseName(stem) + "_ours.png");
    ASSERT_TRUE(base::WriteFileAtomic(stem + ".svg", vector::SVG(c.scene)).has_value());
    ASSERT_EQ(testsupport::Run({"rsvg-convert", "-w", std::to_string(kSide), "-h", std::to_string(kSide), "-o",
                                stem + "_rsvg.png", stem + ".svg"}),
              0);
    std::string count;
    testsupport::Run("compare -metric AE -fuzz 20% " + testsupport::ShellQuote(stem + "_ours.png") + " " +
                         testsupport::ShellQuote(stem + "_rsvg.png") + " null: 2>&1",
                     &count);
    EXPECT_LT(std::atof(count.c_str()), kSide * kSide * 0.02) << "pixels apart: " << count;
    const std::vector<uint8_t> theirs = testsupport::MagickRGBA(stem + "_rsvg.png");
    for (auto [x, y] : c.clear) {
      EXPECT_EQ(px(*ours, x, y).a, 0) << x << "," << y;
      ASSERT_EQ(theirs.size(), size_t(kSide) * kSide * 4);
      EXPECT_EQ(theirs[(size_t(y) * kSide + size_t(x)) * 4 + 3], 0) << x << "," << y;
    }
  }
}

// The nine styles' scenes of a small two-layer drawing, seen at the start
// angles, drawn by the page and by rsvg-convert from the same scene's SVG.
TEST_F(Films, TheNineStylesLookAsTheirSVGsDo) {
  if (!testsupport::HaveTool("rsvg-convert") || !testsupport::HaveTool("compare"))
    GTEST_SKIP() << "rsvg-convert and ImageMagick are needed";
  auto d = doc::New(8, 6);
  for (int y = 1; y <= 2; ++y)
    for (int x = 1; x <= 3; ++x) d->Layers[0]->Pixels[size_t(x + y * 8)] = {200, 40, 30, 255};
  for (int y = 1; y <= 4; ++y)
    for (int x = 5; x <= 6; ++x) d->Layers[0]->Pixels[size_t(x + y * 8)] = {30, 60, 220, 255};
  const mesh::Model m = mesh::BuildReusing(*d, nullptr, doc::Rect{}, 0);
  Orbit o = NewOrbit(0);
  gpu::Mesh g;
  g.Update(m);
  auto [lo, hi, ok] = g.SceneBounds();
  g.Unload();
  ASSERT_TRUE(ok);
  o.Frame(lo, hi);
  const vector::Values common;
  vector::Request q;
  q.Surface = std::make_shared<const vector::Surface>(vector::BuildSurface(&m));
  q.Model = &m;
  q.Camera = CameraToVector(o.Camera());
  q.Frame = vector::FrameFrom(common, &m, d->W, d->H);
  q.Look = vector::LookFrom(common);
  q.Hidden = vector::HiddenFrom(common);
  constexpr int kSide = 384;
  for (const vector::Renderer* r : vector::Renderers()) {
    SCOPED_TRACE(r->ID());
    const vector::Scene sc = r->Render(q);
    ASSERT_FALSE(sc.Shapes.empty());
    const auto [w, h] = FitLong(kSide, sc.W, sc.H);
    auto ours = RasterVector(sc, w, h);
    ASSERT_TRUE(ours.has_value()) << ours.error().What();
    const std::string stem = out("style_" + r->ID());
    keep(*ours, base::BaseName(stem) + "_ours.png");
    ASSERT_TRUE(base::WriteFileAtomic(stem + ".svg", vector::SVG(sc)).has_value());
    ASSERT_EQ(testsupport::Run({"rsvg-convert", "-w", std::to_string(w), "-h", std::to_string(h), "-o",
                                stem + "_rsvg.png", stem + ".svg"}),
              0);
    std::string count;
    testsupport::Run("compare -metric AE -fuzz 20% " + testsupport::ShellQuote(stem + "_ours.png") + " " +
                         testsupport::ShellQuote(stem + "_rsvg.png") + " null: 2>&1",
                     &count);
    EXPECT_LT(std::atof(count.c_str()), double(w) * h * 0.02) << "pixels apart: " << count;
  }
}

}  // namespace
}  // namespace views
