// The Brush, Bucket and Flextrude cards, the input-bindings card and the
// pieces other cards share: the size row, the shape keys and the footprint
// preview.
#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "doc/document.h"
#include "doc/palette.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/buttongroup.h"
#include "ui/card.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/deco.h"
#include "ui/draw.h"
#include "ui/keyroles.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/toggles.h"
#include "views/palettepane.h"
#include "views/tools_cards.h"

namespace views {

namespace {

// Copies the four channels one to one.
rl::Color rlColor(doc::Color c) { return {c.r, c.g, c.b, c.a}; }

// Child control ids are the card's id plus a suffix such as ".size" or ".tol", which keeps each
// card's controls distinct.
std::string sub(std::string_view id, std::string_view part) {
  std::string s(id);
  s += part;
  return s;
}

// A document without FlexCells counts as zero painted cells. The Flextrude note and the Raise and
// Clear reasons all take that branch.
int flexCount(const doc::Document& d) { return d.FlexCells ? d.FlexCells->Count() : 0; }

}  // namespace

// ---- shared pieces ----

void sizeRows(ui::Section& s, ui::Context& ctx, std::string_view id, doc::Document& d, std::string_view label,
              const std::string* note) {
  // The lambdas hold ctx and d by reference and id as a view, so all three must outlive the
  // section's DrawIn. A null note (Flextrude passes one) leaves out the note row.
  s.SliderRow(label, [&ctx, id, &d](rl::Rectangle r) { drawBrushSize(ctx, id, r, d); });
  if (note) s.Note(*note);
  s.Row(theme::WidgetH, [&ctx, id, &d](rl::Rectangle r) { drawShapeKeys(ctx, id, r, d); });
}

void warnLine(rl::Rectangle r, std::string_view text) {
  ui::TextAtSize(r.x, r.y + ui::TextSlack(r.height), text, 13, theme::Orange);
}

std::pair<std::string, std::string> brushKeys() {
  const keys::Map* m = ui::Keymap();
  return {keys::HintText(m, "tool.brushSmaller"), keys::HintText(m, "tool.brushBigger")};
}

std::string brushSizeLabel() { return i18n::T("Size"); }

std::string shapeNote(doc::BrushShape s) {
  if (s == doc::BrushShape::Circle) return i18n::T("the disc inside the footprint; square below 4px");
  return i18n::T("the whole footprint, edge to edge");
}

std::string sizeNote(const doc::Document& d) {
  const auto [smaller, bigger] = brushKeys();
  // The size is clamped only for the text. A stored 20 reads "16x16 px", while d.Tool.Size stays
  // 20.
  const int n = std::clamp(d.Tool.Size, 1, 16);
  return i18n::Tf("%dx%d px  ·  %s  ·  %s and %s", n, n, doc::String(d.Tool.Shape), smaller, bigger);
}

void storedSliderInt(ui::Context& ctx, std::string_view id, rl::Rectangle r, std::string_view label,
                     std::string_view tip, int* value, int lo, int hi) {
  ui::SliderOpts o;
  o.Tip = tip;
  // The slider works on a clamped copy, and *value is written only when SliderIntOpts reports a
  // change. A stored 0 with lo 1 shows as 1 but stays 0 until the user moves the slider.
  int v = std::clamp(*value, lo, hi);
  if (ctx.SliderIntOpts(id, r, label, &v, lo, hi, o)) *value = v;
}

void drawBrushSize(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d) {
  const auto [smaller, bigger] = brushKeys();
  const std::string tip =
      i18n::Tf("the brush footprint's edge, in canvas pixels  ( %s and %s )", smaller, bigger);
  storedSliderInt(ctx, sub(id, ".size"), r, brushSizeLabel(), tip, &d.Tool.Size, 1, 16);
}

void drawShapeKeys(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d) {
  // The row is split into two halves, and key k offers BrushShape(k) for k 0 and 1. A click writes
  // the shape straight into the tool, and each key's tooltip adds that shape's note.
  const float half = r.width / 2;
  for (int k = 0; k < 2; k++) {
    const auto shape = doc::BrushShape(k);
    const rl::Rectangle key = ui::Inset({r.x + half * float(k), r.y, half, r.height}, 1);
    const std::string kid = fmt::format("{}.shape{}", id, k);
    const std::string name = doc::String(shape);
    if (ctx.Toggle(kid, key, name, d.Tool.Shape == shape)) d.Tool.Shape = shape;
    ctx.Tooltip(kid, name + " — " + shapeNote(shape));
  }
}

int previewCell(float w, float h) {
  // The side is the row's smaller dimension less padding on both sides, truncated, then split into
  // 16, the largest brush size, and held to 1..8. A side of 64 gives cells of 4, 10 gives 0 and is
  // raised to 1, and 200 gives 12 and is held at 8. The min with 1e6 keeps the int conversion in
  // range for huge rows.
  const float side = std::trunc(std::min(w, h) - 2 * theme::Pad);
  const int c = side > 0 ? int(std::min(side, 1e6f)) / 16 : 0;
  return std::clamp(c, 1, 8);
}

void drawBrushPreview(const doc::Document& d, rl::Rectangle r) {
  const int n = d.Tool.Size;
  // Nothing is drawn for a non-positive size or a row under 8 px either way.
  if (n <= 0 || r.width < 8 || r.height < 8) return;
  const int c = previewCell(r.width, r.height);
  // n times c is taken in 64 bits. A footprint wider or taller than the row is skipped, not
  // clipped.
  const float side = float(int64_t(n) * c);
  if (side > r.width || side > r.height) return;
  const rl::Rectangle sq{r.x, r.y, side, side};
  // A checker goes under the footprint so uncovered or transparent cells read as empty.
  ui::Checker(sq, 4);
  const doc::Color p = d.Primary;
  // Cells are filled only when the primary colour has some alpha. doc::Covers decides each (i, j)
  // of the n×n footprint for the current shape.
  if (p.a > 0) {
    const float fc = float(c);
    for (int j = 0; j < n; j++)
      for (int i = 0; i < n; i++)
        if (doc::Covers(d.Tool.Shape, i, j, n))
          ui::Fill({r.x + float(i) * fc, r.y + float(j) * fc, fc, fc}, rlColor(p));
  }
  // Cells of 1 or 2 px get no grid lines. Otherwise n-1 one-pixel lines run each way, and the
  // outline comes from Stroke.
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
  ui::Section s = ui::NewSection(doc::String(doc::ToolKind::Brush));
  const std::string label = brushSizeLabel();
  // The label and note live here until s.DrawIn(st), because the rows built by sizeRows draw from
  // them there.
  const std::string note = sizeNote(d);
  sizeRows(s, ctx, id, d, label, &note);
  s.Row(72, [&d](rl::Rectangle r) { drawBrushPreview(d, r); });
  s.DrawIn(st);
}

// ---- Bucket ----

std::string toleranceNote(int t) {
  // Anything at or below 0 counts as exact and anything at or above 255 as everything. 30 reads
  // "within 30 per channel".
  if (t <= 0) return i18n::T("exact match — flat colour, hard edges");
  if (t >= 255) return i18n::T("everything matches — fills the layer");
  return i18n::Tf("within %d per channel", t);
}

std::string contiguousNote(bool on) {
  return on ? i18n::T("stops at the edges of the region clicked") : i18n::T("takes every matching colour on the layer");
}

void drawBucketSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d) {
  ui::Section s = ui::NewSection(doc::String(doc::ToolKind::Bucket));
  const std::string label = i18n::T("Tolerance");
  const std::string tip = i18n::T("how far a colour may differ from the one clicked and still be filled");
  s.SliderRow(label, [&](rl::Rectangle r) {
    // The tolerance is kept within 0..255.
    storedSliderInt(ctx, sub(id, ".tol"), r, label, tip, &d.Tool.Tolerance, 0, 255);
  });
  const std::string note = toleranceNote(d.Tool.Tolerance);
  s.Note(note);
  const std::string sw = i18n::T("Only what it touches");
  const std::string swNote = contiguousNote(d.Tool.Contiguous);
  // At least the switch row's 46 px; taller when a narrow column wraps its texts.
  s.SwitchRow(sw, swNote, [&](rl::Rectangle r) { ctx.SwitchRow(sub(id, ".contig"), r, sw, swNote, &d.Tool.Contiguous); });
  s.DrawIn(st);
}

// ---- Flextrude ----

std::string flextrudeNote(const doc::Document& d) {
  // With no painted cells the hint depends on Instant punch. With 5 cells at depth 3 the note
  // reads "5 pixels raised by 3 px".
  const int n = flexCount(d);
  if (n == 0) {
    return d.Tool.FlexInstant ? i18n::T("paint over the drawing — each stroke pops out as you finish it")
                              : i18n::T("paint over the drawing to mark what should stand out");
  }
  return i18n::Tf("%s raised by %d px", i18n::N("%d pixel", "%d pixels", n, n), d.Tool.FlexDepth);
}

std::string raiseWhy(const doc::Document& d) {
  // The checks run in order and the first match wins: a floating selection, then Instant punch,
  // then nothing painted. An empty answer leaves Raise live.
  if (d.Floating()) return i18n::T("finish placing what is in your hands first");
  if (d.Tool.FlexInstant) return i18n::T("Instant punch is on — a stroke raises itself as you let go");
  if (flexCount(d) == 0) return i18n::T("paint over the drawing first — a raise needs something to lift");
  return {};
}

// Clear is disabled only when no cell is painted.
std::string clearWhy(const doc::Document& d) { return flexCount(d) == 0 ? i18n::T("nothing is painted") : ""; }

void drawFlextrudeSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d,
                           ToolsAction& act) {
  ui::Section first = ui::NewSection(doc::String(doc::ToolKind::Flextrude));
  const std::string label = brushSizeLabel();
  sizeRows(first, ctx, id, d, label, nullptr);
  first.Row(72, [&d](rl::Rectangle r) { drawBrushPreview(d, r); });
  first.DrawIn(st);
  st.Skip(theme::GapSection);

  ui::Section s = ui::NewSection(i18n::T("RAISE"));
  const std::string depth = i18n::T("Depth");
  const std::string depthTip = i18n::T("how far the painted pixels are raised, in canvas pixels");
  s.SliderRow(depth, [&](rl::Rectangle r) {
    // Depth runs from 1 to 32.
    storedSliderInt(ctx, sub(id, ".flexdepth"), r, depth, depthTip, &d.Tool.FlexDepth, 1, 32);
  });
  const std::string punch = i18n::T("Instant punch");
  const std::string punchNote = d.Tool.FlexInstant ? i18n::T("a stroke raises itself the moment you let go")
                                                   : i18n::T("paint as much as you like, then press Raise");
  s.SwitchRow(punch, punchNote, [&](rl::Rectangle r) {
    ctx.SwitchRow(sub(id, ".flexinstant"), r, punch, punchNote, &d.Tool.FlexInstant);
  });
  const std::string note = flextrudeNote(d);
  s.Note(note);

  const std::string rWhy = raiseWhy(d), cWhy = clearWhy(d);
  const std::string rTip = i18n::T("lift the painted pixels into a slab of their own, in front of the drawing");
  const std::string cTip = i18n::T("unpaint every cell, leaving the drawing as it is");
  ui::ButtonOpts ro;
  ro.Primary = true;
  // Disabled and Why come from the same string, so a disabled button always carries its reason.
  ro.Disabled = !rWhy.empty();
  ro.Tip = rTip;
  ro.Why = rWhy;
  ui::ButtonOpts co;
  co.Disabled = !cWhy.empty();
  co.Tip = cTip;
  co.Why = cWhy;
  ui::ButtonGroup g = ui::NewButtonGroup(sub(id, ".flex"));
  // The buttons only raise flags on act; the raise and the clear happen wherever the action is
  // read.
  g.Button("raise", i18n::T("Raise"), ro, [&act] { act.Flextrude = true; });
  g.Button("clear", i18n::T("Clear"), co, [&act] { act.ClearFlexCells = true; });
  // The row height comes from the group at the column's width, so a narrow column can wrap the
  // buttons.
  s.RowFor([&g](float w) { return g.HFor(w); }, [&](rl::Rectangle r) { g.DrawIn(ctx, r); });
  s.DrawIn(st);
}

// ---- input bindings ----

std::string chipTip(const doc::Document& d, doc::Slot s) {
  return doc::Hex(d.SlotColor(s)) + " — " + slotHint(s);
}

void drawToolColors(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d, ToolsAction& act) {
  st.Skip(theme::GapSection);
  ui::Section s = ui::NewSection(i18n::T("INPUT BINDINGS"));
  struct row {
    std::string text, hoverID, tip;
    rl::Color c;
    bool wedge;
    doc::Slot slot;
  };
  // The shift row has a transparent chip and no hover id. Its chip and text are drawn, but it gets
  // no tooltip and no click.
  const row rows[3] = {
      {i18n::T("left button"), sub(id, ".primary"), chipTip(d, doc::Slot::Primary), rlColor(d.Primary), false,
       doc::Slot::Primary},
      {i18n::T("ctrl + left button"), sub(id, ".secondary"), chipTip(d, doc::Slot::Secondary),
       rlColor(d.Secondary), true, doc::Slot::Secondary},
      {i18n::T("shift + left button"), "", "", rl::Color{0, 0, 0, 0}, false, doc::Slot::Primary},
  };
  for (const row& rw : rows) {
    s.Row(theme::WidgetH, [&ctx, &rw, &act](rl::Rectangle r) {
      const rl::Rectangle chip{r.x, r.y, theme::WidgetH, r.height};
      ui::Chip(chip, rw.c, 3);
      if (rw.wedge) ui::CornerWedge(chip);
      ui::TextAtSize(chip.x + chip.width + theme::Pad, r.y + ui::TextSlack(r.height), rw.text, 13, theme::Dim);
      if (rw.hoverID.empty()) return;
      ctx.HoverArea(rw.hoverID, chip);
      ctx.Tooltip(rw.hoverID, rw.tip);
      // The tooltip promises the wheel: a click opens it on this slot.
      if (ctx.Clicked(rw.hoverID, chip)) {
        act.OpenWheel = true;
        act.WheelSlot = rw.slot;
        act.WheelAt = chip;
      }
    });
  }
  s.DrawIn(st);
}

// ---- panels that come with the media library, the glyph scan and the
// generators: until then they show nothing and ask for nothing ----

ToolsAction drawTextureSettings(ui::Context&, std::string_view, ui::Stack&, doc::Document&,
                                const std::vector<media::Item>&, std::string_view, const MediaThumbs*, ToolsState&) {
  // Returns an empty action: this card asks for no pick, add, removal or media manager.
  return {};
}

GlyphAction drawGlyphSettings(ui::Context&, std::string_view, ui::Stack&, doc::Document&, const GlyphModel&) {
  return {};
}

GenerateAction drawGenerateSettings(ui::Context&, std::string_view, ui::Stack&, doc::Document&,
                                    const GenerateModel& gen) {
  // Without a generator the panel draws nothing, and none is chosen yet.
  if (!gen.Ready()) return {};
  return {};
}

}  // namespace views
