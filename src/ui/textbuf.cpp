/*
 * Edits a text field's content as a vector of code points with a caret and an anchor, so every
 * position counts characters rather than UTF-8 bytes. Each query and edit clamps the stored
 * positions before using them, so values a caller left out of range still give a valid range. Word
 * motion, word deletion and word selection all share classOf's three classes: a word is a run of
 * one class, and white space before it is skipped. Edits with a selection remove it first, and
 * insert replaces it. Hit testing walks growing prefixes through the caller's measure.
 */
#include "ui/textbuf.h"

#include <algorithm>
#include <cmath>

#include "base/textcase.h"
#include "base/utf8.h"

namespace ui {

int classOf(char32_t c) {
  if (base::IsSpace(c)) return 0;
  if (c == '_' || base::IsLetterOrDigit(c)) return 1;
  return 2;
}

textBuf newTextBuf(std::string_view text) {
  textBuf t;
  const std::u32string cps = base::DecodeUTF8(text);
  t.buf.assign(cps.begin(), cps.end());
  // Caret and anchor start together at the end, so a new buffer has no selection and typing
  // appends.
  t.caret = t.anchor = t.length();
  return t;
}

std::string textBuf::String() const { return base::EncodeUTF8(std::u32string_view(buf.data(), buf.size())); }

std::pair<int, int> textBuf::selRange() const {
  // Clamping both before ordering keeps the range inside the buffer even when a caller stored
  // positions past the end.
  const int a = clamp(anchor), c = clamp(caret);
  return {std::min(a, c), std::max(a, c)};
}

std::string textBuf::selText() const {
  const auto [lo, hi] = selRange();
  return base::EncodeUTF8(std::u32string_view(buf.data() + lo, size_t(hi - lo)));
}

int textBuf::clamp(int i) const { return std::clamp(i, 0, length()); }

void textBuf::setCaret(int i, bool extend) {
  caret = clamp(i);
  if (!extend) anchor = caret;
}

void textBuf::moveBy(int delta, bool extend) {
  // An unextended move over a selection collapses it to the side of the move's sign, whatever its
  // size; a delta of 0 collapses to the end.
  if (!extend && hasSel()) {
    const auto [lo, hi] = selRange();
    caret = anchor = delta < 0 ? lo : hi;
    return;
  }
  // In 64 bits: a large delta must not overflow before the clamp.
  const long long to = std::clamp<long long>((long long)clamp(caret) + delta, 0, length());
  setCaret(int(to), extend);
}

void textBuf::selectAll() {
  anchor = 0;
  caret = length();
}

void textBuf::selectWordAt(int i) {
  if (buf.empty()) {
    caret = anchor = 0;
    return;
  }
  i = clamp(i);
  // A position at the end picks the word before it: in "one two", 7 becomes 6 and selects 4..7.
  if (i == length()) i = length() - 1;
  const int c = classOf(buf[size_t(i)]);
  // The run is of the character's own class, so a space or a hyphen is selected as a word of its
  // own, as in "one two" at 3 giving 3..4.
  int lo = i, hi = i + 1;
  while (lo > 0 && classOf(buf[size_t(lo - 1)]) == c) --lo;
  while (hi < length() && classOf(buf[size_t(hi)]) == c) ++hi;
  anchor = lo;
  caret = hi;
}

int textBuf::indexAt(float x, const std::function<float(std::string_view)>& measure) const {
  int best = 0;
  // The scan assumes prefix widths grow with length: it stops at the first worse distance, and an
  // equal distance moves on, so a tie goes to the later position.
  float bestD = std::fabs(measure({}) - x);
  std::string prefix;
  for (int k = 1; k <= length(); ++k) {
    // The prefix grows one code point at a time instead of being re-encoded from the start for
    // each k.
    base::AppendUTF8(prefix, buf[size_t(k - 1)]);
    const float d = std::fabs(measure(prefix) - x);
    if (d > bestD) break;
    best = k;
    bestD = d;
  }
  return best;
}

void textBuf::insert(std::span<const char32_t> cps) {
  // Returning before deleteSel keeps the selection when nothing is typed.
  if (cps.empty()) return;
  deleteSel();
  const int at = clamp(caret);
  buf.insert(buf.begin() + at, cps.begin(), cps.end());
  caret = anchor = at + int(cps.size());
}

bool textBuf::deleteSel() {
  if (!hasSel()) return false;
  const auto [lo, hi] = selRange();
  buf.erase(buf.begin() + lo, buf.begin() + hi);
  caret = anchor = lo;
  return true;
}

void textBuf::backspace() {
  if (deleteSel()) return;
  const int at = clamp(caret);
  if (at == 0) return;
  buf.erase(buf.begin() + (at - 1));
  caret = anchor = at - 1;
}

void textBuf::del() {
  if (deleteSel()) return;
  const int at = clamp(caret);
  // At the end nothing is erased, but caret and anchor still settle on the clamped position.
  if (at < length()) buf.erase(buf.begin() + at);
  caret = anchor = at;
}

void textBuf::deleteWordLeft() {
  if (deleteSel()) return;
  const int at = clamp(caret), from = wordLeftIndex(at);
  buf.erase(buf.begin() + from, buf.begin() + at);
  caret = anchor = from;
}

void textBuf::deleteWordRight() {
  if (deleteSel()) return;
  const int at = clamp(caret), to = wordRightIndex(at);
  buf.erase(buf.begin() + at, buf.begin() + to);
  caret = anchor = at;
}

int textBuf::wordLeftIndex(int i) const {
  i = clamp(i);
  while (i > 0 && classOf(buf[size_t(i - 1)]) == 0) --i;
  if (i == 0) return 0;
  const int c = classOf(buf[size_t(i - 1)]);
  while (i > 0 && classOf(buf[size_t(i - 1)]) == c) --i;
  return i;
}

int textBuf::wordRightIndex(int i) const {
  i = clamp(i);
  while (i < length() && classOf(buf[size_t(i)]) == 0) ++i;
  // Only white space up to the end gives the end itself.
  if (i == length()) return i;
  const int c = classOf(buf[size_t(i)]);
  while (i < length() && classOf(buf[size_t(i)]) == c) ++i;
  return i;
}

}  // namespace ui
