// The Brush, Bucket and Flextrude cards, the input-bindings card and the
// pieces other cards share: the size row, the shape keys and the footprint
// preview.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "doc/document.h"
#include "doc/palette.h"
#include "doc/rlcolor.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/buttongroup.h"
#include "ui/card.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/deco.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/keyroles.h"
#include "ui/scratch.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/toggles.h"
#include "views/palette/palettepane.h"
#include "views/tools/tools_cards.h"

namespace views {

namespace {


// The number of marked cells, 0 while the document has no FlexCells.
int flexCount(const doc::Document& d) { return d.FlexCells ? d.FlexCells->Count() : 0; }

// Keys of a text that shows the brush keys: their bindings and the map.
struct brushKeyStamp {
  // The binding stamps and the keymap go to ui::KeptText as keys, next to the values each text
  // shows, so a rebound key produces a new text.
  uint64_t smaller = ui::BindingStamp("tool.brushSmaller"), bigger = ui::BindingStamp("tool.brushBigger");
  // The map's address stands for the keymap itself: a different map gives a different key.
  uintptr_t map = reinterpret_cast<uintptr_t>(ui::Keymap());
};

}  // namespace

// ---- shared pieces ----

void sizeRows(ui::Section& s, ui::Context& ctx, std::string_view id, doc::Document& d, std::string_view label,
              std::string_view note) {
  // The size slider comes first, then the note if one is given, then the row of shape toggles.
  s.SliderRow(label, [&ctx, id, &d](rl::Rectangle r) { drawBrushSize(ctx, id, r, d); });
  if (!note.empty()) s.Note(note);
  s.Row(theme::WidgetH, [&ctx, id, &d](rl::Rectangle r) { drawShapeKeys(ctx, id, r, d); });
}

void warnLine(rl::Rectangle r, std::string_view text) {
  // TextSlack places the 13 px text vertically within the row's height.
  ui::TextAtSize(r.x, r.y + ui::TextSlack(r.height), text, 13, theme::Orange);
}

std::pair<std::string, std::string> brushKeys() {
  const keys::Map* m = ui::Keymap();
  return {keys::HintText(m, "tool.brushSmaller"), keys::HintText(m, "tool.brushBigger")};
}

std::string_view brushSizeLabel() { return i18n::TV("Size"); }

std::string_view shapeNote(doc::BrushShape s) {
  if (s == doc::BrushShape::Circle) return i18n::TV("the disc inside the footprint; square below 4px");
  return i18n::TV("the whole footprint, edge to edge");
}

std::string_view sizeNote(const doc::Document& d) {
  // Clamped to the slider's 1..16 range, so a stored Size of 20 reads "16x16".
  const int n = std::clamp(d.Tool.Size, 1, 16);
  const brushKeyStamp k;
  // The keys are every value the text is built from: the size, the shape and the brush key
  // bindings.
  return ui::KeptText(
      [&] {
        const auto [smaller, bigger] = brushKeys();
        return i18n::Tf("%dx%d px  ·  %s  ·  %s and %s", n, n, doc::StringV(d.Tool.Shape), smaller, bigger);
      },
      n, d.Tool.Shape, k.smaller, k.bigger, k.map);
}

void storedSliderInt(ui::Context& ctx, std::string_view id, rl::Rectangle r, std::string_view label,
                     std::string_view tip, int* value, int lo, int hi) {
  ui::SliderOpts o;
  o.Tip = tip;
  // The clamped copy is what the slider shows. The stored value changes only when the slider
  // reports an edit, so an out-of-range value stays stored until the user moves it.
  int v = std::clamp(*value, lo, hi);
  if (ctx.SliderIntOpts(id, r, label, &v, lo, hi, o)) *value = v;
}

void drawBrushSize(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d) {
  const brushKeyStamp k;
  const std::string_view tip = ui::KeptText(
      [] {
        const auto [smaller, bigger] = brushKeys();
        return i18n::Tf("the brush footprint's edge, in canvas pixels  ( %s and %s )", smaller, bigger);
      },
      k.smaller, k.bigger, k.map);
  storedSliderInt(ctx, subID(id, ".size"), r, brushSizeLabel(), tip, &d.Tool.Size, 1, 16);
}

void drawShapeKeys(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d) {
  // Two equal halves, each inset by 1 px, one for each of the first two BrushShape values.
  const float half = r.width / 2;
  for (int k = 0; k < 2; k++) {
    const auto shape = doc::BrushShape(k);
    const rl::Rectangle key = ui::Inset({r.x + half * float(k), r.y, half, r.height}, 1);
    ui::IdBuf kid(id);
    kid.Add(".shape").Add(k);
    const std::string_view name = doc::StringV(shape);
    // Toggle reports a click; clicking the shape already in hand writes the same value again.
    if (ctx.Toggle(kid, key, name, d.Tool.Shape == shape)) d.Tool.Shape = shape;
    ctx.Tooltip(kid, ui::KeepFrameText(name, " — ", shapeNote(shape)));
  }
}

int previewCell(float w, float h) {
  // The cell size lets a 16-pixel footprint fit the inner square. Example: side 100 gives 6. A
  // side under 16 gives 0, which the clamp raises to 1. The 1e6 cap keeps the int conversion in
  // range.
  const float side = std::trunc(std::min(w, h) - 2 * theme::Pad);
  const int c = side > 0 ? int(std::min(side, 1e6f)) / 16 : 0;
  return std::clamp(c, 1, 8);
}

void drawBrushPreview(const doc::Document& d, rl::Rectangle r) {
  const int n = d.Tool.Size;
  if (n <= 0 || r.width < 8 || r.height < 8) return;
  const int c = previewCell(r.width, r.height);
  // The 64-bit product keeps a large Size from overflowing. A footprint larger than r is not drawn
  // at all.
  const float side = float(int64_t(n) * c);
  if (side > r.width || side > r.height) return;
  const rl::Rectangle sq{r.x, r.y, side, side};
  // The checker sits under the cells so that transparent ones read as empty.
  ui::Checker(sq, 4);
  const doc::Color p = d.Primary;
  // A fully transparent primary paints no cells, leaving only the checker.
  if (p.a > 0) {
    const float fc = float(c);
    for (int j = 0; j < n; j++)
      for (int i = 0; i < n; i++)
        if (doc::Covers(d.Tool.Shape, i, j, n))
          ui::Fill({r.x + float(i) * fc, r.y + float(j) * fc, fc, fc}, toRl(p));
  }
  // Grid lines are drawn only for cells of 3 px or more. They lie on the inner cell boundaries, k
  // = 1..n-1.
  if (c >= 3) {
    const rl::Color veil = theme::Veil();
    for (int k = 1; k < n; k++) {
      ui::Fill({r.x + float(k * c), r.y, 1, side}, veil);
      ui::Fill({r.x, r.y + float(k * c), side, 1}, veil);
    }
  }
  ui::Stroke(sq, theme::Dim);
}

// ---- Brush ----

void drawBrushSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d) {
  ui::Section s = ui::NewSection(doc::StringV(doc::ToolKind::Brush));
  // The note is sizeNote, the size, shape and key hint line.
  sizeRows(s, ctx, id, d, brushSizeLabel(), sizeNote(d));
  s.Row(72, [&d](rl::Rectangle r) { drawBrushPreview(d, r); });
  s.DrawIn(st);
}

// ---- Bucket ----

std::string_view toleranceNote(int t) {
  // The two ends of the 0..255 range get fixed wording; only values in between are formatted.
  if (t <= 0) return i18n::TV("exact match — flat colour, hard edges");
  if (t >= 255) return i18n::TV("everything matches — fills the layer");
  return ui::KeptText([t] { return i18n::Tf("within %d per channel", t); }, t);
}

std::string_view contiguousNote(bool on) {
  return on ? i18n::TV("stops at the edges of the region clicked") : i18n::TV("takes every matching colour on the layer");
}

void drawBucketSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d) {
  ui::Section s = ui::NewSection(doc::StringV(doc::ToolKind::Bucket));
  const std::string_view label = i18n::TV("Tolerance");
  const std::string_view tip = i18n::TV("how far a colour may differ from the one clicked and still be filled");
  s.SliderRow(label, [&](rl::Rectangle r) {
    storedSliderInt(ctx, subID(id, ".tol"), r, label, tip, &d.Tool.Tolerance, 0, 255);
  });
  s.Note(toleranceNote(d.Tool.Tolerance));
  const std::string_view sw = i18n::TV("Only what it touches");
  const std::string_view swNote = contiguousNote(d.Tool.Contiguous);
  // At least the switch row's 46 px; taller when a narrow column wraps its texts.
  s.SwitchRow(sw, swNote, [&](rl::Rectangle r) { ctx.SwitchRow(subID(id, ".contig"), r, sw, swNote, &d.Tool.Contiguous); });
  s.DrawIn(st);
}

// ---- Flextrude ----

std::string_view flextrudeNote(const doc::Document& d) {
  const int n = flexCount(d);
  if (n == 0) {
    // With nothing marked, the note explains how to mark instead of giving a count.
    return d.Tool.FlexInstant ? i18n::TV("paint over the drawing — each stroke pops out as you finish it")
                              : i18n::TV("paint over the drawing to mark what should stand out");
  }
  // What is painted is only marked until Raise (or the stroke's release,
  // with Instant punch) lifts it.
  const int depth = d.Tool.FlexDepth;
  const bool instant = d.Tool.FlexInstant;
  return ui::KeptText(
      [n, depth, instant] {
        // i18n::N picks the singular or plural form for n.
        const std::string px = i18n::N("%d pixel", "%d pixels", n, n);
        return instant ? i18n::Tf("letting go will lift %s by %d px", px, depth)
                       : i18n::Tf("Raise will lift %s by %d px", px, depth);
      },
      n, depth, instant);
}

// The reasons are checked in order, so a floating selection outranks Instant punch. An empty
// result means Raise is enabled.
std::string_view raiseWhy(const doc::Document& d) {
  if (d.Floating()) return i18n::TV("finish placing what is in your hands first");
  if (d.Tool.FlexInstant) return i18n::TV("Instant punch is on — a stroke raises itself as you let go");
  if (flexCount(d) == 0) return i18n::TV("paint over the drawing first — a raise needs something to lift");
  return {};
}

// Clear is disabled only while no cell is marked.
std::string_view clearWhy(const doc::Document& d) {
  return flexCount(d) == 0 ? i18n::TV("nothing is painted") : std::string_view();
}

void drawFlextrudeSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d,
                           ToolsAction& act) {
  ui::Section first = ui::NewSection(doc::StringV(doc::ToolKind::Flextrude));
  sizeRows(first, ctx, id, d, brushSizeLabel(), {});
  first.Row(72, [&d](rl::Rectangle r) { drawBrushPreview(d, r); });
  first.DrawIn(st);
  st.Skip(theme::GapSection);

  ui::Section s = ui::NewSection(i18n::TV("RAISE"));
  const std::string_view depth = i18n::TV("Depth");
  const std::string_view depthTip = i18n::TV("how far the painted pixels are raised, in canvas pixels");
  s.SliderRow(depth, [&](rl::Rectangle r) {
    storedSliderInt(ctx, subID(id, ".flexdepth"), r, depth, depthTip, &d.Tool.FlexDepth, 1, 32);
  });
  const std::string_view punch = i18n::TV("Instant punch");
  const std::string_view punchNote = d.Tool.FlexInstant ? i18n::TV("a stroke raises itself the moment you let go")
                                                        : i18n::TV("paint as much as you like, then press Raise");
  s.SwitchRow(punch, punchNote, [&](rl::Rectangle r) {
    ctx.SwitchRow(subID(id, ".flexinstant"), r, punch, punchNote, &d.Tool.FlexInstant);
  });
  s.Note(flextrudeNote(d));

  const std::string_view rWhy = raiseWhy(d), cWhy = clearWhy(d);
  ui::ButtonOpts ro;
  ro.Primary = true;
  // The button is disabled exactly when a reason exists, and that reason is shown as Why.
  ro.Disabled = !rWhy.empty();
  ro.Tip = i18n::TV("lift the painted pixels into a slab of their own, in front of the drawing");
  ro.Why = rWhy;
  ui::ButtonOpts co;
  co.Disabled = !cWhy.empty();
  co.Tip = i18n::TV("unpaint every cell, leaving the drawing as it is");
  co.Why = cWhy;
  // The buttons only set flags in act; the raise and the clear are carried out by the caller.
  const ui::ButtonGroup g = ui::NewButtonGroup(subID(id, ".flex"))
                                .Button("raise", i18n::TV("Raise"), ro, [&act] { act.Flextrude = true; })
                                .Button("clear", i18n::TV("Clear"), co, [&act] { act.ClearFlexCells = true; });
  // The row's height comes from the group's HFor at the column width.
  s.RowFor([&g](float w) { return g.HFor(w); }, [&](rl::Rectangle r) { g.DrawIn(ctx, r); });
  s.DrawIn(st);
}

// ---- input bindings ----

std::string_view chipTip(const doc::Document& d, doc::Slot s) {
  // The tip shows "none" for a transparent colour, otherwise its hex, then the slot's hint. It is
  // keyed by the slot and all four channels.
  const doc::Color c = d.SlotColor(s);
  return ui::KeptText(
      [&] { return (c.a == 0 ? std::string(i18n::TV("none")) : doc::Hex(c)) + " — " + std::string(slotHint(s)); }, s,
      c.r, c.g, c.b, c.a);
}

void drawToolColors(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d, ToolsAction& act) {
  st.Skip(theme::GapSection);
  ui::Section s = ui::NewSection(i18n::TV("INPUT BINDINGS"));
  struct row {
    std::string_view text, hoverID, tip;
    rl::Color c;
    bool wedge;
    doc::Slot slot;
  };
  // The shift row has a transparent chip and an empty hoverID, so it gets no hover, tooltip or
  // click; its slot is never read.
  const row rows[3] = {
      {i18n::TV("left button"), ui::KeepFrameText(id, ".primary"), chipTip(d, doc::Slot::Primary), toRl(d.Primary),
       false, doc::Slot::Primary},
      {i18n::TV("ctrl + left button"), ui::KeepFrameText(id, ".secondary"), chipTip(d, doc::Slot::Secondary),
       toRl(d.Secondary), true, doc::Slot::Secondary},
      {i18n::TV("shift + left button"), "", "", rl::Color{0, 0, 0, 0}, false, doc::Slot::Primary},
  };
  for (const row& rw : rows) {
    // rw is captured by copy, together with ctx and act by reference.
    s.Row(theme::WidgetH, [&ctx, rw, &act](rl::Rectangle r) {
      const rl::Rectangle chip{r.x, r.y, theme::WidgetH, r.height};
      ui::Chip(chip, rw.c, 3);
      if (rw.wedge) ui::CornerWedge(chip);
      ui::TextAtSize(chip.x + chip.width + theme::Pad, r.y + ui::TextSlack(r.height), rw.text, 13, theme::Dim);
      // Rows without a hover id draw only their chip and label.
      if (rw.hoverID.empty()) return;
      ctx.HoverArea(rw.hoverID, chip);
      ctx.Tooltip(rw.hoverID, rw.tip);
      // The tooltip promises the wheel: a click opens it on this slot.
      if (ctx.Clicked(rw.hoverID, chip)) {
        act.OpenWheel = true;
        act.WheelSlot = rw.slot;
        // WheelAt carries the whole chip rectangle; the picker is placed from it.
        act.WheelAt = chip;
      }
    });
  }
  s.DrawIn(st);
}

}  // namespace views
