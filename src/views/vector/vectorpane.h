#pragma once
// The Vector pane: the model as flat art in one of the line-art styles,
// seen through the workspace's 3D view, with the style chooser, the common
// and the style's parameters as tables of controls, and a card that writes
// the drawing out. The preview is rendered only when what it is drawn from
// changes; while the document is being edited or one of the pane's
// controls is held, a change of the model or of the values renders at most
// once every 8 x the last render's cost. In the window the preview renders
// on a thread of its own (vector::Job): the pane shows its last picture,
// marked as being brought up to date, until the new one is taken in a later
// frame; a change of the model, the values or the style cancels a render in
// flight, and a render that fails says so under the picture it keeps. The
// pane changes nothing itself:
// Draw answers a VectorAction and the shell carries it out. An idle frame
// allocates nothing (the style's rows, name and note are kept per style and
// language; ids in stack buffers, tooltips kept).
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rl/core/types.h"
#include "rl/rl.h"
#include "ui/groupmenu.h"
#include "ui/scratch.h"
#include "vector/job.h"
#include "vector/renderer.h"
#include "views/common/pane.h"
#include "views/common/panescroll.h"

namespace ui {
class Context;
}

namespace views {

// What a preview was rendered from; equal when every field is (the camera's
// floats compared exactly).
struct vectorKey {
  uint64_t modelGen = 0, setRev = 0;
  vector::Camera cam;
  std::string renderer;
  friend bool operator==(const vectorKey&, const vectorKey&) = default;
};

// What the shell hands in every frame.
struct VectorModel {
  // The model's surface; when absent, SurfaceOf (if set) builds it, called
  // only when the preview renders (a frame-scratch callable: set it in the
  // frame that draws).
  std::shared_ptr<const vector::Surface> Surface;
  ui::FrameFn<std::shared_ptr<const vector::Surface>()> SurfaceOf;
  const mesh::Model* Model = nullptr;
  // Render in the background: the draw that finds a render due starts it
  // and returns; a later one takes the picture. Off (a scripted capture, a
  // test), the draw waits for the render it starts (at most kRenderWait).
  bool Background = false;
  // In the background: a copy of the model the render may keep, nobody
  // changing it (called when the render starts, and only when Surface is
  // absent), and where the surface the render built goes, with the model
  // generation it was built for (frame-scratch callables).
  ui::FrameFn<std::shared_ptr<const mesh::Model>()> ModelOf;
  ui::FrameFn<void(std::shared_ptr<const vector::Surface>, uint64_t)> KeepSurface;
  int CanvasW = 0, CanvasH = 0;
  uint64_t ModelGen = 0;
  uint64_t SetRev = 0;  // rises whenever a vector value is set, saved or reset
  vector::Camera Camera;
  bool Following = false;  // the camera is a 3D view's of this workspace
  // The live tables (never null in the shell; a default table when null).
  const vector::Values* Common = nullptr;
  const vector::Values* Values = nullptr;
  std::string_view NoExport;    // why nothing can be exported now, "" when it can
  std::string_view LastExport;  // the line about the last SVG export
  // The document has an edit open or a control of this pane holds the
  // pointer: model and value changes are paced.
  bool Paced = false;
  double Now = 0;  // seconds, the clock the pacing measures on
  // No input came in this frame and none is held: a page being drawn in
  // slices may take a longer one (kQuietPageSlice).
  bool Quiet = false;
};

// What one draw asks for; everything false or empty when nothing happened.
// Only the last control touched in a frame is reported. Owner and Key view
// the pane's kept rows (valid until the next draw).
struct VectorAction {
  bool PickRenderer = false, PickChoice = false;
  rl::Rectangle PickAt{};
  bool SetFloat = false, SetToggle = false, OpenWheel = false;
  rl::Rectangle WheelAt{};
  bool Reset = false, ExportSVG = false, ExportPNG = false;
  std::string_view Owner, Key;
  float Value = 0;
  bool On = false;
};

// The preview's and the controls' rectangles of a pane rectangle.
struct vectorParts {
  rl::Rectangle preview, controls;
};
vectorParts vectorSplit(rl::Rectangle r);

// Why a common row cannot act now ("" when it is live).
std::string_view vectorWhyInert(std::string_view key, const vector::Values& common);

// Where and at what scale the page was drawn into the pane's texture, and
// from which render; equal when every field is.
struct vectorPageKey {
  int64_t renders = -1;
  rl::Rectangle page{};
  float scale = 0;
  friend bool operator==(const vectorPageKey& a, const vectorPageKey& b) {
    return a.renders == b.renders && a.page.x == b.page.x && a.page.y == b.page.y &&
           a.page.width == b.page.width && a.page.height == b.page.height && a.scale == b.scale;
  }
};

// How long a draw that is not in the background waits for its render.
inline constexpr std::chrono::minutes kRenderWait{10};
// How long one call of PreparePage may draw a page in the background: in a
// frame with input, and in a quiet one (a frame that took no input answers
// the next one a little later, and the page is drawn in fewer frames).
inline constexpr std::chrono::milliseconds kPageSlice{16};
inline constexpr std::chrono::milliseconds kQuietPageSlice{40};

// How many shapes the next slice of a page draws to fill `budget`, the card
// included: at the rate the last slice reached (shapes a millisecond, 0 when
// none is known yet), no more than twice what it drew, and at least a few
// hundred.
size_t pageSliceShapes(double shapesPerMs, std::chrono::milliseconds budget, size_t last);

class Vector : public PaneState, public CameraFollower, public PaneResources {
 public:
  ~Vector() override { Unload(); }
  VectorAction Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, const VectorModel& m);
  // The page is kept in a texture: a draw whose render, page rectangle and
  // scale are the texture's copies it instead of drawing every shape. The
  // texture is drawn here, outside any render pass (the shell calls it
  // before the panes are drawn into the UI layer): the preview renders when
  // due, and the page goes into the texture at the place and scale the last
  // draw showed it. Off the background (a scripted capture) the page is
  // drawn whole, and a draw that finds the texture out of date draws the
  // page itself, once. In the background a big page is drawn into a second
  // texture a slice of kPageSlice (kQuietPageSlice in a quiet frame) a
  // call, the card's work waited for once a slice, while the pane shows the last page
  // it finished; the two change places once the new one is whole.
  void PreparePage(const VectorModel& m);
  void Unload() override;
  // Whether the last draw copied the kept page (for tests).
  bool PageFromTexture() const { return pageCopied; }
  void Select(std::string_view id);
  std::string_view Selected() const { return selected; }
  double FollowCost() const override { return cost; }
  // How many times the preview has rendered.
  int64_t Renders() const { return renders; }
  // A render is in flight or its page is still being drawn (the picture
  // shown is being brought up to date).
  bool Rendering() const { return job.Busy() || pageBehind; }
  // Its page is being drawn a slice a frame: the next frame has work to do.
  bool PageBehind() const { return pageBehind; }
  // Takes a finished render, cancels one the model, the values or the
  // style have moved past, and starts one when due (waiting for it unless
  // m.Background). Draw and PreparePage call it first.
  void Pump(const VectorModel& m);
  // What the pane's picture stands for, for the redraw memo: it moves when
  // a render is taken, starts or ends, and when one falls due.
  uint64_t PictureStamp(const VectorModel& m) const;
  // Whether a draw with m renders the preview: its key changed, and the
  // change is not one held back while editing.
  bool RenderDue(const VectorModel& m) const;
  // The clock a render's cost is measured on (nullptr: the steady clock);
  // for tests.
  static void SetCostClockForTesting(std::chrono::steady_clock::time_point (*now)());

  PaneScroll scroll;
  std::string selected;
  vector::Scene scene;
  vectorKey key;
  bool drawn = false;
  double cost = 0;  // seconds the last render took

 private:
  void drawPreview(rl::Rectangle r, const VectorModel& m);
  void drawChooser(ui::Context& ctx, std::string_view id, ui::Stack& st, const VectorModel& m, VectorAction& act);
  void drawParams(ui::Context& ctx, std::string_view id, ui::Stack& st, const VectorModel& m, VectorAction& act);
  void drawTable(ui::Context& ctx, std::string_view tableID, std::string_view owner,
                 const std::vector<vector::Param>& rows, const vector::Values& values, const vector::Values& common,
                 ui::Stack& st, VectorAction& act);
  void drawExport(ui::Context& ctx, std::string_view id, ui::Stack& st, const VectorModel& m, VectorAction& act);
  // The style's texts and rows, kept per style and language.
  void keepRows();

  // Starts rendering the preview's scene from m.
  void startRender(const VectorModel& m);
  // Takes the job's end into the pane (a picture, or why there is none).
  void takeRender(const VectorModel& m);
  // Draws the next slice of the page with key k into the second texture
  // (all of it when whole), and puts it in front once it is done.
  // budget bounds the slice; zero draws it whole.
  void drawPageSlice(const vectorPageKey& k, rl::Rectangle p, std::chrono::milliseconds budget);
  void drawBusy(rl::Rectangle in);

  vector::Job job;
  std::shared_ptr<const vector::Surface> lastSurface;  // built by the last render, not handed on yet
  uint64_t surfaceGen = 0;
  vectorKey jobKey;  // what the job in flight renders
  vector::JobFailure failed = vector::JobFailure::None;  // the last render's, kept until one is made
  double renderedAt = -1e300;
  int64_t renders = 0;
  // The kept page: its texture, what it holds, and the whole pixels of the
  // window it covers; where and at what scale the last draw showed it.
  rl::RenderTexture2D page{};
  vectorPageKey pageKey;
  rl::Rectangle pageArea{};
  // The page being drawn in slices, and how many shapes it holds so far.
  rl::RenderTexture2D next{};
  vectorPageKey nextKey;
  rl::Rectangle nextArea{};
  size_t nextAt = 0;
  bool nextStarted = false;
  // What the last slice drew and how fast (shapes a millisecond, the card's
  // work included).
  size_t sliceShapes = 0;
  double sliceRate = 0;
  std::chrono::milliseconds sliceWait{0};  // how long the card took after it
  // The page shown is not the picture's: the next one is on its way.
  bool pageBehind = false;
  // No texture could be made for the page: the draw draws it itself.
  bool pageFailed = false;
  rl::Rectangle lastIn{};
  float lastScale = 0;
  bool pageCopied = false;
  std::string rowsFor, rowsLang;
  std::string name, note;
  std::vector<vector::Param> common, params;
};

// A pane showing the style id (an unknown id shows the fallback style).
std::unique_ptr<Vector> NewVectorWith(std::string_view id);

// The style menu: the nine styles in registry order, ids their indexes, the
// selected one current.
std::vector<ui::MenuGroup> VectorMenuGroups(std::string_view selected);
// A choice row's menu: its choices in order, the current one marked.
std::vector<ui::MenuGroup> VectorChoiceMenu(const vector::Param& p, const vector::Values& v);

}  // namespace views
