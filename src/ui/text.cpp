/*
 * Draws, measures, shortens and wraps UI text. Every width goes through WidthJoin: for the
 * embedded font it multiplies the code points of the widest line by one fixed character width, and
 * for any other font it measures a joined copy. Shortened texts are built in a per-frame arena and
 * stay valid until ResetFrameScratch. wrapLines splits on ASCII white space, cuts words wider than
 * the limit, and packs the pieces greedily into lines. Its lines, like the offsets from
 * Boundaries, live in static buffers that the next call overwrites, so callers must use a result
 * before measuring or wrapping again.
 */
#include "ui/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "base/utf8.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/font.h"
#include "ui/framedump.h"
#include "ui/icons.h"
#include "ui/scratch.h"

namespace ui {
namespace {

constexpr std::string_view kDots = "...";

// Frame scratch: fixed blocks that never move, so views into them stay valid
// until the next reset; blocks are kept for the next frames.
struct Arena {
  // Requests larger than a block get a chunk of exactly their own size.
  static constexpr size_t kBlock = 16 * 1024;
  struct Chunk {
    std::unique_ptr<char[]> data;
    size_t size = 0;
  };
  // chunks are kept across resets; cur is the chunk in use, and used is how many of its bytes are
  // taken.
  std::vector<Chunk> chunks;
  size_t cur = 0, used = 0;

  // Blocks start at the allocator's alignment (16), so align may be up to 16.
  char* Take(size_t n, size_t align = 1) {
    // Rounds used up to a multiple of align, which must be a power of two: used 5 with align 4
    // gives 8.
    const auto at = [&] { return (used + align - 1) & ~(align - 1); };
    // Skips chunks whose free tail cannot hold n after alignment; their remaining space stays
    // unused until the next Reset.
    while (cur < chunks.size() && at() + n > chunks[cur].size) {
      ++cur;
      used = 0;
    }
    if (cur == chunks.size()) {
      // The new chunk's size is max(kBlock, n), and its used starts at 0, so the request fits in
      // it.
      const size_t size = std::max(kBlock, n);
      chunks.push_back(Chunk{std::make_unique<char[]>(size), size});
      used = 0;
    }
    used = at();
    char* p = chunks[cur].data.get() + used;
    used += n;
    return p;
  }
  // Rewinds to the first chunk without freeing any chunk, so a view from an earlier frame may then
  // point at overwritten bytes.
  void Reset() { cur = used = 0; }
};

Arena& FrameArena() {
  static Arena a;
  return a;
}

// Measuring: code points of the widest line of a text given in pieces.
struct LineCounter {
  // line counts the code points of the current line; a line feed is not counted, and counting
  // carries across Add calls so the pieces act as one text. "ab\ncde" gives widest 3.
  size_t line = 0, widest = 0;
  void Add(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
      const auto [c, n] = base::DecodeRune(s, i);
      i += n;
      if (c == '\n') {
        line = 0;
      } else {
        widest = std::max(widest, ++line);
      }
    }
  }
};

// The width of a + b + c at a size, without joining them for the embedded
// font (the stand-in font measures a joined copy).
float WidthJoin(int size, std::string_view a, std::string_view b, std::string_view c = {}) {
  const baked& f = bakedFont(size, false);
  // With the embedded font every character has the same width, so no copy is needed.
  if (f.ours) {
    LineCounter n;
    n.Add(a);
    n.Add(b);
    n.Add(c);
    return float(n.widest) * CharWFor(size);
  }
  // Reused between calls, so measuring allocates only when the joined text is longer than any
  // before.
  static std::string joined;
  joined.assign(a);
  joined.append(b);
  joined.append(c);
  // Sizes below 1 are measured at 1, matching drawTextAt.
  return rl::MeasureTextEx(f.font, joined, float(std::max(size, 1)), 0).x;
}

// Byte offsets of every code point of s, and s.size() last.
const std::vector<size_t>& Boundaries(std::string_view s) {
  // Shared by every call, so the caller must finish with the offsets before calling again. "aé"
  // gives {0, 1, 3}.
  static std::vector<size_t> b;
  b.clear();
  for (size_t i = 0; i < s.size();) {
    b.push_back(i);
    i += base::DecodeRune(s, i).second;
  }
  b.push_back(s.size());
  return b;
}

// Splits a word into the pieces breakLongWords makes; emit(piece) for each.
template <class Emit>
void BreakWord(std::string_view word, float maxW, Emit&& emit) {
  // A zero or negative width means no limit, so the word stays whole.
  if (maxW <= 0) return emit(word);
  while (WidthJoin(kTextSize, word, {}) > maxW) {
    const auto& b = Boundaries(word);
    const size_t n = b.size() - 1;
    // A single code point cannot be split, so it is emitted even when it is wider than maxW.
    if (n < 2) break;
    // Starts at the longest proper prefix and shortens it until it fits, stopping at one code
    // point, so each pass cuts at least one. With 10 code points of which 4 fit, the cut is b[4].
    size_t k = n - 1;
    while (k > 1 && WidthJoin(kTextSize, word.substr(0, b[k]), {}) > maxW) --k;
    const size_t cut = b[k];
    emit(word.substr(0, cut));
    word = word.substr(cut);
  }
  emit(word);
}

bool IsBreakSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

template <class Fn>
void EachWord(std::string_view text, Fn&& fn) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBreakSpace(text[i])) ++i;
    size_t j = i;
    while (j < text.size() && !IsBreakSpace(text[j])) ++j;
    // Runs of white space only separate words, so text that is empty or all white space yields no
    // words.
    if (j > i) fn(text.substr(i, j - i));
    i = j;
  }
}

}  // namespace

std::string_view KeepFrameText(std::string_view a, std::string_view b, std::string_view c) {
  const size_t n = a.size() + b.size() + c.size();
  // An empty result takes nothing from the arena.
  if (n == 0) return {};
  char* p = FrameArena().Take(n);
  size_t at = 0;
  for (std::string_view part : {a, b, c}) {
    if (!part.empty()) std::memcpy(p + at, part.data(), part.size());
    at += part.size();
  }
  return {p, n};
}

void ResetFrameScratch() { FrameArena().Reset(); }

// A zero-byte request still takes one byte, so it gets its own position in the arena.
void* FrameAlloc(size_t n, size_t align) { return FrameArena().Take(std::max<size_t>(n, 1), align); }

// ---- lines ------------------------------------------------------------------

void drawTextAt(int size, bool bold, float x, float y, std::string_view text, rl::Color c) {
  if (size <= 0) size = 1;
  // The dump and the drawing both use the truncated position, so they agree pixel for pixel.
  if (FrameDump* d = Dumping()) d->Text(text, {std::trunc(x), std::trunc(y), TextWidthAt(size, text), float(size)});
  rl::DrawTextEx(uiFont(size, bold), text, {std::trunc(x), std::trunc(y)}, float(size), 0, c);
}

void TextAt(float x, float y, std::string_view text, rl::Color c) { drawTextAt(kTextSize, false, x, y, text, c); }

void TextAtSize(float x, float y, std::string_view text, int size, rl::Color c) {
  drawTextAt(size, false, x, y, text, c);
}

void TextSized(int size, rl::Rectangle r, std::string_view text, rl::Color c) {
  // Inset theme::Pad from the left and centred vertically on the text size.
  drawTextAt(size, false, r.x + theme::Pad, r.y + (r.height - float(size)) / 2, text, c);
}

void Text(rl::Rectangle r, std::string_view text, rl::Color c) { TextSized(kTextSize, r, text, c); }

void TextCenteredSized(int size, rl::Rectangle r, std::string_view text, rl::Color c) {
  const float w = TextWidthAt(size, text);
  drawTextAt(size, false, r.x + (r.width - w) / 2, r.y + (r.height - float(size)) / 2, text, c);
}

void TextCentered(rl::Rectangle r, std::string_view text, rl::Color c) { TextCenteredSized(kTextSize, r, text, c); }

void TextVertical(rl::Rectangle r, std::string_view text, rl::Color c) {
  const float x = std::trunc(r.x + (r.width - kTextSize) / 2);
  // Rotated by -90 degrees, the text runs upward from y, so y is the bottom of a run of TextWidth
  // centred in r.
  const float y = std::trunc(r.y + (r.height + TextWidth(text)) / 2);
  if (FrameDump* d = Dumping()) d->Text(text, {x, y - TextWidth(text), float(kTextSize), TextWidth(text)});
  rl::DrawTextPro(uiFont(kTextSize, false), text, {x, y}, {0, 0}, -90, kTextSize, 0, c);
}

// ---- measuring and shortening -------------------------------------------------

float TextWidthAt(int size, std::string_view text) { return WidthJoin(size, text, {}); }
float TextWidth(std::string_view text) { return TextWidthAt(kTextSize, text); }

std::string_view Ellipsize(std::string_view text, float maxW) {
  // Keeps the end of the text: it drops code points from the front until "..." plus the rest fits,
  // and gives "..." alone when none does.
  if (maxW <= 0 || TextWidth(text) <= maxW) return text;
  const auto& b = Boundaries(text);
  const size_t n = b.size() - 1;
  for (size_t k = 1; k < n; ++k) {
    const std::string_view rest = text.substr(b[k]);
    if (WidthJoin(kTextSize, kDots, rest) <= maxW) return KeepFrameText(kDots, rest);
  }
  return kDots;
}

std::string_view EllipsizeTailAt(int size, std::string_view text, float maxW) {
  if (maxW <= 0 || TextWidthAt(size, text) <= maxW) return text;
  if (bakedFont(size, false).ours) {
    // One pass: with every character equally wide, the prefix up to byte i
    // plus the dots measures max(widest finished line, last line + 3)
    // characters; keep the longest prefix that fits (a line feed can make a
    // longer prefix fit again, so the scan goes to the end).
    const float cw = CharWFor(size);
    size_t widest = 0, line = 0, fitEnd = 0;
    for (size_t i = 0; i < text.size();) {
      const auto [c, n] = base::DecodeRune(text, i);
      if (c == '\n') {
        widest = std::max(widest, line);
        line = 0;
      } else {
        ++line;
      }
      i += n;
      // The whole text is never a candidate, since it already failed to fit; the loop runs to the
      // end because a later line feed can let a longer prefix fit.
      if (i < text.size() && float(std::max(widest, line + 3)) * cw <= maxW) fitEnd = i;
    }
    // If no prefix fits, only the dots are left.
    return fitEnd > 0 ? KeepFrameText(text.substr(0, fitEnd), kDots) : kDots;
  }
  const auto& b = Boundaries(text);
  const size_t n = b.size() - 1;
  // Tries prefixes from the longest down to one code point; k < n also stops the loop when n - 1
  // wraps around at n = 0.
  for (size_t k = n - 1; k >= 1 && k < n; --k) {
    const std::string_view head = text.substr(0, b[k]);
    if (WidthJoin(size, head, kDots) <= maxW) return KeepFrameText(head, kDots);
  }
  return kDots;
}

std::string_view EllipsizeTail(std::string_view text, float maxW) { return EllipsizeTailAt(kTextSize, text, maxW); }

// ---- wrapping and blocks --------------------------------------------------------

std::vector<std::string> breakLongWords(std::span<const std::string> words, float maxW) {
  std::vector<std::string> out;
  for (const std::string& w : words) BreakWord(w, maxW, [&](std::string_view p) { out.emplace_back(p); });
  return out;
}

std::span<const std::string_view> wrapLines(std::string_view text, float maxW) {
  // Lines are built one after another in buf; ends holds where each ends.
  static std::string buf;
  static std::vector<size_t> ends;
  static std::vector<std::string_view> lines;
  buf.clear();
  ends.clear();
  lines.clear();
  size_t start = 0;
  EachWord(text, [&](std::string_view word) {
    BreakWord(word, maxW, [&](std::string_view piece) {
      // A line's first piece is appended without a space.
      if (buf.size() == start) {
        buf.append(piece);
        return;
      }
      const size_t before = buf.size();
      if (WidthJoin(kTextSize, std::string_view(buf).substr(start), " ", piece) <= maxW) {
        buf.push_back(' ');
        buf.append(piece);
        return;
      }
      // The piece does not fit, so the line ends before it and the piece starts the next one.
      ends.push_back(before);
      start = before;
      buf.append(piece);
    });
  });
  // Closes the last line; empty text gives no lines, which BlockLines counts as one.
  if (buf.size() > start) ends.push_back(buf.size());
  size_t from = 0;
  // Views are made only after buf stops growing, because each append may move its bytes.
  for (size_t e : ends) {
    lines.push_back(std::string_view(buf).substr(from, e - from));
    from = e;
  }
  return lines;
}

std::vector<std::string> WrapText(std::string_view text, float maxW) {
  const auto lines = wrapLines(text, maxW);
  return std::vector<std::string>(lines.begin(), lines.end());
}

int BlockLines(std::string_view text, float w) { return std::max(1, int(wrapLines(text, w).size())); }
float BlockH(std::string_view text, float w) { return float(BlockLines(text, w)) * kLineH; }
float BlockInkH(std::string_view text, float w) { return BlockH(text, w) - 3; }

void drawBlock(rl::Rectangle r, std::string_view text, rl::Color c, float startY, bool centre) {
  if (text.empty() || r.width <= 0) return;
  float y = startY;
  for (std::string_view line : wrapLines(text, r.width)) {
    // Lines stop once one would pass the rectangle's bottom by more than 1 px.
    if (y + kLineH > r.y + r.height + 1) break;
    const float x = centre ? r.x + (r.width - TextWidth(line)) / 2 : r.x;
    drawTextAt(kTextSize, false, x, y, line, c);
    y += kLineH;
  }
}

void BlockWithMark(rl::Rectangle r, std::string_view text, rl::Color c, int icon) {
  if (text.empty() || r.width <= 0) return;
  // Wraps at markTextW so the last line has room for the icon.
  const std::span<const std::string_view> lines = wrapLines(text, markTextW(r.width));
  float y = r.y;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (y + kLineH > r.y + r.height + 1) break;
    const bool last = i + 1 == lines.size();
    // Only the last line is widened by 21 px for the icon, and the centring uses that width; the
    // 14 px icon then sits at its right end.
    const float lw = TextWidth(lines[i]) + (last ? 21.0f : 0.0f);
    const float x = r.x + (r.width - lw) / 2;
    drawTextAt(kTextSize, false, x, y, lines[i], c);
    if (last) DrawIcon(icon, {x + lw - 14, y, 14, 13}, c);
    y += kLineH;
  }
}

void Block(rl::Rectangle r, std::string_view text, rl::Color c) { drawBlock(r, text, c, r.y, false); }

void BlockIn(rl::Rectangle r, std::string_view text, rl::Color c, bool centre, bool middle) {
  // With middle, the whole wrapped block is centred vertically by its BlockH; otherwise it starts
  // at the top.
  const float y = middle ? r.y + (r.height - BlockH(text, r.width)) / 2 : r.y;
  drawBlock(r, text, c, y, centre);
}

}  // namespace ui
