/*
 * Runs the modal font chooser over faces that the model supplies each frame. Open resets the
 * query, scroll and cursor, and sets fresh_ so that the opening click isn't taken as a press
 * outside. Each Draw reads the query field and ranks again only when the query, FacesRev or face
 * count changed. It then moves the cursor and lays out just the rows inside the list, collecting
 * their ids into visible_. A click on a row or Enter puts a face id in the result.
 */
#include "views/glyphs/fontpicker.h"

#include <algorithm>

#include "i18n/i18n.h"
#include "keys/keys.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/editfield.h"
#include "ui/ids.h"
#include "ui/modal.h"
#include "ui/scratch.h"
#include "ui/text.h"
#include "views/common/forms.h"
#include "views/common/glyphatlas.h"

namespace views {

namespace {

// Draw starts an edit under this id whenever none is running, so typing always lands in the query
// field.
constexpr std::string_view kQueryID = "fontpicker.q";
constexpr float kNameW = 198;
constexpr float kBarW = 12;
constexpr float kSlot = 22;
constexpr int kSamplePPEM = 22;
// Nine characters at 22 pixels a slot make a sample strip 198 pixels wide.
constexpr char32_t kSample[] = {U'A', U'a', U'B', U'b', U'G', U'g', U'1', U'2', U'3'};

}  // namespace

std::vector<command::Result> RankFaces(std::span<const glyph::Face> faces, std::string_view query) {
  std::vector<command::Item> items;
  items.reserve(faces.size());
  for (const glyph::Face& f : faces) {
    command::Item it;
    it.ID = f.ID;
    it.Name = f.Label();
    items.push_back(std::move(it));
  }
  return command::Rank(items, query);
}

// Returning 0 for an unknown id puts the cursor on the first row instead of off the list.
int indexOfFace(std::span<const glyph::Face> faces, std::string_view id) {
  for (size_t i = 0; i < faces.size(); ++i)
    if (faces[i].ID == id) return int(i);
  return 0;
}

float fontRowH() { return theme::RowH + 12; }

void drawFaceSample(const glyph::Font* font, rl::Rectangle s, rl::Color tint) {
  const std::shared_ptr<const glyphAtlas> atlas = glyphAtlasFor(font, kSamplePPEM, kSample);
  if (!atlas) return;
  for (size_t k = 0; k < std::size(kSample); ++k)
    atlas->draw(kSample[k], {s.x + kSlot * float(k), s.y, kSlot, s.height}, tint);
}

void FontPicker::Open(std::span<const glyph::Face> faces, std::string_view current) {
  open = true;
  last.clear();
  scroll = 0;
  cursor = indexOfFace(faces, current);
  reveal = true;
  fresh_ = true;
}

// With no rows the cursor is pinned at 0. Otherwise it moves one step per frame on a press or a
// key repeat, then is clamped: Down on the last of 5 rows leaves it at 4. reveal is raised only
// when the cursor really moved.
void FontPicker::moveCursor(ui::Context& ctx, int n) {
  if (n <= 0) {
    cursor = 0;
    return;
  }
  const int was = cursor;
  if (ctx.KeyPressed(keys::KeyDown) || ctx.KeyRepeated(keys::KeyDown)) {
    cursor++;
  } else if (ctx.KeyPressed(keys::KeyUp) || ctx.KeyRepeated(keys::KeyUp)) {
    cursor--;
  }
  cursor = std::clamp(cursor, 0, n - 1);
  if (cursor != was) reveal = true;
}

// Scrolls the least amount needed to show the cursor row. With a 34-pixel pitch, cursor 20 and a
// 400-pixel list, top is 680 and scroll becomes 680 + 34 - 400 = 314.
void FontPicker::keepCursorInView(float listH) {
  const float p = fontRowH();
  const float top = float(cursor) * p;
  if (scroll > top) scroll = top;
  if (top + p > scroll + listH) scroll = top + p - listH;
  reveal = false;
}

FontPickerResult FontPicker::Draw(ui::Context& ctx, rl::Rectangle screen, const FontPickerModel& m) {
  FontPickerResult res;
  // This is cleared before the open check, so a closed picker reports no visible rows.
  visible_.clear();
  if (!open) return res;
  const int nFaces = int(m.Faces.size());
  const std::string_view sub =
      m.Scanning ? ui::KeptText([&m] { return i18n::Tf("reading fonts — %d of %d", m.Done, m.Total); }, m.Done, m.Total)
                 : ui::KeptText([nFaces] { return i18n::N("%d font on this machine", "%d fonts on this machine", nFaces); },
                                nFaces);
  ui::ModalSpec spec;
  spec.Title = i18n::TV("CHOOSE A FONT");
  spec.Note = sub;
  spec.W = kFontPickerW;
  spec.H = kFontPickerH;
  const auto [frame, body] = ui::BeginModal(ctx, screen, spec);
  // The list starts one field row plus a gap below the body's top. Both values are clamped, so a
  // short body gives a zero-height list rather than a negative one.
  const float rowQ = std::min(theme::WidgetH + theme::Gap, body.height);
  const rl::Rectangle list{body.x, body.y + rowQ, body.width, std::max(0.0f, body.height - rowQ)};

  if (!ctx.Editing(kQueryID)) ctx.StartEdit(kQueryID, "");
  ui::FieldOpts fo;
  fo.KeepOpen = true;
  fo.Placeholder = i18n::TV("type to narrow the list");
  ctx.EditFieldOpts(kQueryID, {body.x, body.y, body.width, std::min(theme::WidgetH, body.height)}, fo);

  // The click that opened the picker may share its frame: it is no press
  // outside.
  const bool away = !fresh_ && clickedAway(ctx, frame);
  // Cleared straight after use, so only the first Draw after Open ignores a press outside.
  fresh_ = false;
  if (ctx.KeyPressed(keys::KeyEscape) || away) {
    Close();
    ctx.StopEdit();
    return res;
  }
  ctx.Edit().text.String().swap(query_);
  // A changed query sends the cursor and scroll back to the first ranked row.
  if (query_ != last) {
    last = query_;
    cursor = 0;
    scroll = 0;
    reveal = true;
  }
  // Ranked again only when the query or the faces changed.
  if (!haveRanked_ || rankedFor_ != query_ || rankedRev_ != m.FacesRev || rankedN_ != m.Faces.size()) {
    // rankedN_ is checked alongside FacesRev, so a face list that changes size is ranked again
    // even if its revision stayed the same.
    ranked_ = RankFaces(m.Faces, query_);
    rankedFor_ = query_;
    rankedRev_ = m.FacesRev;
    rankedN_ = m.Faces.size();
    haveRanked_ = true;
    rankings_++;
  }
  moveCursor(ctx, int(ranked_.size()));
  // With nothing ranked, the note is drawn and the result keeps Visible empty and Chosen unset.
  if (ranked_.empty()) {
    ui::TextCenteredSized(13, list, i18n::TV("no font here matches that"), theme::Dim);
    return res;
  }
  drawList(ctx, list, m, res);
  res.Visible = visible_;
  return res;
}

void FontPicker::drawList(ui::Context& ctx, rl::Rectangle l, const FontPickerModel& m, FontPickerResult& res) {
  const int n = int(ranked_.size());
  const float p = fontRowH();
  const float content = float(n) * p;
  // When the rows overflow the list, they narrow by the scrollbar's width so the bar doesn't cover
  // them.
  const float w = content > l.height ? std::max(0.0f, l.width - kBarW) : l.width;
  ctx.ScrollByWheel("fontpicker.list", l, &scroll, content, l.height, 3 * p);
  // The reveal runs after the wheel and before the clamp, so a jump to the cursor still ends
  // between 0 and content minus list height.
  if (reveal) keepCursorInView(l.height);
  scroll = std::clamp(scroll, 0.0f, std::max(0.0f, content - l.height));
  ctx.Surface({l.x, l.y, w, l.height}, [&] {
    // Starts at the row that the scroll offset falls in. The checks below skip a row ending above
    // the list and stop at the first row starting below it.
    const int first = std::max(0, int(scroll / p));
    for (int i = first; i < n; ++i) {
      const rl::Rectangle r{l.x, l.y + float(i) * p - scroll, w, p - 2};
      if (r.y + r.height < l.y) continue;
      if (r.y > l.y + l.height) break;
      const command::Result& e = ranked_[size_t(i)];
      visible_.push_back(e.Item.ID);
      const glyph::Font* font = nullptr;
      if (m.Fonts) {
        if (auto it = m.Fonts->find(e.Item.ID); it != m.Fonts->end()) font = &it->second;
      }
      drawRow(ctx, r, e, i, e.Item.ID == m.Current, font, res);
    }
  });
  // Enter is checked after the rows are drawn, so it overrides a click in the same frame. The
  // bound keeps a cursor past the ranked list from indexing it.
  if ((ctx.KeyPressed(keys::KeyEnter) || ctx.KeyPressed(keys::KeyKpEnter)) && cursor < n)
    res.Chosen = ranked_[size_t(cursor)].Item.ID;
  ctx.Scrollbar("fontpicker.sb", l, &scroll, content);
}

void FontPicker::drawRow(ui::Context& ctx, rl::Rectangle r, const command::Result& e, int i, bool current,
                         const glyph::Font* font, FontPickerResult& res) {
  ui::IdBuf id("fontpicker");
  id.Add(".").Add(i);
  const bool hot = ctx.HoverArea(id, r);
  const float rad = theme::shape.RadiusControl;
  // The fill goes first to the current face, then to the cursor row, then to a hovered row. The
  // current row's text uses the background colour so it reads on the accent.
  if (current) {
    ui::FillR(r, rad, theme::Accent);
  } else if (i == cursor) {
    ui::FillR(r, rad, theme::Selection);
  } else if (hot) {
    ui::FillR(r, rad, theme::Raised);
  }
  const rl::Color ink = current ? theme::Bg : theme::Fg;
  // The name sits in a fixed column at the row's right, and the sample gets whatever width is left
  // at the left.
  const float nameX = r.x + r.width - kNameW;
  const std::string_view name = ui::EllipsizeTailAt(13, e.Item.Name, kNameW - 2 * theme::Pad);
  ui::TextAtSize(nameX + theme::Pad, r.y + (r.height - 13) / 2, name, 13, ink);
  if (font) drawFaceSample(font, {r.x + theme::Pad, r.y, std::max(0.0f, r.width - kNameW - theme::Pad), r.height}, ink);
  if (ctx.Clicked(id, r)) res.Chosen = e.Item.ID;
}

}  // namespace views
