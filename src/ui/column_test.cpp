// Columns, the divider, the section services and scrolling, headless.
#include "ui/column.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ui/bar.h"
#include "ui/buttongroup.h"
#include "ui/colorwheel.h"
#include "ui/editfield.h"
#include "ui/filelist.h"
#include "ui/listrow.h"
#include "ui/scroll.h"
#include "ui/section.h"
#include "ui/test_util.h"

namespace ui {
namespace {

using testing::SameRect;
using testing::UiTest;

// Adds nothing to UiTest; the name only groups the column cases.
class Columns : public UiTest {};

TEST_F(Columns, SlackFoldsIntoTheGaps) {
  // Every expected y and height below is built on this 10-px gap between rows.
  theme::GapRow = 10;
  const auto none = [](rl::Rectangle) {};
  // Each case holds one column, the rectangles and ink boxes Solve must return in row order, and
  // the total height.
  struct Case {
    const char* name;
    Column col;
    float w;
    // In the slack-7 case the ink is 30 - 2 * 7 = 16 tall, but the drawing box grows only 5 a
    // side, half of GapRow. With pad 6 and no rows the height is just 6 + 6 = 12.
    std::vector<rl::Rectangle> rects, inked;
    float height;
  } cases[] = {
      // Two 22-px text rows: slack 4.5 each, 13 + 10 + 13 in layout; each
      // draws 22 px tall from 4.5 px above its ink.
      {"text rows", NewColumnPad(0).TextRow(22, none).TextRow(22, none), 100,
       {{0, -4.5f, 100, 22}, {0, 18.5f, 100, 22}}, {{0, 0, 100, 13}, {0, 23, 100, 13}}, 36},
      // Slack 7: the layout loses 14, the drawing box grows 5 a side.
      {"slack beyond half a gap", NewColumnPad(0).RowSlack(30, none, [](float) { return 7.0f; }), 50,
       {{0, -5, 50, 26}}, {{0, 0, 50, 16}}, 16},
      // A negative gap is a zero spacer with GapRow on both sides.
      {"negative gap", NewColumnPad(0).Row(5, none).Gap(-8).Row(5, none), 40,
       {{0, 0, 40, 5}, {0, 15, 40, 0}, {0, 25, 40, 5}}, {{0, 0, 40, 5}, {0, 15, 40, 0}, {0, 25, 40, 5}}, 30},
      // Padding 6 at width 200: rows 188 wide at x 6; hFor sees 188.
      {"padding", NewColumnPad(6).RowFor(none, [](float w) { return w / 4; }), 200,
       {{6, 6, 188, 47}}, {{6, 6, 188, 47}}, 59},
      {"empty", NewColumnPad(6), 80, {}, {}, 12},
  };
  for (const auto& c : cases) {
    const ColumnPlan p = c.col.Solve(c.w);
    EXPECT_EQ(p.Height(), c.height) << c.name;
    // Asserted rather than expected: the index loop reads p.rects and p.inked by the case's sizes,
    // so a plan of the wrong length stops the test here.
    ASSERT_EQ(p.rects.size(), c.rects.size()) << c.name;
    for (size_t i = 0; i < c.rects.size(); ++i) {
      // The message prints y and height, the two fields that slack changes.
      EXPECT_TRUE(SameRect(p.rects[i], c.rects[i])) << c.name << " rect " << i << ": " << p.rects[i].y << ' '
                                                    << p.rects[i].height;
      EXPECT_TRUE(SameRect(p.inked[i], c.inked[i])) << c.name << " ink " << i;
    }
  }
}

TEST_F(Columns, DrawMovesRowsByTheOriginAndSkipsSpacers) {
  std::vector<rl::Rectangle> drawn;
  const auto rec = [&](rl::Rectangle r) { drawn.push_back(r); };
  theme::GapRow = 10;
  theme::WidgetH = 23;
  const ColumnPlan p = NewColumnPad(2).Row(10, rec).Gap(4).CheckboxRow(rec).Solve(50);
  p.Draw({100, 200, 0, 0});
  // The Gap spacer has no draw function, so only the plain row and the checkbox are recorded.
  ASSERT_EQ(drawn.size(), 2u);
  // x is 100 + pad 2, y is 200 + 2, and the width is 50 - 2 * 2 = 46; the origin's own width and
  // height are not used.
  EXPECT_TRUE(SameRect(drawn[0], {102, 202, 46, 10}));
  // Checkbox slack (23 - 13) / 2 = 5: ink 13 tall at 2 + 10 + 10 + 4 + 10, drawn from 5 above.
  EXPECT_TRUE(SameRect(drawn[1], {102, 231, 46, 23})) << drawn[1].y;
  // The layout counts the checkbox's 13-px ink, not its 23-px drawing height.
  EXPECT_EQ(p.Height(), 2 + 10 + 10 + 4 + 10 + 13 + 2);
}

TEST_F(Columns, HeadingCaseFollowsTheThemeAndRuleSitsOnTheMiddle) {
  theme::type.SectionCaps = true;
  // Upper-casing reaches the non-ASCII letters too.
  EXPECT_EQ(HeadingCase("Zażółć layers"), "ZAŻÓŁĆ LAYERS");
  theme::type.SectionCaps = false;
  EXPECT_EQ(HeadingCase("Zażółć layers"), "Zażółć layers");
  // (22 - 13) / 2: the margin a 22-px row leaves around 13-px text.
  EXPECT_EQ(TextSlack(22), 4.5f);
  rl::ClearRecordedCalls();
  // The 1-px line lands at y 23, inside the box's 20 to 27.
  Rule({10, 20, 50, 7});
  Rule({10, 20, 0, 7});  // nothing for no width
  const auto fills = CallsOf(rl::CallKind::Rectangle);
  // One fill only: the zero-width call drew nothing.
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_TRUE(SameRect(fills[0].rec, {10, 23, 50, 1}));
}

class Divider : public UiTest {
 protected:
  // Runs one frame with a divider over x 50..850; with *w = 200 the bar sits at x 250. lo and hi
  // default to 100 and 300.
  bool Run(const input::Frame& f, float* w, float lo = 100, float hi = 300) {
    bool out = false;
    Frame(f, [&] { out = ctx.VDivider("split", {50, 10, 800, 400}, w, lo, hi); });
    return out;
  }
};

TEST_F(Divider, DragStaysWithinLimitsAndEndsOnReleaseAnywhere) {
  theme::DividerSize = 4;
  float w = 200;
  // The band runs from 50 + 200 - 3 to 6 + 4 wider.
  EXPECT_FALSE(Run(At(246, 100), &w));
  // 247 is the band's first pixel: the press takes the grab, and the cursor turns to the east-west
  // resize shape.
  EXPECT_TRUE(Run(Press(247, 100), &w));
  EXPECT_EQ(ctx.GrabID(), "split");
  EXPECT_EQ(ctx.CursorShown(), rl::MOUSE_CURSOR_RESIZE_EW);
  struct Step {
    float x, want;
  } steps[] = {{352, 300}, {1200, 300}, {0, 100}, {222, 170}};
  for (const auto& s : steps) {
    // y 900 lies below the area: a held drag follows the pointer outside it.
    EXPECT_TRUE(Run(Hold(s.x, 900), &w)) << s.x;
    EXPECT_EQ(w, s.want) << s.x;
  }
  EXPECT_FALSE(Run(Release(700, 900), &w));
  EXPECT_EQ(ctx.GrabID(), "");
  // With the grab gone, a held button alone does not restart the drag, so w keeps 170.
  EXPECT_FALSE(Run(Hold(400, 100), &w));
  EXPECT_EQ(w, 170);
}

TEST_F(Divider, WidthIsCorrectedWithoutInputAndAMaximumBelowTheMinimumBecomesIt) {
  struct Case {
    float w, lo, hi, want;
  } cases[] = {{20, 100, 300, 100},
               {900, 100, 300, 300},
               {500, 120, 80, 120},
               {std::numeric_limits<float>::quiet_NaN(), 100, 300, 100}};
  for (const auto& c : cases) {
    float w = c.w;
    // The pointer at (1000, 700) is off the area, so only the clamp runs: 20 rises to 100, 900
    // falls to 300, hi 80 below lo 120 gives 120, and NaN becomes lo.
    Run(At(1000, 700), &w, c.lo, c.hi);
    EXPECT_EQ(w, c.want) << c.w;
  }
}

TEST_F(Divider, ColoursFollowTheState) {
  float w = 200;
  rl::ClearRecordedCalls();
  // Three frames: the pointer far from the bar, then on it at x 250, then pressing it. Each draws
  // one fill, checked in that order below.
  Run(At(900, 100), &w);
  Run(At(250, 100), &w);
  Run(Press(250, 100), &w);
  const auto fills = CallsOf(rl::CallKind::Rectangle);
  ASSERT_EQ(fills.size(), 3u);
  const rl::Color want[] = {theme::Divider, theme::DividerActive(), theme::Accent};
  for (int i = 0; i < 3; ++i) {
    // Only red, green and blue are compared; alpha is left out.
    EXPECT_EQ(fills[i].color.r, want[i].r) << i;
    EXPECT_EQ(fills[i].color.g, want[i].g) << i;
    EXPECT_EQ(fills[i].color.b, want[i].b) << i;
  }
}

class Scroll : public UiTest {};

TEST_F(Scroll, TheWheelGoesToTheFirstAreaThatCanMoveThatWay) {
  struct Case {
    const char* name;
    // Both areas lie under the pointer at (50, 50). Inner ranges over 0..400 (500 - 100) and outer
    // over 0..800, each wheel unit being 48 px.
    float wheel, inner, want, outer, wantOuter;
  } cases[] = {
      {"inner scrolls down", -1, 0, 48, 0, 0},
      {"inner at its end passes down to outer", -1, 400, 400, 0, 48},
      {"inner at the top passes up to outer", 1, 0, 0, 100, 52},
      {"both at the top: nothing moves", 1, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    input::Frame f = At(50, 50);
    f.Wheel = {0, c.wheel};
    float in = c.inner, out = c.outer;
    Frame(f, [&] {
      // Inner is asked first, so it gets the wheel when it can move; a wheel of -1 raises an
      // offset and +1 lowers it.
      ctx.ScrollByWheel("inner", {0, 0, 100, 100}, &in, 500, 100, 48);
      ctx.ScrollByWheel("outer", {0, 0, 200, 200}, &out, 1000, 200, 48);
    });
    EXPECT_EQ(in, c.want) << c.name;
    EXPECT_EQ(out, c.wantOuter) << c.name;
  }
}

TEST_F(Scroll, OffsetsAreClampedAlsoWithoutAWheel) {
  float off = 5000;
  Frame(At(900, 900), [&] { ctx.ScrollByWheel("s", {0, 0, 100, 100}, &off, 300, 100, 48); });
  // Content 300 in a view of 100 allows at most 200.
  EXPECT_EQ(off, 200);
  off = std::numeric_limits<float>::quiet_NaN();
  Frame(At(900, 900), [&] { ctx.ScrollByWheel("s", {0, 0, 100, 100}, &off, 300, 100, 48); });
  // A NaN offset is reset to 0.
  EXPECT_EQ(off, 0);
  // Content shorter than its view cannot scroll.
  EXPECT_EQ(ScrollMax(50, 100), 0);
  EXPECT_EQ(ClampScroll(-3, 500, 100), 0);
}

TEST_F(Scroll, ThumbDragAndJump) {
  const rl::Rectangle track{0, 0, 100, 200};
  float off = 0;
  const auto run = [&](const input::Frame& f) {
    bool out = false;
    // The track's height, 200, is the view; content 800 gives a 50-px thumb over a 150-px span and
    // offsets up to 600.
    Frame(f, [&] { out = ctx.Scrollbar("sb", track, &off, 800); });
    return out;
  };
  // Thumb 50 tall: a press at y 150 (below it) centres it there: top 125 of
  // a 150 span, so off = 125 / 150 * 600 = 500.
  EXPECT_TRUE(run(Press(95, 150)));
  EXPECT_FLOAT_EQ(off, 500);
  EXPECT_TRUE(run(Hold(10, 165)));  // 15 px of thumb are 60 of offset
  EXPECT_FLOAT_EQ(off, 560);
  // Far below the track, the offset stops at its maximum of 600.
  EXPECT_TRUE(run(Hold(10, 900)));
  EXPECT_EQ(off, 600);
  EXPECT_FALSE(run(Release(10, 900)));
  EXPECT_EQ(ctx.GrabID(), "");
  // Outside the 12-px strip nothing starts.
  EXPECT_FALSE(run(Press(80, 10)));
  EXPECT_EQ(off, 600);
  // Content that fits: offset 0, nothing drawn.
  rl::ClearRecordedCalls();
  // Content 150 fits within the 200-px view.
  Frame(At(0, 0), [&] { ctx.Scrollbar("sb", track, &off, 150); });
  EXPECT_EQ(off, 0);
  EXPECT_TRUE(CallsOf(rl::CallKind::Rectangle).empty());
  EXPECT_TRUE(CallsOf(rl::CallKind::RectangleRounded).empty());
}

class NoArea : public UiTest {};

// Every widget of this family, given a rectangle without area, draws nothing
// of negative size and does not fail.
TEST_F(NoArea, WidgetsDrawNothingNegative) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Rectangles without a usable area: zero, one negative side, NaN sides, or 3 x 2, narrower than
  // the column's padding of 4 on each side.
  const rl::Rectangle bad[] = {{5, 5, 0, 0}, {5, 5, -20, 30}, {5, 5, 30, -20}, {5, 5, nan, nan}, {5, 5, 3, 2}};
  for (const rl::Rectangle& r : bad) {
    rl::ClearRecordedCalls();
    float w = 50, off = 30;
    int anchor = 2;
    HSV col{0.2f, 0.3f, 0.4f, 255};
    FileListState st{};
    std::vector<FileRow> rows{{"a", "a", 0, std::nullopt, {}, "n"}};
    // Starting the edit before the frame makes the EditFieldOpts call below run its live-editor
    // path for "f".
    ctx.StartEdit("f", "some text");
    // A press at (6, 6) falls inside the 3 x 2 rectangle, so press handling runs there too.
    Frame(Press(6, 6), [&] {
      ctx.EditFieldOpts("f", r, {});
      ctx.TextInputOpts("g", r, "idle", "", {});
      ctx.VDivider("d", r, &w, 10, 40);
      ctx.Scrollbar("s", r, &off, 500);
      // The view is r's height, which is negative or NaN in some cases.
      ctx.ScrollByWheel("s", r, &off, 500, r.height, 48);
      ctx.ListRowBg("row", r, true, true);
      ctx.ColorDisc("disc", r, &col);
      ctx.FileList("fl", r, rows, 0, false, &st);
      ctx.AnchorGrid("ag", r, &anchor);
      ctx.Toggle("t", r, "T", true);
      Rule(r);
      NewColumnPad(4).Row(10, [](rl::Rectangle) {}).Solve(r.width).Draw(r);
      Bar b;
      b.Group().Caption("C").Item(20, [](rl::Rectangle) {});
      b.Sep();
      b.Solve(r.width).Draw(r);
      NewButtonGroup("bg").Button("k", "OK", {}, {}).DrawIn(ctx, r);
    });
    // Every call recorded in the frame is checked, whichever widget made it.
    for (const auto& c : rl::RecordedCalls()) {
      EXPECT_FALSE(c.rec.width < 0 || c.rec.height < 0) << int(c.kind) << " at " << r.width << "x" << r.height;
      EXPECT_FALSE(c.radius < 0);
    }
    // The scroll offset and divider width, written back by the widgets, must stay numbers.
    EXPECT_FALSE(std::isnan(off));
    EXPECT_FALSE(std::isnan(w));
  }
}

}  // namespace
}  // namespace ui
