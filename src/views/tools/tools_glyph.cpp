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
#include "views/common/cellgrid.h"
#include "views/common/glyphatlas.h"
#include "views/common/mark.h"
#include "views/tools/tools_cards.h"

namespace views {

// With no font open the line reads "no font yet". Otherwise it is the face's own Label(), kept
// under the face's ID, family and style, so the text changes whenever any of those three changes.
std::string_view faceLabel(const GlyphModel& m) {
  if (!m.Font) return i18n::TV("no font yet");
  const glyph::Face* f = &m.Face;
  return ui::KeptText([f] { return f->Label(); }, f->ID, f->Family, f->Style);
}

// The bands run 0–15, 16–44, 45–55, 56–84 and 85 up, each bound inclusive at its top. A weight of
// 50 reads "as the font draws it", and anything from 85 up reads the last note.
std::string_view weightNote(int w) {
  if (w <= 15) return i18n::TV("only the pixels the letter fills completely");
  if (w <= 44) return i18n::TV("thinner than the font draws it");
  if (w <= 55) return i18n::TV("as the font draws it");
  if (w <= 84) return i18n::TV("fatter than the font draws it");
  return i18n::TV("every pixel the letter touches at all");
}

// An empty id, or the id of the face in hand, gives the open Font, which may be null. Any other id
// is looked up in Fonts, giving null when there is no map or the face is not in it.
const glyph::Font* GlyphModel::fontFor(std::string_view id) const {
  if (id.empty() || id == Face.ID) return Font;
  if (!Fonts) return nullptr;
  auto it = Fonts->find(id);
  return it != Fonts->end() ? &it->second : nullptr;
}

// The tip names another face only when the entry has a face, that face differs from the one in
// hand, and its font is open in Fonts. Every other case gives the plain "stamp U+…" form.
std::string_view shelfTip(const GlyphModel& m, const RecentGlyph& g) {
  const char32_t r = char32_t(g.Rune);
  if (!g.Face.empty() && g.Face != m.Face.ID) {
    if (const glyph::Font* f = m.fontFor(g.Face)) {
      const glyph::Face* fp = &f->Face();
      return ui::KeptText([r, fp] { return i18n::Tf("stamp %s from %s", glyph::FormatCodepoint(r), fp->Label()); },
                          g.Rune, fp->ID);
    }
  }
  return ui::KeptText([r] { return i18n::Tf("stamp %s", glyph::FormatCodepoint(r)); }, g.Rune);
}

// Rune 0 marks an empty slot, so it never counts as held. This keeps Remove disabled when nothing
// is in hand. A match needs both the rune and the face to be equal.
bool recentHas(const std::vector<RecentGlyph>& list, const RecentGlyph& g) {
  if (g.Rune == 0) return false;
  return std::any_of(list.begin(), list.end(), [&](const RecentGlyph& e) { return e.Rune == g.Rune && e.Face == g.Face; });
}

// The background is the accent colour when the cell is selected, the selection colour when only
// hovered, and raised otherwise. The glyph is drawn 3 px in from each side, with its width and
// height floored at 0.
void drawGlyphCell(ui::Context& ctx, std::string_view id, rl::Rectangle r, int32_t rune, const glyphAtlas* atlas,
                   bool selected) {
  const bool hot = ctx.HoverArea(id, r);
  ui::FillR(r, theme::shape.RadiusControl, selected ? theme::Accent : hot ? theme::Selection : theme::Raised);
  const rl::Rectangle in{r.x + 3, r.y + 3, std::max(0.0f, r.width - 6), std::max(0.0f, r.height - 6)};
  // When there is no atlas, or the atlas cannot draw the rune, a dim centred dot stands in for the
  // glyph.
  if (atlas && atlas->draw(char32_t(rune), in, selected ? theme::Bg : theme::Fg)) return;
  const float w = ui::TextWidthAt(13, "·");
  ui::TextAtSize(r.x + (r.width - w) / 2, r.y + ui::TextSlack(r.height), "·", 13, theme::Dim);
}

namespace {

// The shelf: each face's glyphs from one atlas of that face at 28 pixels
// per em, cells in list order.
void drawGlyphShelf(ui::Context& ctx, std::string_view shelf, rl::Rectangle r, const CellGrid& grid,
                    const GlyphModel& m, const doc::Document& d, GlyphAction& act) {
  const int cols = grid.Cols(r.width);
  const size_t n = m.Recent.size();
  ui::FrameVec<char32_t> runes;
  // Position of each entry among the shown ones.
  ui::FrameVec<int> pos;
  int shown = 0;
  // Empty entries get position -1 and take no cell, so the cells close up. Runes {A, 0, B} land at
  // positions {0, -1, 1}.
  for (const RecentGlyph& g : m.Recent) pos.push_back(g.Rune != 0 ? shown++ : -1);
  ui::FrameVec<uint8_t> done;
  // Empty entries start out done, so neither loop below ever draws them.
  for (size_t i = 0; i < n; ++i) done.push_back(m.Recent[i].Rune == 0);
  // Each pass takes the first undrawn entry's face and gathers every later rune of that face.
  // Faces {x, y, x} therefore build one atlas for x holding two runes, then one for y.
  for (size_t i = 0; i < n; ++i) {
    if (done[i]) continue;
    const std::string& face = m.Recent[i].Face;
    runes.clear();
    for (size_t j = i; j < n; ++j)
      if (!done[j] && m.Recent[j].Face == face) runes.push_back(char32_t(m.Recent[j].Rune));
    const std::shared_ptr<const glyphAtlas> atlas =
        glyphAtlasFor(m.fontFor(face), 28, std::span<const char32_t>(runes.begin(), runes.size()));
    for (size_t j = i; j < n; ++j) {
      const RecentGlyph& g = m.Recent[j];
      if (done[j] || g.Face != face) continue;
      // Marking the entry done is what stops a later outer pass from building a second atlas for
      // this face.
      done[j] = 1;
      // The grid origin is floored, so cells start on whole pixels.
      const rl::Rectangle cell = grid.CellAt(pos[j], cols, std::floor(r.x), std::floor(r.y));
      ui::IdBuf cid(shelf);
      cid.Add(".").Add(pos[j]);
      // A cell is selected only when both its rune and its face equal the tool's glyph and face.
      drawGlyphCell(ctx, cid, cell, g.Rune, atlas.get(), g.Rune == d.Tool.Glyph && g.Face == d.Tool.GlyphFace);
      ctx.Tooltip(cid, shelfTip(m, g));
      if (ctx.Clicked(cid, cell)) {
        act.Pick = g.Rune;
        act.PickFace = g.Face;
      }
    }
  }
}

}  // namespace

// The MY GLYPHS section is drawn first, then a section gap, then the tool's own card. Size is
// clamped and written into d.Tool directly. Clicks that need the caller come back in the returned
// GlyphAction.
GlyphAction drawGlyphSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d,
                              const GlyphModel& m) {
  GlyphAction act;
  const RecentGlyph inHand{d.Tool.Glyph, d.Tool.GlyphFace};
  ui::Section s = ui::NewSection(i18n::TV("MY GLYPHS"));
  ui::ButtonOpts ro;
  // Remove is enabled only when the exact rune-and-face pair in hand is on the shelf.
  ro.Disabled = !recentHas(m.Recent, inHand);
  ro.Tip = i18n::TV("take the glyph in hand out of My glyphs — the font keeps it, this list does not");
  ro.Why = i18n::TV("the glyph in hand is not in this list");
  s.AsideButton(ctx, ui::IdBuf(id).Add(".forget"), i18n::TV("Remove"), ro, [&act, &d] {
    act.Forget = d.Tool.Glyph;
    act.ForgetFace = d.Tool.GlyphFace;
  });
  // The row lambda runs later, inside DrawIn, so its id and label are frame-kept views rather than
  // locals.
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
  // Only non-empty entries are counted, which matches the positions drawGlyphShelf hands out. The
  // grid's height therefore fits the cells that are actually drawn.
  int entries = 0;
  for (const RecentGlyph& g : m.Recent) entries += g.Rune != 0;
  if (entries == 0) {
    s.Note(i18n::TV("nothing kept yet — pick a glyph and it lands here"));
  } else {
    const CellGrid grid{30, 2};
    const std::string_view shelf = ui::KeepFrameText(id, ".shelf");
    s.RowFor([grid, entries](float w) { return grid.Height(entries, w); },
             [&ctx, shelf, grid, &m, &d, &act](rl::Rectangle r) { drawGlyphShelf(ctx, shelf, r, grid, m, d, act); });
  }
  s.DrawIn(st);
  st.Skip(theme::GapSection);

  // The upper bound is at least 4, so the clamp range is never inverted. A canvas 3 high gives
  // 4..4.
  const int hi = std::max(d.H, 4);
  // The size is clamped on every frame before the slider draws. A stored size that is now too
  // large for the canvas is therefore cut down even if the user never touches the slider.
  d.Tool.GlyphSize = std::clamp(d.Tool.GlyphSize, 4, hi);
  ui::Section t = ui::NewSection(doc::StringV(d.Tool.Kind));
  const std::string_view sizeLabel = i18n::TV("Size");
  // The binding stamps and the keymap pointer are keys of the kept tip, so it is rebuilt when the
  // shortcuts behind the size keys change.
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
  // The size is read after the slider has run, so the note shows a value changed during this very
  // frame.
  const int size = d.Tool.GlyphSize;
  t.Note(ui::KeptText([size, hi] { return i18n::Tf("%d px tall, up to the canvas at %d", size, hi); }, size, hi));
  const std::string_view weightLabel = i18n::TV("Weight");
  t.SliderRow(weightLabel, [&ctx, id, &d, weightLabel](rl::Rectangle r) {
    storedSliderInt(ctx, ui::IdBuf(id).Add(".weight"), r, weightLabel,
                    i18n::TV("how heavy the letterform sits — left thins it, right fattens it"), &d.Tool.GlyphWeight, 0,
                    100);
  });
  t.Note(weightNote(d.Tool.GlyphWeight));
  // The note appears only when symmetry is enabled on the document.
  if (d.Sym.Enabled())
    t.Note(i18n::TV("mirroring is ignored by the stamp — a mirrored letter would read backwards"));
  ui::ButtonOpts fo;
  fo.Tip = i18n::TV("grow the letter until it fills the canvas, without spilling over an edge");
  ui::ButtonOpts bo;
  bo.Tip = i18n::TV("open the Glyphs pane, where the whole font can be looked through");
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
