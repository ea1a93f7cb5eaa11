#pragma once
// The 2D canvas pane: the document over a checkerboard at a whole-cell zoom,
// the overlays (grid, frame, mirror guides, Flextrude marks, selection or
// lasso, the cursor), the readout in the toolbar, and the pointer turned into
// document edits by the gesture of the tool in hand. One record per canvas
// pane; every pane draws the one shared Surface.
//
// Drawing is in canvas_draw.cpp, the pointer and the gestures in
// canvas_input.cpp, the cursor in canvas_cursor.cpp.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/document.h"
#include "gizmo/gizmo.h"
#include "rl/core/types.h"
#include "ui/bar.h"
#include "ui/context.h"
#include "views/canvas/surface.h"
#include "views/common/mark.h"
#include "views/common/pane.h"
#include "views/common/prefs.h"
#include "views/common/tools_gesture.h"
#include "views/common/viewport.h"

namespace glyph {
class Font;
}

namespace views {

struct GenerateModel;  // views/tools/tools.h

// The Glyph Stamp placement: the glyph lands where the press began, one
// release later.
struct GlyphGesture {
  bool Placing = false;
  doc::Point Anchor;
  bool Stamp = false;
};

// What one frame of the pane asks the application to do.
struct CanvasAction {
  bool PickLayer = false;
  rl::Rectangle LayerMenuAt{};
  bool OpenAxisMenu = false;
  rl::Rectangle AxisMenuAt{};
  bool OpenOptions = false;
  rl::Rectangle OptionsAt{};
  bool OpenOpacity = false;
  rl::Rectangle OpacityAt{};
  bool OpenInsert = false;
  rl::Rectangle InsertAt{};
  int InsertKind = 0;  // 0 a paste, 1 a picture
  bool Copy = false;
  bool Cut = false;
  bool Paste = false;
  bool PasteAsLayer = false;
  bool DropFloat = false;
  bool ClearSelection = false;
  bool OpenKnife = false;
  bool Flextrude = false;
  bool FloatSelection = false;
  int TurnFloat = 0;
  bool PlaceImage = false;
  bool PlaceImageAsLayer = false;
  bool Picked = false;
  doc::Color PickedColour;
};

// The stencil of the Glyph Stamp's glyph at a size: the font's mask of it
// cut at the tool's weight, kept for the same face, glyph, size and weight.
// Empty without a stamp font or a glyph in hand.
const doc::Stencil& glyphStencil(const glyph::Font* font, const doc::Tool& tool, int size);
// The frame's end of a Shapes gesture: a finished shape written as one undo
// step (none when it changes nothing) and dropped; the pointer kept under id
// while the gesture stays open, let go once it ends.
void settlePrim(ui::Context& ctx, std::string_view id, doc::Document& d, PrimGesture& g, doc::Color primary,
                doc::Color secondary);
// The points sown along from → to, one every spacing cells of path length
// (spacing below 1 counts as 1), carry being the length walked since the
// last point; answers the points and the new carry.
std::pair<std::vector<doc::Point>, float> sowPoints(doc::Point from, doc::Point to, float spacing, float carry);
// p pushed sideways from the segment from → to by at most scatter cells,
// the same push for the same point and direction every time.
doc::Point scatterPoint(doc::Point p, doc::Point from, doc::Point to, float scatter);
// The seed of the next sprite: the tool's (rolled first when 0), then a new
// one rolled unless the seed is locked. source replaces RollSeed's.
uint64_t nextSeed(doc::Document& d);
uint64_t nextSeed(doc::Document& d, const std::function<uint64_t()>& source);
// The next state of a glyph placement from the pointer of one frame.
GlyphGesture glyphInput(GlyphGesture g, doc::Point cell, bool pressed, bool held, bool released);

// Dashes of 6 pixels with gaps of 6, from a toward b; nothing below 1 pixel.
void dashedLine(rl::Vector2 a, rl::Vector2 b, rl::Color c);
// The four sides clockwise from the top-left corner.
void dashedRect(rl::Rectangle r, rl::Color c);
// The four corners joined in order, back to the first.
void dashedQuad(const std::array<gizmo::Point, 4>& corners, rl::Color c);
// The grip of the floating paste's screen box under a screen point: the
// toolkit's hit test (tolerance 9, rotation grip 22 above), except that a
// strip across the centre at least 8 pixels wide always moves the paste,
// however narrow it is.
gizmo::Handle floatHandleAt(const gizmo::Box& b, gizmo::Point p);

// The eyedropper's mark: big (0.7 × zoom, at most 40, from zoom 20) or small
// (14), and the slot it fills.
struct pickMark {
  float size = 14;
  bool big = false;
  doc::Slot slot = doc::Slot::Primary;
};
pickMark pickCursorFor(float zoom, bool secondary);
// The square of the eyedropper's icon: centred on the cell when big, else
// beside it, at whole pixels.
rl::Rectangle pickGlyphRect(const pickMark& m, rl::Rectangle cell);
void drawPickMarks(const pickMark& m, rl::Rectangle cell);

// The selection bar of one frame: seven buttons beside the selection or the
// floating paste. The plan is kept while the sizes it was solved for stay;
// its buttons read the frame's state when they are drawn.
struct selBar {
  ui::BarPlan plan;
  rl::Rectangle rect{};
  bool show = false;

  // A plain panel body, then the buttons inset by the theme's pad.
  void draw() const;
  // The bar is shown and p lies on it.
  bool over(rl::Vector2 p) const;
};

// Where the selection bar goes for an anchor a in the canvas area r: above
// the anchor, else below it, else at the area's top; centred on it, then
// held inside the area (the lower end wins an empty range).
rl::Rectangle selBarRect(rl::Rectangle a, rl::Rectangle r, float w, float h);

// The width of the toolbar's layer chip for a name: 120 to 200 px.
float layerChipW(std::string_view name);

// Tooltip texts of the toolbar (formatted ones are kept between frames, so
// the views live until the next frame begins).
std::string_view soloTip(const doc::Document& d);
std::string_view clearTip(const doc::Document& d);
std::string_view opacityTip(const doc::Layer& l);
std::string_view blitTip(bool full, bool floating);
// Tooltip texts of the selection bar by state: lifted means the floating
// paste came off the selection, pasted that it came from the copy buffer.
std::string_view floatTip(const doc::Document& d);
std::string_view copyTip(const doc::Document& d);
std::string_view cutTip(const doc::Document& d);
std::string_view cancelTip(const doc::Document& d);

// The view of everything one frame needs besides the record.
struct CanvasInputs {
  bool CanPaste = false;
  const glyph::Font* StampFont = nullptr;
  const GenerateModel* Generate = nullptr;  // the Generator's; null: nothing is sown
  Prefs View;
};

struct Canvas : Viewport, PaneState {
  Canvas() { Zoom = 8; }

  bool initialised = false;
  rl::Vector2 lastSize{};
  bool centreAsked = false;
  std::vector<cellEdge> outline;
  doc::Point lastPixel;
  bool drawing = false;
  bool strokeChanged = false;  // the held stroke has changed a cell
  doc::Color strokeColor;
  bool panning = false;
  bool flexing = false, flexAdding = false;
  GrowthSeen shift;
  bool selecting = false;
  doc::Point selAnchor;
  bool lassoing = false;
  std::vector<doc::Point> lassoPath;
  GlyphGesture glyph;
  // The Shapes tool's gesture and its colours, fixed at its first press.
  PrimGesture prim;
  doc::Color primPrimary, primSecondary;
  float wheelAccum = 0, sizeAccum = 0;
  // The floating paste's drag: the handle held (none when idle), the
  // pointer in cells and the paste's box when it began.
  gizmo::Handle grip;
  gizmo::Point gripFrom;
  gizmo::Box gripStart;
  // The Generator's drag: held, the pointer's cell at its last frame, the
  // path length since the last sown point, and whether a sprite changed a
  // cell. seedSource replaces the random seeds (tests); empty: RollSeed.
  bool sowing = false;
  doc::Point sowLast;
  float sowCarry = 0;
  bool sowChanged = false;
  std::function<uint64_t()> seedSource;

  // One frame of the pane in its body rectangle r.
  CanvasAction Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d, Surface& s,
                    const CanvasInputs& in);

  // ---- geometry of this frame ----
  // The canvas's screen origin, on a whole window pixel: cells stay crisp
  // when the pane is drawn at twice the size and copied down.
  rl::Vector2 screenOrigin(rl::Rectangle area) const;
  rl::Rectangle screenRect(rl::Rectangle area, const doc::Document& d) const;
  doc::Point pixelAt(rl::Rectangle area, rl::Vector2 p) const;
  // The canvas area of a pane: above its toolbar.
  static rl::Rectangle areaOf(rl::Rectangle pane, float barH);
  // The canvas area of the last frame drawn.
  rl::Rectangle LastArea() const { return area_; }

  // ---- view following ----
  void Fit(rl::Rectangle area, const doc::Document& d);
  void followResize(rl::Rectangle area);
  void followGrowth(const doc::Document& d);
  void zoomAt(rl::Rectangle area, int dir, rl::Vector2 p);
  void handleWheel(ui::Context& ctx, rl::Rectangle area, doc::Document& d, bool panInstead, const Prefs& p);

  // ---- the pointer (canvas_input.cpp) ----
  CanvasAction handleInput(ui::Context& ctx, std::string_view id, doc::Document& d, const glyph::Font* font,
                           rl::Rectangle area, const Prefs& p);
  void abandonDrag(ui::Context& ctx, std::string_view id, doc::Document& d);
  void handlePaint(ui::Context& ctx, std::string_view id, doc::Document& d, bool inside, rl::Rectangle area);
  void handleFill(ui::Context& ctx, std::string_view id, doc::Document& d, bool inside, rl::Rectangle area);
  void handleGlyph(ui::Context& ctx, std::string_view id, doc::Document& d, const glyph::Font* font, bool inside,
                   rl::Rectangle area);
  void handleFlextrude(ui::Context& ctx, std::string_view id, doc::Document& d, bool inside, rl::Rectangle area,
                       CanvasAction* a);
  void handleSelect(ui::Context& ctx, std::string_view id, doc::Document& d, bool inside, rl::Rectangle area,
                    CanvasAction* a);
  void handleLasso(ui::Context& ctx, std::string_view id, doc::Document& d, bool inside, rl::Rectangle area,
                   CanvasAction* a);
  // The Shapes tool (canvas_prim.cpp).
  void handlePrim(ui::Context& ctx, std::string_view id, doc::Document& d, bool inside, rl::Rectangle area);
  // The Generator (canvas_sow.cpp): a press grows one sprite, a drag sows
  // them along the path, the whole drag one undo step. Without a generator
  // nothing happens (a drag in flight waits).
  void handleGenerate(ui::Context& ctx, std::string_view id, doc::Document& d, bool inside, rl::Rectangle area,
                      const GenerateModel* m);
  // One sprite at c and at each of its mirror images; true when a cell changed.
  bool growAt(doc::Document& d, doc::Point c, const GenerateModel& m);
  void endSow(ui::Context& ctx, std::string_view id, doc::Document& d);
  void drawPrimPreview(const doc::Document& d, rl::Rectangle screen);
  // A selection, a lasso, a pan or a paste grip is held.
  bool busy() const { return selecting || lassoing || panning || grip != gizmo::HandleNone; }

  // ---- the toolbar (canvas_bar.cpp) ----
  // The toolbar for a pane width: five captioned groups and the readout's
  // filler, solved again only when the width, the layer chip's width, the
  // spacing or the language changes.
  const ui::BarPlan& barPlan(float w, const doc::Document& d);
  void declareSelectGroup(ui::Bar& b);
  void declareInsertGroup(ui::Bar& b);
  void declareCanvasGroup(ui::Bar& b);
  void declareLayerGroup(ui::Bar& b, float chipW);
  void declareViewGroup(ui::Bar& b);
  // Select and Free select: a toggle, or while a paste floats a disabled
  // action that says why. True when clicked.
  bool selectToggle(ui::Context& ctx, std::string_view id, ui::Icon icon, rl::Rectangle r, bool blocked, bool on,
                    std::string_view label, std::string_view tip);

  // ---- the selection bar (selectionbar.cpp) ----
  views::selBar selBar;
  // Places (and when needed solves) the bar for this frame.
  void solveSelectionBar(rl::Rectangle area, const doc::Document& d);
  // The rectangle the bar is placed against, none without a selection or
  // a paste.
  std::optional<rl::Rectangle> selectionAnchor(rl::Rectangle area, const doc::Document& d) const;
  ui::Bar selectionBar();

  // ---- the floating paste (canvas_float.cpp) ----
  // The paste's box on screen, from the whole-pixel origin.
  gizmo::Box floatBoxOnScreen(rl::Rectangle area, const doc::Document& d) const;
  // The pointer in cells, not floored.
  gizmo::Point cellPoint(rl::Rectangle area, rl::Vector2 p) const;
  void drawFloat(rl::Rectangle area, const doc::Document& d, Surface& s);
  void drawFloatGrips(const gizmo::Box& screenBox);
  void drawFloatReadout(const doc::Document& d, const gizmo::Box& screenBox);
  // inside: the pointer is in the area and not over the selection bar.
  void handleFloat(ui::Context& ctx, std::string_view id, rl::Rectangle area, doc::Document& d, bool inside,
                   CanvasAction* a);
  void dragFloat(ui::Context& ctx, std::string_view id, rl::Rectangle area, doc::Document& d);

  // ---- drawing (canvas_draw.cpp) ----
  void drawGrid(rl::Rectangle screen);
  void drawMirrorGuides(const doc::Document& d, rl::Rectangle screen);
  void drawFlexCells(doc::Document& d, rl::Rectangle screen);
  void drawSelection(const doc::Document& d, rl::Rectangle screen);
  void drawLassoPath(rl::Rectangle screen);
  void drawFreeSelection(const doc::Document& d, rl::Rectangle screen);
  // The readout line into buf (kept between frames); empty when nothing.
  std::string_view statusLine(const ui::Context& ctx, const doc::Document& d, rl::Rectangle area);
  void drawReadout(const ui::Context& ctx, const doc::Document& d, rl::Rectangle slot, rl::Rectangle area);

  // ---- the cursor (canvas_cursor.cpp) ----
  void drawCursor(const ui::Context& ctx, const doc::Document& d, const glyph::Font* font, rl::Rectangle area,
                  rl::Rectangle screen);
  void drawGlyphCursor(const doc::Document& d, const glyph::Font* font, doc::Point cell, rl::Rectangle screen);

 private:
  void drawOutline(rl::Vector2 origin, float z, rl::Color bg, rl::Color fg);
  void endStroke(ui::Context& ctx, std::string_view id, doc::Document& d);
  // Walks the cells of the pointer positions in order, calling to(cell) for
  // each cell that differs from lastPixel and then making it lastPixel.
  template <class Fn>
  void alongPath(doc::Document& d, rl::Rectangle area, std::span<const input::Vec2> path, Fn&& to);
  // Keeps a pan made huge by the wheel or a drag finite.
  void clampPan();

  // What the bars' buttons read when they are drawn: this frame's context,
  // pane id, document, action and copy buffer. Set by Draw, valid during it.
  struct frameRefs {
    ui::Context* ctx = nullptr;
    std::string_view id;
    doc::Document* d = nullptr;
    CanvasAction* a = nullptr;
    bool canPaste = false;
  } frame_;
  // What the toolbar was solved for.
  struct barKey {
    float w = -1, chipW = -1, gap = 0, pad = 0, widgetH = 0;
    const char* lang = nullptr;
    bool operator==(const barKey&) const = default;
  };
  struct selKey {
    float pad = 0, widgetH = 0;
    bool operator==(const selKey&) const = default;
  };

  std::vector<doc::Point> mirrors_;
  const GenerateModel* gen_ = nullptr;  // this frame's, from CanvasInputs
  ui::BarPlan bar_;
  barKey barKey_;
  selKey selKey_{-1, -1};
  float selW_ = 0;
  rl::Rectangle area_{};
  uint64_t fitSerial_ = 0;  // the document of the last fit
  std::string line_;        // the readout, kept between frames
};

// A new pane record: zoom 8, everything else empty.
inline std::unique_ptr<Canvas> NewCanvas() { return std::make_unique<Canvas>(); }

}  // namespace views
