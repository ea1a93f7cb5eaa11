/*
 * Draws the Appearance pane top to bottom into one scrolled stack: the worn theme's name, the
 * built-in list, the user list or the library's error, the action buttons, the editor and the
 * folder footer. Both lists write into one shared selection string, so a click in either list
 * moves the selection out of the other. The buttons read that selection back through findTheme.
 * Button callbacks only fill the ThemeAction that DrawThemePane returns. Delete first arms through
 * ThemeState's confirmDelete and sends only on a second click on the same theme.
 */
#include "views/setup/themepane.h"

#include <algorithm>

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/buttongroup.h"
#include "ui/card.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/section.h"
#include "ui/text.h"

namespace views {

namespace {

// A control id built by adding the caller's prefix and then a part such as ".lib" or ".user", so
// the controls of two panes with different prefixes do not share ids.
struct idOf : ui::IdBuf {
  idOf(std::string_view id, std::string_view part) { Add(id).Add(part); }
};

// Side of one swatch square in pixels; kStrip below is four of them, 4 × 13 = 52.
constexpr float kSwatch = 13;
constexpr float kStrip = 52;  // the room four swatches take at a row's right
// The user list is at most this many rows tall; further user themes are reached by scrolling
// inside the list.
constexpr int kUserRowsShown = 6;

// Rows for a list, refilled in place: once warm, the same names cost no
// allocation.
void fillRows(const std::vector<ThemeEntry>& entries, std::vector<ui::TreeRow>& rows) {
  // resize keeps the existing rows and their string buffers, so the assigns below reuse their
  // capacity; a shrinking list drops the tail rows.
  rows.resize(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    ui::TreeRow& row = rows[i];
    row.Key.assign(entries[i].ID);
    row.Label.assign(entries[i].Name);
    // Reset on each refill because the row objects are reused from frame to frame.
    row.Visible = true;
  }
}

}  // namespace

// Clearing confirmDelete here means an armed Delete never carries over to a newly selected theme.
void ThemeState::Select(std::string_view id) {
  selected.assign(id);
  confirmDelete.clear();
}

// User themes are searched before built-ins, so an id present in both lists shows the user entry's
// name.
std::string_view currentThemeName(const ThemeModel& m) {
  for (const ThemeEntry& e : m.User)
    if (e.ID == m.CurrentID) return e.Name;
  for (const ThemeEntry& e : m.Builtin)
    if (e.ID == m.CurrentID) return e.Name;
  // An id that matches no entry is shown as it stands; only an empty id falls back to the
  // translated "none".
  if (!m.CurrentID.empty()) return m.CurrentID;
  return i18n::TV("none");
}

// An empty list still takes one row: n = 0 gives 1 × TreeRowH, and n = 5 gives 5 × TreeRowH.
float themeListH(int n) { return float(std::max(n, 1)) * ui::TreeRowH(); }

const ThemeEntry* findTheme(const ThemeModel& m, std::string_view id) {
  // An empty id finds nothing, even if some entry had an empty ID.
  if (id.empty()) return nullptr;
  for (const ThemeEntry& e : m.User)
    if (e.ID == id) return &e;
  for (const ThemeEntry& e : m.Builtin)
    if (e.ID == id) return &e;
  return nullptr;
}

// The rows are refilled before Tree draws them, so labels match this frame's entries. A click
// replaces the shared selection. The swatches are drawn after the tree, over its rows, and read
// *scroll after Tree returns.
void drawThemeList(ui::Context& ctx, std::string_view id, rl::Rectangle r, const std::vector<ThemeEntry>& entries,
                   std::vector<ui::TreeRow>& rows, std::string& selected, float* scroll) {
  fillRows(entries, rows);
  const ui::TreeResult res = ctx.Tree(id, r, rows, selected, scroll);
  if (!res.Clicked.empty()) selected.assign(res.Clicked);
  drawThemeSwatches(r, entries, *scroll);
}

void drawThemeSwatches(rl::Rectangle r, const std::vector<ThemeEntry>& entries, float scroll) {
  const float rowH = ui::TreeRowH();
  // Clipped to the list's rectangle so the swatches of partly scrolled rows stay inside it.
  ui::Clip(r, [&] {
    for (size_t i = 0; i < entries.size(); ++i) {
      // Row i's top on screen: with rowH 24, scroll 30 and i = 2 it is r.y + 18.
      const float top = r.y + float(i) * rowH - scroll;
      // Rows wholly above or below the list are skipped; partly visible ones are drawn and
      // clipped.
      if (top + rowH < r.y || top > r.y + r.height) continue;
      const ThemeEntry& e = entries[i];
      // Clamped to the array's four slots, so a larger count never indexes past Swatches and a
      // negative one draws nothing.
      const int n = std::clamp(e.NSwatches, 0, 4);
      if (n == 0) continue;
      // The strip starts kStrip + Pad from the right edge whatever n is, so fewer swatches leave
      // space at the right instead of shifting right.
      const float x = r.x + r.width - (kStrip + theme::Pad);
      const float y = top + (rowH - kSwatch) * 0.5f;
      for (int j = 0; j < n; ++j)
        ui::FillR({x + float(j) * kSwatch, y, kSwatch, kSwatch}, theme::shape.RadiusMark, e.Swatches[size_t(j)]);
      // One outline around all n squares: n = 2 gives a 26-pixel-wide stroke.
      ui::StrokeR({x, y, float(n) * kSwatch, kSwatch}, theme::shape.RadiusMark, theme::shape.BorderW,
                  theme::OutlineQuiet());
    }
  });
}

void drawThemeActions(ui::Context& ctx, std::string_view id, ui::Stack& st, const ThemeModel& m, ThemeState& s,
                      ThemeAction& act) {
  const ThemeEntry* found = findTheme(m, s.selected);
  const std::string_view pick = i18n::TV("pick a theme from a list above");
  const bool worn = found && found->ID == m.CurrentID;
  const bool builtin = found && found->Builtin;
  // A second click arms nothing once the selection has moved on.
  if (!found || builtin || s.confirmDelete != found->ID) s.confirmDelete.clear();

  ui::ButtonGroup g = ui::NewButtonGroup(idOf(id, ".lib"));
  // Captured by value in the callbacks. e may be null, but it is only read by the Wear, Copy and
  // Delete callbacks, and those buttons are disabled when found is null.
  ThemeAction* a = &act;
  ThemeState* sp = &s;
  const ThemeEntry* e = found;

  ui::ButtonOpts wear;
  wear.Primary = true;
  // Wearing the theme already worn is disabled; Why picks which of the two reasons to give.
  wear.Disabled = !found || worn;
  wear.Tip = i18n::TV("draw the interface in this theme, and remember it");
  wear.Why = worn ? i18n::TV("this is the one you are wearing") : pick;
  g.Button("apply", i18n::TV("Wear"), wear, [a, e] {
    a->Apply = true;
    a->ApplyID.assign(e->ID);
  });

  ui::ButtonOpts copy;
  copy.Disabled = !found;
  copy.Tip = i18n::TV("make an editable copy of this in your own themes");
  copy.Why = pick;
  g.Button("copy", i18n::TV("Copy"), copy, [a, e] {
    a->Copy = true;
    a->CopyID.assign(e->ID);
  });

  ui::ButtonOpts del;
  del.Disabled = !found || builtin;
  del.Why = builtin ? i18n::TV("the themes the app ships with cannot be removed — that is what makes them impossible to lose")
                    : pick;
  // The armed state keeps the button id "delete" and only changes the label and tip, so the button
  // holds its place in the group.
  if (found && !builtin && s.confirmDelete == found->ID) {
    del.Tip = i18n::TV("click again to remove it and its file for good");
    g.Button("delete", i18n::TV("Sure?"), del, [a, e, sp] {
      a->Delete = true;
      a->DeleteID.assign(e->ID);
      // Sending clears the arm, so the next Delete asks again.
      sp->confirmDelete.clear();
    });
  } else {
    del.Tip = i18n::TV("remove this theme and its file");
    // The first click only records the theme's id; nothing is sent in that frame.
    g.Button("delete", i18n::TV("Delete"), del, [e, sp] { sp->confirmDelete.assign(e->ID); });
  }

  ui::ButtonOpts imp;
  imp.Tip = i18n::TV("bring in a theme somebody sent you — it is copied into your own");
  g.Button("import", i18n::TV("Import..."), imp, [a] { a->Import = true; });

  // The group's height is asked for at the stack's width before its row is taken, so the row is as
  // tall as the buttons need at that width.
  g.DrawIn(ctx, st.Row(g.HFor(st.rect.width)));
}

void drawThemeFooter(ui::Context& ctx, std::string_view id, ui::Stack& st, const ThemeModel& m) {
  // An empty Dir draws nothing at all, the rule included.
  if (m.Dir.empty()) return;
  ui::Rule(st.Row(theme::RowH));
  const rl::Rectangle r = st.Row(theme::RowH);
  // The path is shortened to the row width less padding on both sides, floored at zero for a row
  // narrower than 2 × Pad.
  const std::string_view path = ui::Ellipsize(m.Dir, std::max(0.0f, r.width - 2 * theme::Pad));
  ui::TextSized(13, r, path, theme::TextNote());
  const idOf dirID(id, ".dir");
  // The hover area covers the whole row, so the tooltip answers anywhere in it and not only on the
  // text.
  ctx.HoverArea(dirID, r);
  ctx.Tooltip(dirID, i18n::TV("a theme somebody sends you goes in here, and appears in the list"));
}

ThemeAction DrawThemePane(ui::Context& ctx, std::string_view id, rl::Rectangle r, const ThemeModel& m,
                          ThemeState& s) {
  ThemeAction act;
  // Each part below takes its rows from this stack in turn, so drawing order is vertical order;
  // End closes the stack after the last row.
  ui::Stack st = s.scroll.Begin(r);

  {
    ui::Section sec = ui::NewSection(i18n::TV("CURRENT"));
    const std::string_view name = currentThemeName(m);
    sec.Row(theme::RowH, [name](rl::Rectangle row) { ui::TextSized(13, row, name, theme::TextPrimary()); });
    sec.DrawIn(st);
  }
  st.Skip(theme::GapSection);

  {
    ui::Section sec = ui::NewSection(i18n::TV("BUILT IN"));
    // Tall enough for every built-in row, unlike the user list, which is capped at kUserRowsShown.
    sec.Row(themeListH(int(m.Builtin.size())), [&ctx, id, &m, &s](rl::Rectangle row) {
      drawThemeList(ctx, idOf(id, ".builtin"), row, m.Builtin, s.builtinRows, s.selected, &s.builtinScroll);
    });
    sec.DrawIn(st);
  }
  st.Skip(theme::GapSection);

  {
    ui::Section sec = ui::NewSection(i18n::TV("MY THEMES"));
    // A library error takes the place of the user list, shortened to fit and drawn in orange.
    if (!m.Err.empty()) {
      const std::string_view err = m.Err;
      sec.Row(theme::RowH, [err](rl::Rectangle row) {
        ui::TextSized(13, row, ui::Ellipsize(err, std::max(0.0f, row.width - 2 * theme::Pad)), theme::Orange);
      });
    } else if (m.User.empty()) {
      sec.Note(i18n::TV("none yet — Copy turns a built-in into one of yours"));
    } else {
      // With seven user themes the list is six rows tall, and the seventh is reached by scrolling.
      const int shown = std::min(int(m.User.size()), kUserRowsShown);
      sec.Row(float(shown) * ui::TreeRowH(), [&ctx, id, &m, &s](rl::Rectangle row) {
        drawThemeList(ctx, idOf(id, ".user"), row, m.User, s.userRows, s.selected, &s.userScroll);
      });
    }
    sec.DrawIn(st);
  }
  st.Skip(theme::Gap);

  // Drawn after the lists, so the buttons see a selection that a list click changed in this frame.
  drawThemeActions(ctx, id, st, m, s, act);
  st.Skip(theme::GapSection);
  drawThemeEditor(ctx, id, st, m, act);
  st.Skip(theme::GapSection);
  drawThemeFooter(ctx, id, st, m);
  s.scroll.End(ctx, id, st);
  return act;
}

}  // namespace views
