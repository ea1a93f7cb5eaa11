// The Glyph Stamp panel of the Tools pane: the font the stamp presses (a
// click asks for another), the scan's progress, the shelf of recent glyphs
// to pick from, and the letter's size and weight, written into the tool at
// once, with Fit to canvas and Browse glyphs....
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "doc/document.h"
#include "glyph/glyph.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/buttongroup.h"
#include "ui/card.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/keyroles.h"
#include "ui/scratch.h"
#include "ui/text.h"
#include "views/canvas.h"
#include "views/cellgrid.h"
#include "views/tools_cards.h"

namespace views {

// The answer is a string_view, so the label is built inside ui::KeptText, with the face's ID,
// family and style passed as its keys.
std::string_view faceLabel(const GlyphModel& m) {
  if (!m.Font) return i18n::TV("no font yet");
  const glyph::Face* f = &m.Face;
  return ui::KeptText([f] { return f->Label(); }, f->ID, f->Family, f->Style);
}

// Weights fall in bands: up to 15, 16..44, 45..55, 56..84 and 85 on. A weight of 50 reads "as the
// font draws it".
std::string_view weightNote(int w) {
  if (w <= 15) return i18n::TV("only the pixels the letter fills completely");
  if (w <= 44) return i18n::TV("thinner than the font draws it");
  if (w <= 55) return i18n::TV("as the font draws it");
  if (w <= 84) return i18n::TV("fatter than the font draws it");
  return i18n::TV("every pixel the letter touches at all");
}

std::string_view shelfTip(const GlyphModel& m, const RecentGlyph& g) {
  const char32_t r = char32_t(g.Rune);
  // Only the stamp font is open here: a glyph of another face names it by
  // the face found in the scan.
  if (!g.Face.empty() && g.Face != m.Face.ID) {
    for (const glyph::Face& f : m.Faces)
      if (f.ID == g.Face) {
        const glyph::Face* fp = &f;
        return ui::KeptText([r, fp] { return i18n::Tf("stamp %s from %s", glyph::FormatCodepoint(r), fp->Label()); },
                            g.Rune, f.ID);
      }
  }
  return ui::KeptText([r] { return i18n::Tf("stamp %s", glyph::FormatCodepoint(r)); }, g.Rune);
}

bool recentHas(const std::vector<RecentGlyph>& list, const RecentGlyph& g) {
  // Rune 0 marks an empty slot and never counts as present. A match needs the same rune and the
  // same face.
  if (g.Rune == 0) return false;
  return std::any_of(list.begin(), list.end(), [&](const RecentGlyph& e) { return e.Rune == g.Rune && e.Face == g.Face; });
}

void drawGlyphCell(ui::Context& ctx, std::string_view id, rl::Rectangle r, int32_t rune, bool selected) {
  (void)rune;
  // The fill is the accent colour when selected, otherwise the selection colour when hovered,
  // otherwise the raised colour.
  const bool hot = ctx.HoverArea(id, r);
  ui::FillR(r, theme::shape.RadiusControl, selected ? theme::Accent : hot ? theme::Selection : theme::Raised);
  // The shelf's glyph atlases are not built: the cell shows the dot.
  const float w = ui::TextWidthAt(13, "·");
  ui::TextAtSize(r.x + (r.width - w) / 2, r.y + ui::TextSlack(r.height), "·", 13, theme::Dim);
}

GlyphAction drawGlyphSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d,
                              const GlyphModel& m) {
  GlyphAction act;
  const RecentGlyph inHand{d.Tool.Glyph, d.Tool.GlyphFace};
  ui::Section s = ui::NewSection(i18n::TV("MY GLYPHS"));
  ui::ButtonOpts ro;
  // Remove stays disabled unless the glyph in hand, rune and face together, is on the shelf.
  ro.Disabled = !recentHas(m.Recent, inHand);
  ro.Tip = i18n::TV("take the glyph in hand out of My glyphs — the font keeps it, this list does not");
  ro.Why = i18n::TV("the glyph in hand is not in this list");
  s.AsideButton(ctx, ui::IdBuf(id).Add(".forget"), i18n::TV("Remove"), ro, [&act, &d] {
    act.Forget = d.Tool.Glyph;
    act.ForgetFace = d.Tool.GlyphFace;
  });
  // KeepFrameText gives a view that the row lambdas can hold until s.DrawIn.
  const std::string_view lineID = ui::KeepFrameText(id, ".face");
  const std::string_view label = faceLabel(m);
  s.Row(theme::RowH, [&ctx, lineID, label, &act](rl::Rectangle r) {
    ui::TextAtSize(r.x, r.y + ui::TextSlack(r.height), label, 13, theme::TextNote());
    ctx.HoverArea(lineID, r);
    ctx.Tooltip(lineID, i18n::TV("the font the stamp presses — click to choose another"));
    if (ctx.Clicked(lineID, r)) {
      act.OpenFontMenu = true;
      act.MenuAt = r;
    }
  });
  if (m.Scanning()) s.Note(ui::KeptText([&m] { return i18n::Tf("reading fonts — %d of %d", m.Done, m.Total); }, m.Done, m.Total));
  int entries = 0;
  // Only nonzero runes are counted. The cell index i also skips empty slots, so the shelf packs
  // without gaps and its height matches the count.
  for (const RecentGlyph& g : m.Recent) entries += g.Rune != 0;
  if (entries == 0) {
    s.Note(i18n::TV("nothing kept yet — pick a glyph and it lands here"));
  } else {
    const CellGrid grid{30, 2};
    const std::string_view shelf = ui::KeepFrameText(id, ".shelf");
    s.RowFor([grid, entries](float w) { return grid.Height(entries, w); }, [&ctx, shelf, grid, &m, &d, &act](rl::Rectangle r) {
      const int cols = grid.Cols(r.width);
      int i = 0;
      for (const RecentGlyph& g : m.Recent) {
        if (g.Rune == 0) continue;
        // The grid's origin is floored to whole pixels before cells are placed.
        const rl::Rectangle cell = grid.CellAt(i, cols, std::floor(r.x), std::floor(r.y));
        ui::IdBuf cid(shelf);
        cid.Add(".").Add(i);
        // A cell shows selected only when both its rune and its face equal the tool's.
        drawGlyphCell(ctx, cid, cell, g.Rune, g.Rune == d.Tool.Glyph && g.Face == d.Tool.GlyphFace);
        ctx.Tooltip(cid, shelfTip(m, g));
        if (ctx.Clicked(cid, cell)) {
          act.Pick = g.Rune;
          act.PickFace = g.Face;
        }
        i++;
      }
    });
  }
  s.DrawIn(st);
  st.Skip(theme::GapSection);

  // The upper bound is the canvas height but never below 4, so a 2-px-tall canvas still allows 4.
  // Unlike storedSliderInt, this clamp writes the stored size on every draw.
  const int hi = std::max(d.H, 4);
  d.Tool.GlyphSize = std::clamp(d.Tool.GlyphSize, 4, hi);
  ui::Section t = ui::NewSection(doc::StringV(d.Tool.Kind));
  const std::string_view sizeLabel = i18n::TV("Size");
  // The two binding stamps and the key map's address are passed to KeptText along with the tooltip
  // builder.
  const uint64_t smaller = ui::BindingStamp("tool.brushSmaller"), bigger = ui::BindingStamp("tool.brushBigger");
  const std::string_view sizeTip = ui::KeptText(
      [] {
        const auto [a, b] = brushKeys();
        return i18n::Tf("how tall the stamped letter is, in canvas pixels  ( %s and %s )", a, b);
      },
      smaller, bigger, reinterpret_cast<uintptr_t>(ui::Keymap()));
  t.SliderRow(sizeLabel, [&ctx, id, &d, sizeLabel, sizeTip, hi](rl::Rectangle r) {
    storedSliderInt(ctx, ui::IdBuf(id).Add(".size"), r, sizeLabel, sizeTip, &d.Tool.GlyphSize, 4, hi);
  });
  const int size = d.Tool.GlyphSize;
  // Size 24 on a 64-high canvas reads "24 px tall, up to the canvas at 64".
  t.Note(ui::KeptText([size, hi] { return i18n::Tf("%d px tall, up to the canvas at %d", size, hi); }, size, hi));
  const std::string_view weightLabel = i18n::TV("Weight");
  t.SliderRow(weightLabel, [&ctx, id, &d, weightLabel](rl::Rectangle r) {
    storedSliderInt(ctx, ui::IdBuf(id).Add(".weight"), r, weightLabel,
                    i18n::TV("how heavy the letterform sits — left thins it, right fattens it"), &d.Tool.GlyphWeight, 0,
                    100);
  });
  t.Note(weightNote(d.Tool.GlyphWeight));
  // The mirroring warning shows only while the document's symmetry is enabled.
  if (d.Sym.Enabled())
    t.TextLine(i18n::TV("mirroring is ignored by the stamp — a mirrored letter would read backwards"), theme::Dim);
  ui::ButtonOpts fo;
  fo.Tip = i18n::TV("grow the letter until it fills the canvas, without spilling over an edge");
  ui::ButtonOpts bo;
  bo.Tip = i18n::TV("open the Glyphs pane, where the whole font can be looked through");
  // Fit hands fitStampSize the font pointer, which is null while m.Font is null, and writes the
  // result into GlyphSize as soon as it is clicked. Browse only raises a flag.
  const glyph::Font* font = m.Font;
  const ui::ButtonGroup g = ui::NewButtonGroup(ui::IdBuf(id).Add(".glyph"))
                                .Button("fit", i18n::TV("Fit to canvas"), fo,
                                        [&d, font] { d.Tool.GlyphSize = fitStampSize(font, d); })
                                .Button("browse", i18n::TV("Browse glyphs..."), bo, [&act] { act.Browse = true; });
  t.RowFor([&g](float w) { return g.HFor(w); }, [&g, &ctx](rl::Rectangle r) { g.DrawIn(ctx, r); });
  t.DrawIn(st);
  return act;
}

}  // namespace views
