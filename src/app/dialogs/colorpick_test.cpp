// The colour picker's routing: the slot a chip opens it on, where it hangs,
// and what a colour sent to each target changes (slots without an undo
// step, the display revision the redraw memo watches).
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/test_app.h"
#include "doc/palette.h"

namespace app {
namespace {

class ColorPick : public WithApp {};

TEST_F(ColorPick, TargetsAndSlotsMapBothWays) {
  EXPECT_EQ(views::ColorForSlot(doc::Slot::Primary), 0);
  EXPECT_EQ(views::ColorForSlot(doc::Slot::Secondary), 1);
  EXPECT_EQ(views::ColorForSlot(doc::Slot(7)), 0) << "any other slot is the paint colour";
  EXPECT_EQ(views::SlotOf(0), doc::Slot::Primary);
  EXPECT_EQ(views::SlotOf(1), doc::Slot::Secondary);
  for (int t : {-1, 2, 5, 6, 9}) EXPECT_FALSE(views::SlotOf(t)) << t;
}

TEST_F(ColorPick, AToolsChipOpensThePickerOnItsSlotUnderTheChip) {
  doc::Document& d = a->Doc();
  d.Secondary = {1, 2, 3, 255};
  views::ToolsAction act;
  act.OpenWheel = true;
  act.WheelSlot = doc::Slot::Secondary;
  act.WheelAt = {40, 300, 24, 24};
  act.ClearFlexCells = true;  // another request in the same record still runs
  a->applyTools(act);
  ASSERT_TRUE(a->PickerOpen());
  EXPECT_EQ(a->Picker().Target(), 1);
  const ui::HSV want = ui::ToHSV({1, 2, 3, 255});
  EXPECT_FLOAT_EQ(a->Picker().Value().H, want.H);
  EXPECT_FLOAT_EQ(a->Picker().Value().V, want.V);
  // Showing the colour it opened on changes nothing.
  const uint64_t disp = d.DisplayRev();
  a->frame();
  a->frame();
  EXPECT_EQ(d.DisplayRev(), disp);
  EXPECT_FALSE(d.Dirty());
}

TEST_F(ColorPick, ASlotSetByThePickerIsUnsavedWithoutAnUndoStepAndRedrawsThePanes) {
  doc::Document& d = a->Doc();
  const int steps = d.HistoryUse().steps;
  const worldStamp before = a->worldNow();
  struct Case {
    views::ColorTarget target;
    rl::Color c;
    bool changes;
  };
  const Case cases[] = {
      {0, {0x12, 0x34, 0x56, 255}, true},
      {0, {0x12, 0x34, 0x56, 255}, false},  // the same colour again
      {1, {9, 9, 9, 128}, true},
      {2, {9, 9, 9, 255}, false},  // not a slot
  };
  for (const Case& c : cases) {
    const uint64_t disp = d.DisplayRev();
    a->colorIntoSlot(c.target, c.c);
    EXPECT_EQ(d.DisplayRev() != disp, c.changes) << c.target;
  }
  EXPECT_EQ(doc::HexA(d.Primary), "#123456");
  EXPECT_EQ(doc::HexA(d.Secondary), "#09090980");
  EXPECT_EQ(d.HistoryUse().steps, steps);
  EXPECT_TRUE(d.Dirty()) << "quitting asks to save";
  EXPECT_NE(a->worldNow(), before);
  a->colorKeptInSlot(1, {9, 9, 9, 128});
  EXPECT_EQ(a->Status(), "painting with #09090980");
  // The generator's shelf takes a colour only when kept; the theme, shader,
  // vector and recording background colours' have all three.
  EXPECT_FALSE(App::colorRoutes()[6].every);
  for (int t : {2, 3, 4, 5}) {
    const App::colorRoute& r = App::colorRoutes()[size_t(t)];
    EXPECT_TRUE(r.every && r.kept && r.cancelled) << t;
  }
}

}  // namespace
}  // namespace app
