// The orbit camera: its maths, pointer input from scripted frames, the
// overlay row's slots and the orientation orb, all headless.
#include "views/view3d/orbit.h"

#include <cmath>
#include <functional>
#include <vector>

#include "keys/keys.h"
#include "ui/select.h"
#include "ui/test_util.h"

namespace views {
namespace {

using ui::testing::UiTest;
using ui::testing::KeyedUiTest;

constexpr double kTol = 1e-3;

TEST(OrbitMaths, CameraFramingFitAndDollyFollowTheirRules) {
  OrbitAngles a;
  a.Yaw = 0;
  a.Pitch = 0;
  rl::Vector3 d = a.Dir();
  EXPECT_NEAR(d.x, 0, 1e-6);
  EXPECT_NEAR(d.y, 0, 1e-6);
  EXPECT_NEAR(d.z, 1, 1e-6);
  a.Yaw = 90;
  d = a.Dir();
  EXPECT_NEAR(d.x, 1, 1e-6);
  EXPECT_NEAR(d.z, 0, 1e-6);
  const rl::Camera3D cam = a.Camera();
  EXPECT_EQ(cam.fovy, 45);
  EXPECT_EQ(cam.projection, rl::CAMERA_PERSPECTIVE);
  EXPECT_EQ(cam.up.y, 1);
  EXPECT_NEAR(cam.position.x, 6, 1e-5);

  struct frameCase {
    rl::Vector3 min, max;
    double dist;
  };
  for (const frameCase& c : {frameCase{{0, 0, 0}, {2, 1, 1}, 3.863}, frameCase{{1, 1, 1}, {1, 1, 1}, 1.931},
                             frameCase{{0, 0, 0}, {0.1f, 0.1f, 0.1f}, 0.5}}) {
    Orbit o = NewOrbit(0);
    o.Frame(c.min, c.max);
    EXPECT_NEAR(o.Dist, c.dist, kTol);
    EXPECT_FLOAT_EQ(o.Yaw, 35);  // framing keeps the angles
  }

  OrbitAngles f;
  const rl::Vector3 lo{-1, -1, -1}, hi{1, 1, 1};
  const OrbitAngles wide = f.FitTurn(lo, hi, 1), tall = f.FitTurn(lo, hi, 0.5f);
  EXPECT_NEAR(std::atan(0.5 * std::tan(M_PI / 8)) * 180 / M_PI, 11.7, 0.05);
  EXPECT_GT(tall.Dist, wide.Dist);
  EXPECT_NEAR(wide.Dist, std::sqrt(3.0) / std::sin(M_PI / 8) * 1.06, kTol);
  EXPECT_EQ(f.FitTurn(lo, hi, 0).Dist, f.Dist);      // no aspect: unchanged
  EXPECT_EQ(f.FitTurn({}, {}, 1).Dist, f.Dist);      // no radius: unchanged

  struct dollyCase {
    float from, steps, to;
  };
  for (const dollyCase& c : {dollyCase{0.36f, 5, 0.35f}, dollyCase{290, -1, 300}, dollyCase{6, 1, 5.4f},
                             dollyCase{6, 1e9f, 0.35f}, dollyCase{6, -1e9f, 300}}) {
    Orbit o = NewOrbit(0);
    o.Dist = c.from;
    o.dolly(c.steps);
    EXPECT_NEAR(o.Dist, c.to, 1e-4) << c.from << " by " << c.steps;
  }
}

TEST(OrbitMaths, PresetsAndRecentre) {
  struct presetCase {
    Preset p;
    float yaw, pitch;
  };
  for (const presetCase& c : {presetCase{0, 35, 25}, presetCase{1, 0, 0}, presetCase{2, 180, 0},
                              presetCase{3, -90, 0}, presetCase{4, 90, 0}, presetCase{5, 0, 89},
                              presetCase{6, -35, 30}}) {
    const Orbit o = NewOrbit(c.p);
    EXPECT_EQ(o.Yaw, c.yaw) << c.p;
    EXPECT_EQ(o.Pitch, c.pitch) << c.p;
    EXPECT_EQ(o.Dist, 6);
    EXPECT_TRUE(o.ShowGrid && o.ShowAxes);
  }
  EXPECT_EQ(PresetNames().size(), 7u);
  EXPECT_EQ(PresetNames()[6], "Isometric");
  Orbit o = NewOrbit(0);
  o.Yaw = 120;
  o.Pitch = -40;
  o.SetPreset(0);  // Free orbit keeps the angles
  EXPECT_EQ(o.Yaw, 120);
  EXPECT_EQ(o.Pitch, -40);
}

// A scene that only has bounds.
struct boxScene : Scene {
  bool ok = true;
  void DrawScene(const rl::Camera3D&, gpu::ModelStyle, double) override {}
  std::tuple<rl::Vector3, rl::Vector3, bool> SceneBounds() const override {
    return {rl::Vector3{0, 0, 0}, rl::Vector3{2, 1, 1}, ok};
  }
};

TEST(OrbitMaths, RecenterFramesTheSceneOrStaysAtTheOrigin) {
  Orbit o = NewOrbit(3);
  boxScene s;
  o.Recenter(&s);
  EXPECT_EQ(o.Preset, 0);
  EXPECT_EQ(o.Yaw, 35);
  EXPECT_EQ(o.Pitch, 25);
  EXPECT_NEAR(o.Dist, 3.863, kTol);
  EXPECT_FLOAT_EQ(o.Target.x, 1);
  s.ok = false;
  o.Recenter(&s);
  EXPECT_EQ(o.Dist, 6);
  EXPECT_EQ(o.Target.x, 0);
}

TEST(OrbitMaths, PaneTexelsAreTheWholePixelsInside) {
  struct c {
    rl::Rectangle r;
    int x, y, w, h;
  };
  for (const c& k : {c{{10.5f, 20.2f, 100, 50}, 11, 21, 99, 49}, c{{0, 0, 64, 32}, 0, 0, 64, 32},
                     c{{5, 5, -10, 3}, 5, 5, 0, 3}, c{{0.2f, 0.2f, 0.5f, 0.5f}, 1, 1, 0, 0},
                     c{{1e30f, 0, 1e30f, 10}, 100000000, 0, 0, 10}}) {
    const texels t = paneTexels(k.r);
    EXPECT_EQ(t.x, k.x);
    EXPECT_EQ(t.y, k.y);
    EXPECT_EQ(t.w, k.w);
    EXPECT_EQ(t.h, k.h);
  }
}

class OrbitInput : public KeyedUiTest {
 protected:
  OrbitAction step(input::Frame f, float dx = 0, float dy = 0) {
    f.Delta = {dx, dy};
    OrbitAction a;
    Frame(f, [&] { a = o.handleInput(ctx, "p", pane); });
    return a;
  }
  // Press at the centre, then a held frame moved by (dx, dy), then release.
  void drag(int button, float dx, float dy) {
    step(Press(400, 300, button));
    step(Hold(400 + dx, 300 + dy, button), dx, dy);
    step(Release(400 + dx, 300 + dy, button));
  }
  static input::Frame wheel(float x, float y) {
    input::Frame f = At(400, 300);
    f.Wheel = {x, y};
    return f;
  }
  rl::Rectangle pane{100, 100, 600, 400};
  Orbit o = NewOrbit(0);
};

TEST_F(OrbitInput, DraggingTurnsAndWrapsAndClampsTheCamera) {
  o.Yaw = 170;
  drag(1, -30, 0);
  EXPECT_NEAR(o.Yaw, -178, 1e-4);
  o.Pitch = 80;
  drag(1, 0, 100);
  EXPECT_EQ(o.Pitch, 89);
  drag(1, 0, -1000);
  EXPECT_EQ(o.Pitch, -89);
  EXPECT_TRUE(ctx.GrabID().empty());  // released with the button
}

TEST_F(OrbitInput, FixedPresetsPanAndDollyButNeverOrbit) {
  o.SetPreset(1);
  drag(1, 50, 20);
  EXPECT_EQ(o.Yaw, 0);
  EXPECT_EQ(o.Pitch, 0);
  step(wheel(0, 1));
  EXPECT_NEAR(o.Dist, 5.4, 1e-5);
  drag(3, 100, 0);  // the middle button pans
  EXPECT_NEAR(o.Target.x, -100 * 0.0018 * 5.4, 1e-4);
  // A precise wheel with the pan modifier pans at a tenth of 56 per unit.
  input::Frame f = wheel(0, 1);
  f.Precise = true;
  f.Mods = keys::ModShift;
  const float y0 = o.Target.y;
  step(f);
  EXPECT_NEAR(o.Target.y - y0, 10 * 0.0018 * 5.4, 1e-4);
  EXPECT_NEAR(o.Dist, 5.4, 1e-5);  // with a modifier the wheel pans instead of dollying
}

TEST_F(OrbitInput, RimPaintingTakesThePrimaryButtonAndPanningClearsIt) {
  o.RimPaint = true;
  const OrbitAction a = step(Press(400, 300, 1));
  EXPECT_TRUE(a.RimHover);
  EXPECT_TRUE(a.RimPaintDown);
  EXPECT_FALSE(a.RimEraseDown);
  step(Release(400, 300, 1));
  drag(1, 40, 0);
  EXPECT_EQ(o.Yaw, 35);  // the primary button paints, it does not orbit
  drag(2, 40, 0);
  EXPECT_NEAR(o.Yaw, 35 - 16, 1e-4);

  input::Frame erase = Hold(400, 300, 1);
  erase.Mods = keys::ModShift;
  const OrbitAction e = step(erase);
  EXPECT_TRUE(e.RimEraseDown);
  EXPECT_FALSE(e.RimPaintDown);

  input::Frame pan = Hold(400, 300, 1);
  pan.Down.Add(keys::KeySpace);
  const OrbitAction p = step(pan);
  EXPECT_FALSE(p.RimHover || p.RimPaintDown || p.RimEraseDown);

  const OrbitAction out = step(Hold(20, 20, 1));
  EXPECT_FALSE(out.RimHover);
}

// What the user does to a camera marks it as moved, so that a new model
// does not take the view away from them; "Reset view" puts it back in the
// framing's hands. A press without motion and a hover move nothing.
TEST_F(OrbitInput, TheUsersOwnMovesMarkTheCamera) {
  struct Case {
    const char* name;
    std::function<void()> act;
    bool moved;
  };
  const Case cases[] = {
      {"an orbit drag", [&] { drag(1, 30, 0); }, true},
      {"a pan drag", [&] { drag(3, 0, 25); }, true},
      {"the wheel", [&] { step(wheel(0, 1)); }, true},
      {"a preset", [&] { o.SetPreset(2); }, true},
      {"a click without motion", [&] { drag(1, 0, 0); }, false},
      {"hovering", [&] { step(At(420, 310), 20, 10); }, false},
      {"reset view", [&] {
         o.Moved = true;
         o.Recenter(nullptr);
       }, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    o.Moved = false;
    k.act();
    EXPECT_EQ(o.Moved, k.moved);
  }
}

TEST_F(OrbitInput, AGrabHeldElsewhereLeavesThePaneAlone) {
  o.RimPaint = true;
  input::Frame f = Press(400, 300, 2);
  f.Delta = {30, 0};
  f.Wheel = {0, 3};
  OrbitAction a;
  Frame(f, [&] {
    ctx.GrabMouse("elsewhere");
    a = o.handleInput(ctx, "p", pane);
  });
  EXPECT_FALSE(a.RimHover);
  EXPECT_EQ(o.Yaw, 35);
  EXPECT_EQ(o.Dist, 6);
}

TEST_F(OrbitInput, WheelBurstsKeepTheDistanceInRange) {
  for (float w : {1e6f, -1e6f, 1e30f, -1e30f}) {
    step(wheel(0, w));
    EXPECT_GE(o.Dist, 0.35f);
    EXPECT_LE(o.Dist, 300.0f);
    EXPECT_TRUE(std::isfinite(o.Target.x));
  }
}

class OrbitOverlay : public UiTest {
 protected:
  // One overlay frame of the pane with the pointer at (x, y), pressed or
  // released there.
  OrbitAction click(rl::Rectangle r, float x, float y) {
    OrbitAction a;
    Frame(Press(x, y), [&] { o.drawOverlay(ctx, "p", r, a); });
    Frame(Release(x, y), [&] { o.drawOverlay(ctx, "p", r, a); });
    return a;
  }
  Orbit o = NewOrbit(0);
};

TEST_F(OrbitOverlay, ChipsAndTogglesTakeTheirSlotsLeftToRight) {
  ASSERT_EQ(theme::Pad, 6);
  ASSERT_EQ(theme::WidgetH, 24);
  const rl::Rectangle r{0, 0, 1200, 400};
  const float y = 400 - 24 - 6;
  const float presetW = ui::SelectW("Free orbit", 0), gridW = ui::SelectW("Delicate", 0);
  const float gridX = 6 + presetW + 6;
  const OrbitAction g = click(r, gridX + 2, y + 2);
  ASSERT_TRUE(g.OpenGridMenu);
  EXPECT_TRUE(ui::testing::SameRect(g.GridMenuAt, {gridX, y, gridW, 24}));
  const float modelX = gridX + gridW + 6, modelW = ui::SelectW("Vorlie", 0);
  const OrbitAction m = click(r, modelX + 2, y + 2);
  EXPECT_TRUE(m.OpenModelMenu);
  EXPECT_TRUE(ui::testing::SameRect(m.ModelMenuAt, {modelX, y, modelW, 24}));
  EXPECT_TRUE(click(r, 8, y + 2).PickPreset);
  const float axesX = modelX + modelW + 6;
  click(r, axesX + 12, y + 12);
  EXPECT_FALSE(o.ShowAxes);
  click(r, axesX + 2 * 30 + 12, y + 12);  // the rim toggle, after "Reset view"
  EXPECT_TRUE(o.RimPaint);
  EXPECT_TRUE(click(r, axesX + 3 * 30 + 12, y + 12).CycleOrientation);
  o.WhyNoShot = "why";
  EXPECT_FALSE(click(r, axesX + 4 * 30 + 12, y + 12).TakeShot);
  o.WhyNoShot.clear();
  EXPECT_TRUE(click(r, axesX + 4 * 30 + 12, y + 12).TakeShot);
}

TEST_F(OrbitOverlay, ANarrowPaneLeavesOutWhatDoesNotFitAndKeepsTheRest) {
  const float presetW = ui::SelectW("Free orbit", 0), gridW = ui::SelectW("Delicate", 0);
  // Room for both chips and one square after them, not for the model chip.
  const float w = 6 + presetW + 6 + gridW + 6 + 24 + 6;
  const rl::Rectangle r{0, 0, w, 300};
  const float x = 6 + presetW + 6 + gridW + 6;
  click(r, x + 12, 300 - 30 + 12);
  EXPECT_FALSE(o.ShowAxes);  // the orb toggle took the model chip's place

  rl::ClearRecordedCalls();
  OrbitAction a;
  Frame(At(0, 0), [&] { o.drawOverlay(ctx, "p", r, a); });
  for (const rl::Call& c : rl::RecordedCalls()) {
    if (c.kind == rl::CallKind::Text) {
      EXPECT_EQ(c.text.find("\u00b0"), std::string::npos) << c.text;
    }
  }
}

TEST_F(OrbitOverlay, TheReadoutShowsOnlyInFreeOrbitWithoutRimPainting) {
  const rl::Rectangle r{0, 0, 1260, 400};
  auto readout = [&] {
    rl::ClearRecordedCalls();
    OrbitAction a;
    Frame(At(0, 0), [&] { o.drawOverlay(ctx, "p", r, a); });
    for (const rl::Call& c : rl::RecordedCalls()) {
      if (c.kind == rl::CallKind::Text && c.text == "35\u00b0") return true;
    }
    return false;
  };
  EXPECT_TRUE(readout());
  o.RimPaint = true;
  EXPECT_FALSE(readout());
  o.RimPaint = false;
  o.SetPreset(4);
  o.Yaw = 35;
  EXPECT_FALSE(readout());
}

TEST_F(OrbitOverlay, TheOrbNeedsRoomAndShowsTheAxesTurnedWithTheCamera) {
  rl::Rectangle sq;
  EXPECT_FALSE(orbRect({0, 0, 63, 200}, &sq));
  EXPECT_FALSE(orbRect({0, 0, 200, 93}, &sq));
  ASSERT_TRUE(orbRect({0, 0, 64, 94}, &sq));
  EXPECT_TRUE(ui::testing::SameRect(sq, {6, 6, 52, 52}));

  o.Yaw = 0;
  o.Pitch = 0;
  const rl::Vector2 c{100, 100};
  const auto arms = o.orbArms(c, 23);
  const orbArm& last = arms.back();
  EXPECT_TRUE(last.tip);
  EXPECT_NEAR(last.depth, 1.06, 1e-5);  // +Z toward the viewer, drawn last
  EXPECT_EQ(arms.front().depth, -1.06f);
  for (const orbArm& a : arms) {
    if (a.tip && a.col == theme::Pink) {
      EXPECT_NEAR(a.at.x, 100 + 1.06 * 23, 1e-4);
      EXPECT_NEAR(a.at.y, 100, 1e-4);
    }
    if (a.tip && a.col == theme::Green) {
      EXPECT_NEAR(a.at.x, 100, 1e-4);
      EXPECT_NEAR(a.at.y, 100 - 1.06 * 23, 1e-4);
    }
  }
  o.Pitch = 90;  // straight down: the right axis falls back to +X
  EXPECT_NEAR(o.camBasis()[1].x, 1, 1e-3);
}

}  // namespace
}  // namespace views

namespace views {
namespace {

// Frames of a pane whose scene did not change copy the last picture.
class OrbitPicture : public ui::testing::UiTest {
 protected:
  // Whether one frame drew the scene anew.
  bool drew() {
    rl::ClearRecordedCalls();
    Frame(At(0, 0), [&] { o.Draw(ctx, "p", {0, 0, 320, 240}, nullptr, nullptr); });
    return !CallsOf(rl::CallKind::BeginMode3D).empty();
  }
  void TearDown() override {
    o.Unload();
    UnloadGridShader();
    UiTest::TearDown();
  }
  Orbit o = NewOrbit(0);
};

TEST_F(OrbitPicture, AStillPictureIsKeptUntilSomethingInItChanges) {
  EXPECT_TRUE(drew());
  EXPECT_TRUE(drew()) << "no scene key: drawn every frame";
  o.SceneKey = 7;
  EXPECT_TRUE(drew());
  EXPECT_FALSE(drew());
  EXPECT_FALSE(CallsOf(rl::CallKind::Texture).empty()) << "the kept picture is still copied";
  o.Yaw += 1;
  EXPECT_TRUE(drew());
  o.SceneKey = 8;
  EXPECT_TRUE(drew());
  o.Prefs.Grid3D = kGroundNone;
  EXPECT_TRUE(drew());
  EXPECT_FALSE(drew());
  o.Prefs.ModelStyle = 1;  // a shaded style may be tuned at any time
  EXPECT_TRUE(drew());
  EXPECT_TRUE(drew());
  o.Prefs.ModelStyle = 0;
  o.Prefs.Grid3D = kGroundRetro;  // the neon grid moves with time
  EXPECT_TRUE(drew());
  EXPECT_TRUE(drew());
  o.Prefs.Grid3D = kGroundDelicate;
  drew();
  theme::Bg.r ^= 1;
  EXPECT_TRUE(drew()) << "another theme";
}

// A scene in pieces that notes what each frame drew of it: a piece's
// number, or -1 for the whole scene.
struct piecedScene : Scene {
  int pieces = 4;
  std::vector<int> drawn;
  void DrawScene(const rl::Camera3D&, gpu::ModelStyle, double) override { drawn.push_back(-1); }
  int ScenePieces() const override { return pieces; }
  void DrawScenePiece(const rl::Camera3D&, gpu::ModelStyle, double, int piece) override { drawn.push_back(piece); }
  std::tuple<rl::Vector3, rl::Vector3, bool> SceneBounds() const override { return {{}, {1, 1, 1}, true}; }
};

// A new scene too big for one frame is made a piece a frame while the last
// picture shows (marked busy), and shows once whole; anything else that
// changes the picture draws the scene whole at once.
TEST_F(OrbitPicture, ANewBigSceneIsMadeAPieceAFrameWhileTheLastPictureShows) {
  piecedScene scene;
  rl::Rectangle r{0, 0, 320, 240};
  // The texture a frame shows and what it drew of the scene.
  auto frame = [&] {
    scene.drawn.clear();
    rl::ClearRecordedCalls();
    Frame(At(0, 0), [&] { o.Draw(ctx, "p", r, &scene, nullptr); });
    const auto shown = CallsOf(rl::CallKind::Texture);
    return std::pair{shown.empty() ? 0u : shown.front().texture, scene.drawn};
  };
  using drew = std::vector<int>;
  o.SceneKey = 1;
  const auto [first, whole] = frame();
  EXPECT_EQ(whole, drew{-1}) << "nothing shown yet: drawn whole";
  EXPECT_FALSE(o.Making());
  EXPECT_EQ(frame().second, drew{}) << "kept";

  o.SceneKey = 2;
  for (int i = 0; i < 3; ++i) {
    const auto [tex, d] = frame();
    EXPECT_EQ(d, drew{i});
    EXPECT_EQ(tex, first) << "the last picture shows while piece " << i << " is drawn";
    EXPECT_TRUE(o.Making());
    EXPECT_TRUE(o.Busy());
  }
  const auto [made, last] = frame();
  EXPECT_EQ(last, drew{3});
  EXPECT_NE(made, first) << "whole: the new picture shows";
  EXPECT_FALSE(o.Making());
  EXPECT_FALSE(o.Busy());
  EXPECT_EQ(frame().second, drew{}) << "kept";

  // A newer scene on the way starts over.
  o.SceneKey = 3;
  frame();
  frame();
  o.SceneKey = 4;
  EXPECT_EQ(frame().second, drew{0});
  // A new camera, size, style or ground is drawn whole at once, the pieces
  // given up.
  struct change {
    const char* what;
    std::function<void()> apply;
  };
  const change changes[] = {
      {"the camera turned", [&] { o.Yaw += 5; }},
      {"the pane resized", [&] { r.width -= 10; }},
      {"a shaded style", [&] { o.Prefs.ModelStyle = 1; }},
      {"a moving ground", [&] { o.Prefs.Grid3D = kGroundRetro; }},
  };
  for (const change& c : changes) {
    o.SceneKey += 1;
    EXPECT_EQ(frame().second, drew{0}) << c.what << ": first made in pieces";
    c.apply();
    EXPECT_EQ(frame().second, drew{-1}) << c.what;
    EXPECT_FALSE(o.Making()) << c.what;
    o.Prefs.ModelStyle = 0;
    o.Prefs.Grid3D = kGroundDelicate;
    frame();
  }
  // A scene of one piece is drawn whole.
  scene.pieces = 1;
  o.SceneKey += 1;
  EXPECT_EQ(frame().second, drew{-1});
}

}  // namespace
}  // namespace views

