/*
 * Draws the glyph browser for the model's face: a bar with the face select and Rescan, a find row
 * that parses a code point, category chips, a count line and a scrolled grid of the face's
 * characters. GlyphsState carries what outlives a frame. That includes the category, the last
 * committed find text, the covered code points cached per face id and category, and the solved bar
 * plan cached per width and measured widths. Nothing is acted on here; clicks and commits only set
 * fields of the returned GlyphAction.
 */
#include "views/glyphs/glyphspane.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "doc/document.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/scratch.h"
#include "ui/select.h"
#include "ui/text.h"
#include "views/common/cellgrid.h"
#include "views/common/filterbar.h"
#include "views/common/glyphatlas.h"
#include "views/tools/tools_cards.h"

namespace views {

namespace {

// glyphGridH shares this grid, so the grid's drawn height and its computed height come from the
// same cell layout.
constexpr CellGrid kGrid{34, 2};
constexpr int kPPEM = 28;
constexpr float kFillMin = 90;

std::string_view progressText(const GlyphModel& m) {
  const int done = m.Done, total = m.Total;
  return ui::KeptText([done, total] { return i18n::Tf("reading fonts — %d of %d", done, total); }, done, total);
}

// The bar: the face select and Rescan, then the font count in the filler.
const ui::BarPlan& barPlan(ui::Context& ctx, std::string_view id, float w, const GlyphModel& m, GlyphsState& st,
                           GlyphAction& act) {
  // The cached plan's items capture only the state pointer. This frame's context, model and action
  // are therefore stored here before any return, since a reused plan reads them through these
  // fields.
  st.barCtx_ = &ctx;
  st.barModel_ = &m;
  st.barAct_ = &act;
  st.barLabel_ = faceLabel(m);
  // A new pane id drops the key, which forces the plan to be rebuilt with item ids under that id.
  if (st.barID_ != id) {
    st.barID_.assign(id);
    st.barKey_ = {};
  }
  // The key holds the width, the measured select and Rescan widths, the pad and the widget height.
  // A longer face label or a change to any of these rebuilds the plan; otherwise the plan is
  // reused.
  const GlyphsState::barKey k{w, ui::SelectW(st.barLabel_, 0), ui::ButtonW(i18n::TV("Rescan")), theme::Pad,
                              theme::WidgetH};
  if (k == st.barKey_) return st.bar_;
  GlyphsState* s = &st;
  ui::Bar b = ui::NewBar();
  b.Group()
      .Item(k.selectW,
            [s](rl::Rectangle q) {
              ui::SelectOpts o;
              o.Tip = i18n::TV("which font to look through");
              // A click on the select asks the application for the font menu, placed at the
              // select's rectangle.
              if (s->barCtx_->SelectButtonOpts(ui::IdBuf(s->barID_).Add(".face"), q, s->barLabel_, o)) {
                s->barAct_->OpenFontMenu = true;
                s->barAct_->MenuAt = q;
              }
            })
      .Item(k.rescanW, [s](rl::Rectangle q) {
        ui::ButtonOpts o;
        o.Disabled = s->barModel_->Scanning();
        o.Tip = i18n::TV("read the machine's fonts again — for one installed since this list was made");
        o.Why = i18n::TV("the fonts are being read right now");
        if (s->barCtx_->ButtonOpts(ui::IdBuf(s->barID_).Add(".rescan"), q, i18n::TV("Rescan"), o))
          s->barAct_->Rescan = true;
      });
  b.Fill();
  b.items.back().size.Min = kFillMin;
  st.bar_ = b.Solve(w);
  st.barKey_ = k;
  return st.bar_;
}

std::string_view fontCount(const GlyphModel& m) {
  if (m.Scanning()) {
    const int done = m.Done, total = m.Total;
    return ui::KeptText([done, total] { return i18n::Tf("%d of %d", done, total); }, done, total);
  }
  const int n = int(m.Faces.size());
  return ui::KeptText([n] { return i18n::N("%d font", "%d fonts", n); }, n);
}

// The find row: the field, and the preview of a code point that parses.
void findRow(ui::Context& ctx, std::string_view codeID, rl::Rectangle r, const GlyphModel& m, const doc::Document& d,
             GlyphsState& st, GlyphAction& act) {
  // The field leaves 34 pixels plus a pad on its right for the preview cell.
  const rl::Rectangle field{r.x, r.y, std::max(0.0f, r.width - 34 - theme::Pad), r.height};
  const auto [text, committed] = ctx.TextInput(codeID, field, st.Code, i18n::TV("U+2603, 2603, or paste ☃"));
  ctx.Tooltip(codeID, i18n::TV("reach any character by its number — or paste the character itself"));
  // Only committed text is stored and, if it parses, picked; typing alone changes neither.
  if (committed) {
    st.Code = text;
    if (const auto [cp, ok] = glyph::ParseCodepoint(text); ok) act.Pick = int32_t(cp);
  }
  // The preview follows the stored text, not the live text. It is skipped when that text doesn't
  // parse or no font is open.
  const auto [cp, ok] = glyph::ParseCodepoint(st.Code);
  if (!ok || !m.Font) return;
  const char32_t one[] = {cp};
  const std::shared_ptr<const glyphAtlas> atlas = glyphAtlasFor(m.Font, kPPEM, one);
  const rl::Rectangle cell{field.x + field.width + theme::Pad, r.y, 32, r.height};
  drawGlyphCell(ctx, ui::IdBuf(codeID).Add(".preview"), cell, int32_t(cp), atlas.get(), d.Tool.Glyph == int32_t(cp));
}

void drawGlyphGrid(ui::Context& ctx, std::string_view gridID, rl::Rectangle r, rl::Rectangle v,
                   const doc::Document& d, glyph::Category cat, std::span<const char32_t> runes, GlyphAction& act,
                   const GlyphModel& m) {
  ui::FillR(r, theme::shape.RadiusCard, theme::SectionBg());
  if (runes.empty()) {
    ui::TextCenteredSized(13, r, emptyGridNote(cat, m), theme::Dim);
    return;
  }
  // There is always at least one column, however narrow the grid. The 4 is the 2-pixel inset on
  // each side: a step of 34 over a 350-pixel grid gives floor(346 / 34) = 10 columns.
  const int cols = std::max(1, int(std::floor((r.width - 4) / kGrid.step)));
  const std::shared_ptr<const glyphAtlas> atlas = glyphAtlasFor(m.Font, kPPEM, runes);
  const float x0 = r.x + 2, y0 = r.y + 2;
  // Only the rows that reach into the visible region are visited.
  const int firstRow = std::max(0, int(std::floor((v.y - y0) / kGrid.step)));
  const int n = int(runes.size());
  for (int i = firstRow * cols; i < n; ++i) {
    const rl::Rectangle c = kGrid.CellAt(i, cols, std::round(x0), std::round(y0));
    if (c.y + c.height < v.y) continue;
    if (c.y > v.y + v.height) break;
    ui::IdBuf cid(gridID);
    cid.Add(".").Add(i);
    const char32_t rune = runes[size_t(i)];
    drawGlyphCell(ctx, cid, c, int32_t(rune), atlas.get(), d.Tool.Glyph == int32_t(rune));
    // The tooltip text is built only for the hot cell and is kept under that code point.
    if (ctx.Hot(cid)) ctx.Tooltip(cid, ui::KeptText([rune] { return glyph::FormatCodepoint(rune); }, uint32_t(rune)));
    if (ctx.Clicked(cid, c)) act.Pick = int32_t(rune);
  }
}

}  // namespace

void GlyphsState::ResetBrowsing() {
  Cat = 0;
  Code.clear();
}

std::span<const char32_t> GlyphsState::runesFor(const GlyphModel& m) {
  // The result is reused while the face id and category stay the same. With no font open, covered
  // is cached as empty.
  if (covered && coverFor == m.Face.ID && coverCat == Cat) return *covered;
  coverFor = m.Face.ID;
  coverCat = Cat;
  covered = m.Font ? m.Font->Covered(glyph::Candidates(Cat)) : std::vector<char32_t>{};
  return *covered;
}

std::string_view GlyphsState::countText(const GlyphModel& m, size_t n) const {
  // Without a font, the line shows scan progress or that no font is chosen. n is used only once a
  // font is open.
  if (!m.Font) return m.Scanning() ? progressText(m) : i18n::TV("no font chosen yet");
  const int k = int(n);
  return ui::KeptText([k] { return i18n::N("%d character in this font", "%d characters in this font", k); }, k);
}

std::span<const std::string_view> catNames() {
  // The array is static so the returned span outlives the call, and it is refilled on every call
  // so the labels follow the current language. Index i is category i, matching glyphCatHint's
  // cases.
  static std::array<std::string_view, 9> names;
  names = {i18n::TV("All"),    i18n::TV("A–Z"),    i18n::TV("0–9"),    i18n::TV("Punctuation"), i18n::TV("Arrows"),
           i18n::TV("Maths"),  i18n::TV("Blocks"), i18n::TV("Shapes"), i18n::TV("Pictures")};
  return names;
}

std::string_view glyphCatHint(glyph::Category c) {
  switch (c) {
    case 1: return i18n::TV("letters, accents and circled letters");
    case 2: return i18n::TV("numbers, fractions, numerals and circled digits");
    case 3: return i18n::TV("punctuation, quotes, currency and letterlike marks");
    case 4: return i18n::TV("arrows, every direction and weight the font has");
    case 5: return i18n::TV("mathematical operators and technical marks");
    case 6: return i18n::TV("box drawing, block elements and braille — borders, and texture to dither with");
    case 7: return i18n::TV("circles, triangles, diamonds, stars and bullets");
    case 8: return i18n::TV("weather, chess, cards, dingbats and emoji — anything that reads as a picture");
    // Category 0 and any value outside 1 to 8 get the All hint.
    default: return i18n::TV("everything this font carries that the browser knows to ask for");
  }
}

std::string_view codepointNote(std::string_view text, const GlyphModel& m) {
  // Empty or whitespace-only text gets the Enter prompt before any parsing.
  const size_t a = text.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return i18n::TV("press Enter to put it in the stamp's hand");
  const auto [parsed, ok] = glyph::ParseCodepoint(text);
  if (!ok) return i18n::TV("not a character this understands");
  // A plain name: the kept text's callable captures it.
  const auto cp = parsed;
  // With no font open there is nothing to check against, so any parsed code point is shown
  // plainly.
  if (!m.Font || m.Font->Has(cp)) return ui::KeptText([cp] { return glyph::FormatCodepoint(cp); }, uint32_t(cp));
  return ui::KeptText([cp] { return i18n::Tf("%s — this font does not carry it", glyph::FormatCodepoint(cp)); },
                      uint32_t(cp));
}

std::string_view emptyGridNote(glyph::Category c, const GlyphModel& m) {
  // The checks run in this order: a running scan, then a missing font, then the pictures category,
  // then the general note.
  if (m.Scanning()) return progressText(m);
  if (!m.Font) return i18n::TV("no font chosen yet — pick one above");
  if (c == 8) return i18n::TV("nothing pictorial in this font — try FreeSerif, Symbola or Noto Emoji");
  return i18n::TV("nothing in this category in this font — try another font, or another category");
}

float glyphGridH(int n, float w) {
  // With no cells the height is still three rows, so the empty note has room. Otherwise the added
  // 4 matches the 2-pixel inset that drawGlyphGrid uses on each side.
  if (n <= 0) return 3 * theme::RowH;
  return kGrid.Height(n, w - 4) + 4;
}

GlyphAction DrawGlyphsPane(ui::Context& ctx, std::string_view id, rl::Rectangle r, const GlyphModel& m,
                           const doc::Document& d, GlyphsState& st) {
  GlyphAction act;
  // This is fetched before the chips, so the count line reports the category as it stood at the
  // start of the frame.
  const std::span<const char32_t> runes = st.runesFor(m);

  const ui::BarPlan& plan = barPlan(ctx, id, r.width, m, st, act);
  // The bar never takes more than the pane's height, and a negative pane height gives a bar of 0,
  // which skips drawing it.
  const float barH = std::clamp(plan.Height(), 0.0f, std::max(r.height, 0.0f));
  const rl::Rectangle barRect{r.x, r.y, std::max(r.width, 0.0f), barH};
  if (barH > 0) {
    plan.Draw(barRect);
    const std::string_view count = fontCount(m);
    plan.EachFill(barRect, [&](rl::Rectangle q) {
      if (q.width > 0 && q.height > 0) ui::Clip(q, [&] { ui::TextSized(13, q, count, theme::Dim); });
    });
  }
  const float p = theme::Pad;
  const float bodyY = r.y + barH;
  const rl::Rectangle body{r.x + p, bodyY + p, std::max(0.0f, r.width - 2 * p),
                           std::max(0.0f, r.y + r.height - bodyY - 2 * p)};
  ui::Stack stack = ui::NewStackIn(body);

  // FIND A GLYPH
  const std::string_view codeID = ui::KeepFrameText(id, ".code");
  ui::Section find = ui::NewSection(i18n::TV("FIND A GLYPH"));
  GlyphsState* sp = &st;
  find.Row(theme::WidgetH, [&ctx, codeID, &m, &d, sp, &act](rl::Rectangle q) { findRow(ctx, codeID, q, m, d, *sp, act); });
  find.Note(codepointNote(st.Code, m));
  find.DrawIn(stack);

  // The category chips.
  const std::span<const std::string_view> names = catNames();
  const rl::Rectangle chips = stack.Row(chipsH(names, stack.rect.width));
  // A chip click sets Cat at once, and the grid below picks it up in the same frame.
  drawChips(ctx, ui::IdBuf(id).Add(".cat"), chips, names, [&](int i) { return st.Cat == i; },
            [&](int i, std::string_view chipID, rl::Rectangle cr, bool) {
              ctx.Tooltip(chipID, glyphCatHint(i));
              if (ctx.Clicked(chipID, cr)) st.Cat = i;
            });

  // The count line.
  const rl::Rectangle countRow = stack.Row(theme::RowH);
  ui::TextAtSize(countRow.x, countRow.y + ui::TextSlack(countRow.height), st.countText(m, runes.size()), 13,
                 theme::Dim);

  // The grid, scrolled, across the whole pane width.
  const float top = stack.rect.y;
  // The grid spans the full pane width, not the padded body, and runs from where the stack ended
  // down to the pane's bottom.
  const rl::Rectangle area{r.x, top, std::max(0.0f, r.width), std::max(0.0f, r.y + r.height - top)};
  if (area.height <= 0 || area.width <= 0) return act;
  const glyph::Category cat = st.Cat;
  // runesFor is called again instead of reusing runes, so a category chosen by a chip this frame
  // shows at once.
  const std::span<const char32_t> shown = st.runesFor(m);
  ctx.Surface(area, [&] {
    ui::Stack content = st.Scroll.Begin(area);
    const rl::Rectangle g = content.Row(glyphGridH(int(shown.size()), content.rect.width));
    // area is passed as the visible region, so rows scrolled outside it are never visited.
    drawGlyphGrid(ctx, ui::IdBuf(id).Add(".grid"), g, area, d, cat, shown, act, m);
    st.Scroll.End(ctx, id, content);
  });
  return act;
}

}  // namespace views
