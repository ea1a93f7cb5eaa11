#pragma once
// The one application object of a run: owns the configuration, the
// libraries, the document, the workspaces and the UI context, and runs the
// frame loop.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/idle.h"
#include "app/kinds.h"
#include "app/overlayrow.h"
#include "app/panebody.h"
#include "app/panedirty.h"
#include "app/popout.h"
#include "app/uilayer.h"
#include "config/config.h"
#include "doc/document.h"
#include "gpu/mesh.h"
#include "keys/keys.h"
#include "layout/layout.h"
#include "media/library.h"
#include "mesh/flight.h"
#include "mesh/model.h"
#include "palette/library.h"
#include "ui/context.h"
#include "ui/popup.h"
#include "ui/workspaces.h"
#include "uitheme/library.h"
#include "views/dialogs/colorpicker.h"
#include "views/dialogs/commandpalette.h"
#include "views/dialogs/quitdialog.h"

// What each pane family's members (spliced into the class below) use.
#include "app/anim/uses.h"
#include "app/bones/uses.h"
#include "app/canvas/uses.h"
#include "app/commands/uses.h"
#include "app/deck/uses.h"
#include "app/demo/uses.h"
#include "app/dialogs/uses.h"
#include "app/export/uses.h"
#include "app/glyphs/uses.h"
#include "app/imageedit/uses.h"
#include "app/knife/uses.h"
#include "app/library/uses.h"
#include "app/media/uses.h"
#include "app/outliner/uses.h"
#include "app/palette/uses.h"
#include "app/paneops/uses.h"
#include "app/recorder/uses.h"
#include "app/session/uses.h"
#include "app/setup/uses.h"
#include "app/tools/uses.h"
#include "app/vector/uses.h"
#include "app/view3d/uses.h"
#include "app/project/uses.h"
#include "app/picker/uses.h"

namespace app {

// The key context a pane kind stands for: the canvas, the layer list and
// the bones pane have their own; every other kind is global.
keys::Context contextFor(Kind k);

class App {
 public:
  // Builds the object in start-up order. scripted: the run writes no
  // configuration (decided from the flags before anything could write).
  static std::unique_ptr<App> New(std::string_view lang, bool scripted);
  // Leaves no toolkit pointer to this object's key map behind.
  ~App();

  // ---- start-up setters ----
  void ShowRedraw(bool on) { showRedraw_ = on; }
  void SetName(std::string_view name);
  bool UseTool(std::string_view name);
  void Screenshot(std::string path, int frames);

  // ---- the loop ----
  // Runs until quit; a screenshot failure answers its error.
  base::Status Run();
  // One turn of the loop: a frame, counted; false when a screenshot run is
  // done (its failure in shot); an inert frame is followed by a nap on m.
  bool turn(const Machine& m, base::Status& shot);
  // Ends the run after this frame without asking (tests).
  void endAfterFrame() { quit_ = true; }
  void saveConfig();
  // The write alone, for settings already in effect (nothing shown changes).
  void writeConfig();

  // ---- read by tests and the start-up ----
  const std::string& Status() const { return status_; }
  config::Config& Config() { return cfg_; }
  ui::Workspaces& Spaces() { return *spaces_; }
  doc::Document& Doc() { return *doc_; }
  const std::string& ThemeID() const { return themeID_; }
  uint64_t CfgGen() const { return cfgGen_; }
  bool Scripted() const { return scripted_; }
  // Tests of what an interactive run does with a project folder.
  void SetScriptedForTesting(bool on) { scripted_ = on; }
  FrameStats& Stats() { return stats_; }
  ui::Context& Ctx() { return ctx_; }
  gpu::Mesh& GpuMesh() { return *gpuMesh_; }

  // ---- the model (the CPU side; uploading joins with the GPU mesh) ----
  // 0 in step, 1 colours only (atlas rectangle), 2 a full rebuild.
  int syncKind() const;
  // Within budget: a rebuild is put off while an edit is open and the last
  // one took more than 12 ms; a big document's model is built aside (on a
  // thread of its own) when pictures are made in the background and the
  // build is dear, the views showing the last model meanwhile; a model
  // built aside goes to the GPU a slice a sync.
  void syncModelBudgeted();
  // Brings the model up to date now (a build aside is taken when done, or
  // cancelled; a model on its way to the GPU is sent whole).
  void syncModel();
  // A model build aside is in flight, its model on its way to the GPU, or a
  // model view still making its picture of it a piece a frame.
  bool ModelInFlight() const;
  // Documents of at least this many cells × layers build their model aside
  // when it has no model to reuse (the first, a load, a layer change that
  // defeats reuse) or the last build that reused one took longer than
  // kAsideAfter seconds; a cheaper rebuild runs in the frame.
  static constexpr int64_t kAsideCells = int64_t(1) << 18;
  static constexpr double kAsideAfter = 0.05;
  // The bytes of vertices and atlas rows of a model built aside sent to the
  // GPU by one sync.
  static constexpr int64_t kUploadSlice = int64_t(4) << 20;
  // Tests: called on the build's thread before a build aside starts.
  void SetModelGateForTesting(mesh::Flight::Gate gate) { modelFlight_.SetGateForTesting(std::move(gate)); }
  const mesh::Model* Model() const { return haveModel_ ? &model_ : nullptr; }
  uint64_t ModelGen() const { return modelGen_; }
  double LastRebuild() const { return lastRebuild_; }
  void SetLastRebuildForTest(double s) { lastRebuild_ = s; }
  // The clock rebuilds are timed by (nullptr: the steady clock); for tests.
  static void SetRebuildClockForTesting(std::chrono::steady_clock::time_point (*now)());

  // ---- pieces of the frame ----
  void frame();
  // The overlays of that step of the frame, through their rows
  // (overlays.h): every menu, or the first open modal.
  void processOverlays(overlayStep step, rl::Rectangle area);
  // The writes every overlay's family held for a gesture: once it is over,
  // or (now) at once, as at shutdown.
  void flushOverlayWrites(bool now);
  // The window at the origin: the bounds every menu and popup is kept in.
  rl::Rectangle screenRect() const;
  // The menu's corner under the anchor, or above it when it would pass the
  // window's bottom (overlays.cpp).
  rl::Vector2 menuCorner(rl::Rectangle at, std::span<const std::string> items) const;
  bool frameWasInert() const;
  // Whether this frame can show anything the window does not show already;
  // decided after the input, the shortcuts and the model sync, before
  // anything is drawn. A frame that cannot is neither composited nor
  // presented.
  bool framePresents();
  // After the frame: a presented frame is what the window shows now; one
  // that was not, yet changed something after all (a pane or a texture
  // redrawn, a tooltip, an eased value), owes the next frame a present.
  void notePresented(bool presented, uint64_t texturePasses);
  // The 3D view of that leaf would draw its scene anew this frame.
  bool livePictureDue(const ui::Node& n);
  bool PresentOwed() const { return presentOwed_; }
  bool hasQueuedWork() const {
    return pendingImage_.has_value() || (rec_ && (rec_->Feeding() || rec_->src.FilmsTheCamera())) ||
           !recWrite_.Absent() || syncKind() != 0 || nativePick_ != nullptr || fontWorkOwed() || thumbsOwed() ||
           !pendingShows_.empty();
  }
  worldStamp worldNow() const;
  void worldNowInto(worldStamp& w) const;
  int PanesRedrawn() const { return panesRedrawn_; }
  void forgetPaneMemos() { paneMemos_.clear(); }
  // Ages every memo by 30 frames, as if the panes had been drawn that long
  // ago: the next frame checks each unseen, or with forgetPrints redraws
  // each for real. The memos stay (no allocation), unlike forgetPaneMemos.
  void agePaneMemos(bool forgetPrints) {
    for (auto& [id, m] : paneMemos_) {
      m.at = frameNo_ - 30;
      if (forgetPrints) m.print = 0;
    }
  }
  // Draws every pane straight to the window (benchmarks compare).
  void SetLayerOff(bool off) { layerOff_ = off; }
  const uiLayer& Layer() const { return layer_; }
  // The memo of the pane with that id, null when none (for tests).
  const paneMemo* memoOf(int id) const;
  void nap();
  // The nap's real machine: wakes on input, a close request or a request
  // to draw the window again; sleeps the thread; polls the devices.
  Machine napMachine();
  void setActiveTree(ui::Tree t);
  void chooseLanguage(std::string_view lang);
  // ---- the language menu: the status bar's, the settings' and the launcher's (langmenu.cpp) ----
  void openLangMenu(rl::Rectangle anchor);
  void processLangMenu();
  // Same language: nothing at all; else switched, stored, written, and said
  // in the new language.
  void setLanguage(std::string_view lang);
  bool LangMenuOpen() const { return langMenu_.popup().IsOpen(); }
  // Hands the program's web page to the system's opener and says so.
  void openHome();
  paneStates& PaneStates() { return paneStates_; }
  // Draws the body of pane paneID (kind k) in r, its controls scoped by id,
  // and applies what it answers.
  void drawPaneBody(std::string_view id, int paneID, Kind k, rl::Rectangle r);

  // ---- the popped-out pane (popout.cpp) ----
  const app::popout& Popout() const { return popout_; }
  // The -popout flag: a kind's written name; other names do nothing.
  void ShowPopout(std::string_view slug);
  void drawPopout(rl::Rectangle area);
  // Popped out, and no overlay above it owns the pointer this frame.
  bool popoutHasTheFrame() const;
  // Takes the cancel key for the popped-out pane (asked first among the
  // frame's shortcuts).
  bool popoutCancelling();
  // The first pane of kind k popped out (a pane command).
  void popOutPane(Kind k);

  // ---- what the families' members share (commands, paneops, menus) ----
  // A pane found by kind: its workspace and node.
  struct paneAt {
    int workspace = -1;
    ui::Node* node = nullptr;
  };
  // A split asked for while panes draw: the leaf (by pane id), the side the
  // new pane goes (0 right, 1 below) and its kind.
  struct splitReq {
    int node = 0;
    int dir = 1;
    Kind kind = kKindChoose;
  };
  // A pane by id and kind, as menus and pickers remember it.
  struct paneRef {
    int id = 0;
    Kind kind = 0;
  };
  // ---- the open document (document.cpp) ----
  // Puts another document in place of the open one.
  void adoptDocument(std::unique_ptr<doc::Document> d);
  // Lands a floating paste on its layer (one undo step).
  void dropFloat();
  // The open project's folder; empty for a document that has none yet.
  bool hasProject() const { return !projectDir_.empty(); }
  const std::string& ProjectDir() const { return projectDir_; }
  // fn(T&) on the record of every pane of kind k in every workspace, then
  // the popped-out pane's, when that record is a T.
  template <class T, class Fn>
  void eachPaneState(Kind k, Fn&& fn);

  // ---- global shortcuts (shortcuts.cpp) ----
  void handleKeys();
  bool floatOwnsTheKeyboard() const;
  keys::Context paneContext() const;
  void cycleSymmetry();
  void equipTool(doc::ToolKind k);

  // ---- the status bar (statusbar.cpp) ----
  void drawStatusBar(rl::Rectangle r);
  // A report in the status line gives way once the drawing has moved on
  // from it: after kStatusEdits edits of the document in which nothing set
  // a status (statusbar.cpp).
  void ageStatus();
  static constexpr int kStatusEdits = 3;
  void drawStatusText(rl::Rectangle r, std::string_view t);

  palette::Library& Palettes() { return *palettes_; }
  media::Library& Media() { return *media_; }

 private:
  App() = default;
  bool settling() const;
  paneNow paneNowOf(const ui::Node& n) const;
  void drawPaneThroughLayer(ui::Node& n, const worldStamp& stamp, const lens& l, rl::Rectangle area, bool layerOn,
                            bool forced);
  void drawPane(ui::Node& n, rl::Rectangle area);
  void notePaneDrawn(const ui::Node& n, const worldStamp& stamp, const lens& l);
  void keepPaneCursor(const ui::Node& n);
  void shutdown();
  // The model build aside: taken when done, the next one started when the
  // document changed shape; true while one is in flight (the caller builds
  // nothing then). False when the document is not built aside.
  bool syncAside();
  bool buildsAside() const;
  // Sends the next slice of a model on its way to the GPU: true once none
  // is on its way (the views draw the model).
  bool stepUpload(int64_t bytes);
  void landAside();
  // The document's changed cells, with those a cancelled build aside gave back.
  doc::Rect takeDirty();
  // What a new model (kind 1 colours, 2 a build) changes in the shell.
  void noteModel();
  // A model that just stopped being empty is framed once its edit closes.
  void frameFreshModel();

  ui::Context ctx_;
  config::Config cfg_;
  keys::Map keymap_;
  std::string status_;
  // What ageStatus saw: the status, the document and its revision, and the
  // edits made since the status was set.
  std::string statusSeen_;
  uint64_t statusDoc_ = 0, statusRev_ = 0;
  int statusEdits_ = 0;
  bool scripted_ = false;
  bool langGuessed_ = false;
  uitheme::Library themes_{uitheme::NewIn("")};
  std::vector<uitheme::Theme> builtinThemes_;
  std::string themeID_;
  layout::Library layouts_{layout::NewIn("")};
  std::string layoutFrom_;
  std::unique_ptr<doc::Document> doc_;
  std::string projectDir_;  // the open project's folder (project/ sets it)
  std::unique_ptr<gpu::Mesh> gpuMesh_;  // the current model on the GPU
  std::unique_ptr<ui::Workspaces> spaces_;
  uint64_t cfgGen_ = 0;
  bool showRedraw_ = false;
  std::string shotPath_;
  int shotFrames_ = 1;
  // Frames drawn again for a -screenshot because the window changed size
  // after its frame, and how many may be.
  int shotRedraws_ = 0;
  static constexpr int kShotRedraws = 5;
  int64_t frameNo_ = 0;
  bool quit_ = false;
  FrameStats stats_;
  worldStamp lastWorld_{};
  worldStamp stamp_{};
  std::vector<ui::Node*> leaves_;
  std::vector<ui::Tree> retired_;  // trees replaced during this frame
  uint64_t modelGen_ = 0;
  uint64_t gpuGen_ = 0;  // models whose last slice went to the GPU
  // Full model builds, and colour-only refreshes with the cells of the last
  // one and of every one since the last build (what the rig views regroup
  // by and patch their atlases with).
  uint64_t modelBuilds_ = 0, atlasGen_ = 0;
  doc::Rect atlasLast_{}, atlasSince_{};
  mesh::Model model_;
  bool haveModel_ = false;
  bool modelEmpty_ = true;   // the last model built had no faces
  bool frameFresh_ = false;  // a model just stopped being empty: frame it when its edit closes
  uint64_t modelRev_ = 0, modelShapeRev_ = 0;
  double lastRebuild_ = 0;  // seconds
  // The build aside: what its copy was taken from, and the changed cells it
  // took from the document (the atlas is brought up to date with them when
  // it lands; given back when it is cancelled). Declared after model_, which
  // it reads: it is stopped first.
  struct modelAside {
    uint64_t docSerial = 0, rev = 0, shapeRev = 0;
    doc::Rect dirty{};
  } aside_;
  doc::Rect heldDirty_{};  // changed cells taken from the document and not yet in the model
  mesh::Flight modelFlight_;
  std::map<int, paneMemo> paneMemos_;
  uiLayer layer_;
  bool layerOff_ = false;
  bool livePaneOnScreen_ = false;
  bool view3DOnScreen_ = false;  // a model view was drawn in the last frame
  bool view3DMaking_ = false;    // one makes its picture a piece a frame (views::Orbit::Making)
  bool worldMoved_ = true;
  int panesRedrawn_ = 0;
  bool windowFocused_ = false;
  bool overlayUp_ = false;
  bool presenting_ = true;    // this frame is presented
  bool presentOwed_ = true;   // the window does not show the last changes yet
  uint64_t dryPasses_ = 0;    // layer passes of this frame's unseen checks
  onScreen shown_, seen_;     // the last presented frame; this frame's window
  // Prints of what this frame, the one before and the last presented one
  // drew straight to the window around the panes; the picture changed over
  // the last frame.
  uint64_t chrome_ = 0, lastChrome_ = 0, shownChrome_ = 0;
  bool chromeMoving_ = false;
  bool eventful_ = false;  // this frame had input or the window changed
  views::CommandPalette palette_;
  views::QuitDialog quitting_;
  paneStates paneStates_;
  app::popout popout_;
  views::ColorPicker picker_;
  ui::Menu langMenu_;
  std::vector<std::string> langMenuRows_;

  // ---- the libraries ----
  std::unique_ptr<palette::Library> palettes_;
  std::unique_ptr<media::Library> media_;

  rl::Rectangle paneArea_{};  // this frame's pane area

  // The members of each pane family's application side, in its folder.
#include "app/anim/members.h"
#include "app/bones/members.h"
#include "app/canvas/members.h"
#include "app/commands/members.h"
#include "app/deck/members.h"
#include "app/demo/members.h"
#include "app/dialogs/members.h"
#include "app/export/members.h"
#include "app/glyphs/members.h"
#include "app/imageedit/members.h"
#include "app/knife/members.h"
#include "app/library/members.h"
#include "app/media/members.h"
#include "app/outliner/members.h"
#include "app/palette/members.h"
#include "app/paneops/members.h"
#include "app/recorder/members.h"
#include "app/session/members.h"
#include "app/setup/members.h"
#include "app/tools/members.h"
#include "app/vector/members.h"
#include "app/view3d/members.h"
#include "app/project/members.h"
#include "app/picker/members.h"
};

// Calls fn on every leaf under root, in order, without allocating.
template <class Fn>
void eachLeaf(ui::Node* root, Fn&& fn) {
  for (ui::Node* n = root; n;) {
    if (n->IsLeaf()) {
      fn(n);
      while (n->parent && n == n->parent->B.get()) n = n->parent;
      n = n->parent ? n->parent->B.get() : nullptr;
    } else {
      n = n->A.get();
    }
  }
}

template <class T, class Fn>
void App::eachPaneState(Kind k, Fn&& fn) {
  auto visit = [&](ui::Node* n) {
    if (n->Kind != k) return;
    if (T* st = dynamic_cast<T*>(paneStates_.Find(n->ID(), k))) fn(*st);
  };
  for (const ui::Workspace& w : spaces_->All()) eachLeaf(w.Tree.Root.get(), visit);
  if (ui::Node* n = popout_.Node()) visit(n);
}

}  // namespace app
