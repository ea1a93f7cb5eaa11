// Popups (placement, the closing rules) and menus (rows, picks, prefixes),
// and the panel look.
#include <algorithm>
#include <string>
#include <vector>

#include "ui/popup.h"
#include "ui/test_util.h"
#include "ui/text.h"

namespace ui {
namespace {

using testing::SameRect;
using testing::KeyedUiTest;

// The bounds for every case: a 1280x800 screen at the origin.
constexpr rl::Rectangle kScreen{0, 0, 1280, 800};

class Popups : public KeyedUiTest {
 protected:
  // One frame of a popup's owner: Begin, End.
  void Run(Popup& p, const input::Frame& in) {
    // One frame in which the owner begins and ends the popup with nothing in between.
    Frame(in, [&] {
      p.Begin();
      p.End(ctx);
    });
  }
};

TEST_F(Popups, PlacementIsClampedIntoTheBounds) {
  // 1000 + 300 crosses 1280, so x becomes 980; a 1400-wide popup at 1000 moves to -120, then to
  // the left edge; x -20 moves to 0 and 750 + 100 crosses 800, so y 700; a 900-high popup lands at
  // y 0.
  const struct {
    float x, y, w, h;
    rl::Rectangle want;
  } cases[] = {
      {1000, 10, 300, 100, {980, 10, 300, 100}},
      {1000, 10, 1400, 100, {0, 10, 1400, 100}},
      {-20, 750, 100, 100, {0, 700, 100, 100}},
      {10, 10, 100, 900, {10, 0, 100, 900}},
  };
  for (const auto& c : cases) {
    Popup p;
    p.Open("pop", c.x, c.y, c.w, c.h, kScreen);
    EXPECT_TRUE(SameRect(p.Rect(), c.want)) << c.x << "," << c.y;
  }
  // sideY: below unless it would cross the bottom; above unless it would
  // cross the top.
  EXPECT_EQ(sideY({100, 100, 50, 20}, 200, MenuBelow, kScreen), 120);
  // No room below (700 + 20 + 200 > 800): above, at 700 - 200.
  EXPECT_EQ(sideY({100, 700, 50, 20}, 200, MenuBelow, kScreen), 500);
  EXPECT_EQ(sideY({100, 300, 50, 20}, 200, MenuAbove, kScreen), 100);
  // No room above 50: below, at 50 + 20.
  EXPECT_EQ(sideY({100, 50, 50, 20}, 200, MenuAbove, kScreen), 70);
  // An unknown side behaves as below.
  EXPECT_EQ(sideY({100, 50, 50, 20}, 200, MenuSide(7), kScreen), 70);

  Popup p;
  p.OpenAt("pop", {100, 700, 50, 20}, MenuBelow, 120, 200, kScreen);
  EXPECT_TRUE(SameRect(p.Rect(), {100, 500, 120, 200}));
  p.Close();
  // Re-placing a closed popup moves it without reopening it or changing its id.
  p.ResizeAt({100, 100, 50, 20}, MenuBelow, 120, 50, kScreen);
  EXPECT_FALSE(p.IsOpen()) << "re-placing keeps the open state";
  EXPECT_EQ(p.ID(), "pop");
  EXPECT_TRUE(SameRect(p.Rect(), {100, 120, 120, 50}));
}

TEST_F(Popups, TheOpeningFrameNeverClosesIt) {
  Popup p;
  // The opening frame carries a press outside at 5, 5; End ignores it, and the same press in the
  // next frame closes the popup.
  Frame(Press(5, 5), [&] {
    p.Open("pop", 100, 100, 200, 100, kScreen);
    p.Begin();
    p.End(ctx);
  });
  EXPECT_TRUE(p.IsOpen());
  EXPECT_FALSE(p.JustOpened());
  Run(p, Press(5, 5));
  EXPECT_FALSE(p.IsOpen());
}

TEST_F(Popups, PressesOutsideCloseAndAreNotTaken) {
  // Buttons 1 and 2 are left and right here; 102, 102 lies in the pad margin, inside the rectangle
  // though outside the body.
  const struct {
    const char* what;
    input::Frame in;
    bool closes;
  } cases[] = {
      {"left outside", Press(5, 5, 1), true},
      {"right outside", Press(5, 5, 2), true},
      {"middle outside", Press(5, 5, 3), false},
      {"left in the pad margin", Press(102, 102, 1), false},
      {"left inside", Press(150, 150, 1), false},
      {"no press", At(5, 5), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Popup p;
    p.Open("pop", 100, 100, 200, 100, kScreen);
    // A quiet frame first, so the next End is past the opening frame.
    Run(p, At(0, 0));
    bool beneath = false;
    Frame(c.in, [&] {
      p.Begin();
      p.End(ctx);
      // After the popup's End, a control beneath still sees the same press.
      beneath = ctx.press("beneath", {0, 0, 50, 50});
    });
    EXPECT_EQ(!p.IsOpen(), c.closes);
    if (c.closes && c.in.BtnPressed.Has(1)) {
      EXPECT_TRUE(beneath) << "the press also reaches what lies beneath";
    }
  }
}

TEST_F(Popups, CancelIsLookedAtNotTaken) {
  Popup p;
  p.Open("pop", 100, 100, 200, 100, kScreen);
  Run(p, At(0, 0));
  input::Frame esc = At(0, 0);
  // Escape is pressed in this frame; after End, the cancel action still reads as pressed.
  esc.Pressed.Add(keys::KeyEscape);
  bool stillThere = false;
  Frame(esc, [&] {
    p.Begin();
    p.End(ctx);
    stillThere = ctx.ActionPressed(keys::CtxModal, "modal.cancel");
  });
  EXPECT_FALSE(p.IsOpen());
  EXPECT_TRUE(stillThere);
}

TEST_F(Popups, BeginDrawsThePanelAndAnswersTheBody) {
  Popup p;
  rl::ClearRecordedCalls();
  const auto [closedOpen, closedBody] = p.Begin();
  EXPECT_FALSE(closedOpen);
  EXPECT_TRUE(SameRect(closedBody, {}));
  EXPECT_TRUE(rl::RecordedCalls().empty());
  p.Open("pop", 100, 100, 200, 100, kScreen);
  const auto [open, body] = p.Begin();
  EXPECT_TRUE(open);
  // The body is the rectangle inset by 6; the first call is the Divider fill, one pixel larger on
  // every side.
  EXPECT_TRUE(SameRect(body, {106, 106, 188, 88}));
  const auto& calls = rl::RecordedCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_TRUE(SameRect(calls[0].rec, {99, 99, 202, 102}));
  EXPECT_EQ(calls[0].color, theme::Divider);
  EXPECT_EQ(calls[1].color, theme::Panel);
  EXPECT_EQ(calls[2].color, theme::Selection);

  rl::ClearRecordedCalls();
  const rl::Rectangle rest = PanelHead({10, 20, 300, 200}, "Title", 30);
  EXPECT_TRUE(SameRect(rest, {10, 50, 300, 170}));
  const auto texts = CallsOf(rl::CallKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Title") << "not upper-cased";
  // Title at x 10 + 2 * 6; y 20 + (30 - 13) / 2 = 28.5 is recorded as 28.
  EXPECT_EQ(texts[0].rec.x, 22);
  EXPECT_EQ(texts[0].rec.y, 28);
}

class Menus : public Popups {
 protected:
  const std::vector<std::string> items{"English", "Deutsch", "Polski"};
};

TEST_F(Menus, SizesAndRowIds) {
  Menu m;
  // These labels are narrower than 80 - 18, so the minimum holds.
  EXPECT_EQ(MenuWidth(items), 80);
  const std::vector<std::string> wide{"A rather long menu label"};
  // 24 glyphs 7 wide, plus three pads of 6.
  EXPECT_EQ(MenuWidth(wide), 24 * 7 + 18);
  m.OpenMenu("langmenu", 100, 100, items, kScreen);
  // Three rows of 22 plus two pads.
  EXPECT_TRUE(SameRect(m.popup().Rect(), {100, 100, 80, 3 * 22 + 12}));
  // The third row's id is langmenu.item2.
  Frame(At(120, 106 + 2 * 22 + 5), [&] { m.Process(ctx); });
  EXPECT_EQ(ctx.HotID(), "langmenu.item2");

  Menu empty;
  empty.PrefixW = 24;
  empty.OpenMenu("e", 0, 0, {}, kScreen);
  // With no rows, the prefix strip widens the 80 minimum to 104, and the height is just the two
  // pads.
  EXPECT_TRUE(SameRect(empty.popup().Rect(), {0, 0, 104, 12}));
}

TEST_F(Menus, APickIsAnsweredOnceAndClosesTheMenu) {
  Menu m;
  m.OpenMenuAt("menu", {100, 780, 60, 20}, MenuBelow, items, kScreen);
  // 780 + 20 + 78 crosses 800.
  EXPECT_EQ(m.popup().Rect().y, 780 - 78) << "no room below: above the anchor";
  const rl::Rectangle r = m.popup().Rect();
  const float rowY = r.y + 6 + 22 + 5;  // row 1
  std::pair<int, bool> got;
  Frame(At(0, 0), [&] { got = m.Process(ctx); });
  EXPECT_EQ(got, (std::pair<int, bool>{0, false}));
  // The press alone picks nothing; the pick comes with the release over the same row.
  Frame(Press(120, rowY), [&] { got = m.Process(ctx); });
  EXPECT_FALSE(got.second);
  Frame(Release(120, rowY), [&] { got = m.Process(ctx); });
  EXPECT_EQ(got, (std::pair<int, bool>{1, true}));
  EXPECT_FALSE(m.popup().IsOpen());
  // Closed after the pick, the menu answers nothing.
  Frame(At(120, rowY), [&] { got = m.Process(ctx); });
  EXPECT_EQ(got, (std::pair<int, bool>{0, false})) << "answered once";
}

// A menu taller than its bounds is cut to them and scrolls by the wheel;
// rows scrolled out of the body neither draw nor answer.
TEST_F(Menus, ATallMenuFitsItsBoundsAndScrollsByTheWheel) {
  std::vector<std::string> many;
  for (int i = 0; i < 100; ++i) many.push_back("role" + std::to_string(i));
  Menu m;
  // 100 rows are 2212 high, cut to the screen's 800 and clamped to its top.
  m.OpenMenu("tall", 100, 100, many, kScreen);
  const rl::Rectangle r = m.popup().Rect();
  // Opened by a click whose press and release came in one frame, under the
  // pointer: that click picks nothing.
  input::Frame both = Press(120, 300);
  both.BtnReleased.Add(1);
  std::pair<int, bool> opening;
  Frame(both, [&] { opening = m.Process(ctx); });
  EXPECT_FALSE(opening.second);
  EXPECT_TRUE(m.popup().IsOpen());
  EXPECT_EQ(r.height, kScreen.height);
  EXPECT_EQ(r.y, kScreen.y);
  Frame(At(120, r.y + 6 + 5), [&] { m.Process(ctx); });
  EXPECT_EQ(ctx.HotID(), "tall.item0");
  input::Frame wheel = At(120, r.y + 6 + 5);
  // One notch down moves 66 pixels, three rows of 22.
  wheel.Wheel.Y = -1;
  Frame(wheel, [&] { m.Process(ctx); });
  rl::ClearRecordedCalls();
  Frame(At(120, r.y + 6 + 5), [&] { m.Process(ctx); });
  EXPECT_EQ(ctx.HotID(), "tall.item3") << "three rows a notch";
  bool first = false, last = false;
  for (const rl::Call& c : CallsOf(rl::CallKind::Text)) {
    first |= c.text == "role0";
    last |= c.text == "role99";
  }
  // role0 is scrolled out above, and role99 lies far below the body.
  EXPECT_FALSE(first);
  EXPECT_FALSE(last);
  // Scrolled to the end, the last row can be picked.
  for (int i = 0; i < 40; ++i) Frame(wheel, [&] { m.Process(ctx); });
  // The middle of the last row: a pad of 6 and half a row of 22 above the bottom.
  const float lastY = r.y + r.height - 6 - 11;
  std::pair<int, bool> got;
  Frame(Press(120, lastY), [&] { got = m.Process(ctx); });
  Frame(Release(120, lastY), [&] { got = m.Process(ctx); });
  EXPECT_EQ(got, (std::pair<int, bool>{99, true}));
}

TEST_F(Menus, HoverLightsARowAndAPrefixShiftsTheLabels) {
  Menu plain, flagged;
  std::vector<rl::Rectangle> strips;
  flagged.Prefix = [&](int, rl::Rectangle s) { strips.push_back(s); };
  flagged.PrefixW = 24;
  plain.OpenMenu("a", 100, 100, items, kScreen);
  flagged.OpenMenu("b", 100, 100, items, kScreen);
  // Same labels, so only the 24-pixel prefix strip differs.
  EXPECT_EQ(flagged.popup().Rect().width, plain.popup().Rect().width + 24);

  rl::ClearRecordedCalls();
  Frame(At(120, 106 + 5), [&] { flagged.Process(ctx); });
  const auto texts = CallsOf(rl::CallKind::Text);
  ASSERT_EQ(texts.size(), 3u);
  // Labels start after the strip and a pad: 106 + 24 + 6.
  for (const rl::Call& t : texts) EXPECT_EQ(t.rec.x, 106 + 24 + 6);
  EXPECT_EQ(texts[0].color, theme::Accent) << "the hovered row";
  EXPECT_EQ(texts[1].color, theme::Fg);
  EXPECT_EQ(texts[0].rec.y, 106 + 4);  // (22 - 13) / 2, truncated
  ASSERT_EQ(strips.size(), 3u);
  // The second row's strip: at the body's left edge, 22 below the body top of 106.
  EXPECT_TRUE(SameRect(strips[1], {106, 128, 24, 22}));
  // A 22-high Selection rectangle is the lit row's background.
  const bool lit = std::any_of(rl::RecordedCalls().begin(), rl::RecordedCalls().end(), [](const rl::Call& c) {
    return c.kind == rl::CallKind::Rectangle && c.color == theme::Selection && c.rec.height == 22;
  });
  EXPECT_TRUE(lit);
}

}  // namespace
}  // namespace ui
