#pragma once
// The pixel document: a canvas of W × H cells (at most 256 × 256) holding a
// stack of layers, the palette, the paint colours, the tool in hand, the
// mirror axes, the selection, the floating paste, the rig and animation, the
// undo history and the revision counters that tell the rest of the program
// what changed.
//
// Every change is bracketed: an opening call (BeginStroke, BeginStrokeOn,
// BeginSideStroke or BeginStructural), changes through the methods below,
// then Commit, which records at most one undo step. Operations report only a
// flag, an index or a count; out-of-range requests change nothing.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "doc/anim.h"
#include "doc/cellset.h"
#include "doc/clip.h"
#include "doc/history.h"
#include "doc/island.h"
#include "doc/layer.h"
#include "doc/palette.h"
#include "doc/rig.h"
#include "doc/shape.h"
#include "doc/sprite.h"
#include "doc/symmetry.h"
#include "doc/tool.h"
#include "doc/types.h"

namespace doc {

inline constexpr int kMaxCanvas = 256;

// Limits a canvas side to 1..256.
inline int ClampCanvas(int n) { return n < 1 ? 1 : n > kMaxCanvas ? kMaxCanvas : n; }

// The nine anchors of a canvas resize, row-major.
enum class Anchor : int {
  TopLeft = 0, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight
};
inline bool Valid(Anchor a) { return int(a) >= 0 && int(a) < 9; }
inline int Col(Anchor a) { return Valid(a) ? int(a) % 3 : 0; }
inline int Row(Anchor a) { return Valid(a) ? int(a) / 3 : 0; }
// "top-left" … "bottom-right"; "top-left" for an invalid value.
const char* String(Anchor a);
// Where the old content's top-left corner lands in the new canvas.
Point Offsets(Anchor a, int oldW, int oldH, int newW, int newH);

// File-name stem of a title: lower-case ASCII letters, digits and "-",
// accented letters folded, other runs turned into one "_".
std::string Slugify(std::string_view text);

// Naming memory of the islands of one layer.
struct islandTrack {
  std::vector<int32_t> owner;  // slot per canvas cell, -1 for empty
  std::vector<std::string> names;
  int seq = 0;
  std::vector<int32_t> spare;
  // The islands of the last labelling, in slot order, made on a w × h
  // canvas; a resize, which remaps owner, sets w to −1.
  std::vector<Island> islands;
  int w = -1, h = -1;
};

struct HistoryUsage {
  int steps = 0;       // undo steps held
  int64_t bytes = 0;   // bytes on both stacks
  int64_t budget = 0;  // the byte budget in force
};

struct ZRange {
  int back = 0, front = 0;
  bool any = false;
};

class Document {
 public:
  Document() = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  std::string Title;
  std::string Slug;
  bool SlugAuto = true;
  int W = 0, H = 0;
  std::vector<std::unique_ptr<doc::Layer>> Layers;
  int Active = 0;
  std::shared_ptr<doc::Palette> Palette;  // never null; shared with the palette library while in use
  std::string PaletteID;
  std::vector<std::string> PinnedTags;
  std::vector<std::string> PinnedItems;
  std::optional<std::set<std::string>> UsedMedia;
  std::optional<std::set<std::string>> UsedPalettes;
  Color Primary{255, 255, 255, 255};
  Color Secondary{0, 0, 0, 255};
  doc::Tool Tool;
  Symmetry Sym;
  std::unique_ptr<doc::Rig> Rig;
  std::unique_ptr<doc::Anim> Anim;
  bool AutoGrow = false;
  Rect Sel;                        // the cell selection; empty when none
  std::vector<bool> SelMask;       // lasso mask (W·H), empty for a rectangular selection
  std::unique_ptr<CellSet> FlexCells;
  float Shade = 0.65f;
  float PixelsPerUnit = 16;
  doc::Pivot Pivot = doc::Pivot::BottomCentre;
  doc::Orientation Orientation = doc::Orientation::Extruded;

  // Identity.
  void SetTitle(std::string_view title);
  void SetSlug(std::string_view text);
  std::string BaseName() const { return Slug.empty() ? "untitled" : Slug; }

  // Cells and layers.
  bool InBounds(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H; }
  int Index(int x, int y) const { return x + y * W; }
  doc::Layer* ActiveLayer();
  const doc::Layer* ActiveLayer() const;
  doc::Layer& AddLayer(std::string name, int depth);
  bool RemoveLayer(int i);
  bool MoveLayer(int from, int to);
  bool PackLayers();
  bool MoveLayerInDepth(int i, int direction);
  void SetActive(int i);
  // SetActive as the user chooses a layer: saved with the project without
  // an undo step, so a real change raises the display revision. False when
  // the layer already was the active one (or is out of range).
  bool ChooseActive(int i);
  bool SetLayerVisible(int i, bool visible);
  bool SetSolo(int i);
  // Sets or lifts layer i's solo alone; false when it already was so.
  bool SetSolo(int i, bool on);
  bool ClearSolo();
  int SoloCount() const;
  bool AnySolo() const { return SoloCount() > 0; }
  std::vector<int> DepthOrder() const;
  // DepthOrder into order, reusing its storage.
  void DepthOrderInto(std::vector<int>& order) const;
  ZRange ZExtent() const;
  void DropOrphanRims();

  // Multi-layer selection of the outliner. The active layer always counts.
  bool LayerSelected(int i) const;
  std::vector<int> SelectedLayers() const;
  int LayerSelectionCount() const;
  bool AllLayersSelected() const { return LayerSelectionCount() == int(Layers.size()); }
  void SelectLayer(int i);
  void ToggleLayerInSelection(int i);
  void SelectLayerRange(int i);
  void SelectAllLayers();
  void ClearLayerSelection();
  bool RemoveSelectedLayers();

  // Paint slots.
  Color SlotColor(Slot s) const { return s == Slot::Secondary ? Secondary : Primary; }
  void SetSlot(Slot s, Color c) { (s == Slot::Secondary ? Secondary : Primary) = c; }
  void SwapSlots() { std::swap(Primary, Secondary); }
  bool Erasing(Slot s) const { return SlotColor(s).a == 0; }

  // Compositing: fills rgba (resized to W·H·4 bytes, row after row) with the
  // shown layers. Opacity above 1 draws as 1; layers at 0 or less are hidden.
  void Composite(std::vector<uint8_t>& rgba) const;
  // The same for the cells of r only (clipped to the canvas), leaving the
  // other pixels of rgba as they are; a picture of another size is filled
  // whole instead.
  void Composite(std::vector<uint8_t>& rgba, Rect r) const;

  // Revisions.
  uint64_t Rev() const { return rev_; }
  uint64_t ShapeRev() const { return shapeRev_; }
  uint64_t RigRev() const { return rigRev_; }
  // Rises with edits that are saved but make no undo step (the paint
  // colours, the layer chosen, the title).
  uint64_t DisplayRev() const { return dispRev_; }
  void Touch();
  void TouchShape();
  void TouchPaint();
  void TouchComposite() {
    rev_++;
    surfWhole_ = true;
  }
  void TouchDisplay() { dispRev_++; }
  void TouchRig() { rigRev_++; }
  // The cells changed since the last call; resets it.
  Rect TakeDirty();
  // The same for the canvas surface alone (a record of its own, since the
  // model sync takes the one above): the cells written since the last call,
  // or whole when the composite changed in another way (visibility, solo,
  // opacity, layer order or depth, layers added or removed, undo and redo,
  // pastes, resizes and growth). Resets it.
  struct CompositeChange {
    Rect Cells;
    bool Whole = false;
  };
  CompositeChange TakeCompositeDirty();
  // A number no other document of this run has: what a view remembers a
  // document by.
  uint64_t Serial() const { return serial_; }
  // Unsaved changes exist. An undo or redo that brings back what was saved
  // moves the saved content and rig revisions up to the current ones, so a
  // stroke and its undo leave a saved document saved; the display revision
  // (edits saved without an undo step) is never moved.
  bool Dirty() const { return rev_ != savedRev_ || dispRev_ != savedDispRev_ || rigRev_ != savedRigRev_; }
  // Remembers the current revisions and content as saved and empties the
  // undo history.
  void MarkSaved();
  // A rig put back as it was saved (a playback stopped where it began)
  // counts as saved again; any other rig keeps its mark.
  void SettleRig();
  // Cells by which auto-grow has moved the content right and down.
  Point Shift() const { return {shiftX_, shiftY_}; }

  std::vector<std::string> UsedMediaIDs() const;
  std::vector<std::string> UsedPaletteIDs() const;
  void ForgetUses();

  // Undo history.
  void BeginStroke() { BeginStrokeOn(Active); }
  void BeginStrokeOn(int layer);
  void BeginSideStroke(int layer);
  void BeginStructural();
  void Commit();
  void Abort();
  bool EditOpen() const { return pending_ != nullptr; }
  bool Undo();
  bool Redo();
  HistoryUsage HistoryUse() const;
  int UndoDepth() const;
  // Byte budget of the history; 0 or less means 64 MiB.
  void SetUndoBudget(int64_t bytes);

  // Mirror axes and selection.
  bool HasSelection() const { return !Sel.Empty(); }
  bool Freehand() const { return HasSelection() && maskValid(); }
  bool Selected(int x, int y) const;
  void Select(Rect r);
  void SelectAll();
  void ClearSelection();
  void SelectPath(const std::vector<Point>& points);
  std::optional<Rect> ContentBounds(int layer) const;
  void SetSelectMode(bool on);
  void SetLassoMode(bool on);
  void ClearSelectMode();

  // Canvas size.
  bool ResizeAnchored(int w, int h, Anchor anchor);
  int64_t PixelsLostBy(int w, int h, Anchor anchor) const;

  // Painting (the caller brackets these with BeginStroke … Commit).
  bool Paint(int x, int y, Color c);
  bool PaintLine(int x0, int y0, int x1, int y1, Color c);
  template <class F>
  void BrushCells(int x, int y, F&& visit);
  bool PaintSide(int layer, int x, int y, Color c);
  Color SideColor(int layer, int i) const;
  std::optional<Color> Sample(int x, int y) const;
  bool Fill(int x, int y, Color c);

  // Shapes, the texture brush, Flextrude marks and stamps (the caller
  // brackets these like painting).
  bool StrokePrim(const Prim& prim, doc::PrimFill mode, Color primary, Color secondary);
  // The stroke entry points of every painting tool: the texture dab for the
  // Texture Brush, the brush otherwise.
  bool StrokeAt(int x, int y, Color c);
  bool StrokeTo(int x0, int y0, int x1, int y1, Color c);
  bool Stamp(int x, int y);
  bool StampLine(int x0, int y0, int x1, int y1);
  bool MarkFlex(int x, int y, bool on);
  bool MarkFlexLine(int x0, int y0, int x1, int y1, bool on);
  void ClearFlex();
  // Copies the marked cells into a new layer "raised" in front of the
  // layers they came from (inside a structural edit).
  bool Flextrude(CellSet* cells, int depth);
  // A shown layer has a filled cell at (x, y).
  bool Alive(int x, int y) const;
  // Per layer: whether it goes into the 3D model (mode 1: the whole model).
  std::vector<bool> LiveLayers(int mode) const;
  bool StampSprite(int x, int y, const Sprite& sprite);
  bool StampGlyph(int x, int y, const Stencil& stencil, Color c);
  // The selected, shown layers in list order, and merging them into the
  // back-most one (inside a structural edit).
  std::vector<int> SquashableLayers() const;
  // Layer i is selected and shown (visible, opacity above 0).
  bool Squashable(int i) const;
  bool SquashLayers();

  // Copy, cut and paste (the caller brackets cell changes with an edit).
  std::shared_ptr<Clip> Copy();
  std::shared_ptr<Clip> CopyRegion(int layer, Rect r);
  std::shared_ptr<Clip> CutSelection();
  bool DeleteSelection();
  bool ClearLayer(int layer);
  bool LayerHasPixels(int layer) const;
  bool PasteClip(int layer, const Clip& clip, int x, int y);
  doc::Layer* AddLayerFromClip(std::string name, int depth, const Clip* clip);

  // Islands of every layer, layers in list order, each layer's islands in
  // the row order of their first cells. Names carry over from the previous
  // computation by overlap; a layer whose painted cells are those of its
  // last computation keeps its result. Reading refreshes the naming memory,
  // which is a cache of the document, not part of its content.
  std::vector<Island> Islands() const;
  // Names the island owning a cell in the layer's last computation. Raises
  // no revision (the caller touches).
  void RenameIsland(int layerID, int cell, std::string name);

  // The floating paste. Starting one drops an existing one first, as an
  // undo step of its own.
  std::shared_ptr<Clip> FloatSelection();
  bool BeginPaste(std::shared_ptr<Clip> clip);
  bool PlaceClip(std::shared_ptr<Clip> clip);
  const doc::Float* Floating() const { return float_.get(); }
  // The revision of the float's cells (its picture), 0 without one.
  uint64_t FloatRev() const { return float_ ? float_->rev : 0; }
  // Raised by every move, scale, turn and overwrite switch of the float;
  // neither the composite nor the model depends on it.
  uint64_t PasteRev() const { return pasteRev_; }
  // List indices of the layer the float lands on and of the layer a lifted
  // float came from; -1 when there is none.
  int FloatLayer() const;
  int FloatSource() const;
  // Opens a pixel edit on the float's landing layer and, when it was lifted
  // from another layer, on that one too, so that landing or deleting it is
  // one undo step. Nothing when an edit is open or nothing floats.
  void BeginFloatEdit();
  Rect FloatFootprint() const;
  Point FloatPos() const { return FloatFootprint().Min; }
  std::shared_ptr<Clip> CopyFloat() const;
  void MoveFloat(int dx, int dy);
  void SetFloatPos(int x, int y);
  void SetFloatSize(int w, int h);
  void SetFloatAngle(double a);
  void TurnFloat(int quarters);
  void ResetFloatTransform();
  void SetFullBlit(bool on);
  bool DropFloat();
  bool DeleteFloat();
  void CancelFloat();

 private:
  friend std::unique_ptr<Document> New(int w, int h);
  // Composite's layer order, kept so that a composite allocates nothing.
  mutable std::vector<int> order_;
  // Undo and redo of a structural step put a snapshot back.
  friend class structEdit;
  friend class gridEdit;

  // The cell writer and the revision step after cell writes, shared by every
  // painting tool.
  void touchCells();
  // The next value of the document's one content counter: every pixel
  // write stamps its layer with it, so (layer ID, revision) names one grid.
  uint64_t nextContentRev() { return ++contentSeq_; }
  void stampLayer(doc::Layer& l) { l.contentRev = nextContentRev(); }
  void touchFloat() { pasteRev_++; }
  // Discards a float whose landing or source layer is gone.
  void dropOrphanFloat();
  bool writeCell(int layer, int i, Color c, bool mix, float amount);
  // The cells a brush dab at (x, y) reaches with its mirror images, as
  // inclusive corners.
  Rect strokeBounds(int x, int y, int size, int half);
  // Auto-grow: the canvas grown (and the open edit made structural) to hold
  // the inclusive rectangle; by how much the content moved.
  struct Growth {
    int dx = 0, dy = 0;
    bool grew = false;
  };
  Growth growFor(int minX, int minY, int maxX, int maxY);
  bool resizeTo(int w, int h, int dx, int dy);
  void promoteToStructural();
  std::unique_ptr<structState> snapshotState() const;
  void applyState(const structState& s);
  bool fillPrim(const Prim& p, Color c);
  Prim growForPrim(Prim p, bool outline, Color outlineColor, bool fill, Color fillColor);

  std::unique_ptr<doc::Layer> newLayer(std::string name, int depth);
  void forgetLayerSelection(int id);
  void pinSelection();
  void setActiveWithin(int i);
  int indexOfID(int id) const;
  void compositeInto(uint8_t* out, Rect r) const;
  bool maskValid() const { return !SelMask.empty() && SelMask.size() == size_t(W) * size_t(H); }
  void growDirty(int i) {
    int y = i / W, x = i - y * W;
    surfDirty_ = surfDirty_.Union(Rect::Of(x, y, x + 1, y + 1));
    if (dirty_.Empty()) {
      dirty_ = Rect::Of(x, y, x + 1, y + 1);
      return;
    }
    dirty_.Min.X = std::min(dirty_.Min.X, x);
    dirty_.Min.Y = std::min(dirty_.Min.Y, y);
    dirty_.Max.X = std::max(dirty_.Max.X, x + 1);
    dirty_.Max.Y = std::max(dirty_.Max.Y, y + 1);
  }
  // Records the layer's side colours in the open cell edit before their
  // first change.
  void noteSides(const doc::Layer& l, int layerIndex);
  void dropRim(doc::Layer& l, int layerIndex, int i);
  // Sets cell i's wall colour (recorded); whether it changed.
  bool setRim(doc::Layer& l, int layerIndex, int i, Color c);
  void push(std::unique_ptr<edit> e);
  // What a save writes of the document, but the rig, the animation and the
  // ids of what its steps used (a use noted by a step that is undone again
  // changes nothing), reduced to one number.
  uint64_t savedPrint() const;
  // Remembers the document as it is now as what was saved.
  void rememberSaved();
  // After an undo or redo: when the document again holds what was saved,
  // with no paste in flight (saving lands it), its content and rig count as
  // saved.
  void settleSaved();
  void noteUse();
  void beginStampPass();
  void ensureStampSeen();
  bool firstPass(int i);
  std::shared_ptr<Clip> copyRegion(int layer, Rect r, const std::vector<bool>* mask);
  bool eraseRegion(int layer, Rect r, const std::vector<bool>* mask);
  bool beginFloat(std::shared_ptr<Clip> clip, floatOrigin origin);
  void layerIslands(int index, std::vector<Island>& out) const;
  bool fillContiguous(int x, int y, Color target, Color c, int tol);
  bool fillEverywhere(Color target, Color c, int tol);

  static uint64_t nextSerial();

  int shiftX_ = 0, shiftY_ = 0;
  Point origin_;  // every resize's offset summed; undo and redo put it back
  uint64_t serial_ = nextSerial();
  Rect surfDirty_;
  bool surfWhole_ = true;
  std::unique_ptr<doc::Float> float_;
  uint64_t floatRev_ = 0;
  uint64_t pasteRev_ = 0;
  uint64_t contentSeq_ = 0;
  uint64_t rev_ = 0;
  uint64_t shapeRev_ = 0;
  bool shapeDirty_ = false;
  Rect dirty_;
  uint64_t savedRev_ = 0;
  uint64_t dispRev_ = 0;
  uint64_t savedDispRev_ = 0;
  uint64_t rigRev_ = 0;
  uint64_t savedRigRev_ = 0;
  uint64_t savedPrint_ = 0;
  size_t savedSteps_ = 0;  // undo steps held at the save
  std::unique_ptr<doc::Rig> savedRig_;
  std::unique_ptr<doc::Anim> savedAnim_;
  history hist_;
  gridPool grids_;
  std::unique_ptr<pendingEdit> pending_;
  int nextLayerID_ = 0;
  std::set<int> layerSel_;  // ids of further selected layers
  int selAnchor_ = 0;
  mutable std::map<int, islandTrack> islands_;
  mutable std::map<int, int> islandSeqs_;
  std::vector<Point> mirrorBuf_;
  std::vector<uint32_t> stampSeen_;
  uint32_t stampGen_ = 0;
};

// A new document of w × h cells with one layer "base" (sizes are not clamped).
std::unique_ptr<Document> New(int w, int h);

template <class F>
void Document::BrushCells(int x, int y, F&& visit) {
  auto [size, half] = Tool.BrushFootprint();
  for (int dy = 0; dy < size; dy++) {
    for (int dx = 0; dx < size; dx++) {
      if (!Covers(Tool.Shape, dx, dy, size)) continue;
      mirrorBuf_.clear();
      Sym.Mirrors(x - half + dx, y - half + dy, mirrorBuf_);
      for (Point p : mirrorBuf_)
        if (InBounds(p.X, p.Y)) visit(p.X, p.Y, Index(p.X, p.Y));
    }
  }
}

}  // namespace doc
