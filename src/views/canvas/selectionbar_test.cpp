// The selection bar, headless: where it goes (above, below, pinned, held
// inside the area, an area smaller than the bar), its anchor for a paste,
// its buttons' titles, texts and states with nothing, a lifted and a pasted
// paste in hand, hiding while a gesture is held, and presses on it reaching
// neither the tools nor the paste.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "doc/test_util.h"
#include "theme/theme.h"
#include "views/canvas/canvas_test_util.h"

namespace views {
namespace {

using testing::CanvasTest;
using testing::kInk;

TEST(SelBarRect, Placement) {
  const float g = theme::Gap;
  const rl::Rectangle area{100, 50, 600, 400};
  const float w = 200, h = 38;
  struct Case {
    const char* name;
    rl::Rectangle anchor, area;
    float x, y;
  };
  const Case cases[] = {
      {"room above: above, centred", {300, 200, 100, 50}, area, 250, 200 - g - h},
      {"touching the top: below", {300, 50, 100, 50}, area, 250, 100 + g},
      {"filling the area: pinned to its top", area, area, 300, 50 + g},
      {"far left: at the left edge", {100, 200, 40, 40}, area, 100 + g, 200 - g - h},
      {"far right: at the right edge", {660, 200, 40, 40}, area, 700 - g - w, 200 - g - h},
      {"below the area: held inside it", {300, 600, 100, 50}, area, 250, 450 - g - h},
      {"an area smaller than the bar: left and top win", {120, 60, 10, 10}, {100, 50, 150, 30}, 100 + g, 50 + g},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const rl::Rectangle r = selBarRect(k.anchor, k.area, w, h);
    EXPECT_EQ(r.x, k.x);
    EXPECT_EQ(r.y, k.y);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
  }
}

class SelectionBar : public CanvasTest {
 protected:
  // Ink in a 4 × 3 block at (10, 12) and that block selected.
  void select() {
    for (int y = 12; y < 15; ++y)
      for (int x = 10; x < 14; ++x) doc::put(*d, x, y, kInk);
    d->Select(doc::Rect::Of(10, 12, 14, 15));
    frame(At(0, 0));
  }
  void lift() {
    select();
    ASSERT_NE(d->FloatSelection(), nullptr);
    frame(At(0, 0));
  }
  void pasteOne() {
    auto clip = std::make_shared<doc::Clip>();
    clip->W = 4;
    clip->H = 3;
    clip->Origin = {20, 12};
    clip->Pixels.assign(12, kInk);
    ASSERT_TRUE(d->BeginPaste(clip));
    frame(At(0, 0));
  }
  // The centre of button i (0 Float … 6 Cancel).
  rl::Vector2 button(int i) const {
    const ui::BarSlot& s = c.selBar.plan.Slots()[size_t(i)];
    const float p = theme::Pad;
    return {std::round(c.selBar.rect.x) + p + s.Rect.x + s.Rect.width / 2,
            std::round(c.selBar.rect.y) + p + s.Rect.y + s.Rect.height / 2};
  }
  CanvasAction click(rl::Vector2 p) {
    frame(PressV(p));
    return frame(ReleaseV(p));
  }
  std::string tipOn(rl::Vector2 p) { return tipAt(p); }
};

TEST_F(SelectionBar, AnchoredToTheSelectionOrThePaste) {
  frame(At(0, 0));
  EXPECT_FALSE(c.selBar.show) << "nothing selected, nothing floating";
  select();
  ASSERT_TRUE(c.selBar.show);
  const rl::Vector2 o = c.screenOrigin(area);
  const rl::Rectangle sel{o.x + 80, o.y + 96, 32, 24};
  const rl::Rectangle want = selBarRect(sel, area, c.selBar.rect.width, c.selBar.rect.height);
  EXPECT_EQ(c.selBar.rect.x, want.x);
  EXPECT_EQ(c.selBar.rect.y, want.y);
  EXPECT_GT(c.selBar.rect.width, 7 * 26 + 2 * theme::Pad);

  // A paste with room above: the bar's bottom edge 30 px and the gap above
  // the paste's screen bounds, clear of the rotation grip.
  d->ClearSelection();
  pasteOne();
  ASSERT_TRUE(c.selBar.show);
  const gizmo::Box b = c.floatBoxOnScreen(area, *d).Bounds();
  EXPECT_FLOAT_EQ(c.selBar.rect.y + c.selBar.rect.height, float(b.Y) - 30 - theme::Gap);
  EXPECT_FLOAT_EQ(c.selBar.rect.x + c.selBar.rect.width / 2, float(b.X + b.W / 2));
}

TEST_F(SelectionBar, ButtonsPerState) {
  const std::string idle = "nothing is in flight \u2014 this wakes up while a paste is being placed";
  struct Case {
    const char* state;  // "none": a selection, "lifted", "pasted"
    int button;
    std::string tip;
    bool acts;
  };
  const Case cases[] = {
      {"none", 0,
       "Float | takes the selection off the layer to move, turn or scale \u2014 nothing is erased until you drop it, "
       "and dragging inside the box does the same",
       true},
      {"none", 1, "Copy | the selection, or the whole layer when nothing is selected (ctrl+C)", true},
      {"none", 2, "Cut | takes the selection off this layer and into the copy buffer (ctrl+X)", true},
      {"none", 3, "Turn left | " + idle, false},
      {"none", 4, "Turn right | " + idle, false},
      {"none", 5, "Drop | " + idle, false},
      {"none", 6, "Clear marquee | nothing is painted, moved or thrown away (esc)", true},
      {"lifted", 0, "Float | this selection is already in your hand \u2014 drop it or cancel it first", false},
      {"lifted", 1, "Copy | the selection you are holding (ctrl+C)", true},
      {"lifted", 2, "Cut | the selection you are holding, and the space it came from (ctrl+X)", true},
      {"lifted", 3, "Turn left | a quarter turn \u2014 exact, and the only rotation that costs the artwork nothing",
       true},
      {"lifted", 4, "Turn right | a quarter turn \u2014 drag the handle above the selection for any other angle",
       true},
      {"lifted", 5, "Drop | lands the paste where it is (enter, or click anywhere off it)", true},
      {"lifted", 6, "Cancel | puts the selection back where it was picked up (esc)", true},
      {"pasted", 1, "Copy | the paste you are placing (ctrl+C)", true},
      {"pasted", 2, "Cut | the paste you are placing (ctrl+X)", true},
      {"pasted", 6, "Cancel | throws the paste away (esc)", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.state) + " button " + std::to_string(k.button));
    use(doc::New(32, 32));
    const std::string_view st = k.state;
    if (st == "none") select();
    if (st == "lifted") lift();
    if (st == "pasted") pasteOne();
    ASSERT_TRUE(c.selBar.show);
    EXPECT_EQ(tipOn(button(k.button)), k.tip);
    const CanvasAction a = click(button(k.button));
    const bool acted = a.FloatSelection || a.Copy || a.Cut || a.TurnFloat != 0 || a.DropFloat || a.ClearSelection;
    EXPECT_EQ(acted, k.acts);
    if (k.button == 3 && k.acts) {
      EXPECT_EQ(a.TurnFloat, -1);
    }
    if (k.button == 4 && k.acts) {
      EXPECT_EQ(a.TurnFloat, 1);
    }
  }
}

TEST_F(SelectionBar, HiddenWhileAGestureIsHeld) {
  select();
  ASSERT_TRUE(c.selBar.show);
  // Dragging out another selection.
  d->Tool.Select = true;
  frame(PressV(cell(2, 2)));
  frame(HoldV(cell(5, 4)));
  EXPECT_FALSE(c.selBar.show);
  frame(ReleaseV(cell(5, 4)));
  frame(AtV(cell(5, 4)));  // the bar is placed before the pointer is read
  EXPECT_TRUE(c.selBar.show);
  // Panning.
  frame(PressV(cell(20, 20), 3));
  frame(HoldV(cell(21, 20), 3));
  EXPECT_FALSE(c.selBar.show);
  frame(ReleaseV(cell(21, 20), 3));
  frame(AtV(cell(21, 20)));
  EXPECT_TRUE(c.selBar.show);
  // A paste's grip: hidden while held, back at the new place after.
  d->Tool.Select = false;
  d->ClearSelection();
  pasteOne();
  const rl::Rectangle before = c.selBar.rect;
  const gizmo::Point mid = c.floatBoxOnScreen(area, *d).Center();
  const rl::Vector2 m{float(mid.X), float(mid.Y)};
  frame(PressV(m));
  frame(HoldV({m.x + 40, m.y + 40}));
  EXPECT_FALSE(c.selBar.show);
  frame(ReleaseV({m.x + 40, m.y + 40}));
  frame(AtV({m.x + 40, m.y + 40}));
  EXPECT_TRUE(c.selBar.show);
  EXPECT_EQ(c.selBar.rect.x, before.x + 40);
}

TEST_F(SelectionBar, PressesOnItReachNeitherToolsNorPaste) {
  // A paste: a press on the bar's edge (no button there) does not land it.
  pasteOne();
  const rl::Vector2 edge{c.selBar.rect.x + 2, c.selBar.rect.y + 2};
  ASSERT_TRUE(c.selBar.over(edge));
  CanvasAction a = frame(PressV(edge));
  EXPECT_FALSE(a.DropFloat);
  frame(ReleaseV(edge));
  EXPECT_NE(d->Floating(), nullptr);
  // Off the bar and off the paste, the same press lands it.
  a = frame(PressV(cell(2, 30)));
  EXPECT_TRUE(a.DropFloat);

  // A selection with the brush in hand: nothing is painted through the
  // bar, and no brush cursor is drawn over it.
  use(doc::New(32, 32));
  select();
  d->Primary = doc::Color{1, 2, 3, 255};
  const rl::Vector2 on{c.selBar.rect.x + 2, c.selBar.rect.y + c.selBar.rect.height / 2};
  const doc::Point under = c.pixelAt(area, on);
  click(on);
  EXPECT_EQ(steps(), 0) << "no stroke under the bar";
  EXPECT_NE(doc::at(*d, std::clamp(under.X, 0, 31), std::clamp(under.Y, 0, 31)), d->Primary);
  frame(AtV(on));
  rl::ClearRecordedCalls();
  frame(AtV(on));
  int outline = 0;
  for (const rl::Call& k : rl::RecordedCalls())
    if (k.kind == rl::CallKind::Line && k.color == theme::Bg && c.selBar.over(k.points[0])) ++outline;
  EXPECT_EQ(outline, 0) << "no brush outline over the bar";
  // Without a selection the same place paints.
  d->ClearSelection();
  frame(At(0, 0));
  EXPECT_FALSE(c.selBar.show);
  click(on);
  EXPECT_EQ(steps(), 1);
}

}  // namespace
}  // namespace views
