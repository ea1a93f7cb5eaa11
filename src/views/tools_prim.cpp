// The Shapes cards: what is drawn (kind, fill, held regular) and the edge
// that outlines it.
#include <string>

#include <fmt/format.h>

#include "doc/document.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/keyroles.h"
#include "ui/toggles.h"
#include "views/tools_cards.h"

namespace views {

namespace {

// Values outside the tables read as value 0.
int kindIndex(doc::PrimKind k) { return int(k) >= 0 && int(k) < 4 ? int(k) : 0; }
// Same clamp as kindIndex, over the three fill values: a stored 5 or -1 reads as 0, so every
// lookup in a three-entry table below stays in range.
int fillIndex(doc::PrimFill f) { return int(f) >= 0 && int(f) < 3 ? int(f) : 0; }

}  // namespace

ui::Icon primKindIcon(doc::PrimKind k) {
  // Indexed by kindIndex, so this order must agree with the case numbers in primKindNote and
  // primRegularNote (1 a box, 2 an ellipse, 3 corners).
  static constexpr ui::Icon kIcons[4] = {ui::IconLine, ui::IconRectangle, ui::IconEllipse, ui::IconPolygon};
  return kIcons[kindIndex(k)];
}

ui::Icon primFillIcon(doc::PrimFill f) {
  static constexpr ui::Icon kIcons[3] = {ui::IconFillOutline, ui::IconFillSolid, ui::IconFillBoth};
  return kIcons[fillIndex(f)];
}

// Kind 0 and any out-of-range value share the default text, since kindIndex folds both to 0.
std::string primKindNote(doc::PrimKind k) {
  switch (kindIndex(k)) {
    case 1: return i18n::T("drag out a box");
    case 2: return i18n::T("drag out the box it fits inside");
    case 3: return i18n::T("click each corner; click the first one again to close it");
    default: return i18n::T("drag from one end to the other");
  }
}

// Only kinds 1 and 2 get their own wording; kind 0, kind 3 and out-of-range values all fall to the
// default.
std::string primRegularNote(doc::PrimKind k) {
  switch (kindIndex(k)) {
    case 1: return i18n::T("a square");
    case 2: return i18n::T("a circle");
    default: return i18n::T("straight, or on the diagonal");
  }
}

std::string primFillNoteFor(doc::PrimFill f) {
  switch (fillIndex(f)) {
    case 1: return i18n::T("the whole shape, in the first colour");
    case 2: return i18n::T("first colour inside, second on the edge");
    default: return i18n::T("the boundary only, in the first colour");
  }
}

// A line ignores the fill setting, so its note says why instead of describing PrimFill.
std::string primFillNote(const doc::Document& d) {
  if (d.Tool.Prim == doc::PrimKind::Line) return i18n::T("a line has no inside — it draws in the first colour");
  return primFillNoteFor(d.Tool.PrimFill);
}

// The hint alternates key segments and plain text: prim.finish's keys, "closes it", a separator,
// prim.back's keys, "undoes a corner". The back segments are moved out of the temporary that Hint
// returns.
keys::Segs primPolyHint() {
  const keys::Map* m = ui::Keymap();
  keys::Segs out = keys::Hint(m, "prim.finish");
  out.push_back(keys::Seg{" " + i18n::T("closes it") + "  ·  ", false});
  for (keys::Seg& s : keys::Hint(m, "prim.back")) out.push_back(std::move(s));
  out.push_back(keys::Seg{" " + i18n::T("undoes a corner"), false});
  return out;
}

void drawPrimKinds(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d) {
  // SplitEven may hand back fewer columns than asked; the loop also stops at cols.size(), so the
  // index stays in range.
  const std::vector<rl::Rectangle> cols = ui::SplitEven(4, r);
  for (int k = 0; k < 4 && k < int(cols.size()); k++) {
    const auto kind = doc::PrimKind(k);
    const std::string name = doc::String(kind), note = primKindNote(kind);
    ui::IconOpts o;
    o.Label = name;
    o.Tip = note;
    const std::string kid = fmt::format("{}.primkind{}", id, k);
    if (ctx.IconToggleOpts(kid, cols[size_t(k)], primKindIcon(kind), d.Tool.Prim == kind, o)) d.Tool.Prim = kind;
  }
}

void drawPrimFills(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d) {
  const std::vector<rl::Rectangle> cols = ui::SplitEven(3, r);
  // For a line only Outline stays usable; the other two fills are disabled with a reason naming
  // the kind.
  const bool line = d.Tool.Prim == doc::PrimKind::Line;
  const std::string why = line ? i18n::Tf("%s encloses nothing to fill", doc::String(d.Tool.Prim)) : "";
  for (int f = 0; f < 3 && f < int(cols.size()); f++) {
    const auto fill = doc::PrimFill(f);
    const std::string name = doc::String(fill), note = primFillNoteFor(fill);
    const bool off = line && fill != doc::PrimFill::Outline;
    ui::IconOpts o;
    o.Disabled = off;
    o.Label = name;
    o.Tip = note;
    if (off) o.Why = why;
    const std::string kid = fmt::format("{}.primfill{}", id, f);
    // The !off guards mean a disabled fill never shows as selected, even when PrimFill holds it,
    // and a click on it never changes the document.
    if (ctx.IconToggleOpts(kid, cols[size_t(f)], primFillIcon(fill), !off && d.Tool.PrimFill == fill, o) && !off) {
      d.Tool.PrimFill = fill;
    }
  }
}

void drawPrimSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d) {
  ui::Section s = ui::NewSection(doc::String(doc::ToolKind::Shapes));
  s.Row(theme::WidgetH, [&](rl::Rectangle r) { drawPrimKinds(ctx, id, r, d); });
  s.Note(primKindNote(d.Tool.Prim));
  // The key hint appears only for polygons, which are finished and undone by key; its strip is 13
  // px high, centred in the row and inset by Pad on the left.
  if (d.Tool.Prim == doc::PrimKind::Polygon) {
    s.Row(theme::RowH, [](rl::Rectangle r) {
      const rl::Rectangle strip{r.x + theme::Pad, r.y + (r.height - 13) / 2, r.width - theme::Pad, 13};
      ui::KeyHintSegsIn(strip, primPolyHint(), theme::Dim);
    });
  }
  s.Row(theme::WidgetH, [&](rl::Rectangle r) { drawPrimFills(ctx, id, r, d); });
  s.Note(primFillNote(d));
  const std::string reg = i18n::T("Keep it regular");
  const std::string regNote = primRegularNote(d.Tool.Prim);
  // At least the switch row's 46 px; taller when a narrow column wraps its texts.
  s.SwitchRow(reg, regNote, [&](rl::Rectangle r) {
    ctx.SwitchRow(fmt::format("{}.primreg", id), r, reg, regNote, &d.Tool.PrimRegular);
  });
  s.DrawIn(st);
  st.Skip(theme::GapSection);

  ui::Section e = ui::NewSection(i18n::T("THE EDGE"));
  const std::string label = brushSizeLabel();
  const std::string note = sizeNote(d);
  sizeRows(e, ctx, id, d, label, &note);
  // With a Filled fill the size rows still show, followed by a warning that no edge is drawn to
  // thicken.
  if (d.Tool.PrimFill == doc::PrimFill::Filled) {
    e.Row(theme::RowH, [](rl::Rectangle r) { warnLine(r, i18n::T("a filled shape has no edge to thicken")); });
  }
  e.DrawIn(st);
}

}  // namespace views
