// The rig view on the application's side: its opener, the model it is
// handed each frame, keeping every rig view of every workspace in step with
// the document, and its pane row (drawn like the model view, without
// side-wall painting).
#include "app/app.h"
#include "i18n/i18n.h"
#include "uitheme/uitheme.h"
#include "views/anim/rig3d.h"

namespace app {

void App::ShowRigView() { showPane(kKindRig3D, i18n::T("rig 3D")); }

views::RigViewModel App::rigViewModel() const {
  views::RigViewModel m;
  m.Model = Model();
  m.Gen = modelBuilds_;
  m.AtlasGen = atlasGen_;
  m.AtlasLast = atlasLast_;
  m.AtlasSince = atlasSince_;
  return m;
}

void App::syncRigViews() {
  if (!Model()) return;
  const views::RigViewModel m = rigViewModel();
  eachPaneState<views::RigView>(kKindRig3D, [&](views::RigView& v) { v.Sync(*doc_, m); });
}

uint64_t App::rigSceneKey(const views::RigView& v) const {
  auto mix = [](uint64_t h, uint64_t x) {
    h ^= x + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    return h;
  };
  uint64_t h = mix(v.split, v.haveG ? 1 : 2);
  h = mix(h, modelGen_);
  h = mix(h, doc_->RigRev());
  h = mix(h, uitheme::Generation());
  return h == 0 ? 1 : h;
}

void App::drawRigView(std::string_view id, int paneID, views::RigView& v, rl::Rectangle r) {
  livePaneOnScreen_ = true;
  views::Orbit& o = v.orbit;
  o.Prefs = prefs();
  setWhyNoShot(o);
  o.Orientation = doc_->Orientation;
  // A pane made this frame has not been synced yet.
  const views::RigViewModel m = rigViewModel();
  if (!v.haveG) v.Sync(*doc_, m);
  o.SceneKey = rigSceneKey(v);
  const views::OrbitAction act = v.Draw(ctx_, id, r, *doc_, m);
  if (o.Dragging()) liveMoving_ = true;
  applyOrbitAction(paneID, o, r, act);
}

}  // namespace app
