// Sliders and number boxes, headless: drags from scripted pointer frames
// (with a real, injected Shift), typed values through the live edit field,
// the row geometry, and the quantum and clamp on their own.
#include "ui/slider.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ui/test_util.h"
#include "ui/text.h"

namespace ui {
namespace {

using testing::SameRect;
using testing::UiTest;

// Side by side: a 130-pixel caption, the track {230, 100, 404, 24}, the
// readout {644, 100, 56, 24}.
constexpr rl::Rectangle kRow{100, 100, 600, 24};
// kTrackX and kTrackW restate the track {230, 100, 404, 24}; kMidY is the row's vertical middle
// (100 + 24 / 2), and kReadoutX is the middle of the readout (644 + 56 / 2), where a click opens
// the edit field.
constexpr float kTrackX = 230, kTrackW = 404, kMidY = 112;
constexpr float kReadoutX = 672;

class Sliders : public UiTest {
 protected:
  // Releases the injected Shift before the layer closes, so a case that held it does not leave it
  // held for the next test.
  void TearDown() override {
    SetShift(false);
    UiTest::TearDown();
  }
  // Injects the key and then polls, so the key state is in place before the next frame reads it.
  static void SetShift(bool on) {
    rl::InjectKey(GLFW_KEY_LEFT_SHIFT, on ? 1 : 0);
    rl::PollInputEvents();
  }
  // One frame of the slider "s" on kRow; returns whether that frame changed *v.
  bool Run(const input::Frame& in, float* v, float lo = 0, float hi = 1, const SliderOpts& o = {}) {
    bool changed = false;
    Frame(in, [&] { changed = ctx.SliderOpts("s", kRow, "Strength", v, lo, hi, o); });
    return changed;
  }
  bool RunInt(const input::Frame& in, int* v, int lo, int hi) {
    bool changed = false;
    Frame(in, [&] { changed = ctx.SliderInt("s", kRow, "Count", v, lo, hi); });
    return changed;
  }
  // The texts drawn in the last frame.
  static input::Frame Keyed(keys::Key k) {
    // The pointer sits off the row at (-100, -100), so only the key acts on the widget.
    input::Frame f = At(-100, -100);
    f.Pressed.Add(k);
    return f;
  }
  static input::Frame Typed(std::u32string s) {
    input::Frame f = At(-100, -100);
    f.Chars.assign(s.begin(), s.end());
    return f;
  }
};

// Trace of {true, 0.2, 0.5, 0.325}: the press jumps to 0.2, and half a track width of travel at a
// quarter of the speed adds 0.125. With {false, 0.5, 2, 1}, 0.5 + 2 is clamped to 1.
TEST_F(Sliders, PressJumpsThenTheDragMovesByTheTravel) {
  const struct {
    bool shift;
    float pressAt;  // fraction of the track
    float travel;   // in track widths, over several frames
    float want;
  } cases[] = {
      {false, 0, 1, 1},
      {false, 0.5f, -0.25f, 0.25f},
      {false, 0.5f, 2, 1},  // clamped
      {true, 0, 1, 0.25f},
      {true, 0.2f, 0.5f, 0.325f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.shift << " " << c.pressAt << " " << c.travel);
    SetShift(c.shift);
    // v starts away from every press point, so only the jump can bring it to c.pressAt.
    float v = 0.9f;
    const float x0 = kTrackX + c.pressAt * kTrackW;
    Run(Press(x0, kMidY), &v);
    EXPECT_NEAR(v, c.pressAt, 1e-6);
    // Eight Hold frames, each at i / 8 of the travel, end at the full travel; the Release comes at
    // that same spot.
    for (int i = 1; i <= 8; ++i) Run(Hold(x0 + c.travel * kTrackW * float(i) / 8, kMidY), &v);
    Run(Release(x0 + c.travel * kTrackW, kMidY), &v);
    EXPECT_NEAR(v, c.want, 1e-6);
    if (c.shift) {
      EXPECT_NEAR(v * 1000, std::round(v * 1000), 1e-3) << "fine steps of 0.001";
    } else {
      EXPECT_NEAR(v * 100, std::round(v * 100), 1e-3) << "steps of 0.01";
    }
    // After the release no drag is recorded, so the next case starts a fresh press.
    EXPECT_EQ(ctx.DragID(), "") << "the anchor ends with the press";
  }
}

TEST_F(Sliders, ShiftShowsOneMoreDecimalAndReanchorsMidDrag) {
  float v = 0.5f;
  // The readout shows Digits (2) decimals, and one more while Shift is held.
  Run(At(-100, -100), &v);
  EXPECT_EQ(Texts().back(), "0.50");
  SetShift(true);
  Run(At(-100, -100), &v);
  EXPECT_EQ(Texts().back(), "0.500");

  // Press at the middle without Shift, drag 100 px, then hold Shift.
  SetShift(false);
  const float x0 = kTrackX + kTrackW / 2;
  Run(Press(x0, kMidY), &v);
  // 101 px of the 404 px track is 0.25 of the range, so 0.5 becomes 0.75.
  Run(Hold(x0 + 101, kMidY), &v);
  const float before = v;
  EXPECT_NEAR(before, 0.75f, 1e-6);
  SetShift(true);
  // The same pointer spot right after Shift goes down must keep the value, so the anchor moves to
  // the current pointer and value.
  Run(Hold(x0 + 101, kMidY), &v);
  EXPECT_FLOAT_EQ(v, before) << "toggling Shift does not jump the value";
  // A tenth of a track width at a quarter of the speed adds 0.025.
  Run(Hold(x0 + 101 + kTrackW * 0.1f, kMidY), &v);
  EXPECT_NEAR(v, before + 0.025f, 1e-6) << "a quarter of the speed from the new anchor";
  Run(Release(x0 + 101 + kTrackW * 0.1f, kMidY), &v);
}

// hi = 2 gives Min == Max and hi = 1 gives Min > Max; in both, a press at 0.7 of the track still
// yields Min (2) instead of the starting 7.
TEST_F(Sliders, EmptyOrInvertedRangesStayAtMin) {
  for (const float hi : {2.0f, 1.0f}) {  // Min = Max, then Min > Max
    SCOPED_TRACE(hi);
    float v = 7;
    Run(Press(kTrackX + kTrackW * 0.7f, kMidY), &v, 2, hi);
    EXPECT_EQ(v, 2);
    Run(Hold(kTrackX + kTrackW, kMidY), &v, 2, hi);
    Run(Release(kTrackX + kTrackW, kMidY), &v, 2, hi);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(sliderT(v, FloatRange(2, hi)), 0);
  }
  // The knob sits at the track's left edge.
  float v = 2;
  rl::ClearRecordedCalls();
  Run(At(-100, -100), &v, 2, 2);
  bool knobAtLeft = false;
  // The knob is the 12 x 12 rounded rectangle, centred on t = 0, so its x is kTrackX - 6; the flag
  // keeps the last such call.
  for (const rl::Call& c : CallsOf(rl::CallKind::RectangleRounded)) {
    if (c.rec.width == 12 && c.rec.height == 12) knobAtLeft = c.rec.x == kTrackX - 6;
  }
  EXPECT_TRUE(knobAtLeft);
}

TEST_F(Sliders, DisabledNeverChangesAndExplainsWhyAnywhereOnTheRow) {
  float v = 0.3f;
  const SliderOpts o{true, "Sets the strength", "Needs a layer"};
  rl::SetClock(100);
  // x = 150 lies on the caption (100..230), not the track, and Delta is nonzero, yet the disabled
  // row still must not change.
  input::Frame f = Press(150, kMidY);  // on the caption, not the track
  f.Delta = {2, 0};
  EXPECT_FALSE(Run(f, &v, 0, 1, o));
  rl::SetClock(101);
  // Clearing the calls before each frame leaves Texts() holding only the last frame's draws, where
  // the tooltip is checked.
  rl::ClearRecordedCalls();
  Run(Hold(kTrackX + 300, kMidY), &v, 0, 1, o);  // hover moved but stayed on the row
  rl::SetClock(102);
  rl::ClearRecordedCalls();
  EXPECT_FALSE(Run(Release(kTrackX + 300, kMidY), &v, 0, 1, o));
  EXPECT_EQ(v, 0.3f);
  EXPECT_EQ(ctx.TipUp(), "s");
  const auto texts = Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Needs a layer"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Sets the strength"), texts.end());
}

// "0.123456" is quantized to 0.12 at step 0.01; "2" and "-3" are clamped to 1 and 0. Integer rows
// round halves away from zero: "2.5" gives 3, "-2.5" gives -3. "1e40" overflows a float32, "0,5"
// is not C-locale, and "0x1p-2" and "1 2" are not wholly a number.
TEST_F(Sliders, TypedValues) {
  const struct {
    std::u32string typed;
    bool integer;
    float want;
  } cases[] = {
      {U"0.123456", false, 0.12f}, {U"2", false, 1},     {U" 0.5 ", false, 0.5f}, {U"-3", false, 0},
      {U"+0.25", false, 0.25f},    {U".75", false, 0.75f}, {U"3.6", true, 4},      {U"2.5", true, 3},
      {U"-2.5", true, -3},         {U"1e1", true, 10},
      // Failures leave the value as it was.
      {U"abc", false, 0.3f}, {U"", false, 0.3f},   {U"nan", false, 0.3f}, {U"inf", false, 0.3f},
      {U"1e40", false, 0.3f}, {U"0,5", false, 0.3f}, {U"2abc", false, 0.3f}, {U"0x1p-2", false, 0.3f},
      {U"nan", true, 5},      {U"1 2", true, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    float v = 0.3f;
    int n = 5;
    const auto run = [&](const input::Frame& in) {
      return c.integer ? RunInt(in, &n, -10, 10) : Run(in, &v);
    };
    // A press and release on the readout opens the edit field "s.num"; selectAll makes the typed
    // text replace the old one.
    run(Press(kReadoutX, kMidY));
    run(Release(kReadoutX, kMidY));
    ASSERT_TRUE(ctx.Editing("s.num"));
    ctx.Edit().text.selectAll();
    run(Typed(c.typed));
    const bool changed = run(Keyed(keys::KeyEnter));
    EXPECT_FALSE(ctx.Editing("s.num"));
    EXPECT_FLOAT_EQ(c.integer ? float(n) : v, c.want);
    // The return of the Enter frame must be true exactly when the value differs from its start.
    EXPECT_EQ(changed, c.integer ? n != 5 : v != 0.3f);
  }
}

TEST_F(Sliders, EscapeAndPressesOutsideEndTheEdit) {
  float v = 0.3f;
  Run(Press(kReadoutX, kMidY), &v);
  Run(Release(kReadoutX, kMidY), &v);
  ctx.Edit().text.selectAll();
  Run(Typed(U"0.9"), &v);
  // Escape closes the edit and drops the typed text, reporting no change.
  EXPECT_FALSE(Run(Keyed(keys::KeyEscape), &v));
  EXPECT_FALSE(ctx.Editing("s.num"));
  EXPECT_EQ(v, 0.3f);

  Run(Press(kReadoutX, kMidY), &v);
  Run(Release(kReadoutX, kMidY), &v);
  ctx.Edit().text.selectAll();
  Run(Typed(U"0.9"), &v);
  // (20, 20) is outside the row, yet the typed text is committed and reported.
  EXPECT_TRUE(Run(Press(20, 20), &v)) << "a press outside commits";
  EXPECT_FLOAT_EQ(v, 0.9f);
}

TEST_F(Sliders, TheEditOpensOnTheShortestExactForm) {
  const struct {
    float v;
    const char* shown;
    const char* edited;
  } cases[] = {{0.1f, "0.10", "0.1"}, {0.126f, "0.13", "0.126"}, {1, "1.00", "1"}, {-0.0f, "0.00", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    float v = c.v;
    rl::ClearRecordedCalls();
    // Range -1..1, so no case is clamped before it is shown.
    Run(Press(kReadoutX, kMidY), &v, -1, 1);
    EXPECT_EQ(Texts().back(), c.shown);
    Run(Release(kReadoutX, kMidY), &v, -1, 1);
    EXPECT_EQ(ctx.Edit().text.String(), c.edited);
    // Ends the edit, so the next case opens the field again from its own value.
    ctx.StopEdit();
  }
}

TEST_F(Sliders, RowGeometry) {
  // The number of caption lines when stacked at 299 wide, which SliderH adds at 16 px each.
  const float lines = float(BlockLines("Strength", SliderLabelW(299)));
  EXPECT_TRUE(SliderStacks(299));
  EXPECT_EQ(SliderH("Strength", 299), theme::WidgetH + 16 * lines);
  EXPECT_FALSE(SliderStacks(300));
  // 0.38 × 300 = 114; 0.38 × 1000 = 380, which the cap brings to 130.
  EXPECT_FLOAT_EQ(SliderCaptionW(300), 114);
  EXPECT_FLOAT_EQ(SliderCaptionW(1000), 130);
  EXPECT_EQ(SliderH("Strength", 300), theme::WidgetH);
  EXPECT_EQ(SliderSlack(299), 0);
  EXPECT_EQ(SliderSlack(300), (theme::WidgetH - 12) / 2);

  const sliderRow stacked = sliderParts({0, 0, 299, 40});
  EXPECT_TRUE(SameRect(stacked.caption, {0, 0, 299, 16}));
  EXPECT_TRUE(SameRect(stacked.control, {0, 16, 299, 24}));
  // Stacked, the readout takes the right 56 px (299 - 56 = 243), and the track ends 10 px before
  // it (243 - 10 = 233).
  EXPECT_TRUE(SameRect(stacked.readout, {243, 16, 56, 24}));
  EXPECT_TRUE(SameRect(stacked.track, {0, 16, 233, 24}));
  // Stacked, the caption is inset 6 px on each side: 299 - 12 = 287.
  EXPECT_TRUE(SameRect(sliderLabelRect({0, 0, 299, 40}), {6, 0, 287, 16}));
  EXPECT_TRUE(SameRect(sliderLabelRect({0, 0, 300, 24}), {6, 0, 98, 24}));
  // Too narrow for a track: no width below 0, and nothing breaks.
  EXPECT_EQ(sliderParts({0, 0, 40, 24}).track.width, 0);
  float v = 0.5f;
  // A press on a 40-pixel row, whose track has zero width, must leave v as it was.
  Frame(Press(5, 5), [&] { ctx.Slider("n", {0, 0, 40, 24}, "x", &v, 0, 1); });
  Frame(Release(5, 5), [&] { ctx.Slider("n", {0, 0, 40, 24}, "x", &v, 0, 1); });
  EXPECT_EQ(v, 0.5f);
}

// Step 0 only clamps (7 gives 5, 0.3 stays 0.3); with Min > Max the result is Min (3 gives 4), and
// NaN gives Min (0).
TEST(SliderValues, QuantizeRoundsHalvesAwayFromZeroThenClamps) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float v, step, lo, hi, want;
  } cases[] = {
      {2.5f, 1, -10, 10, 3},  {-2.5f, 1, -10, 10, -3}, {0.126f, 0.01f, 0, 1, 0.13f}, {7, 0, 0, 5, 5},
      {-1, 0.5f, 0, 5, 0},     {3, 1, 4, 2, 4},          {nan, 1, 0, 5, 0},             {0.3f, 0, 0, 1, 0.3f},
  };
  for (const auto& c : cases) {
    // The range uses the case's step as both quanta, so only quantize's own rounding and clamp are
    // tested.
    EXPECT_FLOAT_EQ(quantize(c.v, c.step, {c.lo, c.hi, c.step, c.step, 0}), c.want) << c.v << " " << c.step;
  }
}

}  // namespace
}  // namespace ui
