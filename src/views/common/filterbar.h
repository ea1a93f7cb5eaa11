#pragma once
// The filter strip the library panes share: scope, role and sort selectors
// and a search field on one toolbar, a line explaining the scope with the
// result count, and a wrapping row of tag chips. It edits the filter's text
// and tags in place and asks its pane, through the action, to open a menu
// under a selector or the tag field for a tag. The chip drawer is shared
// with other chip rows (placeChips, chipsH, drawChips).
//
// The bar keeps nothing of its own between frames except a small memo of
// solved toolbar layouts, so that an idle frame allocates nothing. Main
// thread only.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rl/core/types.h"
#include "ui/bar.h"
#include "ui/ids.h"
#include "ui/context.h"
#include "userlib/filter.h"
#include "userlib/meta.h"

namespace views {

// Given by the pane each frame; the views are borrowed for the call.
struct FilterBarModel {
  std::span<const userlib::TagCount> Vocabulary;  // the chips, in this order
  std::span<const std::string> Roles;             // empty: no role selector
  std::string_view Result;                        // the count text; empty hides it
};

struct FilterBarAction {
  bool OpenScopeMenu = false;
  bool OpenRoleMenu = false;
  bool OpenSortMenu = false;
  rl::Rectangle MenuAt{};  // the clicked selector
  std::string FocusTag;    // the display text of a right-clicked chip
};

struct chipPlace {
  int Row = 0;
  float X = 0;  // from the chip area's left edge
  float W = 0;
};

// The translated names, index = the filter's value.
std::array<std::string_view, 3> SortNames();
std::array<std::string_view, 5> ScopeNames();
// The role choices of the filter and of a picture: "Any kind", "Brush
// texture", "Reference" (index = the role).
std::array<std::string_view, 3> RoleFilterNames();
// A scope's one-line explanation; scope 0's for anything outside 1..4.
std::string_view ScopeNote(int scope);
// i when 0 <= i < n, else 0.
int clampIndex(int i, int n);
int ClampScope(int scope);

// The toolbar: group 1 the scope, role (when the model has roles) and sort
// selectors, group 2 the search field. Nothing is drawn until the solved
// plan is; the items refer to ctx, id, the filter and the action, which must
// outlive that.
ui::Bar queryStrip(ui::Context& ctx, std::string_view id, userlib::Filter& f, const FilterBarModel& m,
                   FilterBarAction& a);
float searchFieldMinW();
float searchFieldMaxW();

// The height the bar needs at width w.
float filterBarH(const FilterBarModel& m, const userlib::Filter& f, float w);
FilterBarAction drawFilterBar(ui::Context& ctx, std::string_view id, rl::Rectangle r, userlib::Filter& f,
                              const FilterBarModel& m);

// "%s %d" of each tag and its count.
std::vector<std::string> tagChipLabels(std::span<const userlib::TagCount> vocab);
// The chips of the vocabulary, on when the filter carries the key; a click
// toggles the key. Returns the display text of a right-clicked chip, else "".
std::string drawTagChips(ui::Context& ctx, std::string_view id, rl::Rectangle r,
                         std::span<const userlib::TagCount> vocab, userlib::Filter& f);
// Some tag of the filter has this key.
bool hasFilterTag(const userlib::Filter& f, std::string_view key);
// Drops every tag of the key (keeping the others' order); when none was
// there, appends the key.
void toggleFilterTag(userlib::Filter& f, std::string_view key);

// Chips as wide as their label at size 13 plus 2 x Pad, 4 apart, flowing
// into rows; a chip that would end beyond w starts a new row unless it is
// the first of its row.
std::vector<chipPlace> placeChips(std::span<const std::string_view> labels, float w);
// 0 for no labels, else rows x RowH + (rows - 1) x Gap.
float chipsH(std::span<const std::string_view> labels, float w);

// The placement of one chip after the one before it (none before: prev.W
// == 0 and Row 0, X 0); placeChips without a list.
chipPlace nextChip(const chipPlace& prev, bool first, std::string_view label, float w);
// Chip i's rectangle in r.
rl::Rectangle chipRect(rl::Rectangle r, const chipPlace& p);
// Draws one chip (On, Hover or Rest fill, label centred); whether hovered.
bool drawChip(ui::Context& ctx, std::string_view chipID, rl::Rectangle cr, std::string_view label, bool on);

// Draws the labels as chips in r: isOn(i) says which are on, then
// onClick(i, chipID, rect, hovered) runs for each chip after it is drawn.
template <class IsOn, class OnClick>
void drawChips(ui::Context& ctx, std::string_view id, rl::Rectangle r, std::span<const std::string_view> labels,
               IsOn&& isOn, OnClick&& onClick) {
  chipPlace p{};
  for (size_t i = 0; i < labels.size(); ++i) {
    p = nextChip(p, i == 0, labels[i], r.width);
    ui::IdBuf chipID(id);
    chipID.Add(".").Add(int(i));
    const rl::Rectangle cr = chipRect(r, p);
    const bool hovered = drawChip(ctx, chipID, cr, labels[i], isOn(int(i)));
    onClick(int(i), chipID.View(), cr, hovered);
  }
}

}  // namespace views
