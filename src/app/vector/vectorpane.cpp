// The Vector pane on the application's side: the pane's input every frame,
// what its answers do (the style menu, the choice menus, values set and
// reset, the colour picker on a colour row, the exports), and when the
// configuration is written: only when a stored table really changed; a
// click, a typed value or a switch at once; a slider drag or the picker's
// colour in memory every frame and on disk once, when the gesture ends.
#include "app/app.h"
#include "app/dialogs/colorroute.h"
#include "app/vector/vector.h"

#include <charconv>
#include <utility>

#include "doc/rlcolor.h"
#include "rl/headless.h"
#include "i18n/i18n.h"
#include "ui/draw.h"
#include "vector/job.h"
#include "vector/styles.h"
#include "views/vector/vectorpane.h"

namespace app {

namespace {

bool sameColor(vector::RGBA a, vector::RGBA b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

std::pair<vector::Param, bool> vectorParam(std::string_view owner, std::string_view key) {
  for (vector::Param& p : vectorTable(owner))
    if (p.Key == key) return {std::move(p), true};
  return {vector::Param{}, false};
}

void App::ShowVector() { showPane(kKindVector, i18n::T("vector")); }

lens App::lensNow() {
  const auto [cam, following] = vectorCamera();
  lens l;
  l.following = following;
  l.cam = cam;
  // The parallel flag is a common value: read again only when the values
  // moved on.
  if (vecOrthoRev_ != vecRev_) {
    vecOrtho_ = vector::OrthoFrom(vectorValues("common"));
    vecOrthoRev_ = vecRev_;
  }
  l.cam.Ortho = vecOrtho_;
  return l;
}

const worldStamp& App::paneStamp(const ui::Node& n, const worldStamp& world) {
  // The rig's revision first, for the panes that never show the rig.
  const worldStamp& w = rigStamp(n, world);
  // The vector values are read by the Vector pane and by the Recorder pane
  // (whether the paper is opaque); no other pane sees them change.
  if (n.Kind != kKindVector && n.Kind != kKindRecorder) {
    if (w.vectorRev == 0) return w;
    vecStamp_ = w;
    vecStamp_.vectorRev = 0;
    return vecStamp_;
  }
  if (n.Kind != kKindVector) return w;
  auto* v = dynamic_cast<views::Vector*>(paneStates_.Find(n.ID(), kKindVector));
  if (!v || !v->drawn) return w;
  vecPaneKey_.assign("pane");
  char num[16];
  const auto r = std::to_chars(num, num + sizeof num, n.ID());
  vecPaneKey_.append(num, r.ptr);
  // Asked around the frame's drawing: the model is taken as it stands.
  const uint64_t picture = v->PictureStamp(vectorModel(v->Selected(), vecPaneKey_, false));
  vecStamp_ = w;
  vecStamp_.docRev = vecStamp_.shapeRev = vecStamp_.rigRev = vecStamp_.displayRev = vecStamp_.pasteRev = 0;
  vecStamp_.thumbsGen = 0;
  // The picture stands for the model: it moves on when a render is due,
  // starts, ends or has been made.
  vecStamp_.modelGen = picture;
  return vecStamp_;
}

void App::prepareVectorPages() {
  const auto prepare = [this](const ui::Node& n, std::string_view key) {
    if (n.Kind != kKindVector) return;
    if (auto* v = dynamic_cast<views::Vector*>(paneStates_.Find(n.ID(), kKindVector)))
      v->PreparePage(vectorModel(v->Selected(), key, false));
  };
  for (const ui::Node* n : leaves_) {
    if (n->Kind != kKindVector) continue;
    vecPaneKey_.assign("pane");
    char num[16];
    const auto r = std::to_chars(num, num + sizeof num, n->ID());
    vecPaneKey_.append(num, r.ptr);
    prepare(*n, vecPaneKey_);
  }
  if (popout_.IsOpen()) prepare(*popout_.Node(), popoutBodyID(popout_.Node()->ID()));
}

views::VectorModel App::vectorModel(std::string_view id, std::string_view paneKey, bool sync) {
  if (sync) syncModelBudgeted();
  views::VectorModel m;
  const lens l = lensNow();
  m.Camera = l.cam;
  m.Following = l.following;
  // The surface is built only when the preview renders: in the window by
  // the render itself, off the main thread, from a copy of the model.
  m.Background = picturesInBackground();
  if (m.Background) {
    if (vecSurface_ && vecSurfaceGen_ == modelGen_) m.Surface = vecSurface_;
    m.ModelOf = [this] { return modelSnapshot(); };
    m.KeepSurface = [this](std::shared_ptr<const vector::Surface> s, uint64_t gen) {
      // The surface it replaces (or the one not kept) is freed off the frame.
      if (gen == modelGen_ && Model()) std::swap(vecSurface_, s), vecSurfaceGen_ = gen;
      vector::Discard(std::move(s));
    };
  } else {
    m.SurfaceOf = [this] { return vectorSurface(); };
  }
  m.Model = Model();
  m.CanvasW = doc_->W;
  m.CanvasH = doc_->H;
  m.ModelGen = modelGen_;
  m.SetRev = vecRev_;
  m.Common = &vectorValues("common");
  m.Values = &vectorValues(vector::RendererByID(id).ID());
  m.LastExport = lastVectorExport_;
  if (!hasProject()) m.NoExport = i18n::TV("save the project first — its exports live in its folder");
  const std::string_view drag = ctx_.DragID();
  m.Paced = doc_->EditOpen() || (!paneKey.empty() && drag.size() > paneKey.size() && drag.starts_with(paneKey) &&
                                 drag[paneKey.size()] == '.');
  m.Now = ctx_.Frame().Time;
  const input::Frame& f = ctx_.Frame();
  m.Quiet = !settling() && ctx_.MouseDelta.x == 0 && ctx_.MouseDelta.y == 0 && f.BtnDown == input::ButtonSet{} &&
            f.Down == input::KeySet{} && drag.empty();
  return m;
}

bool App::picturesInBackground() const {
  // A scripted capture (-screenshot, -record) waits for its pictures, and
  // so do runs without a window (the tests of the shell).
  if (backgroundPictures_) return *backgroundPictures_;
  return shotPath_.empty() && !leaveWhenRecorded_ && !rl::IsHeadless();
}

double App::pictureDue() {
  double due = -1;
  const auto look = [this, &due](const ui::Node& n) {
    if (n.Kind != kKindVector) return;
    auto* v = dynamic_cast<views::Vector*>(paneStates_.Find(n.ID(), kKindVector));
    if (!v || !v->Rendering()) return;
    // A page drawn a slice a frame goes on at once; a render on its thread
    // is looked for every few milliseconds.
    due = firstDue(due, v->PageBehind() ? 0 : kPictureLook);
  };
  for (const ui::Node* n : leaves_) look(*n);
  if (popout_.IsOpen()) look(*popout_.Node());
  return due;
}

bool App::picturesInFlight() { return pictureDue() >= 0; }

std::shared_ptr<const mesh::Model> App::modelSnapshot() {
  if (!Model()) return nullptr;
  // The copy lives as long as a render holds it (a style that draws only
  // the surface lets it go once the surface is built), and a render of the
  // same model that starts meanwhile shares it.
  std::shared_ptr<const mesh::Model> kept = vecSnapshot_.lock();
  if (kept && vecSnapshotGen_ == modelGen_) return kept;
  // The atlas is refreshed in place by colour edits: the copy has its own.
  auto m = std::make_shared<mesh::Model>(*Model());
  if (m->Atlas) m->Atlas = std::make_shared<mesh::Atlas>(*m->Atlas);
  vecSnapshot_ = m;
  vecSnapshotGen_ = modelGen_;
  return m;
}

void App::drawVectorPane(std::string_view id, int paneID, views::Vector& st, rl::Rectangle r) {
  const views::VectorModel m = vectorModel(st.Selected(), id);
  views::VectorAction act;
  ui::Clip(r, [&] { act = st.Draw(ctx_, id, r, m); });
  applyVector(paneID, st, act);
}

void App::applyVector(int paneID, views::Vector& st, const views::VectorAction& a) {
  if (a.PickRenderer) {
    vectorPane_ = paneID;
    vecMenuKey_.clear();
    openVectorMenu(views::VectorMenuGroups(st.Selected()), a.PickAt);
  } else if (a.PickChoice) {
    auto [p, found] = vectorParam(a.Owner, a.Key);
    if (!found) return;
    vectorPane_ = paneID;
    vecMenuKey_.assign(a.Key);
    vecMenuOwner_.assign(a.Owner);
    openVectorMenu(views::VectorChoiceMenu(p, vectorValues(a.Owner)), a.PickAt);
  } else if (a.SetFloat) {
    // A slider dragged writes when it is let go; a typed value at once.
    setVectorValue(a.Owner, a.Key, a.Value, !ctx_.DragID().empty());
  } else if (a.SetToggle) {
    setVectorValue(a.Owner, a.Key, a.On ? 1 : 0);
  } else if (a.OpenWheel) {
    auto [p, found] = vectorParam(a.Owner, a.Key);
    if (!found) return;
    flushVectorWrites(true);
    vecColorOwner_.assign(a.Owner);
    vecColorKey_.assign(a.Key);
    vecColorBefore_ = vectorValues(a.Owner);
    picker_.Open(views::ColorTarget::Vector, {a.WheelAt.x, a.WheelAt.y + a.WheelAt.height}, toRl(vectorValues(a.Owner).Color(p)));
  } else if (a.Reset) {
    resetVectorValues();
  } else if (a.ExportSVG) {
    exportSVG(st.Selected());
  } else if (a.ExportPNG) {
    queueVectorPNG(st.Selected());
  }
}

void App::openVectorMenu(std::vector<ui::MenuGroup> groups, rl::Rectangle anchor) {
  vectorMenu_.OpenGroups("vectormenu", {anchor.x, anchor.y + anchor.height}, std::move(groups), screenRect());
}

bool App::vectorMenuOpen() const { return vectorMenu_.popup.IsOpen(); }

void App::processVectorMenu() {
  if (auto [i, picked] = vectorMenu_.Process(ctx_); picked) setVectorFromMenu(i);
}

void App::setVectorFromMenu(int i) {
  if (vectorPane_ == 0) return;
  if (vecMenuKey_.empty()) {
    const auto& all = vector::Renderers();
    if (i < 0 || size_t(i) >= all.size()) return;
    // The pane is looked up by id: a pick whose pane closed or shows another
    // kind is dropped.
    auto* p = dynamic_cast<views::Vector*>(paneStates_.Find(vectorPane_, kKindVector));
    if (!p) return;
    const std::string id = all[size_t(i)]->ID();
    p->Select(id);
    ++cfgGen_;
    if (cfg_.VectorRendererID() == id) return;
    cfg_.SetVectorRendererID(id);
    saveConfig();
    return;
  }
  // A choice belongs to its owner, not to the pane: it applies either way.
  auto [p, found] = vectorParam(vecMenuOwner_, vecMenuKey_);
  if (!found || i < 0 || size_t(i) >= p.Choices.size()) return;
  setVectorValue(vecMenuOwner_, vecMenuKey_, float(i));
}

void App::setVectorValue(std::string_view owner, std::string_view key, float v, bool held) {
  const std::string who(owner);
  vectorValues(who).Set(key, v);
  ++vecRev_;
  if (heldVectorWrite_ && *heldVectorWrite_ != who) flushVectorWrites(true);
  if (held) {
    heldVectorWrite_.emplace(who);
    return;
  }
  heldVectorWrite_.reset();
  saveVectorValues(who);
}

void App::saveVectorValues(std::string_view owner) {
  ++vecRev_;
  const std::optional<vector::Values> saved = vector::Stored(vectorTable(owner), vectorValues(owner));
  const config::ValueMap want = saved ? config::ValueMap(saved->Map.begin(), saved->Map.end()) : config::ValueMap{};
  const std::optional<config::ValueMap> was = cfg_.VectorValues(owner);
  if (was.value_or(config::ValueMap{}) == want) return;
  cfg_.SetVectorValues(owner, want);
  saveConfig();
}

void App::resetVectorValues() {
  vecValues_.clear();
  heldVectorWrite_.reset();
  ++vecRev_;
  bool changed = false;
  if (cfg_.VectorValues("common")) {
    cfg_.SetVectorValues("common", {});
    changed = true;
  }
  for (const vector::Renderer* r : vector::Renderers()) {
    const std::string id = r->ID();
    if (!cfg_.VectorValues(id)) continue;
    cfg_.SetVectorValues(id, {});
    changed = true;
  }
  if (changed) saveConfig();
}

void App::flushVectorWrites(bool now) {
  if (!heldVectorWrite_) return;
  if (!now && (!ctx_.DragID().empty() || picker_.Edits(views::ColorTarget::Vector))) return;
  saveVectorValues(*std::exchange(heldVectorWrite_, std::nullopt));
}

void App::setVectorColor(rl::Color c) {
  if (vecColorKey_.empty()) return;
  auto [p, found] = vectorParam(vecColorOwner_, vecColorKey_);
  if (!found) return;
  vector::Values& v = vectorValues(vecColorOwner_);
  // The colour the row already reads (the one the picker opened on) stores
  // nothing: an unset colour stays unset.
  if (sameColor(v.Color(p), doc::toDoc(c))) return;
  v.SetColor(vecColorKey_, doc::toDoc(c));
  ++vecRev_;
  if (heldVectorWrite_ && *heldVectorWrite_ != vecColorOwner_) flushVectorWrites(true);
  heldVectorWrite_.emplace(vecColorOwner_);
}

// A vector style's colour is set live and written once the picker closes;
// a cancel puts back the owner's table as it was at opening.
constinit const colorRoute kVectorColorRoute{
    .target = views::ColorTarget::Vector,
    .title = i18n::Mark("THE COLOUR YOU PAINT WITH"),
    .every = &App::colorIntoVector,
    .kept = &App::colorKeptInVector,
    .cancelled = &App::colorCancelledInVector,
};

void App::colorIntoVector(views::ColorTarget, rl::Color c) { setVectorColor(c); }

void App::colorKeptInVector(views::ColorTarget, rl::Color) { flushVectorWrites(true); }

void App::colorCancelledInVector(views::ColorTarget, rl::Color) {
  if (vecColorKey_.empty()) return;
  // Cancel puts back the owner's table as it was when the picker opened.
  if (vecColorBefore_) vectorValues(vecColorOwner_) = *vecColorBefore_;
  if (heldVectorWrite_ && *heldVectorWrite_ != vecColorOwner_) flushVectorWrites(true);
  heldVectorWrite_.reset();
  saveVectorValues(vecColorOwner_);
}

}  // namespace app
