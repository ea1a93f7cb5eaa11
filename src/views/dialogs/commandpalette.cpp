/*
 * Draws the command palette each frame. It reads the query from its edit field, ranks the items
 * against it, and flattens the results into rows, with group headings only when the trimmed query
 * is empty. Draw keeps sel_ on a command row; handleKeys then moves or accepts the selection,
 * drawList paints the scrolled rows, and drawRow reports clicks, all writing into one
 * PaletteAnswer. query_ remembers the last ranked query so that a change resets the selection and
 * the scroll. Open and Close start and stop the query edit, which Draw restarts if something else
 * ended it.
 */
#include "views/dialogs/commandpalette.h"

#include "views/dialogs/modalkeys.h"

#include <algorithm>

#include "base/utf8.h"
#include "i18n/i18n.h"
#include "keys/keys.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/editfield.h"
#include "ui/keyroles.h"
#include "ui/modal.h"
#include "ui/text.h"
#include "views/common/forms.h"

namespace views {
namespace {

constexpr std::string_view kQueryID = "cmdpalette.query";
// Font sizes: names use the larger one; headings, key hints and disabled reasons use the smaller.
constexpr int kNameSize = 18, kSmallSize = 13;
// Width taken from the right of the rows for the scrollbar, only when the content overflows.
constexpr float kBarW = 12;
constexpr int kViewRows = 9;

// Headings are shorter than command rows, so every list offset is summed row by row rather than
// multiplied.
float rowH(const paletteRow& r) { return r.heading.empty() ? paletteRowH() : paletteHeadingH(); }

// The name with the matched code points in the match colour, each piece
// advancing the pen by its own width.
void drawMatched(rl::Rectangle r, std::string_view name, const std::vector<command::Span>& spans, rl::Color base,
                 rl::Color match) {
  // Spans index code points, so the name is decoded before slicing. A span starting past the end
  // stops the loop, and one running past it is clipped to count. For example, "gamma" with span
  // [1,3) draws "g" in base, "am" in match, then "ma" in base.
  const std::u32string runes = base::DecodeUTF8(name);
  const int count = int(runes.size());
  float x = r.x + theme::Pad;
  const float y = r.y + (r.height - kNameSize) / 2;
  auto piece = [&](int lo, int hi, rl::Color c) {
    // Empty or reversed ranges draw nothing, so spans that touch each other or start at 0 add no
    // empty pieces.
    if (lo >= hi) return;
    const std::string s = base::EncodeUTF8(std::u32string_view(runes).substr(size_t(lo), size_t(hi - lo)));
    ui::TextAtSize(x, y, s, kNameSize, c);
    x += ui::TextWidthAt(kNameSize, s);
  };
  int p = 0;
  for (const command::Span& s : spans) {
    if (s.Lo >= count) break;
    piece(p, s.Lo, base);
    const int hi = std::min(s.Hi, count);
    piece(s.Lo, hi, match);
    p = hi;
  }
  piece(p, count, base);
}

}  // namespace

// Each height is its font size (26 for the field, 18 for names, 13 for headings) plus spacing: Pad
// above and below for the field, the row gap for list rows.
float paletteFieldH() { return 26 + 2 * theme::Pad; }
float paletteRowH() { return 18 + theme::GapRow; }
float paletteHeadingH() { return 13 + theme::GapRow; }

// A heading is added each time the group differs from the last heading's group, in rank order; the
// empty query's ranking yields G1, alpha, beta, G2, gamma, delta in the test. A command with an
// empty group gets no heading and leaves last unchanged.
std::vector<paletteRow> paletteRows(const std::vector<command::Result>& ranked, bool emptyQuery) {
  std::vector<paletteRow> rows;
  std::string last;
  for (const command::Result& r : ranked) {
    if (emptyQuery && !r.Item.Group.empty() && r.Item.Group != last) {
      rows.push_back({r.Item.Group, {}});
      last = r.Item.Group;
    }
    rows.push_back({"", r});
  }
  return rows;
}

// Returns -1 for an empty list or one made only of headings; Draw turns that into 0.
int firstCommand(const std::vector<paletteRow>& rows) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].heading.empty()) return int(i);
  return -1;
}

// query_ is cleared to match the field's empty text, so the first Draw does not treat the query as
// new.
void CommandPalette::Open(ui::Context& ctx) {
  open_ = true;
  sel_ = 0;
  scroll_ = 0;
  query_.clear();
  ctx.StartEdit(kQueryID, "");
}

void CommandPalette::Close(ui::Context& ctx) {
  open_ = false;
  if (ctx.Editing(kQueryID)) ctx.StopEdit();
}

PaletteAnswer CommandPalette::Draw(ui::Context& ctx, rl::Rectangle screen, const std::vector<command::Item>& items) {
  PaletteAnswer out;
  if (!open_) return out;
  // The query is read before the field is drawn, so the rows lag the typing by one frame.
  const std::string query = ctx.EditValue(kQueryID, "");
  const auto rows = paletteRows(command::Rank(items, query), command::trimQuery(query).empty());
  // A new query ranks a new list: the selection goes back to its best match,
  // so Enter runs what the typing found, not whatever row held the old index.
  if (query != query_) {
    query_ = query;
    // -1 is out of range, so the check below moves the selection to the first command, the best
    // match.
    sel_ = -1;
    scroll_ = 0;
  }
  const std::string title = i18n::T("COMMANDS");
  ui::ModalSpec spec;
  spec.Title = title;
  spec.W = kPaletteW;
  // The height fits the chrome, the field, a section gap and exactly nine command rows.
  spec.H = ui::ModalChromeH(spec) + paletteFieldH() + theme::GapSection + kViewRows * paletteRowH();
  spec.FracW = 0.5f;
  const auto [panel, body] = ui::BeginModal(ctx, screen, spec);
  // When the body is short, the field shrinks to fit and the list height is clamped at zero.
  const float fieldH = std::min(paletteFieldH(), body.height);
  const rl::Rectangle field{body.x, body.y, body.width, fieldH};
  const float listTop = body.y + fieldH + theme::GapSection;
  const rl::Rectangle list{body.x, listTop, body.width, std::max(0.0f, body.y + body.height - listTop)};
  // Restarts the edit if something else ended it, so typing keeps reaching the query for as long
  // as the palette is open.
  if (!ctx.Editing(kQueryID)) ctx.StartEdit(kQueryID, "");
  ui::FieldOpts opts;
  opts.Size = 26;
  opts.Caret = 1;
  opts.KeepOpen = true;
  opts.Bold = true;
  const std::string placeholder = i18n::T("type a command");
  opts.Placeholder = placeholder;
  ctx.EditFieldOpts(kQueryID, field, opts);
  // An empty list parks the selection at 0. Otherwise an index out of range, or one on a heading,
  // moves to the first command.
  if (rows.empty()) {
    sel_ = 0;
  } else if (sel_ < 0 || sel_ >= int(rows.size()) || !rows[size_t(sel_)].heading.empty()) {
    sel_ = std::max(0, firstCommand(rows));
  }
  // Keys are handled before the list is drawn, so a step's scroll change shows in this same frame.
  handleKeys(ctx, rows, out);
  drawList(ctx, list, rows, out);
  if (clickedAway(ctx, panel)) out.close = true;
  return out;
}

void CommandPalette::handleKeys(ui::Context& ctx, const std::vector<paletteRow>& rows, PaletteAnswer& out) {
  const int n = int(rows.size());
  auto step = [&](int dir) {
    // Walks one way from the selection to the nearest command row. If none is found, sel_ stays
    // put; this skips headings and never wraps at either end.
    for (int i = sel_ + dir; i >= 0 && i < n; i += dir) {
      if (rows[size_t(i)].heading.empty()) {
        sel_ = i;
        break;
      }
    }
    showSelection(rows);
  };
  if (ctx.ActionPressed(keys::CtxCommandPalette, "command.next")) step(1);
  else if (ctx.ActionPressed(keys::CtxCommandPalette, "command.prev")) step(-1);
  // Cancel is checked first and returns, so a frame with both keys only closes.
  if (modalCancel(ctx)) {
    out.close = true;
    return;
  }
  if (modalAccept(ctx)) {
    // Accept on a disabled command sets nothing, so the palette stays open.
    if (sel_ >= 0 && sel_ < n && rows[size_t(sel_)].heading.empty() && rows[size_t(sel_)].res.Item.Runnable()) {
      out.chosen = true;
      out.id = rows[size_t(sel_)].res.Item.ID;
      out.close = true;
    }
  }
}

void CommandPalette::showSelection(const std::vector<paletteRow>& rows) {
  if (sel_ < 0 || sel_ >= int(rows.size())) return;
  // The view is nine command rows whatever the list's height, so that the
  // selection moves the same way in a short window.
  const float view = kViewRows * paletteRowH();
  float top = 0;
  // top is the selection's offset from the list start, found by summing the rows above it.
  for (int i = 0; i < sel_; ++i) top += rowH(rows[size_t(i)]);
  const float bottom = top + rowH(rows[size_t(sel_)]);
  // The loop runs while the row above is a heading, subtracting those heights. Scrolling up to a
  // group's first command therefore also reveals its heading.
  for (int i = sel_ - 1; i >= 0 && !rows[size_t(i)].heading.empty(); --i) top -= rowH(rows[size_t(i)]);
  // The scroll moves just enough for [top, bottom] to fit inside the view, and never goes below
  // zero.
  if (scroll_ > top) scroll_ = top;
  if (bottom > scroll_ + view) scroll_ = bottom - view;
  if (scroll_ < 0) scroll_ = 0;
}

void CommandPalette::drawList(ui::Context& ctx, rl::Rectangle list, const std::vector<paletteRow>& rows,
                              PaletteAnswer& out) {
  if (rows.empty()) {
    const std::string none = i18n::T("no command matches that");
    ui::TextAtSize(list.x + theme::Pad, list.y + (list.height - kNameSize) / 2, none, kNameSize, theme::Dim);
    return;
  }
  // Total row height decides whether the scrollbar appears; rows only lose kBarW when it does.
  float content = 0;
  for (const paletteRow& r : rows) content += rowH(r);
  const bool bar = content > list.height;
  const float w = bar ? list.width - kBarW : list.width;
  // The wheel scrolls by one command row.
  ctx.ScrollByWheel("cmdpalette.list", list, &scroll_, content, list.height, paletteRowH());
  ctx.Surface(list, [&] {
    float y = list.y - scroll_;
    for (size_t i = 0; i < rows.size(); ++i) {
      const float h = rowH(rows[i]);
      const rl::Rectangle r{list.x, y, w, h};
      y += h;
      // Rows lying wholly above or below the list are skipped.
      if (r.y + h < list.y || r.y > list.y + list.height) continue;
      if (!rows[i].heading.empty()) {
        ui::TextAtSize(r.x + theme::Pad, r.y + (h - kSmallSize) / 2, rows[i].heading, kSmallSize, theme::Accent);
      } else {
        drawRow(ctx, int(i), r, rows[i].res, out);
      }
    }
  });
  if (bar) ctx.Scrollbar("cmdpalette.bar", list, &scroll_, content);
}

void CommandPalette::drawRow(ui::Context& ctx, int index, rl::Rectangle r, const command::Result& res,
                             PaletteAnswer& out) {
  if (index == sel_) ui::Fill(r, theme::Mix(theme::Selection, theme::Fg, 0.18f));
  const command::Item& it = res.Item;
  const bool runnable = it.Runnable();
  keys::Segs hint;
  float aside = 0;
  // The right side holds the key hint for a runnable command with a binding, or the reason for a
  // disabled one. aside is its width plus Pad on both sides, and the name gets what is left.
  if (runnable && !it.On.empty()) {
    hint = keys::Hint(ui::Keymap(), it.On);
    aside = ui::KeyHintSegsW(hint) + 2 * theme::Pad;
  } else if (!runnable) {
    aside = ui::TextWidthAt(kSmallSize, it.Why) + 2 * theme::Pad;
  }
  const rl::Rectangle nameR{r.x, r.y, std::max(0.0f, r.width - aside), r.height};
  drawMatched(nameR, it.Name, res.Spans, runnable ? theme::Fg : theme::Dim, theme::Accent);
  const float asideX = r.x + r.width - aside + theme::Pad;
  if (runnable && !it.On.empty()) {
    ui::KeyHintSegs(asideX, r.y + (r.height - kSmallSize) / 2, hint, theme::Dim);
  } else if (!runnable) {
    ui::TextAtSize(asideX, r.y + (r.height - kSmallSize) / 2, it.Why, kSmallSize, theme::Dim);
  }
  // The row index goes into the click ID so each row has its own widget; disabled rows ignore
  // clicks.
  if (runnable && ctx.clicked(ui::KeepFrameText("cmdpalette.row", std::to_string(index)), r)) {
    out.chosen = true;
    out.id = it.ID;
    out.close = true;
  }
}

}  // namespace views
