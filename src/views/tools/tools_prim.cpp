// The Shapes cards: what is drawn (kind, fill, held regular) and the edge
// that outlines it.
#include <span>
#include <string_view>

#include "doc/document.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/ids.h"
#include "ui/scratch.h"
#include "ui/keyroles.h"
#include "ui/toggles.h"
#include "views/tools/tools_cards.h"

namespace views {

namespace {

// Values outside the tables read as value 0.
int kindIndex(doc::PrimKind k) { return int(k) >= 0 && int(k) < 4 ? int(k) : 0; }
// fillIndex is bounded to the three fill icons; the tests expect PrimFill(−1) to get Outline's
// icon.
int fillIndex(doc::PrimFill f) { return int(f) >= 0 && int(f) < 3 ? int(f) : 0; }

}  // namespace

// The table is read through kindIndex, so an out-of-range kind shows the Line icon and never reads
// past the array. The table order assumes the enum counts Line, Rectangle, Ellipse, Polygon as 0
// to 3.
ui::Icon primKindIcon(doc::PrimKind k) {
  static constexpr ui::Icon kIcons[4] = {ui::IconLine, ui::IconRectangle, ui::IconEllipse, ui::IconPolygon};
  return kIcons[kindIndex(k)];
}

// The order follows PrimFill: Outline 0, Filled 1, FilledOutline 2, which matches the note cases
// in primFillNoteFor.
ui::Icon primFillIcon(doc::PrimFill f) {
  static constexpr ui::Icon kIcons[3] = {ui::IconFillOutline, ui::IconFillSolid, ui::IconFillBoth};
  return kIcons[fillIndex(f)];
}

// Switching on the clamped index rather than the enum sends unknown kinds to Line's note.
std::string_view primKindNote(doc::PrimKind k) {
  switch (kindIndex(k)) {
    case 1: return i18n::TV("drag out a box");
    case 2: return i18n::TV("drag out the box it fits inside");
    case 3: return i18n::TV("click each corner; click the first one again to close it");
    default: return i18n::TV("drag from one end to the other");
  }
}

// Line and Polygon share the default text, because only the box-based kinds have a regular form
// with its own name.
std::string_view primRegularNote(doc::PrimKind k) {
  switch (kindIndex(k)) {
    case 1: return i18n::TV("a square");
    case 2: return i18n::TV("a circle");
    default: return i18n::TV("straight, or on the diagonal");
  }
}

std::string_view primFillNoteFor(doc::PrimFill f) {
  switch (fillIndex(f)) {
    case 1: return i18n::TV("the whole shape, in the first colour");
    case 2: return i18n::TV("first colour inside, second on the edge");
    default: return i18n::TV("the boundary only, in the first colour");
  }
}

// For a Line this note replaces the fill note whatever PrimFill holds. The stored fill is not
// changed, and the tests keep Filled after drawing.
std::string_view primFillNote(const doc::Document& d) {
  if (d.Tool.Prim == doc::PrimKind::Line) return i18n::TV("a line has no inside — it draws in the first colour");
  return primFillNoteFor(d.Tool.PrimFill);
}

// The result is four parts: the finish key, " closes it  ·  ", the back key, and " undoes a
// corner". keys::Hint may return several segments for one action, so they are moved in one by one.
// With no key map, the tests expect a single plain "—" for each action.
keys::Segs primPolyHint() {
  const keys::Map* m = ui::Keymap();
  keys::Segs out = keys::Hint(m, "prim.finish");
  out.push_back(keys::Seg{" " + i18n::T("closes it") + "  ·  ", false});
  for (keys::Seg& s : keys::Hint(m, "prim.back")) out.push_back(std::move(s));
  out.push_back(keys::Seg{" " + i18n::T("undoes a corner"), false});
  return out;
}

namespace {

// primPolyHint, made again only when the language or a binding it shows
// changes.
const keys::Segs& keptPolyHint() {
  // These function-local statics form one cache shared by every caller for the life of the
  // process. They are not kept per pane.
  static keys::Segs segs;
  static uint64_t stamp = 0;
  // The hash covers the language, both bindings shown and the key map's address, so swapping in
  // another map rebuilds the hint too.
  ui::TextKey k;
  k.Add(std::string_view(i18n::Current()));
  k.Add(ui::BindingStamp("prim.finish"));
  k.Add(ui::BindingStamp("prim.back"));
  k.Add(reinterpret_cast<uintptr_t>(ui::Keymap()));
  // The empty check forces the first build whatever the hash value. After that the hint is never
  // empty, since it always holds at least the two text parts.
  if (k.h != stamp || segs.empty()) {
    segs = primPolyHint();
    stamp = k.h;
  }
  return segs;
}

}  // namespace

void drawPrimKinds(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d) {
  const std::span<const rl::Rectangle> cols = ui::SplitEven(4, r);
  for (int k = 0; k < 4 && k < int(cols.size()); k++) {
    const auto kind = doc::PrimKind(k);
    const std::string_view name = doc::StringV(kind), note = primKindNote(kind);
    ui::IconOpts o;
    o.Label = name;
    o.Tip = note;
    ui::IdBuf kid(id);
    kid.Add(".primkind").Add(k);
    if (ctx.IconToggleOpts(kid, cols[size_t(k)], primKindIcon(kind), d.Tool.Prim == kind, o)) d.Tool.Prim = kind;
  }
}

// A line has no inside, so the Solid and Both fill keys are disabled for it and carry a reason
// text. Outline stays usable.
void drawPrimFills(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d) {
  const std::span<const rl::Rectangle> cols = ui::SplitEven(3, r);
  const bool line = d.Tool.Prim == doc::PrimKind::Line;
  // The reason text is built only for a Line, and KeptText keys it on the kind so it is not
  // reformatted every frame.
  const std::string_view why =
      line ? ui::KeptText([&] { return i18n::Tf("%s encloses nothing to fill", doc::StringV(d.Tool.Prim)); },
                          d.Tool.Prim)
           : std::string_view();
  for (int f = 0; f < 3 && f < int(cols.size()); f++) {
    const auto fill = doc::PrimFill(f);
    const std::string_view name = doc::StringV(fill), note = primFillNoteFor(fill);
    // Only Outline stays enabled for a line. A disabled key shows unlit even if it holds the
    // stored fill.
    const bool off = line && fill != doc::PrimFill::Outline;
    ui::IconOpts o;
    o.Disabled = off;
    o.Label = name;
    o.Tip = note;
    if (off) o.Why = why;
    ui::IdBuf kid(id);
    kid.Add(".primfill").Add(f);
    // The second !off keeps a click on a disabled key from overwriting the stored fill.
    if (ctx.IconToggleOpts(kid, cols[size_t(f)], primFillIcon(fill), !off && d.Tool.PrimFill == fill, o) && !off) {
      d.Tool.PrimFill = fill;
    }
  }
}

// The Shapes card holds, in order: the kind keys and their note, the polygon hint row (Polygon
// only), the fill keys and their note, and the "keep it regular" switch. After a section gap comes
// THE EDGE card with the size rows, plus a warning row when the shape is solid-filled.
void drawPrimSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d) {
  ui::Section s = ui::NewSection(doc::StringV(doc::ToolKind::Shapes));
  s.Row(theme::WidgetH, [&](rl::Rectangle r) { drawPrimKinds(ctx, id, r, d); });
  s.Note(primKindNote(d.Tool.Prim));
  if (d.Tool.Prim == doc::PrimKind::Polygon) {
    // The row keeps a pointer into keptPolyHint's static cache, which outlives the row's draw.
    const keys::Segs* hint = &keptPolyHint();
    s.Row(theme::RowH, [hint](rl::Rectangle r) {
      // This is a 13 px strip centred vertically in the row, indented by Pad on the left and
      // ending at the row's right edge.
      const rl::Rectangle strip{r.x + theme::Pad, r.y + (r.height - 13) / 2, r.width - theme::Pad, 13};
      ui::KeyHintSegsIn(strip, *hint, theme::Dim);
    });
  }
  s.Row(theme::WidgetH, [&](rl::Rectangle r) { drawPrimFills(ctx, id, r, d); });
  s.Note(primFillNote(d));
  // The label and note are held in locals so that the section's measuring and the switch's drawing
  // use the same text.
  const std::string_view reg = i18n::TV("Keep it regular");
  const std::string_view regNote = primRegularNote(d.Tool.Prim);
  // At least the switch row's 46 px; taller when a narrow column wraps its texts.
  s.SwitchRow(reg, regNote, [&](rl::Rectangle r) {
    ctx.SwitchRow(subID(id, ".primreg"), r, reg, regNote, &d.Tool.PrimRegular);
  });
  s.DrawIn(st);
  st.Skip(theme::GapSection);

  ui::Section e = ui::NewSection(i18n::TV("THE EDGE"));
  sizeRows(e, ctx, id, d, brushSizeLabel(), sizeNote(d));
  // The size rows are still drawn for a Filled shape; the warning only explains that they have no
  // effect on it.
  if (d.Tool.PrimFill == doc::PrimFill::Filled) {
    e.Row(theme::RowH, [](rl::Rectangle r) { warnLine(r, i18n::TV("a filled shape has no edge to thicken")); });
  }
  e.DrawIn(st);
}

}  // namespace views
