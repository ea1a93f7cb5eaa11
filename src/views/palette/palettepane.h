#pragma once
// The Palette pane: a tab strip over the Pick tab (the colours in hand, the
// eraser, the swatches of the palette in use, a short list of the library's
// palettes) and the Manage tab (the palette manager and its colour editor).
// The pane changes the document's colour slots itself (and appends a kept
// colour to the palette in use); everything that touches the library or
// files goes out in the action record. The swatch grid is shared with the
// other panes that show a palette.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "doc/document.h"
#include "doc/palette.h"
#include "palette/item.h"
#include "rl/core/types.h"
#include "ui/treerow.h"
#include "userlib/filter.h"
#include "userlib/store.h"
#include "views/common/pane.h"
#include "views/common/panescroll.h"

namespace ui {
class Context;
}

namespace views {

// Which tab shows: 0 Pick, 1 Manage.
using PaletteTab = int;
inline constexpr PaletteTab kTabPick = 0;
inline constexpr PaletteTab kTabManage = 1;

// Which destructive button waits for its second click: 0 none, 1 delete,
// 2 restore or update.
using paletteConfirm = int;
inline constexpr paletteConfirm kConfirmNone = 0;
inline constexpr paletteConfirm kConfirmDelete = 1;
inline constexpr paletteConfirm kConfirmRestore = 2;

// A pending two-click confirmation.
struct armedPress {
  std::string ID;  // the palette the first click was made on
  paletteConfirm Do = kConfirmNone;

  bool armedFor(paletteConfirm op, std::string_view id) const { return Do == op && ID == id && !id.empty(); }
  void clear() {
    ID.clear();
    Do = kConfirmNone;
  }
};

// A text made from a few inputs, rebuilt only when they change, so that a
// frame that draws the same text again allocates nothing.
struct textMemo {
  uint64_t key = ~uint64_t(0);
  std::string text;
};

struct PaletteAction;

// What the pane keeps from frame to frame (zeroed on its first draw).
struct PaletteState : PaneState, LibraryPane {
  PaletteTab Tab = kTabPick;
  std::string SelectedID;  // the manager's selection; empty until Manage first shows
  float scroll = 0;        // the manager's library list
  float pickScroll = 0;    // the Pick tab's library list
  armedPress armed;
  PaneScroll pick, manage;
  std::map<std::string, int, std::less<>> editIndex;  // palette id -> the colour edited
  std::map<std::string, bool, std::less<>> Checked;   // ticked palettes; only true entries
  userlib::Filter Filter;

  // The palettes of lib a tag operation applies to: the ticked ones in list
  // order, else the selected one when it is listed, else none.
  std::vector<std::string> targets(std::span<palette::Item* const> lib) const;
  void toggleCheck(std::string_view id);

  // Storage kept between frames (list rows, composed texts).
  std::vector<ui::TreeRow> rows, manageRows;
  textMemo count, pickTitle, manageTitle, editReadout, hexText, tagTip;
  float labelW = 0;
  const void* labelLang = nullptr;
  // What the manager's buttons write into during its frame.
  PaletteAction* frameAct = nullptr;
  std::span<palette::Item* const> frameLib;

  userlib::Filter& LibraryFilter() override { return Filter; }
};

// What one frame of the pane asks the shell to do; the shell carries out
// the first request set, in the order of the fields below.
struct PaletteAction {
  bool New = false;
  bool Import = false;
  bool Duplicate = false;
  std::string DuplicateID;
  bool Export = false;
  bool Delete = false;
  std::string DeleteID;
  bool Restore = false;
  std::string RestoreID;
  bool Install = false;
  bool Use = false;
  std::string UseID;
  bool Rename = false;
  std::string RenameID, NewName;
  bool OpenScopeMenu = false;
  bool OpenSortMenu = false;
  rl::Rectangle MenuAt{};
  bool Tag = false;
  bool Untag = false;
  std::vector<std::string> TagIDs;
  bool FocusTag = false;
  std::string OldTag;
  bool OpenWheel = false;
  doc::Slot WheelSlot = doc::Slot::Primary;
  rl::Rectangle WheelAt{};
  bool CopyHex = false;
  std::string Hex;
  bool Edited = false;
  std::string EditedID;  // empty: the palette in use

  // Any request set.
  bool asked() const;
};

// ---- the swatch grid ----

struct PaletteGridOpts {
  bool Reach = false;    // the large swatches of the quick panel
  bool AddCell = false;  // a "+" cell after the last swatch
};

// The cell steps of the normal and the large grid.
float SwatchCell();
float SwatchCellReach();
// The height the normal grid needs for n swatches at width w (0 for none).
float PaletteRows(float w, int n);
// Draws pal's swatches in r: -1 nothing clicked, the index clicked (the
// document's primary slot set, or with Ctrl the secondary), -2 the "+" cell.
int PaletteGrid(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document* d, const doc::Palette& pal,
                PaletteGridOpts opts);
int paletteGrid(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document* d, const doc::Palette& pal,
                PaletteGridOpts opts);
// The swatch flags of a colour: 1 the primary colour, 2 the secondary one.
int markOf(const doc::Document* d, doc::Color c);
// Colour i, else the first colour, else opaque white.
doc::Color swatchOf(const doc::Palette& pal, int i);
// The height of a palette list in a body h high: 40 % of it, two to six rows.
float paletteListShare(float h);
// The hint of a paint colour's chip.
std::string_view slotHint(doc::Slot s);
// The first colour with alpha above 0, else the transparent colour.
doc::Color firstOpaque(const doc::Palette& pal);
// Sets a slot from the pane: a real change raises the display revision (the
// project is unsaved) and records no undo step.
void setSlotFromPane(doc::Document& d, doc::Slot s, doc::Color c);

// ---- the pane ----

PaletteAction DrawPalettePane(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document* d,
                              std::span<palette::Item* const> lib, std::string_view activeID,
                              std::span<const userlib::TagCount> tags, PaletteState& st);
// The Pick tab's library list: the id of the row clicked, or empty.
std::string drawPalettePickList(ui::Context& ctx, std::string_view id, rl::Rectangle r,
                                std::span<palette::Item* const> lib, std::string_view activeID, float* scroll,
                                std::vector<ui::TreeRow>& rows);

// ---- pieces of the Pick tab ----
// Why Keep colour is refused for c; empty when it is not.
std::string_view whyNoKeep(const doc::Document* d, doc::Color c);
bool paletteHolds(const doc::Palette* pal, doc::Color c);
float inHandKeysW();
// The eraser's swatch flags.
int eraseMark(const doc::Document* d);

// ---- the manager (palettemanage.cpp) ----
PaletteAction drawPaletteManager(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document* d,
                                 std::span<palette::Item* const> lib, std::string_view activeID,
                                 std::span<const userlib::TagCount> tags, PaletteState& st);
palette::Item* findPalette(std::span<palette::Item* const> lib, std::string_view id);

// The restore button's label, enabled flag and tip or reason for a state
// (values outside 1 to 4 read 0).
struct restoreLook {
  std::string_view label;
  bool enabled = false;
  std::string_view tip;     // the tooltip of an enabled button
  std::string_view reason;  // why a disabled one is disabled
};
restoreLook restoreOpts(int state);
std::string shippedRevOf(const palette::Item& it);

// The colour edited in a palette: the stored index when in range, else 0.
int editIndex(const PaletteState& st, const palette::Item& it);
void editSet(PaletteState& st, const palette::Item& it, int index);
// Sets colour index of the item's palette to c and carries the document's
// slots that held the old colour along; an unchanged colour asks nothing.
PaletteAction applySwatch(PaletteAction act, palette::Item& it, int index, doc::Color c, doc::Document* d);
std::string_view knifeVisibilityNote(bool on);
std::string_view channelTip(std::string_view channel);

}  // namespace views
