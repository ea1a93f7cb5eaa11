#pragma once
// Tree rows: a scrolling list of rows, indented by depth, each with optional
// controls (expander, pick and visibility boxes, solo, move up and down, a
// tint) and at the right an action button, a depth-slab gauge or a dimmed
// suffix. A double click on a renamable label edits it in place; rows that
// change place slide to their new slot. The caller rebuilds the rows from
// its model every frame and gets back the keys of the rows on which
// something happened. Context::Tree is declared in context.h.
#include <string>
#include <string_view>
#include <utility>

#include "rl/core/types.h"
#include "ui/buttons.h"

namespace ui {

struct TreeRowSlab {
  int Back = 0, Front = 0;        // the row's slab
  int DocBack = 0, DocFront = 0;  // the whole range
  bool Shown() const { return DocFront > DocBack; }
};

struct TreeRow {
  int Depth = 0;
  std::string Key;  // stable identity: part of every id of the row
  std::string Label;
  rl::Color Tint{};  // a swatch before the label when its alpha > 0
  std::string Suffix;
  TreeRowSlab Slab;
  std::string SlabTip;
  std::string Action;  // a button at the right end; empty: none
  ButtonOpts ActionOpts;
  bool HasChildren = false;
  bool Expanded = false;
  bool Renamable = false;
  bool Selected = false;
  bool Active = false;
  std::string Toggle;  // not empty: a visibility box
  bool Visible = false;
  bool Checkable = false;
  bool Checked = false;
  bool HasSolo = false;
  bool Solo = false;
  bool Dimmed = false;
  bool Reorderable = false;
  bool CanMoveUp = false, CanMoveDown = false;
};

// What happened in one frame; every key is empty when nothing did.
struct TreeResult {
  std::string Clicked;  // the label area (not the click that starts a rename)
  std::string Expand;
  std::string RenameKey, RenameText;
  std::string VisKey, PickKey, SoloKey, UpKey, DownKey, ActKey;
  bool Add = false, Range = false;  // the list roles armed at the click

  // Takes every key the row result set (later rows win).
  void merge(const TreeResult& row);
};

inline constexpr float kTreeIndent = 12;
inline constexpr float kTreeExpander = 14, kTreeExpanderGap = 6;
inline constexpr float kTreeBox = 11, kTreeBoxStep = 16;
inline constexpr float kTreeSlot = 14;
inline constexpr float kTreeTint = 10, kTreeTintStep = 14;
inline constexpr float kTreeSlabW = 44, kTreeSlabH = 13;
inline constexpr float kTreeSlideRate = 16;

// RowH + 6.
float TreeRowH();
// The width of a row's controls before its label, indent included.
float rowLeadW(const TreeRow& row);
// The label area and the tail strip (action, slab or suffix) of a row.
std::pair<rl::Rectangle, rl::Rectangle> rowTail(const TreeRow& row, rl::Rectangle r);
// The slab's mark across the inner width: (x, width), at least 1 wide and
// never past the right end.
std::pair<float, float> treeSlabMark(int back, int front, int docBack, int docFront, float x, float w);
void drawTreeSlab(rl::Rectangle r, const TreeRowSlab& s, bool active);

}  // namespace ui
