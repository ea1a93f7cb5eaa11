// The text buffer's operations as one table: a text with caret and anchor,
// an operation, and the text, caret and anchor it leaves.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ui/textbuf.h"

namespace ui {
namespace {

// Sets anchor and caret directly, without clamping, so a case can store positions outside the
// text.
textBuf Buf(std::string_view text, int anchor, int caret) {
  textBuf b = newTextBuf(text);
  b.anchor = anchor;
  b.caret = caret;
  return b;
}

// Wraps a UTF-32 literal as the span insert takes.
void Insert(textBuf& b, std::u32string_view s) { b.insert(std::span<const char32_t>(s.data(), s.size())); }

TEST(TextBuf, Operations) {
  using Op = std::function<void(textBuf&)>;
  // Each case starts from its own fresh buffer, so no state leaks from one case into the next.
  const struct {
    const char* what;
    const char* text;
    int anchor, caret;
    Op op;
    const char* wantText;
    int wantAnchor, wantCaret;
  } cases[] = {
      {"insert nothing keeps the selection", "abcd", 1, 3, [](textBuf& b) { Insert(b, U""); }, "abcd", 1, 3},
      {"typing replaces the selection", "abcd", 3, 1, [](textBuf& b) { Insert(b, U"XY"); }, "aXYd", 3, 3},
      {"insert at the caret", "ab", 1, 1, [](textBuf& b) { Insert(b, U"\u00e9"); }, "a\u00e9b", 2, 2},
      {"backspace at 0", "ab", 0, 0, [](textBuf& b) { b.backspace(); }, "ab", 0, 0},
      {"backspace", "ab", 2, 2, [](textBuf& b) { b.backspace(); }, "a", 1, 1},
      {"backspace a selection", "abcd", 1, 3, [](textBuf& b) { b.backspace(); }, "ad", 1, 1},
      {"delete at the end", "ab", 2, 2, [](textBuf& b) { b.del(); }, "ab", 2, 2},
      {"delete", "ab", 0, 0, [](textBuf& b) { b.del(); }, "b", 0, 0},
      {"left collapses to the start", "abcd", 1, 3, [](textBuf& b) { b.moveBy(-1, false); }, "abcd", 1, 1},
      {"right collapses to the end", "abcd", 1, 3, [](textBuf& b) { b.moveBy(1, false); }, "abcd", 3, 3},
      {"extend at the end stays", "abcd", 2, 4, [](textBuf& b) { b.moveBy(1, true); }, "abcd", 2, 4},
      {"move clamps", "abcd", 2, 2, [](textBuf& b) { b.moveBy(-10, false); }, "abcd", 0, 0},
      {"move by a huge step", "abcd", 2, 2, [](textBuf& b) { b.moveBy(2147483647, false); }, "abcd", 4, 4},
      {"word left over spaces", "abc  def", 8, 8, [](textBuf& b) { b.wordLeft(false); }, "abc  def", 5, 5},
      {"word left after a stop", "abc.def", 7, 7, [](textBuf& b) { b.wordLeft(true); }, "abc.def", 7, 4},
      {"word left in spaces", "   ", 3, 3, [](textBuf& b) { b.wordLeft(false); }, "   ", 0, 0},
      {"word right", "  abc def", 0, 0, [](textBuf& b) { b.wordRight(false); }, "  abc def", 5, 5},
      {"word right onto a stop", "abc.def", 3, 3, [](textBuf& b) { b.wordRight(false); }, "abc.def", 4, 4},
      {"word right after a stop", "abc.def", 4, 4, [](textBuf& b) { b.wordRight(false); }, "abc.def", 7, 7},
      {"delete word left keeps comma and space", "one, two", 8, 8, [](textBuf& b) { b.deleteWordLeft(); },
       "one, ", 5, 5},
      {"delete word right", "one two", 3, 3, [](textBuf& b) { b.deleteWordRight(); }, "one", 3, 3},
      {"delete word with a selection", "one two", 0, 2, [](textBuf& b) { b.deleteWordRight(); }, "e two", 0, 0},
      {"select word past the end", "one two", 0, 0, [](textBuf& b) { b.selectWordAt(7); }, "one two", 4, 7},
      {"select the space", "one two", 0, 0, [](textBuf& b) { b.selectWordAt(3); }, "one two", 3, 4},
      {"select in empty text", "", 0, 0, [](textBuf& b) { b.selectWordAt(5); }, "", 0, 0},
      {"underscore joins a word", "ab_cd", 0, 0, [](textBuf& b) { b.selectWordAt(1); }, "ab_cd", 0, 5},
      {"hyphen splits a word", "ab-cd", 0, 0, [](textBuf& b) { b.selectWordAt(1); }, "ab-cd", 0, 2},
      {"hyphen is its own word", "ab-cd", 0, 0, [](textBuf& b) { b.selectWordAt(2); }, "ab-cd", 2, 3},
      {"accented letters and digits are word", "\u00e9t\u00e94 x", 0, 0, [](textBuf& b) { b.selectWordAt(0); },
       "\u00e9t\u00e94 x", 0, 4},
      {"select all", "abc", 1, 1, [](textBuf& b) { b.selectAll(); }, "abc", 0, 3},
      {"home extends", "abc", 2, 2, [](textBuf& b) { b.home(true); }, "abc", 2, 0},
      {"end", "abc", 0, 0, [](textBuf& b) { b.end(false); }, "abc", 3, 3},
      {"set caret clamps", "abc", 0, 0, [](textBuf& b) { b.setCaret(-4, true); }, "abc", 0, 0},
      {"stored positions out of range are clamped", "abc", 9, 9, [](textBuf& b) { b.backspace(); }, "ab", 2, 2},
  };
  // SCOPED_TRACE tags a failure with the case's description.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    textBuf b = Buf(c.text, c.anchor, c.caret);
    c.op(b);
    EXPECT_EQ(b.String(), c.wantText);
    EXPECT_EQ(b.anchor, c.wantAnchor);
    EXPECT_EQ(b.caret, c.wantCaret);
  }
}

TEST(TextBuf, QueriesAndClasses) {
  textBuf b = newTextBuf("h\u00e9llo");
  EXPECT_EQ(b.length(), 5);
  EXPECT_EQ(b.caret, 5);
  EXPECT_EQ(b.anchor, 5);
  b.anchor = 1;
  b.caret = 3;
  EXPECT_TRUE(b.hasSel());
  EXPECT_EQ(b.selText(), "\u00e9l");
  EXPECT_EQ(b.selRange(), (std::pair<int, int>{1, 3}));
  // An invalid byte is decoded as U+FFFD, so String returns the replacement character, not the
  // original byte.
  EXPECT_EQ(newTextBuf("a\xff").String(), "a\ufffd");
  EXPECT_EQ(classOf(' '), 0);
  // An ideographic space is white space, not punctuation.
  EXPECT_EQ(classOf(0x3000), 0);
  EXPECT_EQ(classOf('_'), 1);
  EXPECT_EQ(classOf(0x0661), 1);  // Arabic-Indic digit one
  // An ideograph is a letter for word purposes, so a run of them is one word.
  EXPECT_EQ(classOf(0x4E2D), 1);
  EXPECT_EQ(classOf('-'), 2);
  // A symbol outside letters, digits and spaces falls into class 2, like punctuation.
  EXPECT_EQ(classOf(0x2713), 2);
}

// At 10 per byte, x = 5 lies between 0 and 10, and the tie goes to 1. At 15 the tie between 1 and
// 2 goes to 2. At 39, prefix 4 at 40 beats prefix 3 at 30. Past the end the result stops at length
// 4.
TEST(TextBuf, IndexAtPicksTheNearestPrefixAndTheLaterOnATie) {
  const textBuf b = newTextBuf("abcd");
  const auto measure = [](std::string_view s) { return float(s.size()) * 10; };
  const struct {
    float x;
    int want;
  } cases[] = {{-5, 0}, {0, 0}, {4, 0}, {5, 1}, {6, 1}, {15, 2}, {39, 4}, {100, 4}};
  for (const auto& c : cases) EXPECT_EQ(b.indexAt(c.x, measure), c.want) << c.x;
  // With no code points, only the empty prefix is tried.
  EXPECT_EQ(newTextBuf("").indexAt(50, measure), 0);
}

}  // namespace
}  // namespace ui
