/*
 * Draws the Layouts pane as one scrolling stack of four sections: the current arrangement's status
 * with Save and Revert, the built-in list, the user's own list, and the selected layout's preview
 * with Apply, Copy, Update and Delete. The pane changes nothing itself; each button callback sets
 * fields on one LayoutAction, which DrawLayoutPane returns for the caller to apply. LayoutState
 * carries what lasts between frames: the selection key, the two lists' cached tree rows with their
 * scroll offsets, and which layout has a pending delete confirmation. Selection keys carry a "b:"
 * or "u:" prefix, so the same ID in both lists stays distinct, and splitSelection turns a key back
 * into an ID and its list.
 */
#include "views/setup/layoutspane.h"

#include <algorithm>
#include <cmath>

#include "base/textcase.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/buttongroup.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/scratch.h"
#include "ui/text.h"

namespace views {

namespace {

// Builds a child id by appending part to the pane id, so each hover area and list in the pane gets
// its own id.
struct idOf : ui::IdBuf {
  idOf(std::string_view id, std::string_view part) { Add(id).Add(part); }
};

// These reasons are shared by tooltips and disabled buttons, so the same wording appears wherever
// a selection is missing.
std::string_view pickReason() { return i18n::TV("pick a layout from one of the lists above"); }
std::string_view pickOwnReason() { return i18n::TV("pick one of your own layouts above"); }

// The rows of one list, made when the model changes.
std::vector<ui::TreeRow> treeRows(const std::vector<LayoutEntry>& entries, bool builtin, std::string_view current) {
  // Keys carry the list prefix. A row is Active only when current is non-empty and equals its ID,
  // so hand-arranged workspaces mark no row. Only user rows can be renamed.
  std::vector<ui::TreeRow> rows;
  rows.reserve(entries.size());
  for (const LayoutEntry& e : entries) {
    ui::TreeRow r;
    r.Key = selectionKey(e.ID, builtin);
    r.Label = e.Name;
    r.Suffix = entrySuffix(e);
    r.Active = !current.empty() && e.ID == current;
    r.Renamable = !builtin;
    rows.push_back(std::move(r));
  }
  return rows;
}

// A button group row of a section, as tall as the group needs; the group
// lives until the section is drawn.
void groupRow(ui::Context& ctx, ui::Section& s, const ui::ButtonGroup& g) {
  // The lambdas hold a pointer to g rather than a copy, and the row's height is asked of the group
  // at whatever width the section gives it.
  const ui::ButtonGroup* p = &g;
  s.RowFor([p](float w) { return p->HFor(w); }, [&ctx, p](rl::Rectangle r) { p->DrawIn(ctx, r); });
}

void drawCurrentLine(ui::Context& ctx, std::string_view id, rl::Rectangle r, const LayoutModel& m) {
  const idOf hid(id, ".current");
  ctx.HoverArea(hid, r);
  const float ty = r.y + ui::TextSlack(r.height);
  const float w = std::max(0.0f, r.width - 2 * theme::Pad);
  // Three looks: no current layout in label colour, a modified one in orange with "modified"
  // added, and an exact match in the plain foreground colour.
  if (m.CurrentID.empty()) {
    ui::TextAtSize(r.x, ty, ui::Ellipsize(i18n::TV("not from a layout"), w), 13, theme::TextLabel());
    ctx.Tooltip(hid, i18n::TV("these workspaces were arranged by hand — Save keeps them as a layout you can come back to"));
    return;
  }
  if (m.Modified) {
    const std::string_view t = ui::KeptText([&m] { return i18n::Tf("%s — modified", m.CurrentName); }, m.CurrentName);
    ui::TextAtSize(r.x, ty, ui::Ellipsize(t, w), 13, theme::Orange);
    ctx.Tooltip(hid, i18n::TV("the workspaces have been changed since this layout was applied — Revert puts them back, "
                              "Update keeps the change"));
  } else {
    ui::TextAtSize(r.x, ty, ui::Ellipsize(m.CurrentName, w), 13, theme::Fg);
    ctx.Tooltip(hid, i18n::TV("the workspaces match this layout exactly"));
  }
}

// Save is always enabled. Revert is disabled when there is no current layout or it is unmodified;
// the no-layout check comes first, so its reason wins.
void currentSection(ui::Context& ctx, std::string_view id, ui::Stack& st, const LayoutModel& m, LayoutAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("CURRENT"));
  s.Row(theme::RowH, [&ctx, id, &m](rl::Rectangle r) { drawCurrentLine(ctx, id, r, m); });
  ui::ButtonGroup g = ui::NewButtonGroup(id);
  ui::ButtonOpts save;
  save.Tip = i18n::TV("keep every workspace on screen as a new layout — rename it in the list below");
  g.Button("save", i18n::TV("Save as new"), save, [&act] { act.SaveNew = true; });
  ui::ButtonOpts rev;
  rev.Tip = ui::KeptText([&m] { return i18n::Tf("put the workspaces back to %s, losing the changes since", m.CurrentName); },
                         m.CurrentName);
  if (m.CurrentID.empty()) {
    rev.Disabled = true;
    rev.Why = i18n::TV("nothing to revert to — these workspaces did not come from a layout");
  } else if (!m.Modified) {
    rev.Disabled = true;
    rev.Why = i18n::TV("nothing to revert — the workspaces already match this layout");
  }
  g.Button("revert", i18n::TV("Revert"), rev, [&act] { act.Revert = true; });
  groupRow(ctx, s, g);
  s.DrawIn(st);
}

void drawLayoutList(ui::Context& ctx, std::string_view listID, rl::Rectangle r, const std::vector<ui::TreeRow>& rows,
                    LayoutState& st, float* off, LayoutAction& act) {
  ui::Field(r, ui::SurfaceInput, false, false);
  const float in = 1 + theme::shape.BorderW;
  // The tree is inset by the border width plus one on each side, clamped at zero so a tiny
  // rectangle never gives a negative size.
  const rl::Rectangle box{r.x + in, r.y + in, std::max(0.0f, r.width - 2 * in), std::max(0.0f, r.height - 2 * in)};
  const ui::TreeResult res = ctx.Tree(listID, box, rows, st.SelectedID, off);
  // A click moves the selection and cancels any armed delete, so a "Sure?" armed for one layout
  // never carries over to another.
  if (!res.Clicked.empty()) {
    st.SelectedID = res.Clicked;
    st.confirmDelete.clear();
  }
  // Renames go through renameRequest, which ignores built-in and malformed keys.
  if (!res.RenameKey.empty()) renameRequest(res.RenameKey, res.RenameText, act);
}

// Height for n rows, capped at most and never below one row: n = 0 gives one row, and n = 12 with
// most = 8 gives eight rows.
float listH(size_t n, size_t most) { return float(std::max<size_t>(std::min(n, most), 1)) * ui::TreeRowH(); }

void builtinSection(ui::Context& ctx, std::string_view id, ui::Stack& st, LayoutState& ls, LayoutAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("BUILT IN"));
  // Capped at its own size, so every built-in row shows without scrolling; the added height leaves
  // room for the field's inset on both sides.
  s.Row(listH(ls.builtinRows.size(), ls.builtinRows.size()) + 2 * (1 + theme::shape.BorderW),
        [&ctx, id, &ls, &act](rl::Rectangle r) {
          drawLayoutList(ctx, idOf(id, ".builtin"), r, ls.builtinRows, ls, &ls.builtinScroll, act);
        });
  s.DrawIn(st);
}

void userSection(ui::Context& ctx, std::string_view id, ui::Stack& st, LayoutState& ls, const LayoutModel& m,
                 LayoutAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("MY LAYOUTS"));
  const idOf where(id, ".where");
  // An empty Dir means there is nowhere to write, so an orange status replaces the folder readout.
  if (m.Dir.empty()) {
    s.StatusTip(ctx, where, i18n::TV("Nowhere to save"), theme::Orange,
                i18n::TV("this machine has no config folder the app can write to, so a layout you save now would not "
                         "come back"));
  } else {
    s.ReadoutTip(ctx, where, i18n::TV("on disc"), m.Dir);
  }
  // Only one of these rows is drawn: a load error comes first, then the empty note, and otherwise
  // the list, capped at kUserLayoutRows with scrolling beyond.
  if (!m.Err.empty()) {
    s.Row(theme::RowH, [&m](rl::Rectangle r) {
      ui::TextAtSize(r.x, r.y + ui::TextSlack(r.height), ui::Ellipsize(m.Err, std::max(0.0f, r.width - 2 * theme::Pad)),
                     13, theme::Orange);
    });
  } else if (m.User.empty()) {
    s.Row(theme::RowH, [](rl::Rectangle r) {
      ui::TextAtSize(r.x, r.y + ui::TextSlack(r.height), i18n::TV("none yet — Save keeps the arrangement on screen"), 13,
                     theme::Dim);
    });
  } else {
    s.Row(listH(ls.userRows.size(), kUserLayoutRows) + 2 * (1 + theme::shape.BorderW),
          [&ctx, id, &ls, &act](rl::Rectangle r) {
            drawLayoutList(ctx, idOf(id, ".user"), r, ls.userRows, ls, &ls.userScroll, act);
          });
  }
  s.DrawIn(st);
}

void selectedSection(ui::Context& ctx, std::string_view id, ui::Stack& st, LayoutState& ls, const LayoutModel& m,
                     LayoutAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("SELECTED"));
  // e is null when the key is malformed or its ID is no longer in the named list; builtin holds
  // only when an entry was found and its key is a built-in one.
  const LayoutEntry* e = selectedEntry(m, ls.SelectedID);
  const layoutKey k = splitSelection(ls.SelectedID);
  const bool builtin = e && k.Builtin;
  if (e) s.Readout(e->Name);
  // Copied into a local so the row lambda can capture it by value alongside e.
  const float aspect = m.Aspect;
  s.Row(kLayoutThumbH, [&ctx, id, e, aspect](rl::Rectangle r) {
    const rl::Rectangle box = layoutPreviewBox(r, aspect);
    const idOf pid(id, ".preview");
    ctx.HoverArea(pid, box);
    if (!e) {
      LayoutThumb(nullptr, box);
      ctx.Tooltip(pid, pickReason());
      return;
    }
    LayoutThumb(e->Shape.get(), box);
    ThumbCount(box, e->Spaces);
    ctx.Tooltip(pid, ui::KeptText([e] { return i18n::Tf("%s — what Apply would put on screen", e->Name); }, e->Name));
  });
  ui::ButtonGroup row1 = ui::NewButtonGroup(id);
  ui::ButtonOpts apply;
  apply.Primary = true;
  apply.Tip = i18n::TV("replace every workspace with this layout's own");
  ui::ButtonOpts dup;
  dup.Tip = i18n::TV("copy this layout into your own, where it can be renamed and changed");
  // With nothing selected, Apply and Copy are disabled with the same reason; their callbacks still
  // capture k by value.
  if (!e) {
    apply.Disabled = dup.Disabled = true;
    apply.Why = dup.Why = pickReason();
  }
  row1.Button("apply", i18n::TV("Apply"), apply, [&act, k] {
    act.Apply = true;
    act.ApplyID = k.ID;
    act.ApplyBuiltin = k.Builtin;
  });
  row1.Button("dup", i18n::TV("Copy"), dup, [&act, k] {
    act.Duplicate = true;
    act.DuplicateID = k.ID;
    act.DuplicateBuiltin = k.Builtin;
  });
  groupRow(ctx, s, row1);

  ui::ButtonGroup row2 = ui::NewButtonGroup(id);
  ui::ButtonOpts upd;
  upd.Tip = i18n::TV("overwrite this layout with the workspaces on screen");
  // builtinExcuse picks the text: a built-in selection gets the copy-first reason, and no
  // selection gets the pick-your-own reason.
  if (!e || builtin) {
    upd.Disabled = true;
    upd.Why = builtinExcuse(e, builtin);
  }
  row2.Button("update", i18n::TV("Update"), upd, [&act, k] {
    act.Update = true;
    act.UpdateID = k.ID;
  });
  ui::ButtonOpts del;
  // Delete has three states. It is disabled for no selection or a built-in one, and then has an
  // empty callback. When armed for this selection it shows "Sure?", asks for the delete and
  // disarms. Otherwise a first click arms it by storing the selection.
  if (!e || builtin) {
    del.Disabled = true;
    del.Why = builtin ? i18n::TV("a built-in layout cannot be deleted — it lives in the app, not in your folder")
                      : pickOwnReason();
    row2.Button("del", i18n::TV("Delete"), del, [] {});
  } else if (ls.confirmDelete == ls.SelectedID) {
    del.Tip = i18n::TV("click again to delete this layout for good — this cannot be undone");
    row2.Button("del", i18n::TV("Sure?"), del, [&act, &ls, k] {
      act.Delete = true;
      act.DeleteID = k.ID;
      ls.confirmDelete.clear();
    });
  } else {
    del.Tip = i18n::TV("remove this layout from your folder");
    row2.Button("del", i18n::TV("Delete"), del, [&ls] { ls.confirmDelete = ls.SelectedID; });
  }
  groupRow(ctx, s, row2);
  s.DrawIn(st);
}

}  // namespace

std::unique_ptr<LayoutState> NewLayoutState() { return std::make_unique<LayoutState>(); }

// "b:" marks a built-in layout and "u:" a user one, so builtin id "grid" becomes "b:grid".
std::string selectionKey(std::string_view id, bool builtin) { return (builtin ? "b:" : "u:") + std::string(id); }

std::string UserLayoutKey(std::string_view id) { return selectionKey(id, false); }

// "u:grid" splits into ID "grid" with Builtin false; a key with neither prefix gives a
// default-constructed layoutKey.
layoutKey splitSelection(std::string_view key) {
  if (key.starts_with("b:")) return {key.substr(2), true, true};
  if (key.starts_with("u:")) return {key.substr(2), false, true};
  return {};
}

// "spaces / panes" when there are several workspaces, otherwise just the pane count: 3 and 7 give
// "3 / 7", and 1 and 4 give "4".
std::string entrySuffix(const LayoutEntry& e) {
  if (e.Spaces > 1) return std::to_string(e.Spaces) + " / " + std::to_string(e.Panes);
  return std::to_string(e.Panes);
}

// Searches only the list named by the key's prefix, returning a pointer into the model, or null
// when the key is malformed or the ID is not found.
const LayoutEntry* selectedEntry(const LayoutModel& m, std::string_view key) {
  const layoutKey k = splitSelection(key);
  if (!k.OK) return nullptr;
  const std::vector<LayoutEntry>& list = k.Builtin ? m.Builtin : m.User;
  for (const LayoutEntry& e : list)
    if (e.ID == k.ID) return &e;
  return nullptr;
}

// Returns false and leaves act untouched for built-in or malformed keys; otherwise it asks for the
// rename with the text's surrounding space trimmed.
bool renameRequest(std::string_view key, std::string_view text, LayoutAction& act) {
  const layoutKey k = splitSelection(key);
  if (!k.OK || k.Builtin) return false;
  // A blank name is passed on too: the shell refuses it and says why.
  act.Rename = true;
  act.RenameID = k.ID;
  act.NewName = base::TrimSpace(text);
  return true;
}

// Centres a thumbnail of the aspect's width, rounding the offset toward zero: a 300-wide row with
// w = 120 gives x + 90. A row no wider than w is returned unchanged.
rl::Rectangle layoutPreviewBox(rl::Rectangle row, float aspect) {
  const float w = ThumbW(aspect);
  if (row.width <= w) return row;
  return {row.x + std::trunc((row.width - w) / 2), row.y, w, row.height};
}

// Callers use this only when the selection is missing or built-in, so the fallback always means
// nothing of the user's is selected.
std::string_view builtinExcuse(const LayoutEntry* e, bool builtin) {
  if (e && builtin) return i18n::TV("a built-in layout belongs to the app and cannot be overwritten — copy it first");
  return pickOwnReason();
}

LayoutAction DrawLayoutPane(ui::Context& ctx, std::string_view id, rl::Rectangle r, LayoutState& st,
                            const LayoutModel& m) {
  // Rows are rebuilt only when the model's Serial differs from the one they were made for, so idle
  // frames reuse them; their Active marks reflect CurrentID as it was at that rebuild.
  if (st.rowsFor != m.Serial) {
    st.builtinRows = treeRows(m.Builtin, true, m.CurrentID);
    st.userRows = treeRows(m.User, false, m.CurrentID);
    st.rowsFor = m.Serial;
  }
  LayoutAction act;
  // The sections stack in a fixed order, with gaps, between the scroll's Begin and End, and act
  // collects whatever their callbacks set while this frame draws.
  ctx.Surface(r, [&] {
    ui::Stack s = st.scroll.Begin(r);
    currentSection(ctx, id, s, m, act);
    s.Skip(theme::GapSection);
    builtinSection(ctx, id, s, st, act);
    s.Skip(theme::GapSection);
    userSection(ctx, id, s, st, m, act);
    s.Skip(theme::GapSection);
    selectedSection(ctx, id, s, st, m, act);
    st.scroll.End(ctx, id, s);
  });
  return act;
}

}  // namespace views
