// Row buttons, checkboxes and switches, headless: clicks from scripted
// frames, the recorded knob and fills, disabled controls and their tips, and
// the split helpers.
#include "ui/toggles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/test_util.h"
#include "ui/text.h"

namespace ui {
namespace {

using testing::SameRect;
using testing::UiTest;

// The switch row every test draws: 400 wide and exactly the 46 px minimum high, so the 20 px track
// sits at y 113 = 100 + (46 - 20) / 2.
constexpr rl::Rectangle kRow{100, 100, 400, 46};

class Toggles : public UiTest {
 protected:
  // Draws the switch row inside one scripted frame and returns what SwitchRowOpts reported, so a
  // press frame followed by a release frame acts as one click.
  bool Switch(const input::Frame& in, bool* v, const SwitchOpts& o = {}) {
    bool changed = false;
    Frame(in, [&] { changed = ctx.SwitchRowOpts("sw", kRow, "Show the grid", "Lines between cells", v, o); });
    return changed;
  }
  bool Check(const input::Frame& in, bool* v, const CheckboxOpts& o = {}) {
    bool changed = false;
    // The checkbox row is 24 high at y 200, so clicks at y 212 land at mid-height; x 105 falls
    // inside the 13 px box, and x 150 falls on the label.
    Frame(in, [&] { changed = ctx.CheckboxOpts("cb", {100, 200, 200, 24}, "Snap", v, o); });
    return changed;
  }
  // The knob's centre x in the last frame.
  static float KnobX() {
    // The knob is the only circle the switch records. The last circle recorded belongs to the last
    // frame; -1 means none was drawn.
    const auto circles = CallsOf(rl::CallKind::Circle);
    return circles.empty() ? -1 : circles.back().points[0].x;
  }
};

TEST_F(Toggles, TheWholeSwitchRowClicks) {
  // The row spans x 100 to 500 and the track x 456 to 494, so all three points are inside the row.
  for (const float x : {110.0f, 300.0f, 470.0f}) {  // on the label, the middle, the switch
    SCOPED_TRACE(x);
    bool v = false;
    Switch(Press(x, 120), &v);
    EXPECT_TRUE(Switch(Release(x, 120), &v));
    EXPECT_TRUE(v);
  }
  bool v = true;
  // x 600 is past the row's right edge at 500: the click misses, and v keeps its value.
  Switch(Press(600.0f, 120), &v);
  EXPECT_FALSE(Switch(Release(600.0f, 120), &v));
  EXPECT_TRUE(v);
}

TEST_F(Toggles, DisabledControlsNeverFlipAndSayWhy) {
  const struct {
    const char* tip;
    const char* why;
    const char* shown;
  } cases[] = {{"Draws lines", "No canvas", "Draws lines \u2014 No canvas"},
               {"", "No canvas", "No canvas"},
               {"Draws lines", "", "Draws lines"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    bool s = false, b = true;
    rl::SetClock(100);
    // The press arrives with a nonzero delta, as if the pointer had just moved there. The clock
    // steps one unit before the release frame.
    input::Frame arrive = Press(120, 110);
    arrive.Delta = {2, 0};
    Switch(arrive, &s, {true, c.tip, c.why});
    rl::SetClock(101);
    // Records are cleared before the release frame, so Drew sees only what that frame drew,
    // tooltip included.
    rl::ClearRecordedCalls();
    EXPECT_FALSE(Switch(Release(120, 110), &s, {true, c.tip, c.why}));
    EXPECT_FALSE(s);
    EXPECT_TRUE(Drew(c.shown));

    rl::SetClock(102);
    input::Frame onBox = Press(105, 212);
    onBox.Delta = {2, 0};
    Check(onBox, &b, {true, c.tip, c.why});
    rl::SetClock(103);
    rl::ClearRecordedCalls();
    EXPECT_FALSE(Check(Release(105, 212), &b, {true, c.tip, c.why}));
    // b started set; a disabled checkbox keeps it set.
    EXPECT_TRUE(b);
    EXPECT_TRUE(Drew(c.shown));
  }
}

TEST_F(Toggles, CheckboxFlipsOnAClickAndTicksWhenSet) {
  bool v = false;
  Check(Press(150, 212), &v);  // on the label
  EXPECT_TRUE(Check(Release(150, 212), &v));
  EXPECT_TRUE(v);
  rl::ClearRecordedCalls();
  // With the pointer far away nothing is hovered. The tick can be drawn with any of these
  // primitives, so the test accepts any of them.
  Check(At(-100, -100), &v);
  const bool ticked = !CallsOf(rl::CallKind::LineThick).empty() || !CallsOf(rl::CallKind::Line).empty() ||
                      !CallsOf(rl::CallKind::Triangle).empty() || !CallsOf(rl::CallKind::Vertices).empty();
  EXPECT_TRUE(ticked);
  EXPECT_EQ(CheckboxW("Snap"), 15 + theme::Pad + TextWidthAt(13, "Snap"));
}

TEST_F(Toggles, SwitchKnobShowsItsValueAtOnceThenEases) {
  // The track is {456, 113, 38, 20}: the knob travels from 465 to 485.
  bool v = true;
  rl::ClearRecordedCalls();
  Switch(At(-100, -100), &v);
  // v starts true, so the knob sits at the right end, 485, 9 px inside the track's end at 494.
  EXPECT_EQ(KnobX(), 485) << "a first draw does not slide";
  Switch(Press(300, 120), &v);
  Switch(Release(300, 120), &v);
  EXPECT_FALSE(v);
  std::vector<float> xs;
  for (int i = 0; i < 8; ++i) {
    rl::ClearRecordedCalls();
    Switch(At(-100, -100), &v);
    xs.push_back(KnobX());
  }
  // One frame after turning off, the knob has moved but not yet reached the left end at 465; the
  // following frames never move it back to the right.
  EXPECT_GT(xs[0], 465);
  EXPECT_TRUE(std::is_sorted(xs.rbegin(), xs.rend()));
  EXPECT_EQ(xs[5], 465) << "about a ninth of a second at 60 frames a second";
}

TEST_F(Toggles, SwitchRowHeights) {
  // A 16 px label line plus a 16 px note line, plus padding, is less than the 46 px minimum, so
  // the minimum wins.
  EXPECT_EQ(SwitchRowHFor("Show the grid", "Lines between cells", 400), 46) << "not 2 pad + 32";
  EXPECT_EQ(SwitchRowHFor("Show the grid", "", 400), 46);
  const std::string longNote(200, 'x');
  const float lines = float(BlockLines(longNote, SwitchRowLabelW(400)));
  EXPECT_GT(lines, 2);
  // One 16 px line for the label plus one 16 px line per wrapped note line, plus padding above and
  // below.
  EXPECT_EQ(SwitchRowHFor("Show the grid", longNote, 400), 2 * theme::Pad + 16 + 16 * lines);
  // A width too narrow for the switch leaves 0 for the words, never a negative width.
  EXPECT_EQ(SwitchRowLabelW(10), 0);
}

TEST_F(Toggles, RowToggleOnAndHoveredShowsBothFills) {
  const rl::Color c{200, 40, 40, 255};
  rl::ClearRecordedCalls();
  // The pointer at (110, 110) is inside the 24 px button, so the button is both on and hovered.
  Frame(At(110, 110), [&] { ctx.RowToggle("t", {100, 100, 24, 24}, IconCheck, true, c); });
  std::vector<rl::Color> fills;
  for (const rl::Call& k : rl::RecordedCalls()) {
    if (k.kind == rl::CallKind::Rectangle || k.kind == rl::CallKind::RectangleRounded) fills.push_back(k.color);
  }
  ASSERT_GE(fills.size(), 2u);
  // First the on fill: the given colour at alpha 60. Then the hover fill in the selected-row
  // colour.
  EXPECT_EQ(fills[0].r, 200);
  EXPECT_EQ(fills[0].a, 60);
  EXPECT_EQ(fills[1].r, theme::RowSelected().r);
  EXPECT_EQ(fills[1].a, theme::RowSelected().a);
}

TEST(Splits, EvenLeftAndRight) {
  const auto three = SplitEven(3, {10, 20, 100, 24});
  ASSERT_EQ(three.size(), 3u);
  float sum = 0;
  for (const rl::Rectangle& r : three) {
    EXPECT_EQ(r.width, std::floor(r.width));
    EXPECT_EQ(r.x, std::floor(r.x));
    EXPECT_EQ(r.height, 24);
    sum += r.width;
  }
  // Three columns in 100 px: the two gaps take the other 8 px, and the columns share the rest in
  // whole pixels.
  EXPECT_EQ(sum, 92);
  EXPECT_EQ(three[0].x, 10);
  EXPECT_EQ(three[2].x + three[2].width, 110);
  EXPECT_TRUE(SplitEven(0, {0, 0, 100, 24}).empty());
  EXPECT_TRUE(SplitEven(-2, {0, 0, 100, 24}).empty());

  const auto [l, rest] = SplitLeft({0, 0, 100, 20}, 130);  // not clamped
  EXPECT_TRUE(SameRect(l, {0, 0, 130, 20}));
  EXPECT_TRUE(SameRect(rest, {130, 0, -30, 20}));
  const auto [a, b] = SplitRight({0, 0, 100, 20}, 30);
  EXPECT_TRUE(SameRect(a, {0, 0, 70, 20}));
  EXPECT_TRUE(SameRect(b, {70, 0, 30, 20}));
}

}  // namespace
}  // namespace ui
