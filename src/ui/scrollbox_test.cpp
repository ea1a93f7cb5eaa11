// The scroll box and the thumb: lengths and places, the wheel steps, and a
// press on the thumb against one on the track.
#include <gtest/gtest.h>

#include "ui/scroll.h"
#include "ui/test_util.h"

namespace ui {
namespace {

using testing::SameRect;
using testing::UiTest;

TEST(Thumbs, LengthAndPlace) {
  const struct {
    rl::Rectangle track;
    float off, content;
    rl::Rectangle want;
  } cases[] = {
      {{0, 0, 12, 400}, 300, 1000, {0, 120, 12, 160}},
      {{0, 0, 12, 400}, 0, 40000, {0, 0, 12, 24}},      // never below 24
      {{0, 0, 12, 400}, 39600, 40000, {0, 376, 12, 24}},
      {{0, 10, 12, 16}, 0, 100, {0, 10, 12, 24}},        // a short track: 24 wins
      {{0, 0, 12, 400}, 0, 0, {0, 0, 12, 400}},
  };
  for (const auto& c : cases) {
    const rl::Rectangle t = scrollThumb(c.track, c.off, c.content);
    EXPECT_TRUE(SameRect(t, c.want)) << c.content << ": " << t.y << " " << t.height;
  }
}

class ScrollBoxes : public UiTest {
 protected:
  // One frame of a box over {0, 0, 200, 400} with 1000 of content; returns
  // the content rectangle it was given.
  rl::Rectangle Run(const input::Frame& in, ScrollBox& box, float content = 1000) {
    rl::Rectangle got{};
    Frame(in, [&] { box.Draw(ctx, "box", {0, 0, 200, 400}, content, [&](rl::Rectangle c) { got = c; }); });
    return got;
  }
};

TEST_F(ScrollBoxes, WheelStepsAndContentWidth) {
  const struct {
    float wheel;
    bool precise;
    float want;
  } cases[] = {{-1, false, 48}, {-0.3f, true, 3}, {-2, false, 96}, {1, false, 0}};
  for (const auto& c : cases) {
    ScrollBox box;
    input::Frame f = At(50, 50);
    f.Wheel = {0, c.wheel};
    f.Precise = c.precise;
    ctx.WheelPrecise = c.precise;
    const rl::Rectangle got = Run(f, box);
    EXPECT_FLOAT_EQ(box.off, c.want) << c.wheel;
    EXPECT_TRUE(SameRect(got, {0, -box.off, 188, 1000})) << "the wheel is applied before the content";
  }
  ScrollBox fits;
  EXPECT_TRUE(SameRect(Run(At(50, 50), fits, 300), {0, 0, 200, 300}));
  EXPECT_EQ(ScrollBox::Width(200, 400, [](float) { return 1000.0f; }), 188);
  EXPECT_EQ(ScrollBox::Width(200, 400, [](float) { return 400.0f; }), 200);

  // Shrunk content pulls the offset back; an empty box does nothing at all.
  ScrollBox box;
  box.off = 600;
  Run(At(900, 900), box, 500);
  EXPECT_EQ(box.off, 100);
  bool called = false;
  Frame(At(0, 0), [&] { box.Draw(ctx, "e", {0, 0, 0, 100}, 1000, [&](rl::Rectangle) { called = true; }); });
  EXPECT_FALSE(called);
}

TEST_F(ScrollBoxes, TheBarTakesItsOwnIdAndAThumbPressWaitsForMotion) {
  ScrollBox box;
  box.off = 300;  // thumb {?, 120, ?, 160}
  Run(Press(195, 200), box);
  EXPECT_EQ(ctx.GrabID(), "box.sb");
  EXPECT_EQ(box.off, 300) << "a press on the thumb moves nothing";
  Run(Hold(195, 220), box);
  EXPECT_FLOAT_EQ(box.off, 300 + 20 * 600.0f / 240);
  Run(Release(195, 220), box);
  // A press on the track below jumps the thumb's centre to the pointer.
  Run(Press(195, 380), box);
  EXPECT_FLOAT_EQ(box.off, 600);
  Run(Release(195, 380), box);
  EXPECT_GE(ctx.EasedCount(), 1u);
}

}  // namespace
}  // namespace ui
