#pragma once
// The Appearance pane: the built-in themes and the user's own, each with a
// strip of four swatches, the theme being worn, Wear / Copy / Delete /
// Import, the editor of the selected theme (five cards: its palette, the
// roles it states outright, 11 shape numbers, 17 spacing numbers and the
// section capitals) and the folder the user's themes live in.
//
// The pane is a pure view: the shell hands it a ThemeModel every frame and
// carries out the ThemeAction it answers. It changes no theme and no file.
// An idle frame allocates nothing once warm: the list rows are kept in the
// state and refilled in place, rows live in frame scratch, formatted texts
// are kept.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rl/core/types.h"
#include "ui/treerow.h"
#include "views/common/pane.h"
#include "views/common/panescroll.h"

namespace ui {
class Context;
class Section;
struct Stack;
}  // namespace ui

namespace views {

// One theme as listed.
struct ThemeEntry {
  std::string ID;    // also the row's key in its list
  std::string Name;  // shown in the list
  bool Builtin = false;
  // The colours drawn beside the name (the pane draws at most four).
  std::array<rl::Color, 4> Swatches{};
  int NSwatches = 0;
};

// One colour of the edited theme: a palette key ("bg") or a role name, and
// its colour. Keys are texts that live for the run (the palette keys and
// the role list).
struct ThemeSlot {
  std::string_view Key;
  rl::Color Color{};
};

// One number of a theme, named by its key in the file's "shape" or "space"
// object ("radiusCard", "pad", ...).
using ThemeNumber = std::string_view;

// The editor's model, filled from one theme.
struct ThemeEdit {
  bool Editable = false;              // a user theme; a built-in shows read-only
  std::vector<ThemeSlot> Palette;     // empty: no theme to edit, nothing drawn
  std::vector<ThemeSlot> Overrides;   // the roles the theme states outright
  std::vector<std::string_view> Available;  // roles it does not state yet
  float RadiusCard = 0, RadiusTool = 0, RadiusControl = 0, RadiusKey = 0, RadiusMark = 0, RadiusTile = 0,
        BorderW = 0, RingW = 0, RuleW = 0, GlowRadius = 0, GlowAlpha = 0;
  float Pad = 0, Gap = 0, GapRow = 0, GapTight = 0, GapSection = 0, SectionPad = 0, GapChip = 0, GapSwatch = 0,
        SwatchReach = 0, GapSwatchReach = 0, TileSize = 0, ThumbH = 0, RowH = 0, WidgetH = 0, WidgetHSmall = 0,
        TitleBarH = 0, DividerSize = 0;
  bool SectionCaps = false;
};

// What the shell hands the pane each frame.
struct ThemeModel {
  std::vector<ThemeEntry> Builtin;  // in the order shown
  std::vector<ThemeEntry> User;
  std::string CurrentID;  // the theme being worn
  std::string Dir;        // the user themes' folder; empty hides the footer
  std::string Err;        // the library's error; not empty replaces the user list
  ThemeEdit Edit;
  std::string EditName;
};

// What one frame of the pane asks for; the shell carries out at most one.
struct ThemeAction {
  bool Apply = false;
  std::string ApplyID;
  bool Copy = false;
  std::string CopyID;
  bool Delete = false;
  std::string DeleteID;
  bool Import = false;
  // No control sets these; the application does not act on them.
  bool Rename = false;
  std::string NewName;
  bool OpenColorWheel = false;
  std::string ColorKey;
  rl::Rectangle ColorWheelAt{};
  bool SetNumber = false;
  ThemeNumber Number;
  float Value = 0;
  bool SetCaps = false;
  bool CapsOn = false;
  // No control sets these; the application does not act on them.
  bool AddOverride = false;
  bool DropOverride = false;
  std::string RoleName;
  bool OpenRolePicker = false;
  rl::Rectangle RolePickerAt{};
};

// What the pane keeps from frame to frame (zero on its first draw).
struct ThemeState : PaneState {
  PaneScroll scroll;
  std::string selected;  // one selection shared by both lists; empty: none
  float builtinScroll = 0;
  float userScroll = 0;
  // Delete asks "Sure?" first: the theme its first click was on.
  std::string confirmDelete;
  // The lists' rows, refilled in place every frame.
  std::vector<ui::TreeRow> builtinRows, userRows;

  // Makes id the selected row (empty clears the selection).
  void Select(std::string_view id);
  std::string_view Selected() const { return selected; }
};

// One frame of the pane; id prefixes every control id.
ThemeAction DrawThemePane(ui::Context& ctx, std::string_view id, rl::Rectangle r, const ThemeModel& m,
                          ThemeState& st);

// The name shown under CURRENT: the entry of CurrentID (user themes first),
// else the id itself, else "none".
std::string_view currentThemeName(const ThemeModel& m);
// A list's height for n entries: every row shown, at least one.
float themeListH(int n);
// The selected entry: user themes first, then the built-ins; null when the
// id names neither.
const ThemeEntry* findTheme(const ThemeModel& m, std::string_view id);
void drawThemeList(ui::Context& ctx, std::string_view id, rl::Rectangle r, const std::vector<ThemeEntry>& entries,
                   std::vector<ui::TreeRow>& rows, std::string& selected, float* scroll);
void drawThemeSwatches(rl::Rectangle r, const std::vector<ThemeEntry>& entries, float scroll);
void drawThemeActions(ui::Context& ctx, std::string_view id, ui::Stack& st, const ThemeModel& m, ThemeState& s,
                      ThemeAction& act);
void drawThemeFooter(ui::Context& ctx, std::string_view id, ui::Stack& st, const ThemeModel& m);

// ---- the editor (themeeditor.cpp) ----

// The five cards of the edited theme at the cursor; nothing when its
// palette is empty.
void drawThemeEditor(ui::Context& ctx, std::string_view id, ui::Stack& st, const ThemeModel& m, ThemeAction& act);
// The two-column grid of colour slots in r.
void drawThemeSlots(ui::Context& ctx, std::string_view id, rl::Rectangle r, const std::vector<ThemeSlot>& slots,
                    bool editable, std::string_view readOnly, ThemeAction& act);
// "#RRGGBB" for an opaque colour, else "#RRGGBBAA" (upper case).
std::string hexOf(rl::Color c);
// One slider row of a number: shows the stored value rounded to a whole
// number and reports only a move to another whole number.
void themeSlider(ui::Section& s, ui::Context& ctx, std::string_view id, std::string_view label, std::string_view tip,
                 float value, float lo, float hi, bool editable, std::string_view readOnly, ThemeAction& act,
                 ThemeNumber number);

// The 28 numbers in the editor's order: file key, the edit's field.
struct themeNumberRow {
  ThemeNumber key;
  float ThemeEdit::*field;
};
std::span<const themeNumberRow> ThemeNumbers();

}  // namespace views
