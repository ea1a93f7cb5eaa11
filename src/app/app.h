#pragma once
// The one application object of a run: owns the configuration, the
// libraries, the document, the workspaces and the UI context, and runs the
// frame loop.
#include <array>
#include <chrono>
#include <functional>
#include <set>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/idle.h"
#include "app/kinds.h"
#include "app/panebody.h"
#include "app/popout.h"
#include "app/recording.h"
#include "app/panedirty.h"
#include "app/uilayer.h"
#include "config/config.h"
#include "doc/document.h"
#include "export/model.h"
#include "export/targets.h"
#include "generate/generate.h"
#include "glyph/scan.h"
#include "views/fontpicker.h"
#include "gpu/mesh.h"
#include "gpu/registry.h"
#include "i18n/i18n.h"
#include "keys/keys.h"
#include "layout/layout.h"
#include "media/library.h"
#include "mesh/model.h"
#include "palette/library.h"
#include "ui/context.h"
#include "ui/groupmenu.h"
#include "ui/header.h"
#include "ui/popup.h"
#include "ui/workspaces.h"
#include "uitheme/library.h"
#include "vector/renderer.h"
#include "userlib/filter.h"
#include "userlib/meta.h"
#include "mesh/model.h"
#include "ui/popup.h"
#include "views/axispanel.h"
#include "views/bones.h"
#include "views/reachpanel.h"
#include "views/anim.h"
#include "views/rig3d.h"
#include "views/canvas.h"
#include "views/canvaspopups.h"
#include "views/colorpicker.h"
#include "views/dirpicker.h"
#include "views/exportpane.h"
#include "views/orbit.h"
#include "views/outliner.h"
#include "views/help.h"
#include "views/imageedit.h"
#include "views/knife.h"
#include "views/launcher.h"
#include "views/mediapane.h"
#include "views/mediathumbs.h"
#include "views/setup.h"
#include "views/keyspane.h"
#include "views/layoutspane.h"
#include "views/settingspane.h"
#include "views/shaderpane.h"
#include "views/vectorpane.h"
#include "views/palette.h"
#include "views/paletteinstall.h"
#include "views/palettepane.h"
#include "views/prefs.h"
#include "views/project.h"
#include "views/quitdialog.h"
#include "views/recorderpane.h"
#include "views/deck.h"
#include "views/tools.h"
#include "views/surface.h"
#include "views/themepane.h"
#include "views/unsaved.h"

namespace flex {
class Layout;
}

namespace app {

// The model view's kind.
inline constexpr Kind kKindView3D = 1;
// The layer deck's kind.
inline constexpr Kind kKindDeck = 6;
// The library panes' kinds.
inline constexpr Kind kKindPalette = 4;
inline constexpr Kind kKindMedia = 10;
inline constexpr Kind kKindGlyphs = 12;
// The Shaders pane's kind.
inline constexpr Kind kKindShaders = 14;
// The rig view's and the animation pane's kinds.
inline constexpr Kind kKindRig3D = 21;
inline constexpr Kind kKindAnim = 22;
// The Recorder pane's kind.
inline constexpr Kind kKindRecorder = 19;
// The Appearance pane's kind.
inline constexpr Kind kKindTheme = 13;
// The Vector pane's kind.
inline constexpr Kind kKindVector = 18;
// The colour picker's target for a colour of a UI theme.
inline constexpr views::ColorTarget kTargetTheme = 2;
// The colour picker's target for what a recording sits on.
inline constexpr views::ColorTarget kTargetRecord = 5;

// The tag field's jobs: tag the items, untag them, respell a tag
// everywhere, remove a tag from everything.
inline constexpr int kTagJobTag = 0;
inline constexpr int kTagJobUntag = 1;
inline constexpr int kTagJobRespell = 2;
inline constexpr int kTagJobDrop = 3;
// Which library a tag job works on.
enum class tagLibrary { None, Palettes, Media };

// What the folder picker's answer is for (the picker job): a project to
// open or create, a palette to import or export, a brush texture, a picture
// for the canvas (on the active layer or a new one), a pack.
inline constexpr int kJobOpenProject = 0;
inline constexpr int kJobCreateProject = 1;
inline constexpr int kJobImportPalette = 2;
inline constexpr int kJobExportPalette = 3;
inline constexpr int kJobAddTexture = 4;
inline constexpr int kJobPlaceImage = 5;
inline constexpr int kJobPlaceImageAsLayer = 6;
inline constexpr int kJobPack = 7;
inline constexpr int kJobImportTheme = 8;
// The title of the system file dialog for a picker mode.
std::string nativePickTitle(views::PickMode mode);

// The key context a pane kind stands for: the canvas, the layer list and
// the bones pane have their own; every other kind is global.
keys::Context contextFor(Kind k);

// Paints the disc of radius r around (cx, cy), one Paint per cell (the
// brush size and the mirror axes apply), inside the caller's open stroke.
void disc(doc::Document& d, int cx, int cy, int r, doc::Color c);

// The top-left corner of a w x h help card: right edges lined up with the
// anchor's, the card hanging below it, or standing on it when above.
rl::Vector2 helpAnchor(rl::Rectangle anchor, bool above, float w, float h);

// What every export without a project folder answers. Recognised by its
// kind (which wrapping keeps), never by its text.
inline constexpr std::string_view kNoProjectText = i18n::Mark("save the project first — its exports live in its folder");
inline const base::Error errNoProject{std::string(kNoProjectText), base::ErrKind::NoProject};

// The note on the encoder a window recording will use: empty until the
// probe has answered, and when video is impossible. Never waits.
std::string_view recordEncoderNote();

// The footer's setup key's tooltip, with the "setup.open" key.
std::string setupTip();
// A stored pane tree as a thumbnail shape (null for none); retired and
// unknown kinds show no icon.
std::unique_ptr<views::LayoutShape> layoutShape(const config::PaneLayout* p);
// Leaf panes of a stored tree, and over every workspace of a set (0 for
// none).
int countLeaves(const config::PaneLayout* n);
int countPanes(const config::WorkspaceSet* set);
// A layout as the Layout pane lists it.
views::LayoutEntry layoutEntry(const layout::Layout& l);
// The kinds of the SETUP group, settings first.
std::vector<Kind> setupPanes();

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
  bool UseTheme(std::string_view id);
  std::vector<std::string> ThemeNames() const;
  bool UseBuiltinLayout(std::string_view id);
  bool UseTool(std::string_view name);
  void ShowWorkspaces(int n);
  void Screenshot(std::string path, int frames);

  // ---- the loop ----
  // Runs until quit; a screenshot failure answers its error.
  base::Status Run();
  // One turn of the loop: a frame, counted; false when a screenshot run is
  // done (its failure in shot); an inert frame is followed by a nap on m.
  bool turn(const Machine& m, base::Status& shot);
  // Opens the quit dialog, or ends the run after this frame when nothing is
  // at stake and the user asked not to be asked.
  void requestQuit();
  // Ends the run after this frame without asking (tests).
  void endAfterFrame() { quit_ = true; }
  void saveConfig();
  // Copies one shader's stored values into the configuration and writes it,
  // unless the table there already holds exactly those values.
  void saveShaderValues(std::string_view id);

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
  // one took more than 12 ms.
  void syncModelBudgeted();
  void syncModel();
  const mesh::Model* Model() const { return haveModel_ ? &model_ : nullptr; }
  uint64_t ModelGen() const { return modelGen_; }
  double LastRebuild() const { return lastRebuild_; }
  void SetLastRebuildForTest(double s) { lastRebuild_ = s; }
  // The clock rebuilds are timed by (nullptr: the steady clock); for tests.
  static void SetRebuildClockForTesting(std::chrono::steady_clock::time_point (*now)());

  // ---- pieces of the frame ----
  void frame();
  // The one modal of the frame: the first open one of quit, unsaved
  // changes, folder picker, launcher, media tag field, colour picker, command
  // palette, setup panel.
  void processModal(rl::Rectangle area);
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
           !recWrite_.Absent() || syncKind() != 0 || nativePick_ != nullptr || fontWorkOwed() || thumbsOwed();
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
  bool installBuiltinHere(std::string_view id);
  bool applyLayout(const layout::Layout* l);
  bool installWorkspaceSet(const config::WorkspaceSet& set);
  void setActiveTree(ui::Tree t);
  void chooseLanguage(std::string_view lang);
  void useSavedTheme();
  void restoreShaderValues();
  // Hands the program's web page to the system's opener and says so.
  void openHome();
  paneStates& PaneStates() { return paneStates_; }
  // The view preferences of the current configuration.
  views::Prefs prefs() const;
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

  // ---- the colour picker (colorpick.cpp) ----
  // Opens it on the paint colour, anchored at the middle of the window.
  void ShowColorWheel();
  bool PickerOpen() const { return picker_.IsOpen(); }
  const views::ColorPicker& Picker() const { return picker_; }
  // The picker's frame; its live colour goes into its target.
  void processColorPicker(rl::Rectangle area);
  // Opens the colour picker on a drawing slot, hanging from the chip that
  // asked (its bottom-left corner), on the slot's colour.
  void openSlotWheel(doc::Slot s, rl::Rectangle at);
  // A target's row: the setter run every frame the picker shows, and the
  // one run when the colour is kept. Either may be empty.
  struct colorRoute {
    void (App::*every)(views::ColorTarget, rl::Color) = nullptr;
    void (App::*kept)(views::ColorTarget, rl::Color) = nullptr;
    void (App::*cancelled)(views::ColorTarget, rl::Color) = nullptr;
  };
  static const std::array<colorRoute, 7>& colorRoutes();
  void colorIntoSlot(views::ColorTarget t, rl::Color c);
  void colorKeptInSlot(views::ColorTarget t, rl::Color c);

  // ---- the Shaders pane (shaders.cpp) ----
  void drawShadersPane(std::string_view id, int paneID, views::ShaderPane& st, rl::Rectangle r);
  void applyShaders(int paneID, views::ShaderPane& st, const views::ShaderAction& a);
  // Opens the shader menu under the anchor, kept in the window.
  void openShaderMenu(std::string_view selected, rl::Rectangle at);
  // Item i of the shader menu: the pane that opened it selects that shader.
  void setShaderFromMenu(int i);
  // The colour picker's colour for the shader colour it edits; a colour the
  // row already reads stores nothing.
  void setShaderColor(rl::Color c);
  void colorIntoShader(views::ColorTarget t, rl::Color c);
  void colorKeptInShader(views::ColorTarget t, rl::Color c);
  void colorCancelledInShader(views::ColorTarget t, rl::Color c);
  // A value of shader id changed in memory; held: its write waits for the
  // gesture's end.
  void shaderValuesChanged(std::string_view id, bool held);
  // Writes a held shader table once its gesture is over (now: at once).
  void flushShaderWrites(bool now = false);
  // Writes generator values held back by a drag once it is over (now: at once).
  void flushGeneratorWrite(bool now = false);
  bool shaderMenuOpen() const;

  // ---- UI themes and the Appearance pane (themes.cpp) ----
  // Wears t and remembers it as the configuration's theme (written only
  // when that changes); null does nothing.
  void applyTheme(const uitheme::Theme* t);
  // The theme the pane's editor edits: its selection when that names a
  // theme, else the worn theme.
  const uitheme::Theme* editTarget(const views::ThemeState* st) const;
  views::ThemeEdit themeEdit(const uitheme::Theme* t) const;
  void themeEditInto(const uitheme::Theme* t, views::ThemeEdit& e) const;
  // The pane's model, refilled in place (valid until the next call).
  const views::ThemeModel& themeModel(const views::ThemeState& st);
  void drawThemePane(std::string_view id, int paneID, views::ThemeState& st, rl::Rectangle r);
  // Carries out the first flag of the action; st becomes the state the
  // picker, the role menu and the edits act on.
  void applyThemeAction(views::ThemeState& st, const views::ThemeAction& a);
  // The one road of every edit: the change made on the library's record of
  // the edit target, its file written (held: once the gesture ends) and
  // worn again when it is the worn theme. False when nothing was changed or
  // the write failed.
  bool editTheme(const views::ThemeState* st, const std::function<void(uitheme::Theme&)>& change, bool held);
  // Stores v, unclamped, in the number named n; other names change nothing.
  static void setThemeNumber(uitheme::Theme& t, views::ThemeNumber n, float v);
  void copyTheme(std::string_view id);
  void deleteTheme(std::string_view id);
  void importTheme();
  std::string themeStartDir() const;
  // A picked file read as a theme and added to the user's themes.
  void adoptTheme(const std::string& path);
  void openThemeColorWheel(std::string_view key, rl::Rectangle at);
  // The picker's colour for key of the edit target; an equal colour writes
  // nothing.
  void setThemeColor(std::string_view key, rl::Color c);
  void colorIntoTheme(views::ColorTarget t, rl::Color c);
  void colorDoneInTheme(views::ColorTarget t, rl::Color c);
  void openRolePicker(rl::Rectangle at);
  // Row i of the role menu: the role stated with its on-screen colour.
  void stateRole(int i);
  void processThemeRoleMenu();
  bool ThemeRoleMenuOpen() const;
  void selectThemeEverywhere(std::string_view id);
  // Writes a theme whose write waits for its gesture's end, once that is
  // over (now: at once).
  void flushThemeWrites(bool now = false);
  uitheme::Library& Themes() { return themes_; }
  const std::vector<std::string>& ThemeRoleChoices() const { return themeRoleChoices_; }
  const ui::Menu& ThemeRoleMenu() const { return roleMenuTheme_; }

  // ---- the command palette and its commands (commands.cpp) ----
  struct paneAt {
    int workspace = -1;
    ui::Node* node = nullptr;
  };
  void ShowCommands();
  bool PaletteOpen() const { return palette_.IsOpen(); }
  std::vector<command::Item> commands();
  void runCommand(std::string_view id);
  void dispatchCommand(std::string_view id);
  std::function<void()> commandHandler(std::string_view id);
  void processCommandPalette(rl::Rectangle screen);
  std::string workspaceName(int i) const;
  void switchWorkspace(int i);
  void cycleWorkspace(int step);
  void closeWorkspace();
  paneAt findPane(Kind k) const;
  void focusPane(Kind k);
  void splitToPane(Kind k);
  void paneInNewWorkspace(Kind k);
  void popOutPane(Kind k);

  // ---- global shortcuts (shortcuts.cpp) ----
  void handleKeys();
  bool floatOwnsTheKeyboard() const;
  keys::Context paneContext() const;
  void cycleSymmetry();
  void equipTool(doc::ToolKind k);

  // ---- the bones pane (bones.cpp) ----
  // The -show-bones opener: the Bones pane focused or opened, status "bones".
  void ShowBones();
  void drawBonesPane(std::string_view id, int paneID, views::Bones& b, rl::Rectangle r);
  // A non-empty status becomes the status message; OpenReach opens the reach
  // popup at the button for the bone.
  void applyBones(const views::BonesAction& a);
  // Takes "rig.delete" for the focused (or popped-out) bones pane.
  void takeBonesDelete();
  bool ReachOpen() const { return reach_.IsOpen(); }
  views::ReachPanel& Reach() { return reach_; }
  // After the pane loop: a pane that was not drawn this frame ends its
  // gesture and commits its open undo step.
  void endUndrawnPaneEdits();
  // Before a pane record is released: the same for that record.
  void endPaneEdits(views::PaneState* st);

  // ---- the rig view and the animation pane (rig3d.cpp, anim.cpp) ----
  // The openers: the Rig 3D or Animation pane focused or opened, status
  // "rig 3D" or "animation".
  void ShowRigView();
  void ShowAnim();
  // What the rig views are handed this frame.
  views::RigViewModel rigViewModel() const;
  // Every rig view of every workspace and the popped-out one takes the
  // document and the model (after the model sync, before any pane draws).
  void syncRigViews();
  // One playback step of every animation pane of the active workspace and
  // of the popped-out one, dt seconds after the last frame.
  void stepAnim(double dt);
  void drawRigView(std::string_view id, int paneID, views::RigView& v, rl::Rectangle r);
  void drawAnimPane(std::string_view id, views::Anim& a, rl::Rectangle r);
  // What a rig view shows, as a cache key of its picture: its grouping, the
  // model's generation, the pose and the theme.
  uint64_t rigSceneKey(const views::RigView& v) const;

  // ---- the status bar (statusbar.cpp) ----
  void drawStatusBar(rl::Rectangle r);
  void drawStatusText(rl::Rectangle r, std::string_view t);

  // ---- the 3D view (view3d.cpp) and side-wall painting (rim.cpp) ----
  void drawView3D(std::string_view id, int paneID, views::Orbit& o, rl::Rectangle r);
  // What the model view of pane paneID shows, as a cache key of its picture.
  uint64_t view3DSceneKey(int paneID) const;
  // The orbit camera of pane paneID, null when it has none yet.
  views::Orbit* orbitOf(int paneID);
  void applyOrbitAction(int paneID, views::Orbit& o, rl::Rectangle r, const views::OrbitAction& act);
  rl::Rectangle screenRect() const;
  // The menu's corner under the anchor, or above it when it would pass the
  // window's bottom.
  rl::Vector2 menuCorner(rl::Rectangle at, std::span<const std::string> items) const;
  void openGridMenu(rl::Rectangle at);
  void openModelMenu(rl::Rectangle at);
  void setGridStyle(int i);
  void setModelStyle(int i);
  // The preset, ground and model menus of the frame.
  void processView3DMenus();
  bool view3DMenuOpen(std::string_view id) const;
  void cycleOrientation();
  // Why no picture of a 3D view can be saved now; empty when one can.
  std::string_view whyNoShot() const;
  bool hasProjectFolder() const;
  // Frames every camera on the model, except one being dragged; with
  // unmovedOnly, also except one the user moved since the model was last
  // empty.
  void frameAll(bool unmovedOnly = false);
  void framePanes(rl::Vector3 min, rl::Vector3 max, bool unmovedOnly = false);
  void frameIfModel(views::Orbit& o);
  // The model is empty now: what the user does to a camera from here on
  // keeps it from being framed when the model comes back.
  void forgetCameraMoves();
  // Every model view leaf gets a fresh camera of its layout preset.
  void applyPaneOptions();
  // A live pane's picture moves with time or a gesture this frame.
  bool liveWantsFrames() const;
  // The reason a 3D pane's picture button gives, kept in its orbit.
  void setWhyNoShot(views::Orbit& o) const;
  // ---- the layer deck (deck.cpp) ----
  void drawDeckPane(std::string_view id, int paneID, views::Deck& dk, rl::Rectangle r);
  void applyDeck(const views::DeckAction& a);
  // Where the deck's cards stand: the model's place, or the document's
  // before there is a model.
  mesh::Place deckPlace() const;
  void resolveRim(int paneID, const views::OrbitAction& act);
  void paintRim(doc::Color c, const mesh::Hit& hit);
  void endRimStroke();
  void drawRimHighlight();
  // Ends a stroke whose pane was not drawn this frame.
  void endOrphanRimStroke();
  bool RimStroke() const { return rimStroke_; }
  bool RimHasHit() const { return rimHasHit_; }
  int RimPane() const { return rimPane_; }
  const mesh::Hit& RimHit() const { return rimHit_; }
  const ui::Menu& PresetMenu() const { return presetMenu_; }

  // ---- pane operations, the kind menu and pane records (paneops.cpp) ----
  // A split asked for while panes draw: the leaf (by pane id), the side the
  // new pane goes (0 right, 1 below) and its kind.
  struct splitReq {
    int node = 0;
    int dir = 1;
    Kind kind = KindChoose;
  };
  // Acts on the first of a pane header's requests (drag, close, fold, strip
  // fold, splits, help, kind menu).
  void actOnPaneEvents(ui::Node& n, const ui::PaneEvents& ev, rl::Rectangle area);
  // Requests carried out by applyPending; a second one of a kind in the same
  // frame replaces the first.
  void requestClose(int paneID) { pendingClose_ = paneID; }
  void requestSplit(splitReq r) { pendingSplit_ = r; }
  void requestSpaceClose(int i) { pendingSpaceClose_ = i; }
  // A finished pane drag, kept by pane ids until the end of the frame.
  void requestMove(const ui::Drop& d);
  // Close, split, move, workspace close; the workspaces stored once when any
  // of them changed something.
  void applyPending();
  // Same kind: nothing, the record kept; else the record is released and the
  // view starts fresh.
  void setKind(ui::Node& n, Kind k);
  void openKindMenu(ui::Node& n);
  void openKindMenuForEmpty(rl::Vector2 at, rl::Rectangle bounds);
  bool KindMenuOpen() const { return kindMenu_.popup.IsOpen(); }
  const ui::GroupMenu& KindMenu() const { return kindMenu_; }
  // The kind menu's answer: the target pane changes kind, or the empty
  // workspace gets its first pane.
  void kindPicked(Kind k);
  // Every menu of the shell, once a frame after the panes.
  void processMenus(rl::Rectangle area);

  // ---- the library filter menus (libmenus.cpp) ----
  // A pane by id and kind, as menus and pickers remember it.
  struct paneRef {
    int id = 0;
    Kind kind = 0;
  };
  // The library pane whose filter f is (id 0 for none).
  paneRef paneOfFilter(const userlib::Filter& f);
  // That pane's filter, null once the pane is gone or shows another kind.
  userlib::Filter* filterOfPane(paneRef p);
  // Opens m under the anchor (above it when it would pass the window's
  // bottom), at the anchor's left edge.
  void openMenuUnder(ui::Menu& m, std::string_view id, rl::Rectangle at, std::span<const std::string> rows);
  void openScopeMenu(const userlib::Filter& f, rl::Rectangle at);
  void openSortMenu(const userlib::Filter& f, rl::Rectangle at);
  // About one picture when itemID is not empty, else about f's role.
  void openRoleMenu(std::string_view itemID, const userlib::Filter* f, rl::Rectangle at);
  // The three menus' picks, once a frame in the menu pass.
  void processMediaMenus();
  const ui::Menu* libraryMenu(std::string_view id) const;
  bool libraryMenuOpen(std::string_view id) const;
  void setMediaRole(std::string_view id, int role);
  // Takes the tag (by key) out of the filter of every palette and media
  // pane, on every workspace and in the popped-out pane.
  void dropFilterTag(std::string_view tag);

  // ---- the installer of the shipped palettes (libmenus.cpp) ----
  // Opens it, as the palette pane's Install... button does.
  void ShowPaletteInstall() { paletteInstall_.Open(); }
  bool PaletteInstallOpen() const { return paletteInstall_.IsOpen(); }
  views::PaletteInstaller& PaletteInstall() { return paletteInstall_; }
  // Its frame over the pane area while open, and the install or restore it
  // asks for, in the menu pass after the library menus.
  void processPaletteInstall(rl::Rectangle area);

  // ---- the tag field (tagfield.cpp) ----
  // Jobs 0 and 1 need ids, else the field does not open; job 2 starts with
  // the old tag as its text.
  void startTagEntry(tagLibrary lib, int job, std::span<const std::string> ids, std::string_view old);
  // The field's frame over the pane area while it is open.
  void drawTagField(rl::Rectangle area);
  // The library's tags that contain the typed text (any case), the old
  // tag's key left out while respelling, at most 8.
  std::vector<userlib::TagCount> tagSuggestions(std::string_view typed) const;
  std::vector<userlib::TagCount> tagVocabulary() const;
  // The whole chips that fit the row; the tag of the chip pressed, else "".
  std::string drawTagSuggestions(rl::Rectangle row, std::string_view typed);
  // Carries the job out with the trimmed text, then closes the field.
  void finishTagJob(int job, std::string_view text);
  void closeTagField();
  bool TagFieldOpen() const { return !mediaTagFor_.empty(); }
  int TagJob() const { return tagJob_; }
  static std::string tagFieldTitle(int job, int ids, std::string_view old);
  static std::string tagFieldHint(int job);
  // Opens a view of kind k in the active workspace: focuses an open one
  // (status text), roots an empty workspace, else queues a split below the
  // focused pane.
  void showPane(Kind k, std::string_view status);
  // Releases the records of every leaf of t.
  void releaseTree(const ui::Tree& t);
  // fn(T&) on the record of every pane of kind k in every workspace, then
  // the popped-out pane's, when that record is a T.
  template <class T, class Fn>
  void eachPaneState(Kind k, Fn&& fn);

  // ---- the stored workspaces and the workspace strip (session.cpp) ----
  // The saved session installed; false (status says why when it was
  // refused) leaves the running workspaces.
  bool RestoreWorkspaces();
  // The workspaces stored into the configuration and written (never in a
  // scripted run).
  void persistWorkspaces();
  config::WorkspaceSet workspaceSet();
  void capturePaneOptions();
  rl::Rectangle workspaceStrip(rl::Rectangle bar) const;
  void drawWorkspaceStrip(rl::Rectangle r);
  void newWorkspace();
  void openWorkspaceMenu(int i, rl::Vector2 at);
  std::vector<std::string> workspaceMenuItems() const;
  void processWorkspaceMenu();
  void applyWorkspaceMenu(int row);
  bool WorkspaceMenuOpen() const { return spaceMenu_.popup().IsOpen(); }
  void renameWorkspacePrompt(int i);
  void drawWorkspaceRename(rl::Rectangle r);
  int Renaming() const { return spaceRenaming_; }
  void drawEmptyWorkspace(rl::Rectangle r);

  // ---- the unsaved-changes guard (unsaved.cpp) ----
  // A document swap waiting for the unsaved-changes dialog's answer: 0 none,
  // 1 a new document, 2 open the folder dir, 3 browse for a project.
  struct swapJob {
    int kind = 0;
    std::string dir;
  };
  // What a swap and the dialog's save answer call; tests put fakes here.
  struct swapTargets {
    std::function<void()> newDocument;
    std::function<void(const std::string&)> openPickedProject;
    std::function<void()> browseForProject;
    std::function<void()> newProjectPrompt;
    std::function<base::Result<std::string>()> saveProject;
  };
  swapTargets defaultSwapTargets();
  swapTargets& SwapTargets() { return swapTargets_; }
  bool wouldLoseWork() const;
  void requestNewDocument();
  void requestOpenProject(std::string_view dir);
  void requestBrowseForProject();
  void askBeforeSwapping(swapJob job);
  void processUnsaved(rl::Rectangle area);
  // Carries out the dialog's answer (hasFolder: the dialog's folder flag).
  void answerUnsaved(views::UnsavedChoice choice, bool hasFolder);
  void runSwap(const swapJob& job);
  void forgetPendingSwap();
  // The -show-unsaved flag: the dialog with no swap pending.
  void ShowUnsavedDialog();
  bool UnsavedOpen() const { return unsaved_.IsOpen(); }
  const views::UnsavedDialog& Unsaved() const { return unsaved_; }
  const swapJob& PendingSwap() const { return pendingSwap_; }

  // ---- the language menu (langmenu.cpp) ----
  void openLangMenu(rl::Rectangle anchor);
  void processLangMenu();
  // Same language: nothing at all; else switched, stored, written, and said
  // in the new language.
  void setLanguage(std::string_view lang);
  bool LangMenuOpen() const { return langMenu_.popup().IsOpen(); }

  // ---- recents and the launcher (launcher.cpp) ----
  // Rebuilds the recent-projects list from the configuration; a snapshot
  // until the next rebuild.
  void refreshRecents();
  const std::vector<views::RecentEntry>& Recents() const { return recents_; }
  // Opens the launcher, its "don't show" box the opposite of the setting.
  void ShowLauncher();
  bool LauncherOpen() const { return launcher_.IsOpen(); }
  views::Launcher& LauncherCard() { return launcher_; }
  void processLauncher(rl::Rectangle area);
  // Writes the "don't show" box as the setting when it differs.
  void storeLauncherChoice();

  // ---- the Project pane (projectpane.cpp) ----
  views::ProjectModel projectModel() const;
  // The pivot and orientation steps, then only the first of save, save as,
  // new, browse, forget, resize and open.
  void applyProject(const views::ProjectAction& a);
  // One undo step; the status counts the painted pixels cropped.
  void resizeCanvas(int w, int h, doc::Anchor anchor);

  // ---- packing for sharing (pack.cpp) ----
  // The picker asking where to pack (job 7), beside the project's folder.
  void openPackPicker();
  std::string packStartDir() const;
  // The project folder as it is on disk and the library items it uses,
  // into dest (new or empty, outside the project); the outcome in the status.
  void packProject(const std::string& dest);
  // One library item (and its metadata with sidecar) into dstDir, never
  // over a file already there; the files copied.
  int packAsset(const std::string& srcDir, const std::string& dstDir, const std::string& id, const std::string& ext,
                bool sidecar);
  // What the open document pins and uses in the libraries.
  userlib::ProjectRefs projectRefs() const;

  // ---- the quit guard (guards.cpp) ----
  views::QuitState quitState() const;
  void ShowQuit();
  bool QuitOpen() const { return quitting_.IsOpen(); }
  bool Quitting() const { return quit_; }
  void processQuit(rl::Rectangle area);
  void rememberQuitPreference();

  // ---- the project folder, the copy buffer and the demo artwork (project.cpp, demo.cpp) ----
  // The -project flag: a folder holding a project is opened; any other
  // becomes the folder the first save creates. Marks the run scripted.
  base::Status UseProject(std::string_view path);
  // Opens a project folder or its project file; nothing changes on failure.
  base::Status OpenProject(std::string_view path);
  // Writes the project into its folder (a floating paste lands first) and
  // marks the document saved; the written file's path.
  base::Result<std::string> SaveProjectTo();
  // The save key: SaveProjectTo with its outcome in the status line.
  void SaveProject();
  // A failed save said with format (a catalog key with one %s: why) in the
  // user's words; a folder that refused the write is then known to be
  // read-only, and Save as is offered.
  std::string saveFailure(std::string_view format, const base::Error& e);
  // The project's folder cannot be written to (as last seen: at opening or
  // at a save).
  bool ProjectReadOnly() const { return hasProject() && projectReadOnly_; }
  // Puts another document in place of the open one.
  void adoptDocument(std::unique_ptr<doc::Document> d);
  // Sets an existing project's folder (made absolute) and notes it recent.
  void adoptProjectDir(std::string_view dir, std::string_view title);
  bool hasProject() const { return !projectDir_.empty(); }
  const std::string& ProjectDir() const { return projectDir_; }
  const std::string& LastWrite() const { return lastWrite_; }
  // ---- selection, copy buffer and floating paste (clipboard.cpp) ----
  // The floating paste, else the selection, else the painted part of the
  // active layer, into the copy buffer.
  void copySelection();
  void cutSelection();
  void floatSelection();
  void pasteClip();
  void pasteAsLayer();
  // Lands a floating paste on its layer (one undo step).
  void dropFloat();
  void cancelFloat();
  void clearSelection();
  void deleteFloat();
  void deleteSelection();
  // The selection, copy buffer and paste keys, once per frame.
  void handleClipboardKeys();
  const std::shared_ptr<doc::Clip>& Clip() const { return clip_; }
  palette::Library& Palettes() { return *palettes_; }
  media::Library& Media() { return *media_; }
  // Puts a media item into the texture brush; the failure of loading its
  // pixels or of writing its use time (both already in the status).
  base::Status pickMedia(std::string_view id);
  // ---- media for the texture brush (media.cpp) ----
  // Writes the item's use time; a failure becomes the status.
  base::Status noteMediaUsed(std::string_view id);
  // Removes the picture from the library, then from the brush when it held
  // it; the status says which, or why it stays.
  void removeTexture(std::string_view id);
  // The same without a status; a picture that stays keeps the brush.
  base::Status dropTexture(const std::string& id);
  // The id of the library picture in the brush; "" when none.
  std::string chosenTextureID() const;
  // The thumbnail textures (null before New made them).
  const views::MediaThumbs* MediaThumbs() const { return thumbs_.get(); }
  void makeMediaThumbs();
  void syncMediaThumbs();
  // The cache's 4 ms slice of rendering.
  void stepMediaThumbs();
  // Thumbnails to render, or one rendered and not yet uploaded.
  bool thumbsOwed() const;
  uint64_t thumbsGen() const;
  void closeMediaThumbs();
  // ---- the Media pane (mediapane.cpp) ----
  // -show-media.
  void ShowMedia();
  // The library's pictures passing f with the project's references.
  std::vector<media::Item*> mediaItems(const userlib::Filter& f) const;
  views::MediaModel mediaModel(std::span<media::Item* const> items) const;
  // Carries out the first request of the pane's answer.
  void applyMedia(views::MediaState& st, const views::MediaAction& a);
  // A reference goes onto the canvas through the image editor; any other
  // picture into the texture brush.
  void actOnMedia(std::string_view id);
  void placeMediaOnCanvas(std::string_view id);
  // The image editor on the picture; what it keeps is filed as a new one.
  void openMediaEditor(std::string_view id);
  void pinToProject(std::span<const std::string> ids, bool pin);
  void forgetUses();
  void removeMedia(std::span<const std::string> ids);
  void renameMedia(std::string_view id, std::string_view name);
  // "tool.texture": without a usable texture in the brush, the library's
  // first brush texture is picked.
  void equipTexture();
  // Fills the document with the named demo drawing ("cloud" for any name
  // it does not know).
  void SeedDemo(std::string_view name);
  // The names SeedDemo knows, "cloud" first.
  static std::span<const std::string_view> DemoNames();
  // Set by "deckdrag": the next layer deck starts a drag of the active layer.
  bool DeckDrag() const { return deckDrag_; }
  void ClearDeckDrag() { deckDrag_ = false; }
  // ---- the palette pane and its actions (palettes.cpp) ----
  // The open project's pinned tags and items and the ids it uses.
  // The library's palettes that pass f, in its order.
  std::vector<palette::Item*> paletteItems(const userlib::Filter& f) const;
  // One frame of a palette pane: its palettes, drawing and actions.
  void drawPalettePane(std::string_view id, int paneID, views::PaletteState& st, rl::Rectangle r);
  // Carries out the first request of the record (st is null when the
  // request does not come from a palette pane).
  void applyPalette(views::PaletteState* st, const views::PaletteAction& a);
  // The document takes the library's active palette (the same record).
  void useActivePalette();
  void selectPaletteEverywhere(std::string_view id);
  // Writes the active palette's id to the configuration when it moved.
  void saveActivePalette();
  void newPalette();
  void duplicatePalette(std::string_view id);
  void deletePalette(std::string_view id);
  void usePalette(std::string_view id);
  void renamePalette(std::string_view id, std::string_view name);
  // Writes a palette's file (empty: the active one); while a slider is
  // held the write waits for its release.
  void savePalette(std::string_view id);
  void copyHex(std::string_view hex);
  void restorePalette(std::string_view id);
  void openPaletteImport();
  void importPalette(const std::string& path);
  void openPaletteExport(std::string_view id);
  void exportPalette(std::string_view id, const std::string& path);
  // -palette: imports a palette file as importPalette does.
  void LoadPalette(const std::string& path);
  // The writes and edits put off to this frame, before the panes draw.
  void flushPaletteWrites();
  const std::string& ExportID() const { return exportID_; }

  // ---- help cards (help.cpp) ----
  // Opens the card of kind k (-1: the application's) beside anchor, below
  // it or above it, kept inside screen; replaces any open card.
  void openHelp(Kind k, rl::Rectangle anchor, bool above, rl::Rectangle screen);
  // -show-help: the application's card centred in the window.
  void ShowHelp();
  views::HelpContent helpContent() const;
  // Re-measures the open card and puts it back at its anchor.
  void refitHelp(const views::HelpContent& c);
  void processHelp();
  bool HelpOpen() const { return helpCard_.IsOpen(); }
  const ui::Popup& HelpCard() const { return helpCard_; }
  Kind HelpKind() const { return helpKind_; }

  // ---- pictures coming in: the image editor and its jobs (imageeditor.cpp) ----
  // The file picker for a brush texture (job 4).
  void openTextureImport();
  // The file picker for a picture onto the canvas: job 6 as a new layer,
  // else job 5.
  void openImageImport(bool asLayer);
  // The image editor on a file, bound for the brush library or the canvas;
  // the caller has set the job.
  void openTextureEditor(const std::string& path);
  void openPlaceImageEditor(const std::string& path);
  // The editor's frame over area; its finished result goes where the job
  // says, then the job returns to 0 and the editor closes.
  void processImageEditor(rl::Rectangle area);
  void addTextureImage(views::ImageResult& r);
  void placeImage(views::ImageResult& r, bool asLayer);
  bool ImageEditorOpen() const { return imgEdit_.IsOpen(); }
  views::ImageEditor& ImgEdit() { return imgEdit_; }
  // -show-texture-picker, -edit-image and -place-image.
  void ShowTextureImport() { openTextureImport(); }
  void ShowImageEditor(const std::string& path);
  void ShowPlaceImage(const std::string& path);

  // ---- the folder picker, its jobs and the system dialog (picker.cpp) ----
  bool DirPickerOpen() const { return dirPicker_.IsOpen(); }
  views::DirPicker& FolderPicker() { return dirPicker_; }
  // What the picker's next answer is for (kJob...).
  int PickerJob() const { return pickerJob_; }
  bool NativePickRunning() const { return nativePick_ != nullptr; }
  // The remembered picker preferences every opener passes.
  views::PickerModel pickerModel() const;
  // The picker's frame: the system dialog's answer, the picker's own, the
  // preferences and recent folders it reports, and the job's handler.
  void processPicker(rl::Rectangle area);
  void dispatchPick(const std::string& path);
  // The System dialog button: starts the one background dialog, unless one
  // runs already.
  void startNativePick();
  // Ends a running system dialog (its program killed) and joins its task.
  void endNativePick();
  // What runs the system dialog in the background (tests put a fake here);
  // empty: fsbrowse::PickNative.
  using nativeRunner = std::function<std::string(const fsbrowse::NativeRequest&, std::stop_token)>;
  void SetNativeRunner(nativeRunner r) { nativeRunner_ = std::move(r); }

  // ---- where projects live: prompts, save as, create, open picked (lifecycle.cpp) ----
  void SaveProjectAs();
  // The picker in new-project mode under browseStart (made when missing).
  void newProjectPrompt(std::string_view title);
  std::string suggestedProjectName() const;
  // The folder holding the project's folder, else the configuration's start parent.
  std::string browseStart() const;
  void browseForProject();
  void openPickedProject(std::string_view path);
  // The status of a project that would not open: its folder, then why.
  void reportOpenFailure(std::string_view folder, const base::Error& e);
  void createPickedProject(std::string_view folder);
  base::Status createProject(std::string_view folder, std::string_view title);
  // A new document of the same size and growth, without a folder, and the
  // prompt asking where it goes.
  void newDocument();
  // -show-picker and -show-new-project.
  void ShowPicker() { browseForProject(); }
  void ShowNewProject();
  // ---- the Tools pane (tools.cpp) ----
  // Carries out the pane's answer: the first of the texture, media and
  // Flextrude requests, then the texture pick, the glyph and the generator
  // requests each on its own.
  void applyTools(const views::ToolsAction& a);
  // Raises the marked Flextrude cells into a new layer "raised" as one undo
  // step; false (no step, no message) when nothing can be raised.
  bool raiseFlextrude();
  std::vector<media::Item> brushTextures() const;
  // ---- the Glyph Stamp (glyphs.cpp) ----
  // The font folders every scan walks (null: the machine's); for tests.
  static void SetFontDirsForTesting(std::optional<std::vector<std::string>> dirs);
  // "fonts.json" in the cache folder; empty when there is none.
  static std::string fontCachePath();
  // The configuration's marks as recent glyphs: unparsable codes dropped,
  // at most the last 64.
  static std::vector<views::RecentGlyph> readGlyphRecent(const std::vector<config::GlyphMark>& marks);
  // Starts the font scan (from the face cache) once.
  void ensureFontScan();
  // One 4 ms slice of the scan, the cache written when it is done, and the
  // stamp font chosen by the order of preference.
  void stepFontScan();
  void rescanFonts();
  void saveFontCache();
  // One step of choosing the stamp's face by the order of preference (or
  // the configured one): opens at most one font file; false when there was
  // nothing to open.
  bool stepPreferredFace();
  // Font files opened so far (the face chooser's and the shelf's).
  int FontOpens() const { return fontOpens_; }
  // The user's choice of face, remembered in the configuration.
  void useFace(std::string_view id);
  void pickGlyph(int32_t r, std::string_view face);
  void noteGlyphUsed(int32_t r, std::string_view face);
  void forgetGlyph(int32_t r, std::string_view face);
  std::vector<views::RecentGlyph> reachableGlyphs() const;
  const std::vector<views::RecentGlyph>& GlyphRecent() const { return glyphRecent_; }
  const glyph::Font* StampFont() const { return stampFont_ ? &*stampFont_ : nullptr; }
  bool fontScanBusy() const { return fontScan_ && !fontScan_->Done(); }
  // The scan runs, or a face or a shelf font is still to be opened.
  bool fontWorkOwed() const {
    return fontScan_ && (!fontScan_->Done() || (!stampFont_ && !preferredChosen_) || shelfOwed_);
  }
  void openGlyphsPane();
  // -show-glyphs: the Glyph Stamp in hand and a Glyphs pane shown.
  void ShowGlyphs();
  // The model the glyph panel and the Glyphs panes read, kept between
  // frames and refreshed only where the scan, the stamp font or the recent
  // glyphs changed.
  const views::GlyphModel& glyphModel();
  // One action of the glyph panel or a Glyphs pane.
  void applyGlyphs(const views::GlyphAction& g);
  // Shelf fonts: other faces kept open for the recent glyphs and the font
  // picker's samples, within 32 MiB of font files (wanted ones never
  // closed): all at once after a choice of the user's, one a slice while
  // the font scan runs.
  void openShelfFonts();
  // Opens one shelf font still missing; false when none is.
  bool openOneShelfFont();
  void trimShelfFonts(const std::set<std::string, std::less<>>& wanted);
  int64_t freeShelfFonts(int64_t excess, const std::set<std::string, std::less<>>& wanted);
  int64_t shelfFontBytes() const;
  void dropShelfFont(std::string_view id);
  const views::FontMap& ShelfFonts() const { return shelfFonts_; }
  const std::vector<std::string>& ShelfOrder() const { return shelfOrder_; }
  // The font picker (fontpicker.cpp in app): opened at the stamp's face,
  // run among the menus, its visible rows' fonts opened 4 ms a frame.
  void openFontPicker();
  void processFontPicker();
  views::FontPickerModel fontPickerModel();
  void openPreviewFonts(std::span<const std::string_view> visible);
  // A face's file size, or 32 MiB when it cannot be read.
  static int64_t faceFileSize(const glyph::Face& f);
  bool FontPickerOpen() const { return fontPicker_.open; }
  views::FontPicker& FontPickerState() { return fontPicker_; }
  // The clock openPreviewFonts reads; for tests.
  static void SetPreviewClockForTesting(std::chrono::steady_clock::time_point (*now)());
  // ---- the Generator's settings (generate.cpp) ----
  // The generator in use: the document tool's, else the configuration's
  // (grass for an id that names none).
  const generate::Generator& generator() const;
  // What the generator panel and the canvas read: the generator in use, its
  // stored values over the defaults and its shelf; rebuilt when the
  // generator or the configuration changed.
  const views::GenerateModel& generateModel() const;
  // The shelf of a generator: the stored texts that parse, in order.
  std::vector<doc::Color> generatorShelf(std::string_view id) const;
  // Stores the shelf (an empty one removes the id) and saves.
  void setGeneratorShelf(std::string_view id, const std::vector<doc::Color>& colours);
  // Sets the choice parameter the menu was opened for to index.
  void setGenerateChoice(int index);
  bool GenMenuOpen() const { return genMenu_.popup.IsOpen(); }
  const ui::GroupMenu& GenMenu() const { return genMenu_; }
  // The hand-offs the pane's requests reached, in order (for tests).
  const std::vector<std::string>& ToolSeams() const { return toolSeams_; }
  // ---- the layer stack (layers.cpp) ----
  // The Outliner's requests, in a fixed order; several may run in a frame.
  void applyOutliner(const views::OutlinerAction& a);
  // One step in depth (+1 toward the front); the outcome in the status.
  void moveLayer(int i, int dir);
  void packLayers();
  // Squashes the selected shown layers (a floating paste lands first).
  void squashLayers();
  void deleteSelectedLayers();
  // The layer menu's rows, front-most first.
  std::vector<std::string> layerMenuRows() const;
  void openLayerMenu(rl::Rectangle anchor, rl::Rectangle bounds);
  void processLayerMenu();
  // The layer of that row (by the ID it had when the menu opened) becomes
  // active; a row whose layer is gone does nothing.
  void pickLayerRow(int row);
  bool LayerMenuOpen() const { return layerMenu_.popup().IsOpen(); }
  const ui::Menu& LayerMenu() const { return layerMenu_; }
  // Makes layer i active (no undo step; the display revision rises).
  void chooseActiveLayer(int i);
  // ---- the canvas (canvas.cpp) ----
  // The one texture of the document composite every canvas pane draws.
  views::Surface& Surface() { return surface_; }
  // Carries out what a canvas frame asked: the eyedropper's status, the
  // quick panel, then at most one request.
  void applyCanvas(const views::CanvasAction& a);
  // One frame of a canvas pane with its record.
  void drawCanvasPane(std::string_view id, views::Canvas& c, rl::Rectangle r);
  // A canvas asked for the quick panel this frame (the panel's step takes it).
  bool knifeAsked() const { return knifeAsked_; }
  void takeKnife() { knifeAsked_ = false; }

  // ---- the Swiss Army Knife (knife.cpp) ----
  // The six blades of a frame, in the panel's order.
  void blades(views::KnifeBladeSet& out);
  // The library's palettes marked for the knife, in library order.
  std::span<palette::Item* const> knifePalettes();
  // Only while no overlay owns the keyboard (the knife itself aside).
  bool knifeAllowed();
  // The palette request (without a pane), then the tools request, then a
  // non-empty status.
  void applyKnife(const views::BladeAction& a);
  // Once a frame over bounds: takes the canvas's request, draws the panel
  // and carries out what it asks.
  void processKnife(rl::Rectangle bounds);
  // -show-knife: open at a quarter of the width, a third of the height.
  void ShowKnife();
  // Opens it with its pivot at p (the command palette: the pointer).
  void ShowKnifeAt(rl::Vector2 p) { knife_.Show(p); }
  bool KnifeOpen() const { return knife_.IsOpen(); }
  const views::Knife& KnifePanel() const { return knife_; }

  // ---- recordings (recorder.cpp) ----
  std::unique_ptr<recording> rec_;
  movie::Job recWrite_;
  std::string lastRecord_;
  bool leaveWhenRecorded_ = false;
  // The outcome of the write a -record run waits for.
  struct recordRun {
    std::vector<std::string> paths, warnings;
  } recordRun_;

  // ---- the canvas popups (canvaspanels.cpp) ----
  // Opens the popups a canvas frame asks for at its rectangles, above them,
  // inside the pane area.
  void openCanvasPopups(const views::CanvasAction& a);
  // The insert popup's frame; its choice goes to applyCanvas as the only
  // request.
  void processInsertPanel(rl::Rectangle area);
  bool AxisPanelOpen() const { return axisPanel_.IsOpen(); }
  bool CanvasOptionsOpen() const { return canvasOptions_.IsOpen(); }
  bool OpacityPanelOpen() const { return opacityPanel_.IsOpen(); }
  bool InsertPanelOpen() const { return insertPanel_.IsOpen(); }
  views::AxisPanel& AxisPanelState() { return axisPanel_; }
  views::CanvasOptions& CanvasOptionsState() { return canvasOptions_; }
  views::OpacityPanel& OpacityPanelState() { return opacityPanel_; }
  views::InsertPanel& InsertPanelState() { return insertPanel_; }

  // ---- exports (export.cpp) ----
  // The line the export pane shows: the last export's outcome, shorter.
  const std::string& LastExport() const { return lastExport_; }
  // The two stems of an export requested at time t, their folders made;
  // errNoProject without a project.
  base::Result<exporter::Targets> exportTargets(std::chrono::system_clock::time_point t) const;
  // The model an export writes: the live one, or with a layer soloed a whole
  // build of every visible layer made in fresh (the live one is untouched).
  // Null when there is no model.
  const mesh::Model* modelForExport(mesh::Model& fresh) const;
  // A written file: said on both lines, then shown in the file manager.
  void afterExport(const std::string& path);
  void revealAfterExport(const std::string& path);
  // A failed export or write on both lines, after its translated prefix.
  void reportWriteFailure(std::string_view prefix, const base::Error& e);
  void showExportsFolder();
  exporter::Stance exportStance() const;
  exporter::ModelOptions modelOpts() const;
  // The export actions: the glTF model with its sidecar; another model
  // format through its writer (reached through the targets); the artwork.
  void exportGLB();
  void exportModelAs(std::string_view prefix,
                     const std::function<base::Result<std::string>(const exporter::Targets&)>& write);
  void exportPNG();
  // The headless -export: the glTF model, its sidecar and the artwork under
  // both stems; what a script reads goes into out, one line per warning into
  // warnings. Nothing is translated.
  base::Status ExportOnce(std::string& out, std::string& warnings);

  // ---- the Export pane (exportpane.cpp) ----
  // What the pane shows this frame (also updates the held shot camera).
  views::ExportModel exportModel();
  // Whether a desktop tool can show a file, found again only when PATH
  // changed.
  bool canReveal();
  // Stores the toggled switches, then carries out the first request.
  void applyExport(const views::ExportAction& act);
  // The picture size and shot shape menus, at the button that asked.
  void openImageSizeMenu(rl::Rectangle at);
  void openShotShapeMenu(rl::Rectangle at);
  // Items 0 … 3 only; each saves the configuration, without a status.
  void setImageSize(int i);
  void setShotShape(int i);
  void processExportMenus();
  bool exportMenuOpen(std::string_view id) const;

  // ---- the Recorder pane (recorderpane.cpp) ----
  // What the pane shows, rebuilt for every draw without waiting on
  // anything.
  views::RecorderModel recorderModel();
  // Stores the pane's values when one really changed (a held slider's once
  // it is let go), the clicked background, then the first request.
  void applyRecorder(const views::RecorderAction& a);
  // The seven option menus at the clicked button, and their setters: a pick
  // outside the list, or the stored value, writes nothing.
  void openRecordSourceMenu(rl::Rectangle at);
  void openRecordSizeMenu(rl::Rectangle at);
  void openRecordShapeMenu(rl::Rectangle at);
  void openRecordMotionMenu(rl::Rectangle at);
  void openRecordQualityMenu(rl::Rectangle at);
  void openRecordWindowSizeMenu(rl::Rectangle at);
  void openRecordWindowQualityMenu(rl::Rectangle at);
  void setRecordSource(int i);
  void setRecordSize(int i);
  void setRecordShape(int i);
  void setRecordMotion(int i);
  void setRecordQuality(int i);
  void setRecordWindowSize(int i);
  void setRecordWindowQuality(int i);
  void processRecorderMenus();
  bool recorderMenuOpen(std::string_view id) const;
  ui::Menu* recorderMenu(std::string_view id);
  // The colour picker on the stored background, hanging from the button.
  void openRecordBackgroundWheel(rl::Rectangle at);
  // The picker's colour as the background: a colour the stored key already
  // stands for stores nothing; while the wheel is open the file waits for
  // it to close.
  void setRecordBackground(rl::Color c);
  void colorIntoRecord(views::ColorTarget t, rl::Color c);
  void colorKeptInRecord(views::ColorTarget t, rl::Color c);
  void colorCancelledInRecord(views::ColorTarget t, rl::Color c);
  // The stored background, "view" when none is.
  std::string_view recordBackgroundKey() const;
  // Writes the recorder's values held for a gesture, once it is over (now:
  // at once).
  void flushRecorderWrite(bool now = false);
  void storeRecorderChange(bool held);
  // The encoder note and whether ffmpeg is there, remembered once known.
  std::string_view keptEncoderNote();
  bool haveFFmpeg();
  // vectorPaperOpaque, asked again only when the paper's alpha moved.
  bool recordPaperOpaque();

  // ---- queued pictures and the shot camera (exportimage.cpp) ----
  // One picture waits at most; a later request replaces it.
  struct pendingImage {
    int kind = 0;  // 0 the line art, 1 the 3D view
    std::string renderer;
    rl::Camera3D cam{};
    int viewW = 0, viewH = 0;
  };
  struct shotView {
    views::OrbitAngles angles;
    int w = 0, h = 0;
    bool live = false;
  };
  struct shotCamera {
    rl::Camera3D cam{};
    int w = 0, h = 0;
    bool live = false;
  };
  // A picture of that view through its own camera and size (null: none).
  void queueViewPNG(const views::Orbit* o);
  void queueVectorPNG(std::string_view renderer);
  // The frame's step: runs the queued picture, the queue cleared first.
  void runPendingImage();
  void writeViewPNG(const exporter::Targets& t, const pendingImage& p);
  void writeVectorPNG(const exporter::Targets& t, std::string_view renderer);
  bool PictureQueued() const { return pendingImage_.has_value(); }
  // The orbit of the first pane of that kind (then of the other 3D kind)
  // in the active workspace whose record exists; null when none.
  views::Orbit* orbitPreferring(Kind k);
  views::Orbit* orbitInWorkspace() { return orbitPreferring(kKindView3D); }
  // The shot angles, from the first such pane (held) or the last held, or
  // framed on the model at start.
  shotView lookingThroughAnglesFrom(Kind k);
  shotCamera lookingThrough();

  // ---- recordings (recorder.cpp, recordwindow.cpp) ----
  // The one recording under way, or null; never set while recWrite is.
  recording* recordingNow() const { return rec_.get(); }
  // A finished recording's files are being written in the background.
  bool writingRecording() const { return !recWrite_.Absent(); }
  const movie::Job& RecordWrite() const { return recWrite_; }
  // The one-line outcome of the last recording, shown by the Recorder pane.
  const std::string& LastRecord() const { return lastRecord_; }
  // Why a recording cannot start now; empty when it can. A view of the
  // catalog: asked every frame, it allocates nothing.
  std::string_view whyNoRecording();
  bool recordGIFWanted() const;
  bool recordMP4Wanted() const;
  bool recordVideoIsTheOnlyOutput(views::RecordSource src) const;
  movie::Want recordWant() const;
  views::RecordPlan recordPlan() const;
  int recordLoops() const;
  int recordGrid();
  std::pair<int, int> recordShotSizeIn(views::RecordSource src, int viewW, int viewH) const;
  std::pair<int, int> recordShotSize();
  views::OrbitAngles fittedAngles(views::RecordSource src, views::OrbitAngles a, int w, int h) const;
  // Record: checks, freezes the settings, and starts taking frames.
  void startRecording();
  // The frame's steps, before drawing: the next frame of the recording, and
  // a look at its write (never blocking).
  void stepRecording();
  void stepRecordWrite();
  bool wantsFrameNow(const recording& r) const;
  base::Result<const rl::Image*> recordFrame(recording& r, int i);
  rl::Camera3D cameraAt(const recording& r, int i) const;
  void finishRecording();
  std::unique_ptr<recording> releaseRecording();
  void beginRecordWrite(movie::Job job);
  // Stop (Give up while writing): a recording the user stops is written
  // from what was taken; a fixed-length one is cancelled.
  void stopRecording();
  void cancelRecordWrite();
  void cancelRecording();
  void cancelRecordingBecause(std::string_view message);
  void failRecording(const base::Error& e);
  void reportRecordFailure(const base::Error& e);
  // A document swap: a capture of the old document is cancelled; a window
  // recording and a write under way go on.
  void endRecordingForDocumentSwap();
  // Window recording: the plan for the window as it is now, and the
  // capture after the frame is drawn, before it is shown.
  views::WindowPlan windowPlan() const;
  void startWindowRecording(const exporter::Targets& t);
  void captureWindowFrame();
  bool openWindowStream(recording& r, int w, int h);
  void pauseRecording();
  void finishWindowRecording();
  // The status bar's Record, Pause and Stop keys in the layout's cells.
  void drawRecordKeys(const flex::Layout& l);
  // -show-recorder and -record.
  void ShowRecorder();
  base::Status RecordOnce();
  // After the run of -record: what it wrote (standard output) and warned or
  // failed with (standard error); the exit status, or -1 for another run.
  int RecordRunReport(std::string& out, std::string& err) const;
  bool LeaveWhenRecorded() const { return leaveWhenRecorded_; }

  // ---- the line art's scene (vectorscene.cpp) ----
  // The owner's live values ("common" or a style id), read from the
  // configuration once per run.
  vector::Values& vectorValues(std::string_view owner);
  // The current model's surface, rebuilt when the model moves on; none
  // without a model.
  std::shared_ptr<const vector::Surface> vectorSurface();
  // The camera the line art is seen through, and whether it follows a 3D
  // view of this workspace.
  std::pair<vector::Camera, bool> vectorCamera();
  vector::Scene vectorSceneFrom(std::string_view id, vector::Camera cam);
  vector::Scene vectorScene(std::string_view id);
  void exportSVG(std::string_view id);
  // Why line art with no shapes is not written, in the user's language.
  static base::Error errNothingToDraw();
  const std::string& LastVectorExport() const { return lastVectorExport_; }
  // Whether the common paper colour is fully opaque (alpha 255).
  bool vectorPaperOpaque();

  // ---- the Vector pane (vectorpane.cpp) ----
  // Shows the Vector pane (focused when one is open).
  void ShowVector();
  void drawVectorPane(std::string_view id, int paneID, views::Vector& st, rl::Rectangle r);
  // Each Vector pane on screen renders its preview when due and keeps its
  // page in a texture, before the panes are drawn into the UI layer.
  void prepareVectorPages();
  // The pane's input for style id, built every frame it is drawn; paneKey
  // (its widget id) tells whether one of its controls holds the pointer.
  // sync: bring the model up to date first, within the frame's budget.
  views::VectorModel vectorModel(std::string_view id, std::string_view paneKey = {}, bool sync = true);
  void applyVector(int paneID, views::Vector& st, const views::VectorAction& a);
  void openVectorMenu(std::vector<ui::MenuGroup> groups, rl::Rectangle anchor);
  // Item i of the open vector menu (the style menu or a choice menu).
  void setVectorFromMenu(int i);
  // Stores v under the owner's key; held: the write waits for the gesture.
  void setVectorValue(std::string_view owner, std::string_view key, float v, bool held = false);
  // The picker's colour for the vector colour it edits; the colour the row
  // already reads stores nothing.
  void setVectorColor(rl::Color c);
  // Raises the settings revision and writes the owner's table when what is
  // stored really changed.
  void saveVectorValues(std::string_view owner);
  void resetVectorValues();
  // Writes a held vector table once its gesture is over (now: at once).
  void flushVectorWrites(bool now = false);
  bool vectorMenuOpen() const;
  uint64_t VecRev() const { return vecRev_; }
  void colorIntoVector(views::ColorTarget t, rl::Color c);
  void colorKeptInVector(views::ColorTarget t, rl::Color c);
  void colorCancelledInVector(views::ColorTarget t, rl::Color c);
  // The camera the vector panes follow, as the redraw memo compares it.
  lens lensNow();
  // The world as pane n is judged by: a drawn Vector pane sees the
  // document and the model only through its preview, so edits that do not
  // make it render leave it as it was (valid until the next call).
  const worldStamp& paneStamp(const ui::Node& n, const worldStamp& w);

  // ---- the setup panel (setup.cpp) ----
  // At the corner (the "setup.open" key, -show-setup).
  void ShowSetup();
  // At the footer's setup key, the tiles arriving afresh.
  void openSetupAt(rl::Vector2 at) { setupPanel_.Open(at); }
  bool SetupOpen() const { return setupPanel_.IsOpen(); }
  const views::SetupPanel& SetupPanel() const { return setupPanel_; }
  views::SetupModel setupModel() const;
  void processSetupPanel(rl::Rectangle area);
  // The recent layouts that still exist (else the one the workspaces came
  // from), and applying one of the built-ins or the user's by id.
  std::vector<layout::Layout> recentLayouts() const;
  void applyLayoutByID(std::string_view id, bool builtin);
  std::optional<layout::Layout> pickLayout(std::string_view id, bool builtin) const;
  std::optional<layout::Layout> findLayout(std::string_view id) const;
  // The layout the workspaces came from, "focus" when none is known.
  std::string sessionLayoutID() const;
  layout::Library& Layouts() { return layouts_; }

  // ---- the Settings pane (settings.cpp) ----
  views::SettingsModel settingsModel() const;
  // The configuration file's path: its own, else the default one; empty
  // when neither is known.
  std::string_view settingsPath() const;
  void drawSettingsPane(std::string_view id, views::Settings& st, rl::Rectangle r);
  // The language menu, the ground menu, then Restore defaults before the
  // edits.
  void applySettings(const views::SettingsAction& a);
  // Writes a pan speed held back during its drag once it is let go (now:
  // at once).
  void flushSettingsWrite(bool now = false);
  // Writes the configuration, saying so ("settings saved") as it does.
  void saveSettings();

  // ---- the Keys pane (keyspane.cpp) ----
  // -show-keys: the Keys pane focused or opened, status "keys".
  void ShowKeys();
  // Rebuilt only when the key map or the language changed.
  const views::KeysModel& keysModel();
  void drawKeysPane(std::string_view id, views::KeysState& st, rl::Rectangle r);
  // Writes the change into the configuration, saves it, and has the new
  // map installed at the start of the next frame.
  void applyKeys(const views::KeysAction& a);
  void rebuildKeymap();
  void installPendingKeymap();
  // Before the shortcuts: every Keys pane's frame start, and a capture
  // takes every key of the frame.
  void keysBeginFrame();
  bool anyKeysCapturing();

  // ---- the Layout pane (layoutspane.cpp) ----
  // -show-layouts: the Layout pane focused or opened, status "layouts".
  void openLayoutPane();
  void ShowLayouts() { openLayoutPane(); }
  // Rebuilt only when what it reads changed.
  const views::LayoutModel& layoutModel();
  // A fingerprint of the workspaces' names and trees, made without
  // allocating.
  uint64_t workspacesPrint() const;
  void drawLayoutPane(std::string_view id, views::LayoutState& st, rl::Rectangle r);
  // Only the first request: apply, copy, update, rename, delete, save as
  // new, revert.
  void applyLayoutAction(const views::LayoutAction& a);
  void duplicateLayout(std::string_view id, bool builtin);
  void updateLayout(std::string_view id);
  void renameLayout(std::string_view id, std::string_view name);
  void deleteLayout(std::string_view id);
  void saveLayoutAs();
  void revertLayout();
  // The user layout id becomes the selection of every Layout pane.
  void selectLayout(std::string_view id);
  const std::string& LayoutFrom() const { return layoutFrom_; }

 private:
  App() = default;
  // Built-ins first, then the user's themes; null for none.
  const uitheme::Theme* resolveTheme(std::string_view id) const;
  // A theme of the user's library; never one under a built-in's id.
  const uitheme::Theme* userTheme(std::string_view id) const;
  bool hasThemeLibrary() const;
  void wearTheme(const uitheme::Theme& t);
  views::ThemeState* themeStateOf(paneRef p);
  bool saveTheme(std::string_view id);
  void saveHeldTheme();
  bool settling() const;
  paneNow paneNowOf(const ui::Node& n) const;
  void drawPaneThroughLayer(ui::Node& n, const worldStamp& stamp, const lens& l, rl::Rectangle area, bool layerOn,
                            bool forced);
  void drawPane(ui::Node& n, rl::Rectangle area);
  void notePaneDrawn(const ui::Node& n, const worldStamp& stamp, const lens& l);
  void keepPaneCursor(const ui::Node& n);
  void shutdown();

  ui::Context ctx_;
  config::Config cfg_;
  keys::Map keymap_;
  std::string status_;
  bool scripted_ = false;
  bool langGuessed_ = false;
  uitheme::Library themes_{uitheme::NewIn("")};
  std::vector<uitheme::Theme> builtinThemes_;
  std::string themeID_;
  paneRef themeEditState_;             // the Appearance pane whose action came last
  std::string themeColorKey_;          // what the open picker edits
  ui::Menu roleMenuTheme_;             // "themerolemenu"
  std::vector<std::string> themeRoleChoices_;
  std::optional<std::string> heldThemeWrite_;  // a theme whose write waits for its gesture's end
  uint64_t themeLibGen_ = 0;           // user themes added, edited or removed
  views::ThemeModel themeModel_;       // the pane's model, refilled in place
  // The library's error as the pane shows it, made again when the error or
  // the language (a catalog text's address) changes.
  std::string themeErrFrom_, themeErrShown_;
  const void* themeErrLang_ = nullptr;
  layout::Library layouts_{layout::NewIn("")};
  std::string layoutFrom_;
  std::unique_ptr<doc::Document> doc_;
  std::unique_ptr<gpu::Mesh> gpuMesh_;  // the current model on the GPU
  std::unique_ptr<ui::Workspaces> spaces_;
  uint64_t cfgGen_ = 0;
  bool showRedraw_ = false;
  std::string shotPath_;
  int shotFrames_ = 1;
  int64_t frameNo_ = 0;
  bool quit_ = false;
  FrameStats stats_;
  worldStamp lastWorld_{};
  worldStamp stamp_{};
  std::vector<ui::Node*> leaves_;
  std::vector<ui::Tree> retired_;  // trees replaced during this frame
  uint64_t modelGen_ = 0;
  // Full model builds, and colour-only refreshes with the cells of the last
  // one and of every one since the last build (what the rig views regroup
  // by and patch their atlases with).
  uint64_t modelBuilds_ = 0, atlasGen_ = 0;
  doc::Rect atlasLast_{}, atlasSince_{};
  int bonesDelete_ = 0;  // the bones pane whose Delete key went down this frame (pane id)
  views::ReachPanel reach_;
  mesh::Model model_;
  bool haveModel_ = false;
  bool modelEmpty_ = true;   // the last model built had no faces
  bool frameFresh_ = false;  // a model just stopped being empty: frame it when its edit closes
  uint64_t modelRev_ = 0, modelShapeRev_ = 0;
  double lastRebuild_ = 0;  // seconds
  std::map<int, paneMemo> paneMemos_;
  uiLayer layer_;
  bool layerOff_ = false;
  bool livePaneOnScreen_ = false;
  bool view3DOnScreen_ = false;  // a model view was drawn in the last frame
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

  // ---- the project folder, the copy buffer and the demo artwork ----
  void buildLibraries();
  void seedCloud();
  void seedLayers();
  void seedMirror();
  void seedClip();
  void seedLasso();
  void seedPalettes();
  void seedDeck();
  void seedTexture();
  void seedRig();
  std::string projectDir_;
  bool projectReadOnly_ = false;
  std::string lastWrite_;
  std::shared_ptr<doc::Clip> clip_;  // outlives every document of the run
  std::unique_ptr<palette::Library> palettes_;
  std::unique_ptr<media::Library> media_;
  bool deckDrag_ = false;
  // ---- the palette pane (palettes.cpp) ----
  // A pane's filtered palette list, kept while the library, the project's
  // references and the filter are as they were.
  struct paletteView {
    uint64_t stamp = 0;
    bool valid = false;
    userlib::Filter filter;
    std::vector<palette::Item*> items;
  };
  uint64_t paletteStamp() const;
  // h mixed with the open project's references into the libraries.
  uint64_t refsStamp(uint64_t h) const;
  void savePaletteNow(const std::string& id);
  std::span<palette::Item* const> paletteItemsFor(int paneID, const userlib::Filter& f);
  std::span<const userlib::TagCount> paletteTags();
  std::map<int, paletteView> paletteViews_;
  // The Media pane's list and model, per pane.
  struct mediaView {
    uint64_t stamp = 0;
    bool valid = false;
    userlib::Filter filter;
    std::vector<media::Item*> items;
    views::MediaModel model;
  };
  uint64_t mediaStamp() const;
  mediaView& mediaViewFor(int paneID, const userlib::Filter& f);
  void drawMediaPane(std::string_view id, int paneID, views::MediaState& st, rl::Rectangle r);
  std::map<int, mediaView> mediaViews_;
  uint64_t tagsStamp_ = 0;
  bool tagsValid_ = false;
  std::vector<userlib::TagCount> paletteTags_;
  std::string exportID_;
  // An edit or rename outranked in its frame, carried out in the next.
  struct paletteCarry {
    bool rename = false, edited = false;
    std::string renameID, newName, editedID;
  } paletteCarry_;
  // A palette whose write waits for the slider to be let go.
  std::optional<std::string> heldPaletteWrite_;
  // ---- the Shaders pane's fields (shaders.cpp) ----
  ui::GroupMenu shaderMenu_;
  int shaderPane_ = 0;  // the pane id whose chooser opened the menu
  std::string shaderColorShader_, shaderColorKey_;  // what the picker edits; empty key: nothing
  std::optional<gpu::Values> shaderColorBefore_;    // the shader's table when the picker opened
  std::optional<std::string> heldShaderWrite_;      // a shader whose write waits for its gesture's end
  // ---- the 3D view's fields (view3d.cpp, rim.cpp) ----
  ui::Menu presetMenu_, gridMenu_, modelMenu_;
  // The library filter menus and what they write into.
  ui::Menu scopeMenu_, sortMenu_, roleMenu_;
  paneRef scopeMenuFor_, sortMenuFor_, roleMenuFilter_;
  std::string mediaMenuFor_;
  // The tag field: open while mediaTagFor_ is not empty.
  std::string mediaTagFor_;
  int tagJob_ = 0;
  std::vector<std::string> tagIDs_;
  std::string tagOld_;
  tagLibrary tagLib_ = tagLibrary::None;
  views::PaletteInstaller paletteInstall_;
  // The catalogue the installer shows, refilled in place every frame.
  std::vector<palette::CatalogueEntry> installCat_;
  int presetTarget_ = 0;  // pane id the preset menu is for; 0 none
  bool liveMoving_ = false;  // a camera or rim gesture this frame
  int rimPane_ = 0;          // pane id of the last hit; 0 none
  mesh::Hit rimHit_;
  bool rimHasHit_ = false;
  bool rimStroke_ = false;
  int rimStrokeLayer_ = 0;
  int rimStrokePane_ = 0;         // pane id the open stroke came from
  bool rimStrokePaneDrawn_ = false;  // that pane was drawn this frame

  // ---- pane operations (paneops.cpp) ----
  // Records follow what a pane shows when a split or a drop moves it to a
  // leaf of another id, and go with panes that are gone.
  void tagPaneRecords();
  void followPaneRecords();
  struct moveReq {
    int src = 0, dst = 0;  // pane ids; dst 0 for none
    ui::DropZone zone = ui::ZoneNone;
    int to = 0;
  };
  int pendingClose_ = 0;  // pane id
  std::optional<splitReq> pendingSplit_;
  std::optional<moveReq> pendingMove_;
  int pendingSpaceClose_ = -1;
  ui::GroupMenu kindMenu_;
  int kindTarget_ = 0;  // pane id
  bool kindForEmpty_ = false;

  // ---- the unsaved-changes guard (unsaved.cpp) ----
  views::UnsavedDialog unsaved_;
  swapJob pendingSwap_;
  swapTargets swapTargets_;

  // ---- recents and the launcher (launcher.cpp) ----
  std::vector<views::RecentEntry> recents_;
  views::Launcher launcher_;

  // ---- the language menu (langmenu.cpp) ----
  ui::Menu langMenu_;
  std::vector<std::string> langMenuRows_;

  // ---- the workspace strip (session.cpp) ----
  ui::Menu spaceMenu_;
  std::vector<std::string> spaceMenuRows_;
  int spaceTarget_ = 0;
  int spaceRenaming_ = -1;

  // ---- help cards (help.cpp) ----
  void openHelpCard();
  ui::Popup helpCard_;
  Kind helpKind_ = -1;
  std::function<rl::Vector2(float, float)> helpPlace_;
  rl::Rectangle helpScreen_{};

  // ---- the Tools pane ----
  void openMediaPane();
  std::unique_ptr<views::MediaThumbs> thumbs_;
  bool thumbsRendered_ = false;
  void writeGlyphRecent();
  std::optional<glyph::Font> openRemembered(const glyph::Face& f);
  // The stamp font becomes font; the tool's glyph is its first one when
  // firstGlyph, else none.
  void adoptFace(glyph::Font font, bool firstGlyph);
  std::optional<glyph::Scanner> fontScan_;
  bool fontCacheOK_ = false;
  bool preferredChosen_ = false;
  std::optional<glyph::Font> stampFont_;
  std::vector<views::RecentGlyph> glyphRecent_;
  std::set<std::string, std::less<>> badFaces_;  // faces that failed to open, until a rescan
  // The tests of the order of preference each opened face passed (bit k:
  // test k), until a rescan.
  std::map<std::string, unsigned, std::less<>> faceTests_;
  bool shelfOwed_ = false;  // shelf fonts may be waiting to be opened
  int fontOpens_ = 0;
  views::FontMap shelfFonts_;
  std::vector<std::string> shelfOrder_;  // oldest first
  views::FontPicker fontPicker_;
  views::GlyphModel glyphModel_;
  uint64_t fontScanGen_ = 0, modelScanGen_ = ~uint64_t(0);
  uint64_t glyphRecentRev_ = 0, modelRecentRev_ = ~uint64_t(0);
  uint64_t facesRev_ = 0;
  void resetGlyphBrowsing();
  void applyGenerate(const views::GenerateAction& g);
  // Stores values as the generator's kept entry (generate::Stored) and saves
  // when they changed; while a slider is dragged the write waits for the
  // drag's end (flushGeneratorWrite).
  void storeGeneratorValues(const generate::Generator& g, const generate::ValueMap& values);
  bool genWriteHeld_ = false;
  void processGenMenu();
  std::vector<std::string> toolSeams_;
  ui::GroupMenu genMenu_;
  std::string genMenuKey_;
  mutable views::GenerateModel genModel_;
  mutable const generate::Generator* genModelGen_ = nullptr;
  mutable uint64_t genModelCfg_ = ~uint64_t(0);
  // Colour picker target 6: a kept colour goes at the end of the shelf.
  void colorKeptInShelf(views::ColorTarget t, rl::Color c);

  // ---- the setup panel (setup.cpp) ----
  views::SetupPanel setupPanel_;

  // ---- the Settings pane (settings.cpp) ----
  bool heldSettingsWrite_ = false;  // a pan-speed drag waits for its release
  mutable std::optional<std::string> defaultCfgPath_;

  // ---- the Keys pane (keyspane.cpp) ----
  std::unique_ptr<keys::Map> pendingKeymap_;  // installed at the next frame's start
  uint64_t keymapGen_ = 0;
  std::unique_ptr<views::KeysModel> keysModel_;
  uint64_t keysModelGen_ = 0;
  std::string keysModelLang_;

  // ---- the Layout pane (layoutspane.cpp) ----
  struct layoutModelKey {
    uint64_t print = 0, lib = 0;
    float w = 0, h = 0;
    std::string lang, from;
  };
  std::unique_ptr<views::LayoutModel> layoutModel_;
  layoutModelKey layoutKey_;
  uint64_t layoutSerial_ = 0;
  uint64_t layoutsGen_ = 0;  // raised by every change of the layout library

  // ---- the folder picker and its jobs (picker.cpp, lifecycle.cpp) ----
  struct nativeSlot {
    std::mutex mu;
    std::optional<std::string> answer;
  };
  views::DirPicker dirPicker_;
  int pickerJob_ = 0;
  views::ImageEditor imgEdit_;
  std::shared_ptr<nativeSlot> nativePick_;  // the one-slot queue; null while no dialog runs
  nativeRunner nativeRunner_;
  std::jthread nativeTask_;  // last: joined (its dialog stopped) before the rest goes

  // ---- exports (export.cpp) ----
  std::string lastExport_;
  ui::Menu imageSizeMenu_, shotShapeMenu_;
  // The Recorder pane's menus, the key the background wheel opened on, a
  // write held for a gesture, and what is remembered of the encoder.
  ui::Menu recordSourceMenu_, recordSizeMenu_, recordShapeMenu_, recordQualityMenu_, recordMotionMenu_,
      recordWindowSizeMenu_, recordWindowQualityMenu_;
  std::string recordWheelKey_;
  bool heldRecorderWrite_ = false;
  int encoderNoteKind_ = -1;
  int haveFFmpeg_ = -1;
  bool paperKnown_ = false, paperOpaque_ = false;
  std::optional<float> paperAlpha_;
  std::string revealPath_;
  bool revealKnown_ = false, revealCan_ = false;
  std::optional<pendingImage> pendingImage_;
  views::OrbitAngles shotAngles_;
  bool haveShotCam_ = false;
  int shotW_ = 0, shotH_ = 0;
  std::map<std::string, vector::Values, std::less<>> vecValues_;
  std::shared_ptr<const vector::Surface> vecSurface_;
  uint64_t vecSurfaceGen_ = 0;
  std::string lastVectorExport_;
  uint64_t vecRev_ = 0;
  ui::GroupMenu vectorMenu_;
  int vectorPane_ = 0;  // the pane id whose button opened the vector menu
  std::string vecMenuKey_, vecMenuOwner_;  // the choice row whose menu is open; empty key: the style menu
  std::string vecColorOwner_, vecColorKey_;  // the colour row the picker edits; empty key: none
  std::optional<vector::Values> vecColorBefore_;  // that owner's table when the picker opened
  std::optional<std::string> heldVectorWrite_;   // an owner whose write waits for its gesture's end
  uint64_t vecOrthoRev_ = ~uint64_t(0);  // the revision vecOrtho_ was read at
  bool vecOrtho_ = false;
  worldStamp vecStamp_;  // paneStamp's answer for a Vector pane
  std::string vecPaneKey_;

  // ---- the canvas popups (canvaspanels.cpp) ----
  views::AxisPanel axisPanel_;
  views::CanvasOptions canvasOptions_;
  views::OpacityPanel opacityPanel_;
  views::InsertPanel insertPanel_;
  rl::Rectangle paneArea_{};  // this frame's pane area

  // ---- the layer menu (layers.cpp): each row's layer by ID ----
  ui::Menu layerMenu_;
  std::vector<int> layerMenuIDs_;

  // ---- the canvas (canvas.cpp) ----
  views::Surface surface_;
  bool knifeAsked_ = false;

  // ---- the Swiss Army Knife (knife.cpp) ----
  views::Knife knife_;
  views::KnifeBlades knifeBlades_;
  std::vector<palette::Item*> knifeLib_;
};

// The parameter list of an owner of vector values: the common table for
// "common", else the style's own.
std::vector<vector::Param> vectorTable(std::string_view owner);
// The first row of the owner's table with that key, and whether there is one.
std::pair<vector::Param, bool> vectorParam(std::string_view owner, std::string_view key);

// The shot camera at start: a fresh orbit's angles (yaw 35, pitch 25),
// framed on the bounds when there are any (then true).
std::pair<views::OrbitAngles, bool> defaultShotAngles(rl::Vector3 min, rl::Vector3 max, bool have);

// The stored form of a tree's description (the same record).
ui::Spec specToLayout(const ui::Spec& s);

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
