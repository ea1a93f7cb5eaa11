#include "app/app.h"
#include "app/failure.h"
#include "views/common/glyphatlas.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "app/framedump.h"
#include "app/overlays.h"
#include "app/kindrow.h"
#include "app/kinds.h"
#include "app/starttimes.h"
#include "fsbrowse/fsbrowse.h"
#include "views/setup/credits.h"
#include "app/layouts.h"
#include "gpu/registry.h"
#include "i18n/i18n.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/deco.h"
#include "ui/draw.h"
#include "ui/framedump.h"
#include "ui/header.h"
#include "ui/keyroles.h"
#include "ui/text.h"
#include "uitheme/uitheme.h"
#include "views/view3d/grid3d.h"
#include "views/common/pane.h"

namespace app {

std::unique_ptr<App> App::New(std::string_view lang, bool scripted) {
  // The last shell's shutdown closed the movie library; this one records.
  movie::Open();
  std::unique_ptr<App> a(new App());
  a->scripted_ = scripted;
  const base::Status loaded = config::Load(a->cfg_);
  a->keymap_ = a->cfg_.Keymap("linux");
  a->restoreShaderValues();
  a->chooseLanguage(lang);
  // Said once the language is known.
  if (!loaded && a->status_.empty())
    a->status_ = i18n::Tf("your settings could not be read: %s", userError(loaded.error()));
  StartMark("configuration read");
  // The palette and media libraries; the document starts with the active
  // palette, and the canvas surface at its size.
  a->buildLibraries();
  StartMark("libraries read");
  a->makeMediaThumbs();
  StartMark("media thumbnails");
  // What the configuration and the thumbnail index left out on reading.
  appendNotices(a->status_, a->cfg_.Notices);
  if (media::Thumbs* t = a->media_ ? a->media_->Thumbs() : nullptr) appendNotices(a->status_, t->TakeNotices());
  a->glyphRecent_ = readGlyphRecent(a->cfg_.RecentGlyphs);
  a->doc_ = doc::New(32, 32);
  a->useActivePalette();
  // The canvas surface is made by its first Sync, on the thread that draws:
  // the application may be made before the window exists.
  a->gpuMesh_ = std::make_unique<gpu::Mesh>();
  StartMark("document");
  a->layouts_ = layout::New();
  // A layout file past the limits was cut on reading.
  for (const auto& l : a->layouts_.All()) appendNotices(a->status_, l->Notices);
  {
    auto ids = builtinIDs();
    std::vector<std::string> owned(ids.begin(), ids.end());
    a->layouts_.Reserve(owned);
  }
  a->themes_ = uitheme::New();
  // A scripted run keeps the user's layouts and themes as it found them.
  a->layouts_.Store().HoldWritesWhile(&a->scripted_);
  a->themes_.Store().HoldWritesWhile(&a->scripted_);
  // Every built-in id is reserved: a copy or an import never takes one.
  {
    const std::vector<std::string_view> ids = uitheme::BuiltinIDs();
    a->themes_.Reserve(std::span<const std::string_view>(ids));
  }
  a->builtinThemes_ = uitheme::Builtins();
  a->useSavedTheme();
  StartMark("layouts and themes");
  a->swapTargets_ = a->defaultSwapTargets();
  a->spaces_ = std::make_unique<ui::Workspaces>(kKinds);
  a->paneStates_.BeforeRelease = [app = a.get()](views::PaneState* st) { app->endPaneEdits(st); };
  a->installBuiltinHere("focus");
  if (a->status_.empty()) a->status_ = i18n::T("click a pane's title to change what it shows");
  a->refreshRecents();
  StartMark("application made");
  return a;
}

void App::chooseLanguage(std::string_view lang) {
  if (!lang.empty()) {
    if (i18n::Supported(lang)) {
      i18n::Set(lang);
    } else {
      i18n::Set("en");
      status_ = i18n::Tf("unknown language %s; using English", lang);
    }
    return;
  }
  if (!cfg_.LanguageCode().empty() && i18n::Supported(cfg_.LanguageCode())) {
    i18n::Set(cfg_.LanguageCode());
    return;
  }
  i18n::Lang l = i18n::Detect();
  i18n::Set(l);
  cfg_.SetLanguage(l);
  langGuessed_ = true;
}

void App::saveConfig() {
  ++cfgGen_;
  writeConfig();
}

void App::writeConfig() {
  if (scripted_) return;
  const bool hadKept = !cfg_.KeptUnreadable().empty();
  if (base::Status st = cfg_.Save(); !st) {
    status_ = i18n::Tf("settings not saved: %s", userError(st.error()));
  } else if (!hadKept && !cfg_.KeptUnreadable().empty()) {
    status_ = cfg_.KeptNotice();  // the unreadable file was kept before this first write
  }
}

// ---- layouts and workspaces ----

void App::setActiveTree(ui::Tree t) {
  // The frame's pane loop may still be walking the old tree: it stays
  // alive until the end of the frame.
  retired_.push_back(spaces_->SetActiveTree(std::move(t)));
  haveModel_ = false;  // the next sync rebuilds (and frames the new views)
}

// ---- the model ----

int App::syncKind() const {
  if (!haveModel_) return 2;
  if (doc_->ShapeRev() != modelShapeRev_) return 2;
  return doc_->Rev() != modelRev_ ? 1 : 0;
}

namespace {
std::chrono::steady_clock::time_point (*rebuildNow)() = std::chrono::steady_clock::now;
}  // namespace

void App::SetRebuildClockForTesting(std::chrono::steady_clock::time_point (*now)()) {
  rebuildNow = now ? now : std::chrono::steady_clock::now;
}

void App::syncModelBudgeted() {
  if (syncAside()) return;
  if (syncKind() == 2 && doc_->EditOpen() && lastRebuild_ > 0.012) return;
  syncModel();
}

doc::Rect App::takeDirty() { return doc_->TakeDirty().Union(std::exchange(heldDirty_, doc::Rect{})); }

bool App::ModelInFlight() const { return modelFlight_.Busy() || gpuMesh_->Staging() || view3DMaking_; }

bool App::buildsAside() const {
  const int64_t cells = int64_t(doc_->W) * int64_t(doc_->H) * int64_t(doc_->Layers.size());
  if (cells < kAsideCells || !picturesInBackground()) return false;
  // A stroke's rebuild copies the last model's quads where no cell changed:
  // it stays in the frame unless the last such build was slow.
  return !haveModel_ || !mesh::Reuses(&model_, *doc_, 0) || lastRebuild_ > kAsideAfter;
}

bool App::syncAside() {
  if (modelFlight_.Done()) landAside();
  frameFreshModel();
  if (modelFlight_.Busy()) return true;
  // A landed model goes to the GPU a slice a sync; the next build waits
  // for it, so that it can patch what the GPU holds.
  if (!stepUpload(kUploadSlice)) return true;
  if (syncKind() != 2 || !buildsAside()) return false;
  // Edits made while this build runs wait in the document for the next one.
  aside_ = {doc_->Serial(), doc_->Rev(), doc_->ShapeRev(), takeDirty()};
  modelFlight_.SetClock(rebuildNow);
  modelFlight_.Start(mesh::ModelCopy(*doc_), doc_->Islands(), haveModel_ ? &model_ : nullptr, 0, true);
  return true;
}

bool App::stepUpload(int64_t bytes) {
  if (!gpuMesh_->Staging()) return true;
  if (!gpuMesh_->Step(model_, bytes)) return false;
  ++gpuGen_;  // the views draw the new model from this frame on
  return true;
}

void App::landAside() {
  std::optional<mesh::Soup> soup;
  std::optional<mesh::Model> m = modelFlight_.Take(&soup);
  if (!m || aside_.docSerial != doc_->Serial()) {
    // A failed build is tried again on the next sync; a model of a document
    // no longer open is dropped.
    if (modelFlight_.Failed()) heldDirty_ = heldDirty_.Union(aside_.dirty);
    return;
  }
  if (modelFlight_.Reused()) lastRebuild_ = modelFlight_.Seconds();
  // The colours of the cells changed since the copy (and, on the atlas of
  // the model it was built from, since that model) are written in here: the
  // model takes the document's colours of now.
  const doc::Rect since = takeDirty();
  const std::optional<doc::Rect> changed = mesh::LandAside(*m, &model_, *doc_, aside_.dirty, since);
  model_ = std::move(*m);
  // A model sent whole goes in slices, the views drawing the last one
  // until its last slice is in.
  if (soup) gpuMesh_->Stage(model_, std::move(*soup), changed.value_or(since));
  else gpuMesh_->UpdateChanged(model_, changed.value_or(since));
  ++modelBuilds_;
  atlasSince_ = {};
  modelRev_ = changed ? doc_->Rev() : aside_.rev;
  modelShapeRev_ = aside_.shapeRev;
  noteModel();
}

void App::syncModel() {
  if (modelFlight_.Done()) landAside();
  if (modelFlight_.Busy()) {
    modelFlight_.Cancel();
    heldDirty_ = heldDirty_.Union(aside_.dirty);
  }
  stepUpload(INT64_MAX);
  const int kind = syncKind();
  if (kind == 1) {
    doc::Rect r = takeDirty();
    model_.Atlas->UpdateRect(*doc_, r);
    gpuMesh_->UpdateAtlasRect(model_, r);
    ++atlasGen_;
    atlasLast_ = r;
    atlasSince_ = atlasSince_.Union(r);
  } else if (kind == 2) {
    const auto t0 = rebuildNow();
    doc::Rect r = takeDirty();
    // On the builds' thread, where the builds aside left their memory: the
    // first build in the frame after them finds it warm.
    modelFlight_.Run([&] { model_ = mesh::BuildReusing(*doc_, haveModel_ ? &model_ : nullptr, r, 0); });
    lastRebuild_ = std::chrono::duration<double>(rebuildNow() - t0).count();
    gpuMesh_->UpdateChanged(model_, r);
    ++modelBuilds_;
    atlasSince_ = {};
  }
  if (kind != 0) {
    modelRev_ = doc_->Rev();
    modelShapeRev_ = doc_->ShapeRev();
    noteModel();
  }
  frameFreshModel();
}

void App::frameFreshModel() {
  if (frameFresh_ && !doc_->EditOpen()) {
    frameFresh_ = false;
    frameAll(true);
  }
}

void App::noteModel() {
  ++modelGen_;
  const bool wasEmpty = modelEmpty_;
  modelEmpty_ = model_.Quads.empty();
  if (!haveModel_) {
    // The first model after the shell forgot its model frames every 3D
    // view; later rebuilds leave the cameras alone.
    haveModel_ = true;
    frameFresh_ = false;
    frameAll();
  } else if (wasEmpty && !modelEmpty_) {
    // The first cells of a drawing: framed once the stroke that made them
    // ends, so the view holds the whole stroke.
    frameFresh_ = true;
  } else if (modelEmpty_) {
    frameFresh_ = false;
    if (!wasEmpty) forgetCameraMoves();
  }
}

bool App::UseTool(std::string_view name) {
  auto k = doc::ParseToolSlug(name);
  if (!k) return false;
  equipTool(*k);
  return true;
}

void App::SetName(std::string_view name) {
  if (!name.empty()) doc_->SetTitle(name);
}

void App::Screenshot(std::string path, int frames) {
  shotPath_ = std::move(path);
  shotFrames_ = frames < 1 ? 1 : frames;
  scripted_ = true;
  ctx_.NoTooltips = true;
  ctx_.NoHover = true;
}

// ---- the loop ----

base::Status App::Run() {
  // Keeping a copy of every frame costs a blit a frame: only the frame a
  // -screenshot captures is kept (turn).
  rl::KeepFramesForCapture(false);
  base::Status result;
  const Machine m = napMachine();
  while (!quit_ && turn(m, result)) {
  }
  shutdown();
  return result;
}

namespace {

// A -screenshot of a window larger than the driver can make the frame's
// render textures for would come out black: it is refused before anything
// is drawn. At a scale of 1 the panes are drawn at twice the window's size.
base::Status shotFits() {
  const int w = rl::GetRenderWidth(), h = rl::GetRenderHeight();
  const rl::Vector2 dpi = rl::GetWindowScaleDPI();
  const int max = rl::MaxRenderTextureSize() / (dpi.x == 1 && dpi.y == 1 ? 2 : 1);
  if (w <= max && h <= max) return {};
  return base::Fail(i18n::Tf("the window is %d × %d pixels; this graphics driver captures at most %d × %d", w, h,
                             max, max));
}

}  // namespace

bool App::turn(const Machine& m, base::Status& shot) {
  if (rl::WindowShouldClose()) requestQuit();
  if (!shotPath_.empty() && frameNo_ == 0) {
    if (base::Status st = shotFits(); !st) {
      shot = st;
      return false;
    }
  }
  // The copy the screenshot reads after the swap (the resolved frame, as
  // shown) is made for the shot frame alone.
  if (!shotPath_.empty()) rl::KeepFramesForCapture(frameNo_ + 1 >= shotFrames_);
  const int drawnW = rl::GetRenderWidth(), drawnH = rl::GetRenderHeight();
  frame();
  if (StartMarking() && presenting_) {
    if (frameNo_ == 0) StartMark("first presented frame");
    if (launcher_.IsOpen()) StartMark("first frame with the launcher");
  }
  // The language guessed on a first start is stored once a frame is up: the
  // write and its sync to the disk do not hold the first frame back.
  if (langGuessed_ && presenting_) {
    writeConfig();
    langGuessed_ = false;
  }
  ++frameNo_;
  if (!shotPath_.empty() && frameNo_ >= shotFrames_) {
    // A window the window system resized only after the frame was drawn (a
    // window manager's late answer to the size asked at start-up) is drawn
    // again at its new size, a few times at most; the last kept frame is
    // written in any case.
    const bool resized = rl::GetRenderWidth() != drawnW || rl::GetRenderHeight() != drawnH;
    if (resized && shotRedraws_++ < kShotRedraws) return true;
    if (base::Status st = rl::TakeScreenshot(shotPath_); !st) shot = st;
    return false;
  }
  // -record leaves once its recording is written, failed or cancelled.
  if (leaveWhenRecorded_ && !rec_ && recWrite_.Absent()) return false;
  // A blinking caret wakes the nap when it turns, and so does a tooltip
  // that is to show or hide.
  // A picture being made off the main thread is looked for every few
  // milliseconds, so that it shows soon after it is done.
  double due = firstDue(ctx_.CaretFlipIn(), ctx_.TipTurnIn());
  due = firstDue(due, pictureDue());
  if (modelFlight_.Busy()) due = firstDue(due, kPictureLook);
  // The next slice of a model on its way to the GPU, or the next piece of
  // its picture.
  if (gpuMesh_->Staging() || view3DMaking_) due = 0;
  if (frameWasInert()) stats_.napAgainst(m, napLimitFor(due));
  return true;
}

worldStamp App::worldNow() const {
  worldStamp w;
  worldNowInto(w);
  return w;
}

void App::worldNowInto(worldStamp& w) const {
  w.docRev = doc_->Rev();
  w.shapeRev = doc_->ShapeRev();
  w.rigRev = doc_->RigRev();
  w.displayRev = doc_->DisplayRev();
  w.pasteRev = doc_->PasteRev();
  w.thumbsGen = thumbsGen();
  w.modelGen = modelGen_ ^ (gpuGen_ << 32);  // a model's last slice on the GPU shows too
  w.themeGen = uitheme::Generation();
  w.themeLibGen = themeLibGen_;
  w.cfgGen = cfgGen_;
  // paneStamp takes it out for the panes that do not read the vector values.
  w.vectorRev = vecRev_;
  w.status = status_;
  const ui::Tree& t = spaces_->All()[size_t(spaces_->ActiveIndex())].Tree;
  w.focused = t.Focused ? t.Focused->ID() : 0;
  w.space = spaces_->ActiveIndex();
}

bool App::settling() const {
  const input::Frame& f = ctx_.Frame();
  return f.BtnPressed != input::ButtonSet{} || f.BtnReleased != input::ButtonSet{} ||
         f.Pressed != input::KeySet{} || f.Released != input::KeySet{} || f.Repeated != input::KeySet{} ||
         !f.Chars.empty() || f.Wheel.X != 0 || f.Wheel.Y != 0;
}

App::~App() {
  if (ui::Keymap() == &keymap_) ui::SetKeymap(nullptr);
}

void App::frame() {
  // A map rebound during the last frame replaces the one that frame used.
  installPendingKeymap();
  ui::SetKeymap(&keymap_);
  ctx_.Begin();
  {
    std::string_view owner = pointerOwner(openIn(*this));
    if (!owner.empty()) ctx_.SetFrameLock(owner);
    overlayUp_ = !owner.empty();
  }
  windowFocused_ = ctx_.WindowFocused();
  flushOverlayWrites(false);
  liveMoving_ = false;
  stats_.countFrame(double(rl::GetFrameTime()));
  keysBeginFrame();
  // The popped-out pane's cancel key is the first of the shortcuts.
  handleKeys();
  syncModelBudgeted();
  syncRigViews();
  syncWindowTitle();
  stepAnim(double(rl::GetFrameTime()));
  syncMediaThumbs();
  // The slices of long work: one of the font scan, one of the thumbnails.
  stepFontScan();
  stepMediaThumbs();
  runPendingImage();
  stepRecording();
  stepRecordWrite();
  const float W = float(rl::GetScreenWidth()), H = float(rl::GetScreenHeight());
  const rl::Rectangle area{0, 0, W, std::max(0.0f, H - theme::TitleBarH)};
  paneArea_ = area;
  ui::Tree& tree = spaces_->Panes();
  tree.Layout(area);
  // The leaf list lives in a member whose capacity an idle frame reuses, so
  // that it allocates nothing.
  leaves_.clear();
  eachLeaf(tree.Root.get(), [this](ui::Node* n) { leaves_.push_back(n); });
  // A frame that would show exactly what the window shows runs whole, but
  // draws nothing to the window and is not presented.
  presenting_ = framePresents();
  // Input or a change of the window: what is drawn over the panes may
  // change with it, once.
  eventful_ = settling() || ctx_.MouseDelta.x != 0 || ctx_.MouseDelta.y != 0 || !seen_.sameFrame(shown_);
  rl::SetFramePresented(presenting_);
  uint64_t passes = rl::TexturePasses();
  // The stored preference softens the patterns of everything drawn below.
  ui::SetPatternSoft(cfg_.SmoothPatterns);
  rl::BeginDrawing();
  rl::ClearBackground(theme::Bg);
  // What the frame draws straight to the window around the panes (the
  // dividers, the status bar, the popped-out pane, menus, dialogs and
  // tooltips) is printed, so that a frame that is not presented still
  // tells whether it would have shown something new.
  rl::BeginPicturePrint(false);
  tree.Dividers(ctx_);
  const rl::Rectangle bar{0, area.height, W, H - area.height};
  // A finished drop is carried out with the pending pane operations, by
  // pane id.
  if (auto [d, dropped] = spaces_->PaneDragPass(ctx_, area, workspaceStrip(bar)); dropped) requestMove(d);
  if (tree.Empty()) drawEmptyWorkspace(area);
  const uint64_t under = rl::EndPicturePrint();
  auto [layerOn, rebuilt] = layerOff_ ? std::pair{false, false} : layer_.sync();
  if (rebuilt) forgetPaneMemos();
  panesRedrawn_ = 0;
  livePaneOnScreen_ = false;
  view3DOnScreen_ = false;
  view3DMaking_ = false;
  // The stamp lives in a member whose capacity an idle frame reuses.
  worldNowInto(stamp_);
  const bool forced = settling();
  const lens l = lensNow();
  worldMoved_ = stamp_ != lastWorld_;
  lastWorld_ = stamp_;
  prepareVectorPages();
  for (ui::Node* n : leaves_) {
    const ui::DumpPane dumped(n->ID());
    drawPaneThroughLayer(*n, stamp_, l, area, layerOn, forced);
  }
  rl::BeginPicturePrint(false);
  drawStatusBar(bar);
  processOverlays(overlayStep::Popout, area);
  endOrphanRimStroke();
  endUndrawnPaneEdits();
  processOverlays(overlayStep::Menus, area);
  applyPending();
  processOverlays(overlayStep::Modal, area);
  processOverlays(overlayStep::Last, area);
  ctx_.End();
  chrome_ = under ^ (rl::EndPicturePrint() * 0x9E3779B97F4A7C15ull);
  // The finished back buffer, before it is shown.
  captureWindowFrame();
  rl::EndDrawing();
  // The layer's own passes of the panes checked unseen show nothing new.
  passes += dryPasses_;
  dryPasses_ = 0;
  notePresented(presenting_, passes);
  // The dump names the panes this frame drew, a set the frame may have
  // replaced (a layout applied): it is written while they still stand.
  if (ui::FrameDump* d = ui::Dumping()) {
    // Not settled while a picture is being made: a test waits for it.
    const bool settles = d->Settles(frameWasInert() && !picturesInFlight() && !ModelInFlight());
    if (presenting_ || settles || d->Asked())
      writeFrameDump(*this, *d, {frameNo_, presenting_, leaves_, rec_ ? rec_->i : -1});
  }
  // The replaced trees and their panes' records go now that nothing walks
  // them. The leaf list pointed into them: until the next frame lists the
  // panes again, it lists the ones that stand now (what runs between
  // frames, as the nap's look for pictures in flight, walks it).
  if (!retired_.empty()) {
    for (const ui::Tree& t : retired_) releaseTree(t);
    retired_.clear();
    leaves_.clear();
    eachLeaf(spaces_->Panes().Root.get(), [this](ui::Node* n) { leaves_.push_back(n); });
  }
}

namespace {
// The phase of the tooltip timer as a pane sees it: the control it runs for
// is under the pointer, so the pane holding the pointer is the one that
// draws it (whatever the control's id).
int tipPhaseOver(const ui::Context& c, rl::Rectangle r) { return ui::Inside(c.Mouse, r) ? c.TipPhase() : -1; }
}  // namespace

paneNow App::paneNowOf(const ui::Node& n) const {
  paneNow p;
  p.rect = n.Rect;
  p.kind = n.Kind;
  p.collapsed = n.Collapsed;
  p.mouse = ctx_.Mouse;
  p.frameNo = frameNo_;
  p.time = ctx_.Frame().Time;
  if (const auto* b = dynamic_cast<const views::PaneBusy*>(paneStates_.Find(n.ID(), n.Kind))) p.stateBusy = b->Busy();
  if (const kindRow* row = kindRowOf(n.Kind); row && row->moving)
    p.stateMoving = row->moving(*this, paneStates_.Find(n.ID(), n.Kind));
  if (const auto* f = dynamic_cast<const views::CameraFollower*>(paneStates_.Find(n.ID(), n.Kind)))
    p.followCost = f->FollowCost();
  if (ctx_.EditingAny()) {
    const auto scopes = ui::PaneScopes(n.ID());
    std::array<std::string_view, ui::kPaneScopes> views;
    for (size_t i = 0; i < scopes.size(); ++i) views[i] = scopes[i];
    p.caret = ctx_.CaretPhaseIn(views);
  }
  p.tip = tipPhaseOver(ctx_, n.Rect);
  return p;
}

const paneMemo* App::memoOf(int id) const {
  auto it = paneMemos_.find(id);
  return it == paneMemos_.end() ? nullptr : &it->second;
}

void App::notePaneDrawn(const ui::Node& n, const worldStamp& stamp, const lens& l) {
  paneMemo& m = paneMemos_[n.ID()];
  m.stamp = stamp;
  m.lens = l;
  m.rect = n.Rect;
  m.kind = n.Kind;
  m.collapsed = n.Collapsed;
  m.hovered = ui::Inside(ctx_.Mouse, n.Rect);
  const auto scopes = ui::PaneScopes(n.ID());
  std::array<std::string_view, ui::kPaneScopes> views;
  for (size_t i = 0; i < scopes.size(); ++i) views[i] = scopes[i];
  m.busy = ctx_.Busy(views);
  m.mouse = ctx_.Mouse;
  m.cursor = ctx_.Cursor();
  m.at = frameNo_;
  m.drawnAt = ctx_.Frame().Time;
  m.caret = ctx_.CaretPhaseIn(views);
  m.tip = tipPhaseOver(ctx_, n.Rect);
}

void App::keepPaneCursor(const ui::Node& n) {
  const paneMemo* m = memoOf(n.ID());
  if (m && m->cursor != 0 && ui::Inside(ctx_.Mouse, n.Rect)) ctx_.SetCursor(m->cursor);
  // So does the tooltip the control under the pointer showed: the pane is
  // not drawn again only to ask for it.
  if (m && m->tip == 1 && ui::Inside(ctx_.Mouse, n.Rect)) ctx_.KeepTip({});
}

void App::drawPaneThroughLayer(ui::Node& n, const worldStamp& stamp, const lens& l, rl::Rectangle area,
                               bool layerOn, bool forced) {
  // Live kinds (the 3D view, the layer deck, the rig view) are drawn
  // straight to the window every frame, never kept in a memo.
  if (kindLiveOf(n.Kind) != kindLive::Memo) {
    livePaneOnScreen_ = true;
    drawPane(n, area);
    return;
  }
  const paneMemo* memo = memoOf(n.ID());
  const paneDue due = paneDueOf(memo, paneNowOf(n), forced, paneStamp(n, stamp), l);
  // The print of what the window shows of the pane, 0 when not known.
  const uint64_t known = memo ? memo->print : 0;
  // Asked only by its age or to settle, a pane may come out as it is shown.
  const bool check = known != 0 && (due == paneDue::Periodic || due == paneDue::Settle);
  // The age check runs without touching the layer: a picture that came out
  // the same is neither drawn into the layer nor presented, and one that
  // differs is drawn for real by the next frame, which follows at once.
  const bool dry = layerOn && check && due == paneDue::Periodic;
  bool drawn = false;
  uint64_t print = 0;
  if (!layerOn) {
    // Without the layer a pane is drawn every frame, straight to the window.
    rl::BeginPicturePrint(false);
    drawPane(n, area);
    print = rl::EndPicturePrint();
    drawn = true;
  } else if (due != paneDue::No) {
    print = layer_.redraw(n.Rect, [&] { drawPane(n, area); }, dry);
    drawn = true;
  } else {
    keepPaneCursor(n);
  }
  const bool changed = drawn && (due == paneDue::Yes || known == 0 || print != known);
  if (drawn) {
    notePaneDrawn(n, paneStamp(n, stamp), l);
    paneMemo& m = paneMemos_[n.ID()];
    if (dry) {
      // The layer still holds the old picture: forgotten, so that the next
      // frame draws it for real.
      if (changed) {
        m.print = 0;
        m.settled = false;
      }
    } else {
      m.print = print;
      // Settled once a draw comes out as the one before it.
      if (due == paneDue::Yes || changed) {
        m.settled = false;
      } else if (due == paneDue::Settle) {
        m.settled = true;
      }
    }
    // A pass that changed no pixel shows nothing new.
    if (layerOn && !changed) ++dryPasses_;
  }
  if (changed) ++panesRedrawn_;
  if (layerOn && presenting_) layer_.blit(n.Rect);
  if (showRedraw_ && changed) ui::Fill(n.Rect, rl::Color{255, 40, 40, 28});
}

void App::drawPane(ui::Node& n, rl::Rectangle area) {
  ui::Tree& tree = spaces_->Panes();
  const bool focused = tree.Focused == &n;
  const std::string scope = ui::PaneID("pane", n.ID());
  // Decided before anything of the pane is drawn.
  const bool pressed = ctx_.MousePressed(1) && ui::Inside(ctx_.Mouse, n.Rect) && ctx_.Available(scope);
  const std::string name = kindName(n.Kind);
  auto [ev, body] = ui::PaneHeader(ctx_, n, name, kindIcon(n.Kind), focused);
  if (body.width > 0 && body.height > 0)
    ctx_.WithHitBox(body, [&, body = body] { drawPaneBody(scope, n.ID(), n.Kind, body); });
  // The body may have put in another set of workspaces (a layout applied),
  // freeing the tree asked above: it is asked again, and a pane of the set
  // put away is focused nowhere.
  if (pressed && spaces_->holds(&n)) spaces_->Panes().Focused = &n;
  actOnPaneEvents(n, ev, area);
}

void App::openHome() {
  const std::string url(views::kHomeURL);
  status_ = fsbrowse::OpenURL(url) ? i18n::Tf("opening %s", url) : i18n::Tf("no browser to open %s with", url);
}

bool App::frameWasInert() const {
  if (!shotPath_.empty()) return false;
  // A change the window does not show yet is shown by the next frame.
  if (presentOwed_) return false;
  if (worldMoved_ || panesRedrawn_ > 0) return false;
  // A live pane keeps a focused window awake only while its picture moves.
  if (livePaneOnScreen_ && windowFocused_ && liveWantsFrames()) return false;
  // Overlays are drawn straight to the window: one whose picture changed
  // over the last frame may change again (it animates).
  if (chromeMoving_) return false;
  // What input changed may show only in the frame after it (a typed
  // character a field takes after drawing itself): that frame compares.
  if (eventful_) return false;
  // The caret blinked while the frame was drawn: the next frame shows it.
  if (ctx_.CaretPhase() != shown_.caret) return false;
  // A tooltip's timer is not: the nap ends when it turns (turn), unless it
  // turned while the frame was drawn.
  if (ctx_.Moving() || ctx_.TipTurnIn() == 0) return false;
  return !hasQueuedWork();
}

bool App::framePresents() {
  seen_.w = rl::GetRenderWidth();
  seen_.h = rl::GetRenderHeight();
  const rl::Vector2 dpi = rl::GetWindowScaleDPI();
  seen_.dpiX = dpi.x;
  seen_.dpiY = dpi.y;
  seen_.exposures = rl::WindowExposures();
  seen_.focused = windowFocused_;
  seen_.pointerIn = rl::IsCursorOnScreen();
  seen_.fps = cfg_.ShowFPS ? stats_.fps : 0;
  seen_.overlay = overlayUp_;
  seen_.caret = ctx_.CaretPhase();
  if (presentOwed_ || !shotPath_.empty() || !seen_.sameWindow(shown_)) return true;
  // A window recording films every frame it captures whole.
  if (rec_ && rec_->Feeding()) return true;
  // Input, a held press, grab or drag, an eased value on its way, or what
  // is drawn over the panes still changing.
  if (settling() || ctx_.MouseDelta.x != 0 || ctx_.MouseDelta.y != 0) return true;
  if (ctx_.Moving() || chromeMoving_) return true;
  worldNowInto(stamp_);
  if (stamp_ != lastWorld_) return true;
  // The memo's own rules, asked before the panes are drawn; a live pane
  // whose picture moves with time or has to be drawn anew.
  // A pane due only for its age, or drawn once more to settle, is checked
  // unseen: it asks for a present only when its picture turns out to
  // differ.
  const lens l = lensNow();
  for (const ui::Node* n : leaves_) {
    const kindLive live = kindLiveOf(n->Kind);
    if (live == kindLive::Picture) {
      if (liveWantsFrames() || livePictureDue(*n)) return true;
      continue;
    }
    if (live == kindLive::Always) {
      // What it shows changes with the document (the stamp), the pointer
      // or its own gestures.
      if (liveWantsFrames()) return true;
      continue;
    }
    const paneMemo* m = memoOf(n->ID());
    const paneDue due = paneDueOf(m, paneNowOf(*n), false, paneStamp(*n, stamp_), l);
    if (due == paneDue::Yes || (due != paneDue::No && m->print == 0)) return true;
  }
  return false;
}

bool App::livePictureDue(const ui::Node& n) {
  views::Orbit* o = orbitOf(n.ID());
  if (!o) return true;  // its first draw makes the camera and the picture
  o->Prefs = prefs();
  const kindRow* row = kindRowOf(n.Kind);
  const uint64_t key = row && row->sceneKey ? row->sceneKey(*this, n.ID(), paneStates_.Find(n.ID(), n.Kind)) : 0;
  if (key == 0) return true;
  o->SceneKey = key;
  return !o->pictureCurrent(o->Camera());
}

void App::notePresented(bool presented, uint64_t texturePasses) {
  const std::string_view tip = ctx_.TipShown();
  // Changed by itself, without input, a change of the window or the world,
  // the caret blinking or a tooltip coming or going: it animates, and the
  // next frame is presented too.
  chromeMoving_ =
      chrome_ != lastChrome_ && !eventful_ && !worldMoved_ && seen_.caret == shown_.caret && tip == shown_.tip;
  lastChrome_ = chrome_;
  if (presented) {
    seen_.tip.assign(tip);
    std::swap(shown_, seen_);
    shownChrome_ = chrome_;
    presentOwed_ = false;
    return;
  }
  if (panesRedrawn_ > 0 || rl::TexturePasses() != texturePasses || ctx_.EasedMoved() || ctx_.Moving() ||
      tip != shown_.tip || chrome_ != shownChrome_)
    presentOwed_ = true;
}

Machine App::napMachine() {
  // An uncovered window wakes the nap too: its pixels may be gone.
  return Machine{
      [this] { return ctx_.Stirred() || rl::WindowShouldClose() || rl::WindowExposures() != shown_.exposures; },
      [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); },
      [] { ui::PollDevices(); },
      [] { return std::chrono::steady_clock::now(); },
      // Sleeps on the window system's connection: an idle window wakes once
      // a nap, not 60 times to find nothing.
      [](std::chrono::milliseconds d) { ui::WaitDevices(double(d.count()) / 1000); },
  };
}

void App::nap() { stats_.napAgainst(napMachine()); }

void App::shutdown() {
  // What a gesture still holds is written whatever the gesture.
  flushOverlayWrites(true);
  persistWorkspaces();
  // No recording, write or encoder outlives the window: the take is
  // dropped, the write cancelled, every encoder killed and every thread of
  // the movie library joined.
  cancelRecording();
  modelFlight_.Cancel();
  if (!recWrite_.Absent()) {
    cancelRecordWrite();
    lastRecord_ = i18n::T("stopped writing the recording");
  }
  movie::Shutdown();
  // Stopping the fonts comes with the code that owns them.
  popout_.Close(paneStates_);
  endNativePick();
  dirPicker_.Close();
  picker_.Close();
  paneStates_.Clear();
  gpuMesh_->Unload();
  surface_.Unload();
  closeMediaThumbs();
  // The UI layer joins here.
  gpu::UnloadShaders();
  views::UnloadGroundShaders();
  views::UnloadGlyphAtlases();
  // The image editor goes while the graphics context is alive.
  imgEdit_.Close();
  // The scene, toolkit and folder-picker resources join here.
}

}  // namespace app
