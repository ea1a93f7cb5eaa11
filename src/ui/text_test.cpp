// Shapes, clips, text lines, measuring, shortening, wrapping and blocks, on
// the recorded calls of the headless layer and the embedded font (7 pixels a
// character at 13).
#include <string>
#include <vector>

#include "base/utf8.h"
#include "ui/test_util.h"
#include "ui/text.h"

namespace ui {
namespace {

using testing::SameRect;
using testing::UiTest;

// The ink is arbitrary; the expectations check positions, sizes and counts of recorded calls,
// never their colour.
constexpr rl::Color kInk{1, 2, 3, 255};

class Text_ : public UiTest {};

TEST_F(Text_, MeasuresCodePointsOfTheWidestLine) {
  const struct {
    const char* text;
    float want;
  } cases[] = {
      {"", 0},
      {"abcdef\nab", 42},
      {"ab\nabcdef\n", 42},
      {"a\u00a0b", 21},           // a no-break space is drawn one advance wide
      {"\u00e9t\u00e9", 21},      // accented letters are one character each
      {"a\xff\xe2\x82z", 35},     // each bad byte is one replacement character
      {"\u4e2d\u2713", 14},       // outside the glyph set: the fallback glyph
  };
  for (const auto& c : cases) EXPECT_EQ(TextWidth(c.text), c.want) << c.text;
  // At size 8 each code point advances 4 pixels, and at size 68 it advances 37.
  EXPECT_EQ(TextWidthAt(8, "abc"), 12);
  EXPECT_EQ(TextWidthAt(68, "ab"), 74);
  // A size of 0 measures the same as size 1.
  EXPECT_EQ(TextWidthAt(0, "ab"), TextWidthAt(1, "ab"));
}

// At 7 pixels a code point, "abcdef" is 42 wide. At 41, "abc..." (42) is too wide but "ab..." (35)
// fits, and 27 leaves only the dots. A width of 0 or less returns the text unchanged, and 3 still
// returns "..." although it is 21 wide.
TEST_F(Text_, ShorteningKeepsWholeCodePoints) {
  const struct {
    float maxW;
    const char* tail;
    const char* front;
  } cases[] = {
      {0, "abcdef", "abcdef"}, {-5, "abcdef", "abcdef"}, {42, "abcdef", "abcdef"}, {41, "ab...", "...ef"},
      {35, "ab...", "...ef"},  {34, "a...", "...f"},     {28, "a...", "...f"},     {27, "...", "..."},
      {3, "...", "..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxW);
    EXPECT_EQ(EllipsizeTail("abcdef", c.maxW), c.tail);
    EXPECT_EQ(Ellipsize("abcdef", c.maxW), c.front);
  }
  EXPECT_EQ(EllipsizeTail("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 35), "\u00e9\u00e9...");
  EXPECT_EQ(Ellipsize("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 35), "...\u00e9\u00e9");
  // The invalid byte is kept whole as one code point, so "a\xff..." is 5 × 7 = 35.
  EXPECT_EQ(EllipsizeTail("a\xff" "cdef", 35), "a\xff...");
  // The text is 4 letters plus 2 bad bytes, 42 wide. The front cut keeps the last two bytes as two
  // code points behind the dots: 35.
  EXPECT_EQ(Ellipsize("abcd\xe2\x82", 35), "...\xe2\x82");
  // At size 26 each code point is 14 wide, so 56 holds exactly "a...".
  EXPECT_EQ(EllipsizeTailAt(26, "abcdef", 4 * 14), "a...");

  // A text that fits is not copied.
  const std::string label = "a label that fits";
  // Comparing data pointers proves the returned view is the caller's own buffer.
  EXPECT_EQ(EllipsizeTail(label, 500).data(), label.data());
}

// The longest prefix that fits with the dots, found by trying every one.
std::string TailByTrial(const std::string& text, float maxW) {
  // Mirrors the function's rules: no limit for widths of 0 or less, and a text that fits comes
  // back whole.
  if (maxW <= 0 || TextWidth(text) <= maxW) return text;
  std::vector<size_t> cuts;
  // Records the byte offset where each code point starts, stepping by the length DecodeRune
  // reports, so no cut splits a sequence.
  for (size_t i = 0; i < text.size(); i += base::DecodeRune(text, i).second) cuts.push_back(i);
  // Tries prefixes from all but the last code point down to one; if none fits with the dots, only
  // "..." is left.
  for (size_t k = cuts.size() - 1; k >= 1; --k) {
    const std::string candidate = text.substr(0, cuts[k]) + "...";
    if (TextWidth(candidate) <= maxW) return candidate;
  }
  return "...";
}

TEST_F(Text_, TailShorteningIsTheLongestFittingPrefixAlsoAcrossLines) {
  const char* texts[] = {"abcdefghij", "abcdefgh\nb", "ab\ncdefghijkl\nxy", "\n\nabcdefg", "a\xff\xc3\xa9" "bcdefg\n",
                         "abcdefgh\n"};
  for (const char* text : texts) {
    // The 3.5 step hits every multiple of 7 as well as widths half a code point off, so both exact
    // fits and near misses are checked.
    for (float w = 0; w <= 100; w += 3.5f) {
      EXPECT_EQ(EllipsizeTail(text, w), TailByTrial(text, w)) << text << " at " << w;
    }
  }
}

// "hello world" is 77 wide, too wide for 50, so each word takes its own line. At 35, "abcdefgh"
// breaks into five and three code points. "ab abcde" would be 56, so "ab" stays alone.
TEST_F(Text_, WrapsAtWhiteSpaceAndBreaksLongWords) {
  const struct {
    const char* text;
    float maxW;
    std::vector<std::string> want;
  } cases[] = {
      {"hello\nworld", 100, {"hello world"}},
      {"  hello \t  world  ", 100, {"hello world"}},
      {"hello world", 50, {"hello", "world"}},
      {"", 100, {}},
      {" \n\t ", 100, {}},
      {"abcdefghij", 35, {"abcde", "fghij"}},
      {"ab abcdefgh", 35, {"ab", "abcde", "fgh"}},
      {"abc", 3, {"a", "b", "c"}},  // one code point wider than the line stays whole
      {"ab cd", 0, {"ab", "cd"}},
      {"\u00e9\u00e9\u00e9\u00e9", 14, {"\u00e9\u00e9", "\u00e9\u00e9"}},
      {"a\xff\xff\xff", 14, {"a\xff", "\xff\xff"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WrapText(c.text, c.maxW), c.want);
  }
  const std::vector<std::string> words{"ab", "abcdefgh", "x"};
  EXPECT_EQ(breakLongWords(words, 35), (std::vector<std::string>{"ab", "abcde", "fgh", "x"}));
  // At width 0 nothing is broken, because even one code point can never fit.
  EXPECT_EQ(breakLongWords(words, 0), words);
  // An empty text still counts one line, though WrapText gives none.
  EXPECT_EQ(BlockLines("", 100), 1);
  // "aaa bbb" is 49, wider than 30, so each 21-wide word is its own line.
  EXPECT_EQ(BlockLines("aaa bbb ccc", 30), 3);
  EXPECT_EQ(BlockInkH("one", 100), 13);
  EXPECT_EQ(BlockH("aaa bbb", 30), 32);
}

// Three lines start at 0, 16 and 32, and the third ends at 48. It is drawn only when 48 is at most
// the height plus one, so at height 47 but not at 46.
TEST_F(Text_, BlocksStopAtTheBottomAndCentreLines) {
  rl::ClearRecordedCalls();
  Block({0, 0, 30, 40}, "aaa bbb ccc", kInk);
  auto texts = CallsOf(rl::CallKind::Text);
  ASSERT_EQ(texts.size(), 2u) << "a third line would end at 48 > 41";
  EXPECT_EQ(texts[1].rec.y, 16);
  rl::ClearRecordedCalls();
  Block({0, 0, 30, 46}, "aaa bbb ccc", kInk);
  EXPECT_EQ(CallsOf(rl::CallKind::Text).size(), 2u);
  rl::ClearRecordedCalls();
  Block({0, 0, 30, 47}, "aaa bbb ccc", kInk);
  EXPECT_EQ(CallsOf(rl::CallKind::Text).size(), 3u) << "one pixel of overflow is allowed";

  rl::ClearRecordedCalls();
  BlockIn({10, 0, 100, 100}, "ab", kInk, true, true);
  texts = CallsOf(rl::CallKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rec.x, 53);  // 10 + (100 - 14) / 2
  EXPECT_EQ(texts[0].rec.y, 42);  // (100 - 16) / 2
  rl::ClearRecordedCalls();
  // A zero-wide rectangle and an empty text both draw nothing at all; not even a clip is recorded.
  Block({0, 0, 0, 100}, "ab", kInk);
  Block({0, 0, 100, 100}, "", kInk);
  EXPECT_TRUE(rl::RecordedCalls().empty());
}

TEST_F(Text_, TextLandsOnWholePixels) {
  rl::ClearRecordedCalls();
  // Truncation toward zero turns -3.6 into -3, not -4.
  drawTextAt(13, false, 10.7f, -3.6f, "x", kInk);
  TextCentered({0, 0, 101, 30}, "abc", kInk);
  TextSized(20, {5, 5, 100, 31}, "abc", kInk);
  TextVertical({0, 0, 20, 100}, "abcd", kInk);
  const auto texts = CallsOf(rl::CallKind::Text);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].rec.x, 10);
  EXPECT_EQ(texts[0].rec.y, -3);
  EXPECT_EQ(texts[0].fontSize, 13);
  EXPECT_EQ(texts[1].rec.x, 40);  // (101 - 21) / 2
  // Vertical centring uses the font size 13, not the 16-pixel line.
  EXPECT_EQ(texts[1].rec.y, 8);   // (30 - 13) / 2 = 8.5
  EXPECT_EQ(texts[2].rec.x, 11);  // 5 + pad
  // At size 20 the label centres as 5 + (31 - 20) / 2 = 10.5, truncated to 10.
  EXPECT_EQ(texts[2].rec.y, 10);  // 5 + 5.5
  // The 4 code points are 28 wide, and the rotated text starts at the bottom of its centred span:
  // 50 + 14 = 64.
  EXPECT_EQ(texts[3].rec.x, 3);   // (20 - 13) / 2
  EXPECT_EQ(texts[3].rec.y, 64);  // (100 + 28) / 2
  EXPECT_EQ(texts[3].rotation, -90);
}

// With a radius of 5 on a 20-pixel-high rectangle, the roundness is 0.5 (5 over half the shorter
// side). A radius of 100 is capped at 1.
TEST_F(Text_, RoundedShapesAndStrokes) {
  rl::ClearRecordedCalls();
  FillR({0, 0, 40, 20}, 100, kInk);
  FillR({0, 0, 40, 20}, 5, kInk);
  FillR({0, 0, 40, 20}, 0, kInk);
  StrokeR({0, 0, 40, 20}, 0, 0, kInk);
  StrokeR({0, 0, 40, 20}, 4, -1, kInk);
  StrokeR({0, 0, 40, 20}, 4, 3, kInk);
  FillR({0, 0, 0, 20}, 4, kInk);
  const auto& calls = rl::RecordedCalls();
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_EQ(calls[0].kind, rl::CallKind::RectangleRounded);
  EXPECT_EQ(calls[0].roundness, 1) << "a pill";
  EXPECT_EQ(calls[0].segments, 8);
  EXPECT_EQ(calls[1].roundness, 0.5f);
  EXPECT_EQ(calls[2].kind, rl::CallKind::Rectangle);
  EXPECT_EQ(calls[3].kind, rl::CallKind::RectangleLines);
  // A stroke width of 0 or below is drawn one pixel thick.
  EXPECT_EQ(calls[3].thick, 1) << "width 0 draws one pixel";
  EXPECT_EQ(calls[4].kind, rl::CallKind::RectangleRoundedLines);
  EXPECT_EQ(calls[4].thick, 1);
  EXPECT_EQ(calls[5].thick, 3);
  EXPECT_EQ(calls[6].roundness, 0);
}

TEST_F(Text_, NestedClipsIntersectAndRestore) {
  for (const float target : {0.0f, 300.0f}) {
    SCOPED_TRACE(target);
    // With a draw target set, every recorded scissor rectangle is the logical one times 2.
    const float s = target > 0 ? 2 : 1;
    if (target > 0) SetDrawTarget(target);
    rl::ClearRecordedCalls();
    Clip({10, 10, 100, 100}, [&] {
      // visible gives whether the rectangle meets the current clip, and the part of it that does.
      EXPECT_TRUE(SameRect(visible({0, 0, 50, 50}).second, {10, 10, 40, 40}));
      Clip({50, 60, 100, 100}, [&] { EXPECT_FALSE(visible({0, 0, 20, 20}).first); });
      Clip({200, 200, 10, 10}, [] {});
      // The clip whose body throws must still restore the outer scissor, so unwinding cannot leave
      // a clip in place.
      try {
        Clip({0, 0, 5, 5}, [] { throw 1; });
      } catch (int) {
      }
    });
    ClearDrawTarget();
    // After all the nesting, including the throw, no clip is left open.
    EXPECT_EQ(ClipDepth(), 0);
    std::vector<rl::Rectangle> got;
    for (const rl::Call& c : rl::RecordedCalls()) {
      if (c.kind == rl::CallKind::BeginScissor) got.push_back(c.rec);
      // An EndScissor is recorded as all -1 so it can sit in the same list as the rectangles.
      if (c.kind == rl::CallKind::EndScissor) got.push_back({-1, -1, -1, -1});
    }
    const std::vector<rl::Rectangle> want = {
        {10 * s, 10 * s, 100 * s, 100 * s},  // outer
        {50 * s, 60 * s, 60 * s, 50 * s},    // inner, intersected
        {10 * s, 10 * s, 100 * s, 100 * s},  // outer again
        {200 * s, 200 * s, 0, 0},            // disjoint: empty, at the larger corner
        {10 * s, 10 * s, 100 * s, 100 * s},
        {10 * s, 10 * s, 0, 0},              // the unwinding one, at the outer's corner
        {10 * s, 10 * s, 100 * s, 100 * s},
        {-1, -1, -1, -1},                    // unclipped at the end
    };
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(SameRect(got[i], want[i])) << i;
  }
}

TEST_F(Text_, ListWalkVisitsOnlyRowsInView) {
  std::vector<int> seen;
  // A row's top is the view's top plus i rows of 20, minus the scroll of 30. Row 1 (90 to 110) is
  // the first to meet the view from 100 to 150, and row 4 starts at 150, where the view ends.
  ListWalk({0, 100, 50, 50}, 100, 20, 30, [&](int i, rl::Rectangle r, bool odd) {
    seen.push_back(i);
    EXPECT_EQ(r.y, 100 + i * 20 - 30);
    EXPECT_EQ(odd, i % 2 == 1);
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3})) << "row 0 ends at the top, row 4 starts at the bottom";
  // 7 rows of 22 pixels give a content height of 7 × 22 = 154.
  EXPECT_EQ(ListContent(7, 22), 154);
}

}  // namespace
}  // namespace ui
