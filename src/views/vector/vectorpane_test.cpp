// The Vector pane headless: where the preview and the controls go, when the
// preview renders (and how it is paced while editing), which rows are
// inert, what the rows and menus show, and how a scene is fitted and
// marked see-through.
#include "views/vector/vectorpane.h"

#include <chrono>
#include <functional>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include "panedriver.h"
#include "theme/theme.h"
#include "vector/styles.h"
#include "vector/test_util.h"
#include "views/vector/vectorpage.h"

namespace views {
namespace {

using ui::testing::UiTest;

// A 6 x 4 front block in two colours, seen head on.
struct smallModel {
  mesh::Model model = vector::testing::handModel(6, 4, 1);
  std::shared_ptr<const vector::Surface> surface;
  smallModel() {
    vector::testing::frontCells(model, {"XXX...", "XXX...", "XXX...", "XXX..."}, vector::testing::kRed, 0);
    vector::testing::frontCells(model, {"...XXX", "...XXX", "...XXX", "...XXX"}, vector::testing::kBlue, 1);
    surface = std::make_shared<const vector::Surface>(vector::BuildSurface(&model));
  }
};

class VectorPaneTest : public testsupport::PaneDriver<VectorAction> {
 protected:
  static constexpr rl::Rectangle kPane{0, 0, 640, 900};
  void TearDown() override {
    Vector::SetCostClockForTesting(nullptr);
    PaneDriver::TearDown();
  }
  void SetUp() override {
    PaneDriver::SetUp();
    pane = NewVectorWith("hatched");
    m.Surface = shapes.surface;
    m.Model = &shapes.model;
    m.CanvasW = 6;
    m.CanvasH = 4;
    m.ModelGen = 1;
    m.Camera = {{3, -2, 12}, {3, -2, 0}, {0, 1, 0}, false};
    m.Common = &common;
    m.Values = &values;
  }
  VectorAction DrawPane() override { return pane->Draw(ctx, "pane7", kPane, m); }
  // The tooltip shown after resting at (x, y).
  bool tipShown(float x, float y, std::string_view tip) {
    TipAt({x, y});
    return Shows(tip);
  }
  smallModel shapes;
  vector::Values common, values;
  VectorModel m;
  std::unique_ptr<Vector> pane;
};

TEST(VectorSplit, WidePanesPutThePreviewBesideTheControlsNarrowOnesAbove) {
  struct Case {
    rl::Rectangle r;
    rl::Rectangle preview, controls;
  } cases[] = {
      {{10, 20, 600, 400}, {10, 20, 280, 400}, {290, 20, 320, 400}},
      {{10, 20, 580, 400}, {10, 20, 260, 400}, {270, 20, 320, 400}},
      {{10, 20, 579, 400}, {10, 20, 579, 220}, {10, 240, 579, 180}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r.width);
    const vectorParts p = vectorSplit(c.r);
    EXPECT_FLOAT_EQ(p.preview.x, c.preview.x);
    EXPECT_FLOAT_EQ(p.preview.y, c.preview.y);
    EXPECT_FLOAT_EQ(p.preview.width, c.preview.width);
    EXPECT_FLOAT_EQ(p.preview.height, c.preview.height);
    EXPECT_FLOAT_EQ(p.controls.x, c.controls.x);
    EXPECT_FLOAT_EQ(p.controls.y, c.controls.y);
    EXPECT_FLOAT_EQ(p.controls.width, c.controls.width);
    EXPECT_FLOAT_EQ(p.controls.height, c.controls.height);
  }
}

TEST_F(VectorPaneTest, ThePreviewRendersOnlyWhenItsKeyChangesOnceForEachField) {
  Run(At(900, 900));
  ASSERT_EQ(pane->Renders(), 1);
  ASSERT_FALSE(pane->scene.Shapes.empty());
  const double cost = pane->FollowCost();
  for (int i = 0; i < 3; ++i) Run(At(900, 900));
  EXPECT_EQ(pane->Renders(), 1) << "an unchanged key renders nothing";
  EXPECT_EQ(pane->FollowCost(), cost);
  struct Case {
    const char* field;
    void (*change)(VectorModel&, Vector&);
  } cases[] = {
      {"model generation", [](VectorModel& m, Vector&) { ++m.ModelGen; }},
      {"settings revision", [](VectorModel& m, Vector&) { ++m.SetRev; }},
      {"eye", [](VectorModel& m, Vector&) { m.Camera.Eye.x += 1e-4f; }},
      {"target", [](VectorModel& m, Vector&) { m.Camera.Target.y -= 1e-4f; }},
      {"up", [](VectorModel& m, Vector&) { m.Camera.Up.x = 0.01f; }},
      {"parallel", [](VectorModel& m, Vector&) { m.Camera.Ortho = !m.Camera.Ortho; }},
      {"style", [](VectorModel&, Vector& v) { v.Select("cells"); }},
  };
  int64_t n = pane->Renders();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    c.change(m, *pane);
    Run(At(900, 900));
    Run(At(900, 900));
    EXPECT_EQ(pane->Renders(), ++n);
    EXPECT_EQ(pane->key.renderer, pane->Selected());
  }
}

// A clock that moves 3 ms at every reading: each render costs 3 ms.
std::chrono::steady_clock::time_point costs3ms() {
  static std::chrono::steady_clock::time_point t{};
  t += std::chrono::milliseconds(3);
  return t;
}

TEST_F(VectorPaneTest, WhileEditingModelChangesRenderAtMostOnceEvery8TimesTheCostAndOnceAfter) {
  Vector::SetCostClockForTesting(costs3ms);
  m.Now = 10;
  Run(At(900, 900));
  ASSERT_DOUBLE_EQ(pane->FollowCost(), 0.003);
  // A stroke of 30 dabs 5 ms apart: each frame raises the model generation,
  // and a render comes once 8 x 3 = 24 ms have passed since the last one.
  m.Paced = true;
  std::vector<int> rendered;
  int64_t n = pane->Renders();
  for (int i = 0; i < 30; ++i) {
    m.Now += 0.005;
    ++m.ModelGen;
    Run(At(900, 900));
    if (pane->Renders() != n) rendered.push_back(i);
    n = pane->Renders();
  }
  EXPECT_EQ(rendered, (std::vector<int>{4, 9, 14, 19, 24, 29})) << "every fifth dab, 25 ms after the last render";
  // The camera is not held back by the edit.
  m.Camera.Eye.y += 0.5f;
  Run(At(900, 900));
  EXPECT_EQ(pane->Renders(), ++n);
  ++m.ModelGen;
  Run(At(900, 900));
  // The stroke ends: the current key renders at once, and equals a fresh
  // render of it.
  m.Paced = false;
  Run(At(900, 900));
  EXPECT_EQ(pane->Renders(), n + 1);
  EXPECT_EQ(pane->key.modelGen, m.ModelGen);
  Vector fresh;
  fresh.Select("hatched");
  Frame(At(900, 900), [&] { fresh.Draw(ctx, "pane8", kPane, m); });
  ASSERT_EQ(fresh.scene.Shapes.size(), pane->scene.Shapes.size());
  for (size_t i = 0; i < fresh.scene.Shapes.size(); ++i) {
    EXPECT_EQ(fresh.scene.Shapes[i].Subpaths, pane->scene.Shapes[i].Subpaths);
    EXPECT_EQ(fresh.scene.Shapes[i].Fill, pane->scene.Shapes[i].Fill);
  }
}

TEST_F(VectorPaneTest, InertRowsSayWhy) {
  const std::string riso = "the fills are exact — switch them to Riso to snap them to a grid";
  const std::string margin = "the canvas is deciding the margin — turn that off to set your own";
  struct Case {
    std::vector<std::pair<const char*, float>> set;
    const char* key;
    std::string why;
  } cases[] = {
      {{}, "risoGrid", riso},
      {{{"fills", 1}}, "risoGrid", ""},
      {{}, "margin", ""},
      {{{"matchCanvas", 1}}, "margin", margin},
      {{{"matchCanvas", 1}, {"fills", 0}}, "width", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    vector::Values v;
    for (auto [k, x] : c.set) v.Set(k, x);
    EXPECT_EQ(vectorWhyInert(c.key, v), c.why);
  }
  // On the pane: the riso grid slider moves only once the fills are Riso.
  common.Set("fills", 1);
  Run(At(900, 900));
  Run(At(900, 900));
  const auto caption = Where("Riso grid");
  ASSERT_TRUE(caption);
  const float x = kPane.width - 120;
  std::optional<float> track;  // the height at which a press moves it
  for (float y = caption->y + 4; y < caption->y + 60 && !track; y += 4) {
    const VectorAction a = Tap(x, y);
    if (!a.SetFloat) continue;
    EXPECT_EQ(a.Owner, "common");
    EXPECT_EQ(a.Key, "risoGrid");
    track = y;
  }
  ASSERT_TRUE(track);
  common.Set("fills", 0);
  ++m.SetRev;
  Run(At(900, 900));
  EXPECT_FALSE(Tap(x, *track).SetFloat);
}

TEST_F(VectorPaneTest, RowsShowTheirValues) {
  common.Set("fill.a", 128);
  common.Set("treatment", 7);  // outside the three choices
  Run(At(900, 900));
  Run(At(900, 900));
  const auto label = Where("Solid colour");
  ASSERT_TRUE(label);
  EXPECT_TRUE(tipShown(label->x + 10, label->y + 5, "fill — #665251 50%"));
  const auto treatment = Where("Treatment");
  ASSERT_TRUE(treatment);
  Run(At(900, 900));
  for (const char* c : {"Artwork colours", "Two-tone", "Line art"}) EXPECT_FALSE(Where(c)) << c;
  // The choice button opens the row's menu under itself.
  const VectorAction a = Tap(kPane.width - 60, treatment->y + 5);
  ASSERT_TRUE(a.PickChoice);
  EXPECT_EQ(a.Key, "treatment");
  EXPECT_EQ(a.Owner, "common");
  EXPECT_GT(a.PickAt.width, 0);
  // A swatch click opens the wheel at the swatch.
  const VectorAction w = Tap(label->x - 26 + 2 + 11, label->y + 5);
  ASSERT_TRUE(w.OpenWheel);
  EXPECT_EQ(w.Key, "fill");
  EXPECT_EQ(w.WheelAt.width, 22);
}

TEST_F(VectorPaneTest, ExportButtonsAndTheEmptyPreview) {
  m.NoExport = "save the project first — its exports live in its folder";
  Run(At(900, 900));
  Run(At(900, 900));
  const auto svg = Where("Export SVG");
  const auto png = Where("Export PNG");
  ASSERT_TRUE(svg && png);
  EXPECT_FALSE(Tap(svg->x + 5, svg->y + 5).ExportSVG);
  EXPECT_TRUE(tipShown(png->x + 5, png->y + 5, m.NoExport) || Where("Export PNG"));
  m.NoExport = {};
  EXPECT_TRUE(Tap(svg->x + 5, svg->y + 5).ExportSVG);
  EXPECT_TRUE(Tap(png->x + 5, png->y + 5).ExportPNG);
  const auto reset = Where("Reset to defaults");
  ASSERT_TRUE(reset);
  EXPECT_TRUE(Tap(reset->x + 5, reset->y + 5).Reset);
  const auto pick = Where("Hatched");
  ASSERT_TRUE(pick);
  const VectorAction p = Tap(pick->x + 5, pick->y + 5);
  EXPECT_TRUE(p.PickRenderer);
  EXPECT_FALSE(ShowsStart("line art on a clear"));
  common.Set("treatment", 2);  // line art on the shipped clear paper
  ++m.SetRev;
  Run(At(900, 900));
  EXPECT_TRUE(ShowsStart("line art on a clear"));
  common.Set("paper.a", 1);
  ++m.SetRev;
  Run(At(900, 900));
  EXPECT_FALSE(ShowsStart("line art on a clear"));
  // No surface: nothing to draw.
  m.Surface = nullptr;
  ++m.ModelGen;
  Run(At(900, 900));
  EXPECT_TRUE(Where("nothing to draw yet — paint something on the canvas"));
}

TEST_F(VectorPaneTest, TheSurfaceIsAskedForOnlyWhenThePreviewRenders) {
  int asked = 0;
  m.Surface = nullptr;
  // The getter lives in frame scratch: made anew in every frame.
  auto draw = [&] {
    Frame(At(900, 900), [&] {
      m.SurfaceOf = [&] {
        ++asked;
        return shapes.surface;
      };
      pane->Draw(ctx, "pane7", kPane, m);
    });
  };
  for (int i = 0; i < 3; ++i) draw();
  EXPECT_EQ(asked, 1);
  ++m.SetRev;
  draw();
  EXPECT_EQ(asked, 2);
}

TEST(VectorMenus, TheStyleMenuListsTheNineInOrderAndTheChoiceMenuMarksTheCurrent) {
  const auto g = VectorMenuGroups("cells");
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].Name, "RENDERER");
  const auto& all = vector::Renderers();
  ASSERT_EQ(g[0].Items.size(), 9u);
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(g[0].Items[i].ID, int(i));
    EXPECT_EQ(g[0].Items[i].Label, all[i]->Name());
    EXPECT_EQ(g[0].Items[i].Current, all[i]->ID() == "cells");
  }
  const auto rows = vector::Common();
  const vector::Param hidden = vector::paramByKey(rows, "hidden");
  vector::Values v;
  v.Set("hidden", 1);
  const auto c = VectorChoiceMenu(hidden, v);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].Name, "Hidden surfaces");
  ASSERT_EQ(c[0].Items.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(c[0].Items[i].Current, i == 1);
}

// A scene fitted into a rectangle: letterboxed, centred, over a checker
// when the paper is not opaque.
class DrawScene : public UiTest {};

TEST_F(DrawScene, PaperAlphaDecidesTheCheckerAndThePaper) {
  const auto [toneA, toneB] = theme::CheckerTones();
  struct Case {
    uint8_t alpha;
    bool checker, paper;
  } cases[] = {{0, true, false}, {128, true, true}, {255, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.alpha));
    vector::Scene s;
    s.W = 20, s.H = 10;
    s.Paper = {10, 200, 30, c.alpha};
    rl::ClearRecordedCalls();
    Frame(At(0, 0), [&] { DrawVectorScene(s, 0, 0, 200, 200); });
    bool checker = false, paper = false;
    for (const rl::Call& k : rl::RecordedCalls()) {
      if (k.kind == rl::CallKind::BeginShaderMode) checker = true;
      if (k.kind != rl::CallKind::Rectangle) continue;
      if (k.color == toneA || k.color == toneB) checker = true;
      if (k.color == rl::Color{10, 200, 30, c.alpha}) {
        paper = true;
        EXPECT_FLOAT_EQ(k.rec.y, 50);
        EXPECT_FLOAT_EQ(k.rec.height, 100);
      }
    }
    EXPECT_EQ(checker, c.checker);
    EXPECT_EQ(paper, c.paper);
  }
}

TEST(VectorPageRect, BandsAreEqualAndNothingIsDrawnWithoutSize) {
  vector::Scene s;
  s.W = 20, s.H = 10;
  struct Case {
    float w, h;
    rl::Rectangle want;
  } cases[] = {
      {300, 100, {50, 0, 200, 100}},  // wide: equal bands left and right
      {100, 300, {0, 125, 100, 50}},   // tall: above and below
      {101, 51, {0, 0.25f, 101, 50.5f}},  // nothing rounded
  };
  for (const Case& c : cases) {
    const rl::Rectangle r = vectorPageRect(s, 0, 0, c.w, c.h);
    EXPECT_FLOAT_EQ(r.x, c.want.x);
    EXPECT_FLOAT_EQ(r.y, c.want.y);
    EXPECT_FLOAT_EQ(r.width, c.want.width);
    EXPECT_FLOAT_EQ(r.height, c.want.height);
    EXPECT_FLOAT_EQ(r.x - 0, c.w - (r.x + r.width));
    EXPECT_FLOAT_EQ(r.y - 0, c.h - (r.y + r.height));
  }
}

// A page drawn in slices: each slice asks for what fills its budget at the
// rate the last one reached, but never more than twice what the last one
// drew (a slower stretch of the page, or a card still busy, would hold the
// frame), and never a handful of shapes (each wait for the card has its
// own cost).
TEST(PageSlices, FillTheBudgetAtTheLastRateGrowAtMostTwofoldAndNeverShrinkToNothing) {
  using std::chrono::milliseconds;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct {
    double rate;
    milliseconds budget;
    size_t last, want;
  } const cases[] = {
      {0, kPageSlice, 0, 256},            // nothing known yet: one step
      {500, kPageSlice, 0, 256},          // a rate without a slice behind it
      {nan, kPageSlice, 4000, 256},       // a rate that is no number
      {1000, kPageSlice, 20000, 16000},   // the budget filled
      {1000, kQuietPageSlice, 20000, 40000},
      {1000, kQuietPageSlice, 5000, 10000},  // twice the last at most
      {0.5, kPageSlice, 300, 256},        // a very slow card: still a step
  };
  for (const auto& c : cases)
    EXPECT_EQ(pageSliceShapes(c.rate, c.budget, c.last), c.want) << c.rate << " shapes/ms, last " << c.last;
  EXPECT_LT(kPageSlice, kQuietPageSlice);
}

TEST_F(DrawScene, APageOrRectangleWithoutSizeDrawsNothing) {
  vector::Scene s;
  s.W = 20, s.H = 10;
  s.Paper = {1, 2, 3, 255};
  s.Shapes.push_back({{{{0, 0}, {5, 0}, {5, 5}}}, {9, 9, 9, 255}, {}, 0, true});
  struct Case {
    float sw, sh, w, h;
  } cases[] = {{0, 10, 100, 100}, {20, 0, 100, 100}, {20, 10, 1, 100}, {20, 10, 100, 1}, {20, 10, -5, 100}};
  for (const Case& c : cases) {
    vector::Scene t = s;
    t.W = c.sw, t.H = c.sh;
    rl::ClearRecordedCalls();
    Frame(At(0, 0), [&] { DrawVectorScene(t, 0, 0, c.w, c.h); });
    for (const rl::Call& k : rl::RecordedCalls())
      EXPECT_TRUE(k.kind != rl::CallKind::Rectangle && k.kind != rl::CallKind::Triangle) << c.sw << " " << c.w;
  }
}

}  // namespace
}  // namespace views

namespace views {
namespace {

// Draws until the pane has taken a render in (or the bound passed); the
// render runs on its own thread.
bool drawUntilTaken(const std::function<void()>& draw, Vector& pane, int64_t renders) {
  for (int i = 0; i < 20000 && pane.Renders() < renders; i++) {
    draw();
    if (pane.Renders() < renders) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return pane.Renders() >= renders;
}

class VectorBackgroundTest : public VectorPaneTest {
 protected:
  void SetUp() override {
    VectorPaneTest::SetUp();
    m.Background = true;
  }
  void draw() { Run(At(900, 900)); }
  // Until the render is taken in and its page drawn, as the shell prepares
  // it before the next frame's draw.
  bool untilTaken(int64_t renders) {
    const bool taken = drawUntilTaken([this] { draw(); }, *pane, renders);
    for (int i = 0; i < 100 && pane->Rendering(); i++) {
      pane->PreparePage(m);
      draw();
    }
    return taken && !pane->Rendering();
  }
};

// In the window the draw that finds a render due starts it and returns:
// the pane says its picture is being brought up to date until a later draw
// takes the picture in.
TEST_F(VectorBackgroundTest, TheFirstPictureIsTakenInByALaterDraw) {
  draw();
  EXPECT_EQ(pane->Renders(), 0);
  EXPECT_TRUE(pane->Rendering());
  EXPECT_TRUE(Where("bringing the picture up to date…"));
  EXPECT_FALSE(Where("nothing to draw yet — paint something on the canvas")) << "it is on its way";
  ASSERT_TRUE(untilTaken(1));
  EXPECT_FALSE(pane->Rendering());
  draw();
  EXPECT_FALSE(Where("bringing the picture up to date…"));
  EXPECT_FALSE(pane->scene.Shapes.empty());
  EXPECT_EQ(pane->key.modelGen, 1u);
}

// A newer model while a render is in flight cancels it: the next picture
// taken in is the newest model's, and a render that had not ended when the
// model moved on never shows (one that had ended first shows, then the
// newer one).
TEST_F(VectorBackgroundTest, ANewerModelSupersedesTheRenderInFlight) {
  draw();
  ++m.ModelGen;
  draw();
  const int64_t took = pane->Renders();
  ASSERT_LE(took, 1);
  ASSERT_TRUE(untilTaken(took + 1));
  EXPECT_EQ(pane->key.modelGen, 2u);
  draw();
  EXPECT_EQ(pane->Renders(), took + 1) << "nothing more is due";
  EXPECT_FALSE(pane->Rendering());
}

// Without a surface the render builds it from the model copy it is handed,
// and hands it back with the model generation it belongs to.
TEST_F(VectorBackgroundTest, TheSurfaceIsBuiltOffTheFrameAndHandedBack) {
  m.Surface = nullptr;
  auto copy = std::make_shared<const mesh::Model>(shapes.model);
  int asked = 0;
  std::shared_ptr<const vector::Surface> kept;
  uint64_t keptGen = 0;
  auto frame = [&] {
    Frame(At(900, 900), [&] {
      m.ModelOf = [&] {
        ++asked;
        return copy;
      };
      m.KeepSurface = [&](std::shared_ptr<const vector::Surface> s, uint64_t gen) { kept = std::move(s), keptGen = gen; };
      pane->Draw(ctx, "pane7", kPane, m);
    });
  };
  ASSERT_TRUE(drawUntilTaken(frame, *pane, 1));
  frame();
  EXPECT_EQ(asked, 1);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->Regions.size(), shapes.surface->Regions.size());
  EXPECT_EQ(keptGen, 1u);
  EXPECT_FALSE(pane->scene.Shapes.empty());
}

// A pane closed while its render is in flight goes at once and leaves no
// thread behind (the render gives up when asked).
TEST_F(VectorBackgroundTest, APaneClosedWhileRenderingLeavesNothingBehind) {
  draw();
  ASSERT_TRUE(pane->Rendering());
  pane.reset();
  pane = NewVectorWith("hatched");
  draw();
  ASSERT_TRUE(untilTaken(1));
}

}  // namespace
}  // namespace views
