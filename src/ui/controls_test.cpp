// The control input step, tooltips (timing, shape, placement), swatches,
// the corner wedge, the progress bar and selection rings.
#include <cmath>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/test_util.h"
#include "ui/text.h"

namespace ui {
namespace {

using testing::SameRect;
using testing::UiTest;

// The pointer positions (110,110) and (15,15) used below fall inside this box; (0,0) falls
// outside.
constexpr rl::Rectangle kBox{100, 100, 80, 24};

class Controls : public UiTest {
 protected:
  // A frame with the pointer resting inside kBox at time t.
  std::vector<rl::Call> TipFrameAt(double t, std::string_view name, std::string_view body) {
    // Each frame sets the clock to 100+t, so t counts from the arrival frame that Arrive stamps at
    // 100.
    rl::SetClock(100 + t);
    rl::ClearRecordedCalls();
    Frame(At(110, 110), [&] {
      ctx.HoverArea("ctl", kBox);
      ctx.tooltip("ctl", name, body);
    });
    return CallsOf(rl::CallKind::Text);
  }
  void Arrive() {
    rl::SetClock(100);
    input::Frame f = At(110, 110);
    // A nonzero Delta makes this a frame with pointer motion, which starts the rest timer.
    f.Delta = {3, 0};
    Frame(f, [&] { ctx.HoverArea("ctl", kBox); });
  }
};

TEST_F(Controls, TooltipShowsFromRestUntilTheTimerEnds) {
  Arrive();
  const struct {
    double t;
    bool shown;
  } cases[] = {{0.4, false}, {0.45, true}, {3, true}, {6.44, true}, {6.45, false}, {8, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    const auto texts = TipFrameAt(c.t, "", "Explains the control");
    EXPECT_EQ(!texts.empty(), c.shown);
    EXPECT_EQ(ctx.TipUp().empty(), !c.shown);
  }
  ctx.NoTooltips = true;
  EXPECT_TRUE(TipFrameAt(1, "", "x").empty()) << "screenshot runs show none";
  ctx.NoTooltips = false;
  // With both texts empty, tooltip returns before drawing anything.
  EXPECT_TRUE(TipFrameAt(1, "", "").empty()) << "no texts, no tip";
}

// The Fill call is issued after the tooltip request but is recorded first, because drawTip is
// deferred to the end of the frame.
TEST_F(Controls, TooltipDrawsAtTheEndOverEverythingElse) {
  Arrive();
  rl::SetClock(101);
  rl::ClearRecordedCalls();
  Frame(At(110, 110), [&] {
    ctx.HoverArea("ctl", kBox);
    ctx.tooltip("ctl", "Name", "Body text");
    Fill({0, 0, 10, 10}, theme::Fg);  // drawn later in the frame, still under the tip
  });
  const auto& calls = rl::RecordedCalls();
  ASSERT_GE(calls.size(), 6u);
  EXPECT_TRUE(SameRect(calls[0].rec, {0, 0, 10, 10}));
  // Frame, fill, rim, the name, the body.
  EXPECT_TRUE(SameRect(calls[1].rec, {121, 123, 77, 50}));
  EXPECT_TRUE(SameRect(calls[2].rec, {122, 124, 75, 48}));
  EXPECT_EQ(calls[4].text, "Name");
  EXPECT_EQ(calls[4].color, theme::TextPrimary());
  EXPECT_EQ(calls[5].text, "Body text");
  EXPECT_EQ(calls[5].color, theme::TextMuted());
  // The body starts below the box top by the name's ink 13, a pad of 6 and GapRow 10.
  EXPECT_EQ(calls[5].rec.y, 124 + 13 + 6 + 10);
}

TEST_F(Controls, TipShapes) {
  const struct {
    const char* name;
    const char* body;
    float limit;
    float w, nameH, bodyY, bodyH, h;
  } cases[] = {
      {"", "one line", 460, 56, 0, 6, 16, 25},
      {"Name", "one line", 460, 56, 16, 29, 16, 48},
      {"Name only", "", 460, 63, 16, 0, 0, 25},
      {"", "aaaa bbbb", 40, 40, 0, 6, 32, 41},  // wraps at the limit
      {"", "x", -5, 7, 0, 6, 16, 25},            // a window narrower than two pads
  };
  // Worked numbers for the cases: no name gives 13+6+6=25; a name gives bodyY 13+6+10=29 and h
  // 13+29+6=48. A limit of -5 becomes -5 under min and then 7 under max.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + std::string("|") + c.body);
    const tipShape s = tipShapeOf(c.name, c.body, c.limit);
    EXPECT_EQ(s.w, c.w);
    EXPECT_EQ(s.nameH, c.nameH);
    EXPECT_EQ(s.bodyY, c.bodyY);
    EXPECT_EQ(s.bodyH, c.bodyH);
    EXPECT_EQ(s.h, c.h);
  }
  std::string longBody;
  for (int i = 0; i < 40; ++i) longBody += "word ";
  // Forty words need more than the cap, so the column stops at kTipMaxW.
  EXPECT_EQ(tipShapeOf("", longBody, 460).w, 460);
}

TEST_F(Controls, TipBoxesStayOnScreen) {
  const struct {
    rl::Vector2 pointer;
    float w, h, screenW, screenH;
    rl::Rectangle want;
  } cases[] = {
      {{100, 100}, 80, 25, 1280, 800, {112, 114, 80, 25}},
      {{1250, 100}, 80, 25, 1280, 800, {1200, 114, 80, 25}},  // shifted left
      {{100, 780}, 80, 25, 1280, 800, {112, 741, 80, 25}},    // flipped above
      {{5, 20}, 80, 25, 50, 30, {0, 0, 80, 25}},              // never negative
      {{3, 3}, 19, 25, 10, 800, {0, 17, 19, 25}},             // narrower than the box
  };
  // In the last case x is 3+12=15; 15+19>10 pushes it to -9, and the clamp brings it to 0.
  for (const auto& c : cases) {
    EXPECT_TRUE(SameRect(tipBox(c.pointer, c.w, c.h, c.screenW, c.screenH), c.want)) << c.pointer.x << "," << c.pointer.y;
  }
}

// Disabled controls take hover even on a press, yet never become active or click on release. The
// body joins Tip and Why only when both are present.
TEST_F(Controls, DisabledControlsOnlyHoverAndExplainWhy) {
  const struct {
    const char* tip;
    const char* why;
    const char* body;
  } cases[] = {{"Saves", "Nothing to save", "Saves \u2014 Nothing to save"},
               {"", "Nothing to save", "Nothing to save"},
               {"Saves", "", "Saves"},
               {"", "", ""}};
  for (const auto& c : cases) {
    ctlResult r;
    Frame(Press(110, 110), [&] { r = ctx.ctlInput("btn", kBox, {true, "Save", c.tip, c.why}, false); });
    EXPECT_FALSE(r.clicked);
    EXPECT_EQ(r.state, theme::State::Inert);
    EXPECT_EQ(r.tip.name, "Save");
    EXPECT_EQ(r.tip.body, c.body);
    EXPECT_EQ(ctx.HotID(), "btn");
    EXPECT_EQ(ctx.ActiveID(), "");
    Frame(Release(110, 110), [&] { r = ctx.ctlInput("btn", kBox, {true, "Save", c.tip, c.why}, false); });
    EXPECT_FALSE(r.clicked);
  }
}

TEST_F(Controls, ControlStatesFromHotActiveAndOn) {
  const auto stateOf = [&](const input::Frame& in, bool on) {
    ctlResult r;
    Frame(in, [&] { r = ctx.ctlInput("c", kBox, {}, on); });
    return r;
  };
  EXPECT_EQ(stateOf(At(0, 0), false).state, theme::State::Rest);
  EXPECT_EQ(stateOf(At(110, 110), false).state, theme::State::Hover);
  EXPECT_EQ(stateOf(At(110, 110), true).state, theme::State::OnHover);
  EXPECT_EQ(stateOf(At(0, 0), true).state, theme::State::On);
  EXPECT_EQ(stateOf(Press(110, 110), false).state, theme::State::Held);
  // Still active after the press, but no longer hot, so the state falls back to Rest.
  EXPECT_EQ(stateOf(Hold(0, 0), false).state, theme::State::Rest) << "pressed but dragged off";
  const ctlResult up = stateOf(Release(0, 0), false);
  // A release off the control does not count as a click.
  EXPECT_FALSE(up.clicked) << "released off the control";
  EXPECT_EQ(labelColour(theme::State::Inert), theme::TextInert());
  EXPECT_EQ(labelColour(theme::State::Hover), theme::TextPrimary());
}

// A rectangle in the swatch's own colour counts as a fill, and every other rectangle counts as a
// checker cell. Selected draws two ring strokes, while a hovered swatch draws one.
TEST_F(Controls, SwatchesDrawCheckerFillRingAndWedge) {
  const rl::Rectangle r{10, 10, 20, 20};
  const struct {
    const char* what;
    rl::Color colour;
    int flags;
    input::Frame in;
    int checkerCells, fills, rings, wedges;
  } cases[] = {
      {"transparent, hovered", {255, 0, 0, 0}, 0, At(15, 15), 1 + 12, 0, 1, 0},
      {"opaque, at rest", {255, 0, 0, 255}, 0, At(0, 0), 0, 1, 0, 0},
      {"translucent, selected, wedge", {255, 0, 0, 128}, 3, At(0, 0), 1 + 12, 1, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rl::ClearRecordedCalls();
    Frame(c.in, [&] { ctx.Swatch("sw", r, c.colour, c.flags); });
    int cells = 0, fills = 0, rings = 0, wedges = 0;
    for (const rl::Call& call : rl::RecordedCalls()) {
      if (call.kind == rl::CallKind::Rectangle && call.color == c.colour) ++fills;
      else if (call.kind == rl::CallKind::Rectangle) ++cells;
      if (call.kind == rl::CallKind::RectangleLines) ++rings;
      if (call.kind == rl::CallKind::Triangle) ++wedges;
    }
    EXPECT_EQ(cells, c.checkerCells);
    EXPECT_EQ(fills, c.fills);
    EXPECT_EQ(rings, c.rings);
    EXPECT_EQ(wedges, c.wedges);
  }
  int got = -1;
  Frame(Press(15, 15), [&] { ctx.Swatch("sw", r, {1, 2, 3, 255}, 0); });
  Frame(Release(15, 15), [&] { got = ctx.Swatch("sw", r, {1, 2, 3, 255}, 0); });
  EXPECT_EQ(got, 1);
  // Holds right Control down, so the next click returns 2 instead of 1.
  rl::InjectKey(rl::KEY_RIGHT_CONTROL, 1);
  rl::PollInputEvents();
  Frame(Press(15, 15), [&] { ctx.Swatch("sw", r, {1, 2, 3, 255}, 0); });
  Frame(Release(15, 15), [&] { got = ctx.Swatch("sw", r, {1, 2, 3, 255}, 0); });
  EXPECT_EQ(got, 2);
  // Hovering without a press returns 0.
  Frame(At(15, 15), [&] { got = ctx.Swatch("sw", r, {1, 2, 3, 255}, 0); });
  EXPECT_EQ(got, 0);
}

TEST_F(Controls, WedgeAndProgressBar) {
  rl::ClearRecordedCalls();
  CornerWedge({0, 0, 20, 20});
  CornerWedge({0, 0, 4, 20});
  const auto tris = CallsOf(rl::CallKind::Triangle);
  ASSERT_EQ(tris.size(), 4u);
  EXPECT_EQ(tris[0].points, (std::vector<rl::Vector2>{{20, 13}, {13, 20}, {20, 20}}));
  EXPECT_EQ(tris[0].color, theme::Bg);
  EXPECT_EQ(tris[1].points, (std::vector<rl::Vector2>{{20, 15}, {15, 20}, {20, 20}}));
  EXPECT_EQ(tris[1].color, theme::Fg);
  // The 4-wide rectangle caps the leg at 4, so the first point is at y 20-4=16.
  EXPECT_EQ(tris[2].points[0].y, 16) << "leg 4 on a narrow rectangle";

  const struct {
    float fraction;
    float filled;  // 0: no fill drawn
  } cases[] = {{1.7f, 100}, {-0.2f, 0}, {0.25f, 25}, {std::nanf(""), 0}};
  for (const auto& c : cases) {
    rl::ClearRecordedCalls();
    ProgressBar({0, 10, 100, 20}, c.fraction);
    const auto rects = CallsOf(rl::CallKind::Rectangle);
    ASSERT_EQ(rects.size(), c.filled > 0 ? 2u : 1u) << c.fraction;
    // The track sits at the bar's centre 20 less 3, so y is 17.
    EXPECT_TRUE(SameRect(rects[0].rec, {0, 17, 100, 6}));
    EXPECT_EQ(rects[0].color, theme::Well());
    if (c.filled > 0) {
      EXPECT_TRUE(SameRect(rects[1].rec, {0, 17, c.filled, 6}));
    }
  }
}

TEST_F(Controls, SelectionRings) {
  EXPECT_EQ(RingFor(true, true, true), RingSelected);
  EXPECT_EQ(RingFor(false, true, true), RingHot);
  EXPECT_EQ(RingFor(false, false, true), RingQuiet);
  EXPECT_EQ(RingFor(false, false, false), RingNone);
  // RingW is set to 2 so the hot ring's thickness can be told apart from BorderW.
  theme::shape.RingW = 2;
  rl::ClearRecordedCalls();
  // Kinds 0, 4 and -1 draw nothing, and kind 1 draws two strokes, so four calls come back in all.
  for (int kind : {0, 1, 2, 3, 4, -1}) SelectionRing(kind, {0, 0, 20, 20}, 0);
  const auto& calls = rl::RecordedCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].color, theme::Fg);
  EXPECT_EQ(calls[1].color, theme::Bg);
  EXPECT_TRUE(SameRect(calls[1].rec, {1, 1, 18, 18}));
  EXPECT_EQ(calls[2].color, theme::Accent);
  EXPECT_EQ(calls[2].thick, 2);
  EXPECT_EQ(calls[3].color, theme::FieldEdge());
}

}  // namespace
}  // namespace ui
