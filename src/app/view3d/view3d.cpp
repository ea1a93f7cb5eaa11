// The 3D view on the application's side: its pane row, what its answers do
// (the camera preset menu, the ground and model menus' openers in
// app/setup/, the orientation toggle),
// framing every camera on a new model.
#include <algorithm>

#include "app/app.h"
#include "app/kindrow.h"
#include "i18n/i18n.h"
#include "ui/draw.h"
#include "uitheme/uitheme.h"
#include "views/view3d/grid3d.h"
#include "views/view3d/orbit.h"

namespace app {

void App::drawView3D(std::string_view id, int paneID, views::Orbit& o, rl::Rectangle r) {
  // A stroke the canvas ended earlier in this frame shows in this frame.
  syncModelBudgeted();
  livePaneOnScreen_ = true;
  view3DOnScreen_ = true;
  o.Prefs = prefs();
  setWhyNoShot(o);
  o.Orientation = doc_->Orientation;
  o.SceneKey = view3DSceneKey(paneID);
  o.Building = ModelInFlight();
  auto marks = [&](const rl::Camera3D&) {
    if (rimPane_ == paneID) drawRimHighlight();
  };
  const views::OrbitAction act = o.Draw(ctx_, id, r, gpuMesh_.get(), marks);
  if (o.Dragging() || act.RimPaintDown || act.RimEraseDown) liveMoving_ = true;
  if (o.Making()) liveMoving_ = view3DMaking_ = true;
  resolveRim(paneID, act);
  applyOrbitAction(paneID, o, r, act);
}

void App::setWhyNoShot(views::Orbit& o) const {
  // Assigned into the kept text: an idle frame allocates nothing.
  o.WhyNoShot.assign(whyNoShot());
}

uint64_t App::view3DSceneKey(int paneID) const {
  // The model, the theme and the outlined wall cell make the picture; the
  // key is never 0.
  auto mix = [](uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    return h;
  };
  uint64_t h = mix(mix(modelGen_, gpuGen_), uitheme::Generation());
  if (rimPane_ == paneID && rimHasHit_) {
    h = mix(h, uint64_t(uint32_t(rimHit_.Quad)) << 32 | uint64_t(uint16_t(rimHit_.X)) << 16 | uint16_t(rimHit_.Y));
  } else {
    h = mix(h, 0xFFFFFFFFFFFFFFFFULL);
  }
  return h == 0 ? 1 : h;
}

views::Orbit* App::orbitOf(int paneID) {
  for (const kindRow* row : kKindRows) {
    if (!row->camera) continue;
    if (auto* cp = dynamic_cast<views::CameraPane*>(paneStates_.Find(paneID, row->kind))) return cp->Cam();
  }
  return nullptr;
}

void App::applyOrbitAction(int paneID, views::Orbit& o, rl::Rectangle r, const views::OrbitAction& act) {
  (void)r;
  if (act.PickPreset) {
    presetTarget_ = paneID;
    const std::vector<std::string> names = views::PresetNames();
    presetMenu_.OpenMenu("presetmenu", ctx_.Mouse.x, ctx_.Mouse.y, names, screenRect());
  }
  if (act.OpenModelMenu) openModelMenu(act.ModelMenuAt);
  if (act.OpenGridMenu) openGridMenu(act.GridMenuAt);
  if (act.TakeShot) queueViewPNG(&o);
  if (act.CycleOrientation) cycleOrientation();
}

void App::processPresetMenu() {
  if (auto [p, picked] = presetMenu_.Process(ctx_); picked) {
    if (views::Orbit* o = orbitOf(presetTarget_); o && p >= 0 && p < views::kPresets) o->SetPreset(p);
    presetTarget_ = 0;
  }
}

bool App::view3DMenuOpen(std::string_view id) const {
  return id == "presetmenu" && presetMenu_.popup().IsOpen();
}

void App::cycleOrientation() {
  doc_->BeginStructural();
  doc_->Orientation = doc::Orientation((int(doc_->Orientation) + 1) % 2);
  doc_->Commit();
  doc_->Touch();
}

namespace {

// The bounds the views frame: those of a model on its way to the GPU once
// it has landed, so that the views are framed for it when it shows.
std::tuple<rl::Vector3, rl::Vector3, bool> framedBounds(const gpu::Mesh& gm, const mesh::Model& m) {
  if (!gm.Staging()) return gm.SceneBounds();
  return {m.Min, m.Max, !m.Quads.empty()};
}

}  // namespace

void App::frameAll(bool unmovedOnly) {
  auto [min, max, ok] = framedBounds(*gpuMesh_, model_);
  if (ok) framePanes(min, max, unmovedOnly);
}

void App::framePanes(rl::Vector3 min, rl::Vector3 max, bool unmovedOnly) {
  // Every record the shell keeps belongs to a leaf of some workspace or to
  // the popped-out pane. A camera in the user's hand stays there.
  paneStates_.Each([&](int, Kind, views::PaneState* st) {
    if (auto* cp = dynamic_cast<views::CameraPane*>(st))
      if (views::Orbit* o = cp->Cam(); o && !o->Dragging() && !(unmovedOnly && o->Moved)) o->Frame(min, max);
  });
}

void App::forgetCameraMoves() {
  paneStates_.Each([&](int, Kind, views::PaneState* st) {
    if (auto* cp = dynamic_cast<views::CameraPane*>(st))
      if (views::Orbit* o = cp->Cam()) o->Moved = false;
  });
}

void App::frameIfModel(views::Orbit& o) {
  auto [min, max, ok] = framedBounds(*gpuMesh_, model_);
  if (ok) o.Frame(min, max);
}

void App::applyPaneOptions() {
  for (ui::Node* n : spaces_->Leaves()) {
    if (n->Kind != kKindView3D) continue;
    const views::Preset p = n->Opt >= 0 && n->Opt < views::kPresets ? n->Opt : 0;
    auto* st = paneStates_.Put(n->ID(), kKindView3D, std::make_unique<views::Orbit>(views::NewOrbit(p)));
    frameIfModel(static_cast<views::Orbit&>(*st));
  }
}

bool App::liveWantsFrames() const {
  if (liveMoving_) return true;
  // A deck draws no ground and ignores the model style: only a model view
  // on screen moves with them.
  if (!view3DOnScreen_) return false;
  const views::Prefs p = prefs();
  // The neon grids drift and pulse, mist and smoke move unless their speed
  // is 0; the candles and the lamps move with time.
  const int m = p.modelStyle();
  return views::groundMoves(p.grid3D()) || m == int(gpu::ModelStyle::GoldenPellam) ||
         m == int(gpu::ModelStyle::Lampula);
}

}  // namespace app
