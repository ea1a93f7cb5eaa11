// The 3D view on the application's side: preferences read from the
// configuration, the model sync's upload and framing, the menus and their
// placement, naps, and painting the side walls with real rays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/app.h"
#include "app/test_app.h"
#include "keys/keys.h"
#include "ui/keyroles.h"
#include "views/view3d/grid3d.h"
#include "views/view3d/orbit.h"

namespace app {
namespace {

class View3D : public HeadlessApp {
 protected:
  std::string cfgFile() const { return dir.Path() + "/cfg/vorlie/config.json"; }
  void writeCfg(const std::string& text) {
    std::filesystem::create_directories(dir.Path() + "/cfg/vorlie");
    std::ofstream(cfgFile()) << text;
  }
  // Paints cells (x, y0..y1) of layer l in c as one stroke.
  static void column(doc::Document& d, int l, int x, int y0, int y1, doc::Color c) {
    d.Active = l;
    d.BeginStrokeOn(l);
    for (int y = y0; y <= y1; ++y) d.Paint(x, y, c);
    d.Commit();
  }
  // A ray that meets the wall quad q of the model from outside, at the
  // fraction (u, v) across its corners 0→1 and 0→3.
  static views::OrbitAction rayAt(const mesh::Model& m, const mesh::Quad& q, float u, float v) {
    const mesh::Corners c = m.Corners(q);
    auto lerp = [](rl::Vector3 a, rl::Vector3 b, float t) {
      return rl::Vector3{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    };
    const rl::Vector3 p = lerp(lerp(c.P[0], c.P[1], u), lerp(c.P[3], c.P[2], u), v);
    views::OrbitAction a;
    a.RimHover = true;
    a.Ray.position = {p.x + c.N.x * 0.01f, p.y + c.N.y * 0.01f, p.z + c.N.z * 0.01f};
    a.Ray.direction = {-c.N.x, -c.N.y, -c.N.z};
    return a;
  }
  // The first wall quad of layer l facing face f (mesh face numbering).
  static const mesh::Quad* wall(const mesh::Model& m, int l, int32_t f) {
    for (const mesh::Quad& q : m.Quads)
      if (q.Layer == l && q.Face == f) return &q;
    return nullptr;
  }
};

TEST_F(View3D, PreferencesReadTheStoredStylesAndFallBack) {
  struct c {
    std::string grid, model;
    views::GridStyle g;
    int32_t m;
  };
  for (const c& k : {c{"retro", "lampula", views::kGroundRetro, 3}, c{"none", "golden-pellam", views::kGroundNone, 2},
                     c{"smoke", "marshmallow", views::kGroundSmoke, 1}, c{"lava", "chrome", views::kGroundDelicate, 0},
                     c{"", "", views::kGroundDelicate, 0}}) {
    writeCfg(R"({"version": 3, "gridStyle3d": ")" + k.grid + R"(", "modelStyle3d": ")" + k.model + R"("})");
    auto a = App::New("en", true);
    EXPECT_EQ(a->prefs().Grid3D, k.g) << k.grid;
    EXPECT_EQ(a->prefs().ModelStyle, k.m) << k.model;
  }
}

TEST_F(View3D, StylesChosenFromTheMenusAreStoredAndSaid) {
  auto a = App::New("en", false);
  a->setGridStyle(views::kGroundRetro);
  EXPECT_EQ(a->Config().Grid3D(), "retro");
  EXPECT_EQ(a->Status(), "3D grid: Retro-future");
  EXPECT_TRUE(std::filesystem::exists(cfgFile()));
  const std::string before = a->Status();
  a->setModelStyle(3);
  EXPECT_EQ(a->Config().Model3D(), "lampula");
  EXPECT_EQ(a->Status(), before);  // no status for the model style
  a->setGridStyle(views::kGridStyles);
  a->setGridStyle(-1);
  a->setModelStyle(4);
  EXPECT_EQ(a->Config().Grid3D(), "retro");
  EXPECT_EQ(a->Config().Model3D(), "lampula");
}

TEST_F(View3D, MenusHangBelowTheirButtonUnlessThatPassesTheWindowsBottom) {
  auto a = App::New("en", true);
  const std::vector<std::string> items(4, "x");
  const float h = 4 * theme::RowH + 2 * theme::Pad;
  const float H = float(rl::GetScreenHeight());
  const rl::Rectangle fits{10, H - 24 - h, 80, 24};  // bottom + menu lands exactly on the edge
  EXPECT_EQ(a->menuCorner(fits, items).y, H - h);
  const rl::Rectangle past{10, H - 24 - h + 1, 80, 24};
  EXPECT_EQ(a->menuCorner(past, items).y, past.y - h);
  EXPECT_EQ(a->menuCorner(past, items).x, 10);
}

TEST_F(View3D, TheFirstModelFramesEveryCameraAndLaterOnesLeaveThemAlone) {
  auto a = App::New("en", true);
  ASSERT_TRUE(a->UseBuiltinLayout("default"));
  int shown = 0;
  for (ui::Node* n : a->Spaces().Leaves())
    if (n->Kind == kKindView3D) shown = n->ID();
  ASSERT_NE(shown, 0);
  ASSERT_NE(a->orbitOf(shown), nullptr) << "the layout gives the view its camera";
  // That workspace goes to the background; a 3D view pops out.
  a->Spaces().Switch(a->Spaces().Add());
  a->popOutPane(kKindView3D);
  const int outID = a->Popout().Node()->ID();
  a->PaneStates().For(outID, kKindView3D);
  column(a->Doc(), 0, 3, 2, 5, {200, 10, 10, 255});
  a->syncModel();
  for (int id : {shown, outID}) {
    const views::Orbit* o = a->orbitOf(id);
    ASSERT_NE(o, nullptr);
    EXPECT_NE(o->Dist, 6) << id;
    auto [min, max, ok] = a->GpuMesh().SceneBounds();
    ASSERT_TRUE(ok);
    EXPECT_FLOAT_EQ(o->Target.x, (min.x + max.x) / 2);
  }
  views::Orbit* o = a->orbitOf(shown);
  o->Dist = 42;
  column(a->Doc(), 0, 8, 2, 5, {200, 10, 10, 255});
  a->syncModel();
  EXPECT_EQ(o->Dist, 42) << "an ordinary rebuild keeps the camera";
}

// A new drawing starts empty, so the first model frames nothing. Its first
// stroke frames every 3D view once that stroke ends; later strokes leave
// the cameras alone. A camera the user moved since the model was empty, or
// one being dragged, keeps its place; an adopted document frames them all.
TEST_F(View3D, TheFirstStrokeOfAnEmptyDrawingFramesEveryViewOnce) {
  auto a = App::New("en", true);
  ASSERT_TRUE(a->UseBuiltinLayout("default"));
  int inLayout = 0;
  for (ui::Node* n : a->Spaces().Leaves())
    if (n->Kind == kKindView3D) inLayout = n->ID();
  ASSERT_NE(inLayout, 0);
  a->popOutPane(kKindView3D);
  const int popped = a->Popout().Node()->ID();
  a->PaneStates().For(popped, kKindView3D);
  views::Orbit* fresh = a->orbitOf(inLayout);
  views::Orbit* other = a->orbitOf(popped);
  ASSERT_TRUE(fresh && other);
  a->syncModel();
  ASSERT_EQ(a->Model()->Quads.size(), 0u) << "a new drawing is empty";
  EXPECT_EQ(fresh->Dist, 6);

  auto framed = [&](const views::Orbit* o) {
    auto [min, max, ok] = a->GpuMesh().SceneBounds();
    return ok && o->Target.x == (min.x + max.x) / 2 && o->Target.y == (min.y + max.y) / 2 && o->Dist != 6;
  };
  struct Case {
    const char* name;
    std::function<void()> before;  // on the empty drawing
    bool freshFramed, otherFramed;
  };
  const Case cases[] = {
      {"both untouched", [] {}, true, true},
      {"one moved by the user", [&] { other->Moved = true; }, true, false},
      {"one being dragged", [&] { other->dragging = true; }, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Back to an empty drawing: undo everything.
    while (a->Doc().Undo()) {
    }
    a->syncModel();
    ASSERT_TRUE(a->Model()->Quads.empty());
    for (views::Orbit* o : {fresh, other}) {
      o->Target = {0, 0, 0};
      o->Dist = 6;
      EXPECT_FALSE(o->Moved) << "an emptied model forgets the moves made before";
    }
    k.before();
    // The first stroke: nothing moves while it is held, then both frame.
    a->Doc().BeginStroke();
    ASSERT_TRUE(a->Doc().Paint(3, 2, {200, 10, 10, 255}));
    a->syncModel();
    EXPECT_EQ(fresh->Dist, 6) << "not while the stroke is held";
    for (int y = 3; y <= 9; ++y) a->Doc().Paint(3, y, {200, 10, 10, 255});
    a->Doc().Commit();
    a->syncModel();
    EXPECT_EQ(framed(fresh), k.freshFramed);
    EXPECT_EQ(framed(other), k.otherFramed);
    // A second stroke frames nothing.
    fresh->Dist = 42;
    other->dragging = false;
    a->Doc().BeginStroke();
    for (int x = 4; x <= 12; ++x) a->Doc().Paint(x, 9, {200, 10, 10, 255});
    a->Doc().Commit();
    a->syncModel();
    EXPECT_EQ(fresh->Dist, 42);
  }

  // An adopted document frames every view, moved or not.
  other->Moved = true;
  auto next = doc::New(16, 16);
  column(*next, 0, 2, 2, 12, {10, 10, 200, 255});
  a->adoptDocument(std::move(next));
  a->syncModel();
  EXPECT_TRUE(framed(fresh));
  EXPECT_TRUE(framed(other));
}

TEST_F(View3D, AViewMadeWhileThereIsAModelIsFramedAtOnce) {
  auto a = App::New("en", true);
  column(a->Doc(), 0, 3, 2, 5, {200, 10, 10, 255});
  a->syncModel();
  a->popOutPane(kKindView3D);
  a->frame();
  const views::Orbit* o = a->orbitOf(a->Popout().Node()->ID());
  ASSERT_NE(o, nullptr);
  EXPECT_NE(o->Dist, 6);
  EXPECT_EQ(o->Yaw, 35);
}

TEST_F(View3D, TheOrientationToggleIsOneUndoStepAndRebuildsTheModel) {
  auto a = App::New("en", true);
  column(a->Doc(), 0, 3, 2, 5, {200, 10, 10, 255});
  a->syncModel();
  const int steps = a->Doc().HistoryUse().steps;
  views::OrbitAction act;
  act.CycleOrientation = true;
  views::Orbit o = views::NewOrbit(0);
  a->applyOrbitAction(1, o, {}, act);
  EXPECT_EQ(a->Doc().Orientation, doc::Orientation::Stacked);
  EXPECT_EQ(a->Doc().HistoryUse().steps, steps + 1);
  EXPECT_EQ(a->syncKind(), 2);
  ASSERT_TRUE(a->Doc().Undo());
  EXPECT_EQ(a->Doc().Orientation, doc::Orientation::Extruded);
}

TEST_F(View3D, AColourOnlyEditSendsTheAtlasRowsAndNoGeometry) {
  auto a = App::New("en", true);
  column(a->Doc(), 0, 3, 2, 5, {200, 10, 10, 255});
  a->syncModel();
  const std::vector<float> positions = a->GpuMesh().PartPositions(0);
  const int64_t whole = a->GpuMesh().TextureBytesSent();
  column(a->Doc(), 0, 3, 3, 3, {10, 200, 10, 255});
  ASSERT_EQ(a->syncKind(), 1);
  a->syncModel();
  EXPECT_LT(a->GpuMesh().TextureBytesSent(), whole);
  EXPECT_GT(a->GpuMesh().TextureBytesSent(), 0);
  EXPECT_EQ(a->GpuMesh().PartPositions(0), positions);
}

TEST_F(View3D, AnEmptyCanvasHasNothingToFrameOrExport) {
  auto a = App::New("en", true);
  a->syncModel();
  ASSERT_TRUE(a->UseBuiltinLayout("default"));
  a->syncModel();
  for (ui::Node* n : a->Spaces().Leaves()) {
    if (const views::Orbit* o = a->orbitOf(n->ID())) {
      EXPECT_EQ(o->Dist, 6);
      EXPECT_EQ(o->Target.x, 0);
    }
  }
  EXPECT_FALSE(a->whyNoShot().empty());
}

TEST_F(View3D, APresetPickedForAPaneThatClosedIsDropped) {
  auto a = App::New("en", true);
  ASSERT_TRUE(a->UseBuiltinLayout("default"));
  int id = 0;
  for (ui::Node* n : a->Spaces().Leaves())
    if (n->Kind == kKindView3D) id = n->ID();
  auto pick = [&](bool closeFirst) {
    views::OrbitAction act;
    act.PickPreset = true;
    views::Orbit* o = a->orbitOf(id);
    a->applyOrbitAction(id, *o, {}, act);
    ASSERT_TRUE(a->view3DMenuOpen("presetmenu"));
    if (closeFirst) a->PaneStates().Drop(id);
    const rl::Rectangle r = a->PresetMenu().popup().Rect();
    const float y = r.y + theme::Pad + 2 * theme::RowH + theme::RowH / 2;  // "Back"
    for (int frame = 0; frame < 2; ++frame) {
      input::Frame f;
      f.Mouse = {r.x + 20, y};
      (frame == 0 ? f.BtnPressed : f.BtnReleased).Add(1);
      if (frame == 0) f.BtnDown.Add(1);
      a->Ctx().BeginWith(f);
      a->processPresetMenu();
      a->Ctx().End();
    }
    EXPECT_FALSE(a->view3DMenuOpen("presetmenu"));
  };
  pick(false);
  ASSERT_NE(a->orbitOf(id), nullptr);
  EXPECT_EQ(a->orbitOf(id)->Preset, 2);
  EXPECT_EQ(a->orbitOf(id)->Yaw, 180);
  pick(true);
  EXPECT_EQ(a->orbitOf(id), nullptr);
}

TEST_F(View3D, ALivePaneKeepsAFocusedWindowAwakeOnlyWhileItsPictureMoves) {
  auto a = App::New("en", true);
  ASSERT_TRUE(a->UseBuiltinLayout("default"));
  a->Config().SetGrid3D("retro");
  // The pointer is away: a control under it would show its tooltip, which
  // keeps any window awake.
  a->Ctx().NoHover = true;
  auto settle = [&](bool focused) {
    rl::InjectFocus(focused);
    for (int i = 0; i < 30; ++i) {
      rl::WaitTime(0.1);
      a->frame();
    }
    return a->frameWasInert();
  };
  EXPECT_FALSE(settle(true)) << "an animated ground keeps drawing";
  EXPECT_TRUE(settle(false)) << "unfocused, the window naps";
  a->Config().SetGrid3D("delicate");
  EXPECT_TRUE(settle(true)) << "a static view naps like a 2D pane";
}

// ---- side-wall painting with a real model ----

class Rim : public View3D {
 protected:
  void SetUp() override {
    View3D::SetUp();
    map = keys::NewMap(keys::Defaults("linux"));
    ui::SetKeymap(&map);
    a = App::New("en", true);
    doc::Document& d = a->Doc();
    d.AddLayer("one", 2);
    d.AddLayer("two", 2);
    column(d, 0, 3, 2, 5, red);
    column(d, 2, 10, 2, 5, red);
    d.Primary = green;
    d.Secondary = blue;
    a->syncModel();
  }
  void TearDown() override {
    a.reset();
    ui::SetKeymap(nullptr);
    View3D::TearDown();
  }
  // One frame of a pane's answer (no input frame: the secondary role unarmed).
  void frame(int pane, const views::OrbitAction& act) {
    a->resolveRim(pane, act);
  }
  const mesh::Model& model() const { return *a->Model(); }
  doc::Color side(int l, int x, int y) const { return a->Doc().Layers[size_t(l)]->SideAt(y * a->Doc().W + x); }
  static constexpr doc::Color red{200, 10, 10, 255}, green{10, 200, 10, 255}, blue{10, 10, 200, 255};
  keys::Map map;
  std::unique_ptr<App> a;
};

TEST_F(Rim, PicksResolveToTheRightCellAndOnlyWalls) {
  const mesh::Quad* right = wall(model(), 0, mesh::Right);  // the +X wall
  ASSERT_NE(right, nullptr);
  ASSERT_EQ(right->Y0, 2);
  ASSERT_EQ(right->Y1, 5);
  struct c {
    float u, v;  // across the wall's corners: u runs along the rows, v through the depth
    int y;
  };
  // The foot of the wall lies on the bottom edge of row 5, whose floor is row
  // 6: the hit is clamped into the quad.
  for (const c& k : {c{0.0005f, 0.5f, 5}, c{0.0005f, 0.02f, 5}, c{0.9995f, 0.98f, 2}, c{0.6f, 0.5f, 3}}) {
    frame(1, rayAt(model(), *right, k.u, k.v));
    ASSERT_TRUE(a->RimHasHit());
    EXPECT_EQ(a->RimHit().Layer, 0);
    EXPECT_EQ(a->RimHit().X, 3) << "not column 4";
    EXPECT_EQ(a->RimHit().Y, k.y) << k.u << "," << k.v;
  }
  // Straight at a cap: the walls are edge-on and caps are never picked.
  views::OrbitAction cap;
  cap.RimHover = true;
  const rl::Vector3 mid{(model().Min.x + model().Max.x) / 2, (model().Min.y + model().Max.y) / 2, 50};
  cap.Ray.position = mid;
  cap.Ray.direction = {0, 0, -1};
  frame(1, cap);
  EXPECT_FALSE(a->RimHasHit());
  EXPECT_EQ(a->RimPane(), 1);
}

TEST_F(Rim, PaintingClearingAndTheSecondaryColour) {
  const mesh::Quad* right = wall(model(), 0, mesh::Right);
  ASSERT_NE(right, nullptr);
  views::OrbitAction act = rayAt(model(), *right, 0.5f, 0.5f);
  act.RimEraseDown = true;  // clearing a clear cell
  const int depth0 = a->Doc().HistoryUse().steps;
  frame(1, act);
  const int x = a->RimHit().X, y = a->RimHit().Y;
  act.RimEraseDown = false;
  frame(1, act);  // hovering without a button ends the stroke
  EXPECT_EQ(side(0, x, y), (doc::Color{}));

  act.RimPaintDown = true;
  frame(1, act);
  EXPECT_EQ(side(0, x, y), green);
  act.RimPaintDown = false;
  frame(1, act);
  EXPECT_FALSE(a->RimStroke());
  EXPECT_GT(a->Doc().HistoryUse().steps, depth0);

  // With the secondary-colour role armed (Ctrl held) the secondary colour.
  input::Frame ctrl;
  ctrl.Mods = keys::ModCtrl;
  a->Ctx().BeginWith(ctrl);
  act.RimPaintDown = true;
  frame(1, act);
  a->Ctx().End();
  EXPECT_EQ(side(0, x, y), blue);
}

TEST_F(Rim, EachLayerOfADragIsOneUndoStep) {
  const mesh::Quad* w0 = wall(model(), 0, mesh::Right);
  const mesh::Quad* w2 = wall(model(), 2, mesh::Right);
  ASSERT_NE(w0, nullptr);
  ASSERT_NE(w2, nullptr);
  const int depth0 = a->Doc().HistoryUse().steps;
  views::OrbitAction p0 = rayAt(model(), *w0, 0.5f, 0.3f), p2 = rayAt(model(), *w2, 0.5f, 0.3f);
  p0.RimPaintDown = p2.RimPaintDown = true;
  frame(1, p0);
  views::OrbitAction off;  // over the pane, off the model
  off.RimHover = true;
  off.RimPaintDown = true;
  off.Ray.position = {0, 100, 0};
  off.Ray.direction = {0, 1, 0};
  frame(1, off);
  EXPECT_TRUE(a->RimStroke()) << "off the model the stroke stays open";
  frame(1, p2);
  off.RimPaintDown = false;  // let go over empty space
  frame(1, off);
  EXPECT_FALSE(a->RimStroke());
  EXPECT_EQ(a->Doc().HistoryUse().steps, depth0 + 2);
}

TEST_F(Rim, ADragInOneOfTwoViewsIsOneUndoStep) {
  const mesh::Quad* w = wall(model(), 0, mesh::Right);
  ASSERT_NE(w, nullptr);
  const int depth0 = a->Doc().HistoryUse().steps;
  for (int i = 0; i < 20; ++i) {
    views::OrbitAction drag = rayAt(model(), *w, 0.5f, 0.05f + 0.045f * float(i));
    drag.RimPaintDown = true;
    frame(1, drag);
    frame(2, views::OrbitAction{});  // the other view, not hovered
    a->endOrphanRimStroke();
  }
  EXPECT_TRUE(a->RimStroke());
  frame(1, views::OrbitAction{});  // the pointer leaves the dragged view
  EXPECT_FALSE(a->RimStroke());
  EXPECT_EQ(a->Doc().HistoryUse().steps, depth0 + 1);

  // A stroke whose view is no longer drawn ends after the pane loop.
  views::OrbitAction drag = rayAt(model(), *w, 0.5f, 0.5f);
  drag.RimPaintDown = true;
  frame(1, drag);
  a->endOrphanRimStroke();
  EXPECT_TRUE(a->RimStroke());
  a->endOrphanRimStroke();  // a frame in which pane 1 was not drawn
  EXPECT_FALSE(a->RimStroke());
}

}  // namespace
}  // namespace app
