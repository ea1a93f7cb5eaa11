/*
 * Draws and runs the picker's file list each frame. Context::FileList splits the rectangle into a
 * header strip and a body, then draws the two sortable header cells and scrolls by wheel. It hands
 * keys and type-ahead to fileKeys, clamps the scroll, draws only the rows that overlap the body
 * through fileRow, and draws the scrollbar last. Between frames only the caller's FileListState
 * lasts, and fileKeys and fileRow both write it; FileListResult collects this frame's selection,
 * open, sort click and Escape. fileColumns and fileDate serve both header and rows, so the columns
 * line up.
 */
#include "ui/filelist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/textcase.h"
#include "base/utf8.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/keyroles.h"
#include "ui/scroll.h"
#include "ui/section.h"
#include "ui/text.h"

namespace ui {
namespace {

// A text cut to w with "..." at its end; "..." alone when not even one
// character fits.
std::string_view Cut(std::string_view s, float w) {
  // Empty text stays empty rather than turning into "..." when w is zero or less.
  if (s.empty()) return s;
  return w > 0 ? EllipsizeTail(s, w) : std::string_view("...");
}

// The caller lowers the typed prefix once, so only the name is lowered here before the prefix
// comparison.
bool StartsWithFolded(std::string_view name, std::string_view lowerPrefix) {
  const std::string lower = base::ToLower(name);
  return lower.starts_with(lowerPrefix);
}

}  // namespace

float FileRowH() { return theme::RowH + 6; }

std::pair<rl::Rectangle, rl::Rectangle> SplitTop(rl::Rectangle r, float h) {
  // A negative height counts as 0 and h not above 0 gives an empty strip: height 124 with h 24
  // gives strips of 24 and 100; height 10 gives 10 and 0.
  const float room = r.height > 0 ? r.height : 0;
  const float th = h > 0 ? std::min(h, room) : 0;
  return {{r.x, r.y, r.width, th}, {r.x, r.y + th, r.width, room - th}};
}

fileCols fileColumns(rl::Rectangle r) {
  const float w = std::max(0.0f, r.width - kScrollStrip - kFileIconW);
  // The date column takes w - 160, but at least 96 and at most 140, and never more than w. Width
  // 400: w = 368, date 140, name 228. Width 150: w = 118, date 96, name 22. Width 20: w = 0, so
  // both are 0.
  const float dateW = std::max(0.0f, std::min(std::min(std::max(w - 160, 96.0f), 140.0f), w));
  const float nameW = w - dateW;
  return {{r.x, r.y, std::min(kFileIconW, std::max(0.0f, r.width)), r.height},
          {r.x + kFileIconW, r.y, nameW, r.height},
          {r.x + kFileIconW + nameW, r.y, dateW, r.height}};
}

std::string_view fileDate(std::optional<std::time_t> t, float dateW, char (&buf)[48]) {
  std::tm tm{};
  if (!t || !localtime_r(&*t, &tm)) return "-";
  // The year is summed in long long so a huge tm_year cannot overflow int.
  const long long year = 1900LL + tm.tm_year;
  int n = std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d %02d:%02d", year, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                        tm.tm_min);
  // snprintf returns the length it wanted to write, so it is clamped to the buffer; an error
  // (negative) gives an empty view.
  std::string_view full(buf, size_t(std::clamp(n, 0, int(sizeof buf) - 1)));
  if (TextWidth(full) + 2 * theme::Pad <= dateW) return full;
  // Too narrow for the time: keep only the part before the space, the date.
  return full.substr(0, full.find(' '));
}

FileListResult Context::FileList(std::string_view id, rl::Rectangle r, std::span<const FileRow> rows, int sortCol,
                                 bool descending, FileListState* st) {
  FileListResult res;
  // The negated test also rejects NaN sizes; nothing is drawn and the result is empty.
  if (!(r.width > 0 && r.height > 0)) return res;
  const auto [head, body] = SplitTop(r, kFileHeadH);
  const float rowH = FileRowH();

  // Header.
  FillR(head, theme::shape.RadiusControl, theme::Raised);
  const fileCols hc = fileColumns(head);
  const std::string_view keys[2] = {"Name", "Modified"};
  const std::string_view labels[2] = {i18n::TV("Name"), i18n::TV("Modified")};
  for (int c = 0; c < 2; ++c) {
    const rl::Rectangle cell = c == 0 ? hc.name : hc.date;
    IdBuf cid(id);
    cid.Add(".head.").Add(keys[c]);
    // The click is tested before the empty-cell skip below, which only skips drawing.
    if (Clicked(cid, cell)) {
      res.SortHit = true;
      res.SortCol = c;
    }
    if (cell.width <= 0 || cell.height <= 0) continue;
    if (Hot(cid)) Fill(cell, theme::ToggleControl(theme::State::Hover).Bg);
    const bool sorted = c == sortCol;
    Clip(cell, [&] { Text(cell, labels[c], sorted ? theme::Accent : theme::Dim); });
    if (sorted) {
      // The arrow box sits 3 px right of the label's end.
      const rl::Rectangle box{cell.x + theme::Pad + TextWidth(labels[c]) + 3, cell.y, 12, cell.height};
      DrawIconSized(descending ? IconExpanded : IconTriangleUp, box, 9, theme::Accent);
    }
  }
  if (head.height > 0) Rule({head.x, head.y + head.height - 1, head.width, 0});

  // A press of mouse button 1 ends any pending type-ahead text.
  if (MousePressed(1)) st->prefix.clear();
  const float content = float(rows.size()) * rowH;
  // One wheel step moves three rows.
  if (body.height > 0) ScrollByWheel(id, body, &st->Scroll, content, body.height, 3 * rowH);

  // Keys and type-ahead.
  if (st->Focused && Available(id) && !EditingAny() && !rows.empty() && body.height > 0) {
    // Keys act only while focused, available, with no text edit open, with rows to move over and a
    // visible body.
    fileKeys(id, body, rows, st, &res);
  }
  // Clamped after the keys so a scroll set by fileKeys stays in range: two 28-px rows in a 100-px
  // body clamp any scroll to 0.
  st->Scroll = ClampScroll(st->Scroll, content, body.height);

  // Rows: only those inside the body, which is also the only place they take
  // the pointer (a row scrolled under the header never takes its press).
  if (body.height > 0 && body.width > 0) {
    // A plain copy: clang 14 lets no lambda name a structured binding.
    Surface(body, [&, body = body] {
      // First row that can show: scroll 10 with rows of 28 gives row 0, whose top is at 24 - 10 =
      // 14, under the header.
      const size_t first = size_t(std::max(0.0f, std::floor(st->Scroll / rowH)));
      for (size_t i = first; i < rows.size(); ++i) {
        const rl::Rectangle row{body.x, body.y + float(i) * rowH - st->Scroll, body.width, rowH};
        if (row.y >= body.y + body.height) break;
        // Rows wholly above the body are skipped; the loop stops at the first row below it.
        if (row.y + row.height <= body.y) continue;
        fileRow(id, row, rows[i], i % 2 == 1, st, &res);
      }
    });
    IdBuf sb(id);
    sb.Add(".sb");
    Scrollbar(sb, body, &st->Scroll, content);
  }
  return res;
}

void Context::fileRow(std::string_view id, rl::Rectangle row, const FileRow& fr, bool stripe, FileListState* st,
                      FileListResult* res) {
  IdBuf rid(id);
  rid.Add(".row.").Add(fr.Key);
  // The hit area leaves out the scrollbar strip at the right, so a click there selects nothing.
  const rl::Rectangle hit{row.x, row.y, std::max(0.0f, row.width - kScrollStrip), row.height};
  if (clicked(rid, hit)) {
    st->Selected = fr.Key;
    res->Selected = fr.Key;
    // The second click of a streak on the same row also opens it.
    if (clickStreak(rid) == 2) res->Opened = fr.Key;
  }
  // An empty key is never drawn as selected, even when Selected is empty too.
  ListRowBg(rid, row, st->Selected == fr.Key && !fr.Key.empty(), stripe);
  const fileCols c = fileColumns(row);
  DrawIconSized(fr.Icon, c.icon, 14, fr.Tint.a != 0 ? fr.Tint : theme::TextLabel());
  rl::Rectangle name = c.name;
  if (!fr.Note.empty()) {
    // The note gets its text width plus padding, but at most half the name column; the name loses
    // that width.
    const float noteW = std::min(TextWidth(fr.Note) + 2 * theme::Pad, name.width / 2);
    name.width -= noteW;
    Text({name.x + name.width, row.y, noteW, row.height}, Cut(fr.Note, noteW), theme::Accent);
  }
  Text(name, Cut(fr.Name, name.width - 2 * theme::Pad), theme::Fg);
  // fileDate returns a view into buf, so buf must outlive the Text call.
  char buf[48];
  Text(c.date, fileDate(fr.Modified, c.date.width, buf), theme::Dim);
}

void Context::fileKeys(std::string_view id, rl::Rectangle body, std::span<const FileRow> rows, FileListState* st,
                       FileListResult* res) {
  (void)id;
  const int n = int(rows.size());
  const float rowH = FileRowH();
  // cur stays -1 when nothing is selected or the key is not among the rows.
  int cur = -1;
  for (int i = 0; i < n; ++i) {
    if (rows[size_t(i)].Key == st->Selected && !st->Selected.empty()) {
      cur = i;
      break;
    }
  }
  // Whole rows per page, at least 1: a 100-px body with 28-px rows gives 3.
  const int page = std::max(1, int(std::floor(body.height / rowH)));
  // Scrolls the least amount that shows row i: row 5 (top 140) in a 100-px body at scroll 0 sets
  // scroll to 168 - 100 = 68.
  const auto show = [&](int i) {
    const float top = float(i) * rowH;
    if (top < st->Scroll) {
      st->Scroll = top;
    } else if (top + rowH > st->Scroll + body.height) {
      st->Scroll = top + rowH - body.height;
    }
  };
  const auto select = [&](int i) {
    st->Selected = rows[size_t(i)].Key;
    res->Selected = st->Selected;
    show(i);
  };
  const auto moveTo = [&](int i) {
    // Clamping turns Page Up from row 1 (1 - 3 = -2) into row 0, and a move past the end into the
    // last row.
    select(std::clamp(i, 0, n - 1));
    st->prefix.clear();
  };
  if (KeyRepeated(keys::KeyUp)) {
    // With no selection, Up and Down both pick row 0.
    moveTo(cur < 0 ? 0 : cur - 1);
  } else if (KeyRepeated(keys::KeyDown)) {
    moveTo(cur < 0 ? 0 : cur + 1);
  } else if (KeyRepeated(keys::KeyPageUp)) {
    moveTo(cur - page);
  } else if (KeyRepeated(keys::KeyPageDown)) {
    moveTo(cur + page);
  } else if (KeyPressed(keys::KeyHome)) {
    moveTo(0);
  } else if (KeyPressed(keys::KeyEnd)) {
    moveTo(n - 1);
  } else if (KeyPressed(keys::KeyEnter) || KeyPressed(keys::KeyKpEnter)) {
    // Enter with no selection opens nothing.
    if (cur >= 0) res->Opened = rows[size_t(cur)].Key;
  } else if (KeyPressed(keys::KeyEscape)) {
    if (!st->prefix.empty()) {
      st->prefix.clear();
    } else {
      // Escape is reported only when no type-ahead text is pending; otherwise it only clears that
      // text.
      res->Escaped = true;
    }
  }

  // Type-ahead.
  const std::vector<char32_t> typed = takeChars();
  if (typed.empty()) return;
  const bool clip = clipModDown();
  for (char32_t ch : typed) {
    // Control characters, DEL, and every character typed while the clipboard modifier is down are
    // ignored.
    if (ch < 32 || ch == 127 || clip) continue;
    const double t = now();
    // More than one second after the last accepted character, the text starts afresh.
    std::string cand = t - st->typedAt > 1 ? std::string() : st->prefix;
    base::AppendUTF8(cand, ch);
    const std::string lower = base::ToLower(cand);
    for (int i = 0; i < n; ++i) {
      // A candidate is kept only if some row matches it, the first one in the caller's order; with
      // no match, the prefix and its time stay as they were.
      if (!StartsWithFolded(rows[size_t(i)].Name, lower)) continue;
      st->prefix = std::move(cand);
      st->typedAt = t;
      select(i);
      break;
    }
  }
}

}  // namespace ui
