// The context's frame cycle, ownership, clicks, streaks, the tooltip timer,
// eased values, overlays and the cursor, driven by hand-built frames.
#include <algorithm>
#include <string>
#include <vector>

#include "ui/ids.h"
#include "ui/test_util.h"

namespace ui {
namespace {

using testing::UiTest;

// kBox spans x 10 to 110 and y 10 to 30, so a pointer at (20,20) is inside it; kOther spans y 50
// to 70, so (20,60) is inside kOther and outside kBox.
constexpr rl::Rectangle kBox{10, 10, 100, 20};
constexpr rl::Rectangle kOther{10, 50, 100, 20};

class Context_ : public UiTest {};

// An id is in a scope when it equals the scope or continues it with a dot right after it, so
// "panedragx" and "pane30" fail despite sharing the prefix; the empty scope holds only "" and ids
// that start with a dot.
TEST(Ids, ScopeIsTheIdOrAContinuationAfterADot) {
  const struct {
    const char* id;
    const char* scope;
    bool in;
  } cases[] = {
      {"panedrag", "panedrag", true}, {"panedrag.x", "panedrag", true}, {"panedragx", "panedrag", false},
      {"pane3.sb", "pane3", true},    {"pane30", "pane3", false},       {"pane", "pane3", false},
      {"", "", true},                 {"a", "", false},                 {".a", "", true},
  };
  for (const auto& c : cases) EXPECT_EQ(InScope(c.id, c.scope), c.in) << c.id << " in " << c.scope;
}

// Add chains, and a number is written in decimal with its sign, so Add(-7) appends "-7"; the
// 200-character base checks that a long text still comes back whole.
TEST(Ids, IdBufComposesOnTheStackAndSpillsLongTexts) {
  IdBuf a("langmenu");
  a.Add(".item").Add(2);
  EXPECT_EQ(a.View(), "langmenu.item2");
  const std::string longId(200, 'x');
  IdBuf b(longId);
  b.Add(".item").Add(-7);
  EXPECT_EQ(b.View(), longId + ".item-7");
}

TEST_F(Context_, OnlyTheFirstOwnerSetNarrowsAvailability) {
  // Each owner is set by a frame's widgets and looked at in the next frame.
  Frame(Hold(0, 0), [&] { ctx.GrabMouse("panedrag"); });
  // Focus is set between frames, so it is already in force when the next frame begins.
  ctx.StartEdit("field", "text");
  ctx.BeginWith(Hold(0, 0));
  // The lock is set after Begin, as a frame's widgets would set it, so all three owners exist
  // while Available is asked.
  ctx.SetFrameLock("modal");
  EXPECT_TRUE(ctx.Available("panedrag"));
  EXPECT_TRUE(ctx.Available("panedrag.tab"));
  EXPECT_FALSE(ctx.Available("panedragx"));
  EXPECT_FALSE(ctx.Available("modal")) << "the grab wins over the lock";
  EXPECT_FALSE(ctx.Available("field"));
  ctx.End();

  // No button held: the grab is dropped at Begin; the lock is gone too.
  ctx.BeginWith(At(0, 0));
  // Begin with no button held drops the grab, and the lock set in the previous frame does not
  // outlive it either.
  EXPECT_EQ(ctx.GrabID(), "");
  EXPECT_EQ(ctx.FrameLockID(), "");
  // With the grab and lock gone the edit focus decides: its own id and ids under it pass, others
  // fail.
  EXPECT_TRUE(ctx.Available("field.caret"));
  EXPECT_FALSE(ctx.Available("button"));
  ctx.SetFrameLock("modal");
  EXPECT_TRUE(ctx.Available("modal.ok")) << "the lock wins over the focus";
  EXPECT_FALSE(ctx.Available("field"));
  ctx.End();
  ctx.StopEdit();
  ctx.BeginWith(At(0, 0));
  // With no owner at all, every id is available, the empty one included.
  EXPECT_TRUE(ctx.Available(""));
  EXPECT_TRUE(ctx.Available("anything"));
  ctx.End();
}

TEST_F(Context_, FocusBlocksOtherControlsUntilTheEditStops) {
  ctx.StartEdit("form.name", "abc");
  bool clicked = true;
  // The focused edit keeps form.ok from becoming active, so neither the press nor the release
  // frame can click it.
  Frame(Press(20, 20), [&] { clicked = ctx.Clicked("form.ok", kBox); });
  Frame(Release(20, 20), [&] { clicked = clicked || ctx.Clicked("form.ok", kBox); });
  EXPECT_FALSE(clicked);
  EXPECT_EQ(ctx.ActiveID(), "");
  ctx.StopEdit();
  // After StopEdit the same press and release over kBox make a click in the release frame.
  Frame(Press(20, 20), [&] { ctx.Clicked("form.ok", kBox); });
  Frame(Release(20, 20), [&] { clicked = ctx.Clicked("form.ok", kBox); });
  EXPECT_TRUE(clicked);
}

TEST_F(Context_, AFrameLockCoversOnlyWidgetsAfterIt) {
  // The lock takes effect at the call: "before" was asked first and hovers, "after" is blocked,
  // and "overlay.row" passes because it is in the lock's scope.
  Frame(At(20, 20), [&] {
    EXPECT_TRUE(ctx.HoverArea("before", kBox));
    ctx.SetFrameLock("overlay");
    EXPECT_FALSE(ctx.HoverArea("after", kBox));
    EXPECT_TRUE(ctx.HoverArea("overlay.row", kBox));
  });
  // The next Begin clears the lock, so "after" hovers again.
  Frame(At(20, 20), [&] { EXPECT_TRUE(ctx.HoverArea("after", kBox)); });
}

TEST_F(Context_, HoverNeedsThePointerInsideTheHitBoxAndTheRectangle) {
  Frame(At(20, 20), [&] {
    // Hovering "a" also makes it the hot id; "b" misses because (20,20) is outside kOther.
    EXPECT_TRUE(ctx.hover("a", kBox));
    EXPECT_FALSE(ctx.hover("b", kOther));
    EXPECT_EQ(ctx.HotID(), "a");
    // This hit box ends at x 15, so the pointer at x 20 is outside it even though kBox holds the
    // pointer.
    ctx.WithHitBox({0, 0, 15, 100}, [&] {
      EXPECT_FALSE(ctx.hover("c", kBox)) << "pointer outside the hit box";
      ctx.WithHitBox({0, 0, 100, 15}, [&] { EXPECT_FALSE(ctx.hover("d", kBox)) << "intersected"; });
    });
    EXPECT_TRUE(ctx.hover("e", kBox)) << "the hit box is restored";
    try {
      ctx.WithHitBox({0, 0, 1, 1}, [] { throw 1; });
    } catch (int) {
    }
    EXPECT_TRUE(ctx.hover("f", kBox)) << "restored on unwinding too";
    // Edges: left and top inside, right and bottom outside.
    EXPECT_FALSE(ctx.hover("g", {20.5f, 20, 10, 10}));
    EXPECT_TRUE(ctx.hover("h", {20, 20, 1, 1}));
    EXPECT_FALSE(ctx.hover("i", {10, 10, 10, 10}));
  });
}

// A surface records a scissor for drawing and narrows hover to its rectangle, like a hit box.
TEST_F(Context_, SurfaceClipsAndLimitsHoverToItsRectangle) {
  rl::ClearRecordedCalls();
  Frame(At(20, 20), [&] {
    ctx.Surface({0, 0, 15, 100}, [&] {
      // kBox holds the pointer, but x 20 lies past the surface's right edge at 15.
      EXPECT_FALSE(ctx.hover("inside.but.past", kBox));
      EXPECT_FALSE(ctx.hover("inside", {0, 0, 30, 30}));
    });
    // This surface spans 15 to 115, so (20,20) is inside it and "row" hovers.
    ctx.Surface({15, 15, 100, 100}, [&] { EXPECT_TRUE(ctx.hover("row", kBox)); });
    EXPECT_FALSE(ctx.hover("after", {0, 0, 15, 10})) << "the hit box is gone, the pointer is not in the rectangle";
    EXPECT_TRUE(ctx.hover("after", kBox));
  });
  // Two surfaces give two scissor begins and two ends; the first scissor is the first surface's
  // rectangle.
  const auto scissors = CallsOf(rl::CallKind::BeginScissor);
  ASSERT_EQ(scissors.size(), 2u);
  EXPECT_TRUE(testing::SameRect(scissors[0].rec, {0, 0, 15, 100}));
  EXPECT_EQ(CallsOf(rl::CallKind::EndScissor).size(), 2u);
}

TEST_F(Context_, PressOnOneIdAndReleaseOverAnotherClicksNeither) {
  bool a = false, b = false;
  Frame(Press(20, 20), [&] {
    a = ctx.Clicked("a", kBox);
    b = ctx.Clicked("b", kOther);
  });
  // The press over kBox makes "a" active; "b" was not under the pointer.
  EXPECT_EQ(ctx.ActiveID(), "a");
  Frame(Hold(20, 60), [&] {
    // While the button is held "a" stays pressed even with the pointer over kOther, and "b" cannot
    // click.
    EXPECT_TRUE(ctx.press("a", kBox)) << "stays active while held, wherever the pointer is";
    EXPECT_FALSE(ctx.Clicked("b", kOther));
  });
  Frame(Release(20, 60), [&] {
    a = ctx.Clicked("a", kBox);
    b = ctx.Clicked("b", kOther);
  });
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  // Releasing over another id clicks neither and clears the active id.
  EXPECT_EQ(ctx.ActiveID(), "");
  // A press and a release over the same id click it in the release frame.
  Frame(Press(20, 20), [&] { EXPECT_FALSE(ctx.Clicked("a", kBox)); });
  Frame(Release(20, 20), [&] { a = ctx.Clicked("a", kBox); });
  EXPECT_TRUE(a);
}

// From the table, a click 0.35 s or less after the previous click on the same id adds to the
// streak, a 0.5 s gap starts over, a click on another id starts over, and the click after a streak
// of 3 starts again at 1.
TEST_F(Context_, ClickStreaksCountFromThePreviousClick) {
  const struct {
    double at;
    const char* id;
    int want;
  } clicks[] = {
      {0.0, "a", 1}, {0.3, "a", 2}, {0.64, "a", 3}, {0.7, "a", 1}, {0.8, "a", 2},
      {0.9, "b", 1}, {1.0, "a", 1}, {1.5, "a", 1},  {1.85, "a", 2},
  };
  for (const auto& c : clicks) {
    rl::SetClock(100 + c.at);
    EXPECT_EQ(ctx.clickStreak(c.id), c.want) << c.at;
  }
  // At 110 the last click was at 101.85, so this starts a streak; 0.2 s later the streak is 2 and
  // counts as a double click.
  rl::SetClock(110);
  EXPECT_FALSE(ctx.DoubleClicked("x"));
  rl::SetClock(110.2);
  EXPECT_TRUE(ctx.DoubleClicked("x"));
}

TEST_F(Context_, TooltipTimerRunsFromRestUntilSixPointFourFiveSeconds) {
  // Each probe frame has zero delta, so the pointer is at rest over the control.
  const auto hoveredAt = [&](double t, float x) {
    rl::SetClock(100 + t);
    bool h = false;
    input::Frame f = At(x, 20);
    f.Delta = {0, 0};
    Frame(f, [&] {
      ctx.HoverArea("tip", kBox);
      h = ctx.hovered("tip");
    });
    return h;
  };
  input::Frame enter = At(20, 20);
  enter.Delta = {5, 0};
  rl::SetClock(100);
  // The entering frame at 100 starts the timer; the probes show the control reads as hovered from
  // 0.45 s up to, not including, 6.45 s.
  Frame(enter, [&] { ctx.HoverArea("tip", kBox); });
  EXPECT_FALSE(hoveredAt(0.4, 20));
  EXPECT_TRUE(hoveredAt(0.45, 20));
  EXPECT_TRUE(hoveredAt(6.44, 20));
  EXPECT_FALSE(hoveredAt(6.45, 20));
  EXPECT_FALSE(hoveredAt(7, 20));
  // Moving within the control keeps the timer; leaving and coming back
  // restarts it.
  rl::SetClock(200);
  // Leaving at 200 and coming back restarts the timer at 200.
  input::Frame away = At(300, 300);
  away.Delta = {1, 1};
  Frame(away, [&] { ctx.HoverArea("tip", kBox); });
  input::Frame back = At(20, 20);
  back.Delta = {-1, -1};
  Frame(back, [&] { ctx.HoverArea("tip", kBox); });
  input::Frame within = At(30, 20);
  within.Delta = {10, 0};
  // Moving inside kBox at 200.3 does not restart it: at 200.5 it is hovered, 0.5 s after 200,
  // where a restart at 200.3 would leave only 0.2 s.
  rl::SetClock(200.3);
  Frame(within, [&] { ctx.HoverArea("tip", kBox); });
  rl::SetClock(200.5);
  bool h = false;
  Frame(At(30, 20), [&] {
    ctx.HoverArea("tip", kBox);
    h = ctx.hovered("tip");
  });
  EXPECT_TRUE(h);
}

TEST_F(Context_, EasedValuesSettleAtTheFirstTargetAndAreDroppedWhenUnasked) {
  float v = 0;
  // The first request for a key returns its target at once.
  Frame(At(0, 0), [&] { v = ctx.ease("k", 10, 60); });
  EXPECT_EQ(v, 10) << "the first request settles";
  Frame(At(0, 0), [&] { v = ctx.ease("k", 20, 60); });
  EXPECT_FLOAT_EQ(v, 11);  // 60 units/s over 1/60 s
  Frame(At(0, 0), [] {});
  // One frame without asking keeps the value, which goes on from 11 to 12.
  Frame(At(0, 0), [&] { v = ctx.ease("k", 20, 60); });
  EXPECT_FLOAT_EQ(v, 12) << "asked again two frames later: kept";
  // After two frames without asking the value is dropped, so the next request settles at its
  // target again, and "k" is the only key kept.
  Frame(At(0, 0), [] {});
  Frame(At(0, 0), [] {});
  Frame(At(0, 0), [&] { v = ctx.ease("k", 20, 60); });
  EXPECT_EQ(v, 20) << "three frames later: started over at the target";
  EXPECT_EQ(ctx.EasedCount(), 1u);
}

TEST_F(Context_, EasingRules) {
  float v = 0;
  // At speed 0 the value stays at 0, yet it counts as moving because it is not at its target.
  Frame(At(0, 0), [&] { ctx.ease("lin", 0, 0); });
  for (int i = 0; i < 5; ++i) Frame(At(0, 0), [&] { v = ctx.ease("lin", 100, 0); });
  EXPECT_EQ(v, 0) << "speed 0 never moves";
  EXPECT_TRUE(ctx.Moving());

  // A long frame is capped at 1/30 s.
  testing::frameDt = 1;
  Frame(At(0, 0), [&] { ctx.ease("cap", 0, 30); });
  Frame(At(0, 0), [&] { v = ctx.ease("cap", 100, 30); });
  EXPECT_FLOAT_EQ(v, 1);
  testing::frameDt = 1.0f / 60;

  Frame(At(0, 0), [&] { ctx.easeExp("exp", 0, 20); });
  int frames = 0;
  // The loop stops after 1000 frames so a value that never lands cannot hang the test.
  do {
    Frame(At(0, 0), [&] { v = ctx.easeExp("exp", 100, 20); });
  } while (v != 100 && ++frames < 1000);
  EXPECT_EQ(v, 100) << "lands exactly once within 0.5";

  // The spring overshoots (damping 0.55) and comes to rest exactly on the
  // target once distance and speed are both small.
  Frame(At(0, 0), [&] { ctx.EaseSpring("spring", 0); });
  float peak = 0;
  // Up to 2000 frames, stopping at the first frame that is not moving; the peak shows the
  // overshoot.
  for (frames = 0; frames < 2000; ++frames) {
    Frame(At(0, 0), [&] { v = ctx.EaseSpring("spring", 100); });
    peak = std::max(peak, v);
    if (!ctx.Moving()) break;
  }
  EXPECT_GT(peak, 100.5f);
  EXPECT_EQ(v, 100);
  EXPECT_LT(frames, 2000);

  // A rectangle's first request settles at its target, as a single value does.
  const rl::Rectangle r = ctx.easeRectExp("rect", {1, 2, 3, 4}, 10);
  EXPECT_TRUE(testing::SameRect(r, {1, 2, 3, 4}));
}

TEST_F(Context_, OverlaysRunInOrderAndOnesAddedDuringEndNever) {
  std::vector<int> ran;
  // Deferred work runs in End, in the order given; work deferred while End runs is neither run nor
  // kept for the next frame.
  ctx.BeginWith(At(0, 0));
  ctx.Defer([&] { ran.push_back(1); });
  ctx.Defer([&] {
    ran.push_back(2);
    // Enough to make the list grow under the running loop.
    for (int i = 0; i < 64; ++i) ctx.Defer([&] { ran.push_back(99); });
  });
  ctx.Defer([&] { ran.push_back(3); });
  ctx.End();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  ran.clear();
  Frame(At(0, 0), [] {});
  EXPECT_TRUE(ran.empty()) << "dropped, not carried into the next frame";
}

TEST_F(Context_, CursorIsSetOnlyWhenTheWantedOneChanges) {
  // The vector is static so the captureless lambda stored in platform can reach it.
  static std::vector<int> set;
  set.clear();
  platform.SetMouseCursor = [](int c) { set.push_back(c); };
  Frame(At(0, 0), [&] { ctx.SetCursor(rl::MOUSE_CURSOR_IBEAM); });
  Frame(At(0, 0), [&] { ctx.SetCursor(rl::MOUSE_CURSOR_IBEAM); });
  // A frame that asks for no cursor wants the default, so the change is sent once; the fourth
  // frame changes nothing and sends nothing.
  Frame(At(0, 0), [] {});
  Frame(At(0, 0), [] {});
  EXPECT_EQ(set, (std::vector<int>{rl::MOUSE_CURSOR_IBEAM, rl::MOUSE_CURSOR_DEFAULT}));
  EXPECT_EQ(ctx.CursorShown(), 0);
}

// The larger axis by magnitude wins, so (-3,1) gives -3; (0.6,-0.6) is a tie and gives the
// vertical -0.6.
TEST_F(Context_, WheelTakesTheLargerAxisAndTheVerticalOnATie) {
  const struct {
    input::Vec2 wheel;
    float want;
  } cases[] = {{{0.6f, -0.6f}, -0.6f}, {{2, 1}, 2}, {{-3, 1}, -3}, {{0, 0}, 0}};
  for (const auto& c : cases) {
    input::Frame f;
    f.Wheel = c.wheel;
    Frame(f, [] {});
    EXPECT_EQ(ctx.Wheel, c.want);
  }
}

TEST_F(Context_, BusyAndMovingFollowTheOwners) {
  const std::string_view pane[] = {"pane3"};
  rl::SetClock(100);
  // Two frames with the pointer far away leave no owner and nothing moving.
  Frame(At(500, 500), [] {});
  rl::SetClock(101);
  Frame(At(500, 500), [] {});
  EXPECT_FALSE(ctx.Moving());
  EXPECT_FALSE(ctx.Busy(pane));
  // Pressing "pane3.button" makes it active, so pane3 is busy and the context is moving.
  Frame(Press(20, 20), [&] { ctx.press("pane3.button", kBox); });
  EXPECT_TRUE(ctx.Busy(pane));
  EXPECT_TRUE(ctx.Moving());
  const std::string_view other[] = {"pane30", "pane"};
  // "pane30" and "pane" do not hold "pane3.button", by the scope rule tested first.
  EXPECT_FALSE(ctx.Busy(other));
  Frame(Release(20, 20), [&] { ctx.press("pane3.button", kBox); });
  EXPECT_FALSE(ctx.Busy(pane)) << "hovered, its tooltip pending: the timer is not a motion";
  EXPECT_FALSE(ctx.Moving());
  // The first ease settles at 0; asking for 1 at speed 1 leaves a value in motion under pane3,
  // which makes it busy.
  Frame(At(20, 20), [&] { ctx.ease("pane3.fade", 0, 1); });
  Frame(At(20, 20), [&] { ctx.ease("pane3.fade", 1, 1); });
  EXPECT_TRUE(ctx.Busy(pane));
  EXPECT_FALSE(ctx.Busy(other));
}

// The tooltip timer is read as a phase (pending, shown, hidden) and the time
// to its next turn, so that a window at rest sleeps until the tooltip comes
// or goes instead of drawing every frame in between.
TEST_F(Context_, TheTooltipTimerTurnsAtItsDelayAndItsEnd) {
  const std::string_view pane[] = {"pane3"};
  const std::string_view other[] = {"pane4"};
  // Each frame hovers "pane3.key" and, unless tip is false, gives it a tooltip.
  const auto frame = [&](double t, input::Frame f, bool tip = true) {
    rl::SetClock(t);
    Frame(f, [&] {
      ctx.HoverArea("pane3.key", kBox);
      if (tip) ctx.Tooltip("pane3.key", "what the key does");
    });
  };
  input::Frame enter = At(20, 20);
  enter.Delta = {5, 0};
  input::Frame rest = At(20, 20);
  rest.Delta = {0, 0};
  input::Frame away = At(300, 300);
  away.Delta = {1, 1};
  rl::SetClock(100);
  // With nothing hovered there is no phase and no turn.
  Frame(At(300, 300), [] {});
  EXPECT_EQ(ctx.TipPhase(), -1);
  EXPECT_EQ(ctx.TipTurnIn(), -1);

  // Arriving: while the frame is drawn the timer is already read as started.
  rl::SetClock(100);
  // The entering frame starts the timer at 100, and the pane reads phase 0 while the frame is
  // still open.
  ctx.BeginWith(enter);
  ctx.HoverArea("pane3.key", kBox);
  ctx.Tooltip("pane3.key", "what the key does");
  EXPECT_EQ(ctx.TipPhaseIn(pane), 0);
  EXPECT_EQ(ctx.TipPhaseIn(other), -1);
  ctx.End();
  EXPECT_EQ(ctx.TipPhaseIn(pane), 0);
  EXPECT_NEAR(ctx.TipTurnIn(), 0.45, 1e-9);
  EXPECT_FALSE(ctx.Moving());

  // At 100.2 the tip is still pending, 0.45 − 0.2 = 0.25 s from showing.
  frame(100.2, rest);
  EXPECT_EQ(ctx.TipPhase(), 0);
  EXPECT_NEAR(ctx.TipTurnIn(), 0.25, 1e-9);
  // At 100.45 it shows, and the next turn is the hiding 6.0 s later, at 106.45.
  frame(100.45, rest);
  EXPECT_EQ(ctx.TipPhase(), 1);
  EXPECT_EQ(ctx.TipUp(), "pane3.key");
  EXPECT_NEAR(ctx.TipTurnIn(), 6.0, 1e-9);
  frame(106.45, rest);
  EXPECT_EQ(ctx.TipPhase(), 2);
  EXPECT_EQ(ctx.TipUp(), "");
  EXPECT_EQ(ctx.TipTurnIn(), -1) << "hidden for good until the pointer moves";

  // A menu that owns the pointer opens over the control the pointer rests
  // on (the frame lock is set after Begin, as the loop does): the control
  // cannot show its tooltip, so its timer does not run for anyone, in the
  // frame or for the nap after it.
  const auto locked = [&](double t) {
    rl::SetClock(t);
    ctx.BeginWith(rest);
    ctx.SetFrameLock("kindmenu");
    ctx.HoverArea("pane3.key", kBox);
    ctx.Tooltip("pane3.key", "what the key does");
    const int phase = ctx.TipPhaseIn(pane);
    ctx.End();
    return phase;
  };
  // Going away and coming back at 150 restarts the timer before the locked frames.
  frame(150, away);
  frame(150, enter);
  EXPECT_EQ(locked(150.1), -1);
  EXPECT_EQ(ctx.TipPhase(), -1);
  EXPECT_EQ(ctx.TipTurnIn(), -1) << "no nap cut short for a tooltip that cannot show";
  EXPECT_EQ(locked(150.5), -1);
  EXPECT_EQ(locked(157), -1);
  EXPECT_EQ(ctx.TipUp(), "");

  // A control without a tooltip has no timer worth waking for.
  frame(200, away, false);
  frame(200, enter, false);
  EXPECT_EQ(ctx.TipPhase(), -1);
  frame(201, rest, false);
  EXPECT_EQ(ctx.TipPhase(), -1);
  EXPECT_EQ(ctx.TipTurnIn(), -1);

  // Tooltips turned off (a scripted screenshot): no timer either.
  ctx.NoTooltips = true;
  frame(300, away);
  frame(300, enter);
  EXPECT_EQ(ctx.TipPhase(), -1);
  ctx.NoTooltips = false;
}

// A pane that is not drawn again keeps the tooltip it showed, until the
// timer hides it; it does not bring back one that was not showing.
TEST_F(Context_, AKeptPaneKeepsItsTooltip) {
  const std::string_view pane[] = {"pane3"};
  const std::string_view other[] = {"pane4"};
  input::Frame enter = At(20, 20);
  enter.Delta = {5, 0};
  input::Frame rest = At(20, 20);
  rest.Delta = {0, 0};
  const auto drawn = [&](double t, input::Frame f) {
    rl::SetClock(t);
    Frame(f, [&] {
      ctx.HoverArea("pane3.key", kBox);
      ctx.Tooltip("pane3.key", "what the key does");
    });
  };
  // A kept frame opens and closes without drawing the control, asking only that the tooltip in the
  // given scopes be kept.
  const auto kept = [&](double t, std::span<const std::string_view> scopes) {
    rl::SetClock(t);
    int shown = 0;
    ctx.BeginWith(rest);
    ctx.KeepTip(scopes);
    ctx.End();
    shown = ctx.TipUp().empty() ? 0 : 1;
    return shown;
  };
  rl::SetClock(100);
  Frame(At(300, 300), [] {});
  drawn(100, enter);
  // At 100.3 the tip is only 0.3 s old and still pending, so nothing is kept.
  EXPECT_EQ(kept(100.3, pane), 0) << "pending: nothing to keep";
  drawn(100.5, rest);
  ASSERT_EQ(ctx.TipUp(), "pane3.key");
  // The shown tip belongs to pane3, so keeping pane4 does not hold it.
  EXPECT_EQ(kept(101, other), 0) << "another pane's";
  drawn(101.5, rest);
  // Drawn again at 101.5, the tip shows, and keeping pane3 at 102 holds it; a tooltip given only
  // text has an empty title.
  EXPECT_EQ(kept(102, pane), 1);
  EXPECT_EQ(ctx.TipTitle(), "");
  EXPECT_EQ(ctx.TipBody(), "what the key does");
  // The timer began at 100, so the tip ends at 106.45: kept at 106, gone at 106.5.
  EXPECT_EQ(kept(106, pane), 1);
  EXPECT_EQ(kept(106.5, pane), 0) << "past its end";
  EXPECT_EQ(kept(107, pane), 0);
}

}  // namespace
}  // namespace ui
