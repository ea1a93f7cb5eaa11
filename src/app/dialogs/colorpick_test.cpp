// The colour picker's routing: the slot a chip opens it on, where it hangs,
// and what a colour sent to each target changes (slots without an undo
// step, the display revision the redraw memo watches).
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/dialogs/colorroute.h"
#include "app/test_app.h"
#include "doc/palette.h"
#include "rl/headless.h"

namespace app {
namespace {

using views::ColorTarget;

class ColorPick : public WithApp {};

TEST_F(ColorPick, TargetsAndSlotsMapBothWays) {
  EXPECT_EQ(views::ColorForSlot(doc::Slot::Primary), ColorTarget::Paint);
  EXPECT_EQ(views::ColorForSlot(doc::Slot::Secondary), ColorTarget::Second);
  EXPECT_EQ(views::ColorForSlot(doc::Slot(7)), ColorTarget::Paint) << "any other slot is the paint colour";
  EXPECT_EQ(views::SlotOf(ColorTarget::Paint), doc::Slot::Primary);
  EXPECT_EQ(views::SlotOf(ColorTarget::Second), doc::Slot::Secondary);
  for (ColorTarget t : {ColorTarget::Theme, ColorTarget::Shader, ColorTarget::Vector, ColorTarget::Record,
                        ColorTarget::Shelf})
    EXPECT_FALSE(views::SlotOf(t)) << int(t);
}

// Each family fills in its targets' rows: a row listed in another target's
// place would send a colour to the wrong setter under the wrong title.
TEST_F(ColorPick, EveryTargetHasItsOwnRowWithItsTitleAndSetters) {
  const struct {
    ColorTarget target;
    std::string_view title;
    bool every, kept, cancelled;
  } cases[] = {
      {ColorTarget::Paint, "THE COLOUR YOU PAINT WITH", true, true, false},
      {ColorTarget::Second, "THE SECOND COLOUR", true, true, false},
      // Edited live and written once the picker closes, either way.
      {ColorTarget::Theme, "THE COLOUR YOU PAINT WITH", true, true, true},
      {ColorTarget::Shader, "THE SHADER'S COLOUR", true, true, true},
      {ColorTarget::Vector, "THE COLOUR YOU PAINT WITH", true, true, true},
      {ColorTarget::Record, "WHAT THE RECORDING SITS ON", true, true, true},
      // The generator's shelf takes a colour only when kept.
      {ColorTarget::Shelf, "THE COLOUR YOU PAINT WITH", false, true, false},
  };
  ASSERT_EQ(std::size(cases), size_t(views::kColorTargets));
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.target));
    const colorRoute* r = colorRouteOf(c.target);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->target, c.target) << "the row in this target's place is another target's";
    EXPECT_EQ(r->title, c.title);
    EXPECT_EQ(r->every != nullptr, c.every);
    EXPECT_EQ(r->kept != nullptr, c.kept);
    EXPECT_EQ(r->cancelled != nullptr, c.cancelled);
  }
}

// The picker is drawn under its target's title, in the language of the run.
TEST_F(ColorPick, ThePickerShowsItsTargetsTitle) {
  const auto drew = [](std::string_view text) {
    for (const rl::Call& c : rl::RecordedCalls())
      if (c.kind == rl::CallKind::Text && c.text == text) return true;
    return false;
  };
  a->openSlotWheel(doc::Slot::Secondary, {40, 300, 24, 24});
  rl::ClearRecordedCalls();
  a->frame();
  EXPECT_TRUE(drew("THE SECOND COLOUR"));
  EXPECT_FALSE(drew("THE COLOUR YOU PAINT WITH"));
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
  EXPECT_EQ(a->Picker().Target(), ColorTarget::Second);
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
    ColorTarget target;
    rl::Color c;
    bool changes;
  };
  const Case cases[] = {
      {ColorTarget::Paint, {0x12, 0x34, 0x56, 255}, true},
      {ColorTarget::Paint, {0x12, 0x34, 0x56, 255}, false},  // the same colour again
      {ColorTarget::Second, {9, 9, 9, 128}, true},
      {ColorTarget::Theme, {9, 9, 9, 255}, false},  // not a slot
  };
  for (const Case& c : cases) {
    const uint64_t disp = d.DisplayRev();
    a->colorIntoSlot(c.target, c.c);
    EXPECT_EQ(d.DisplayRev() != disp, c.changes) << int(c.target);
  }
  EXPECT_EQ(doc::HexA(d.Primary), "#123456");
  EXPECT_EQ(doc::HexA(d.Secondary), "#09090980");
  EXPECT_EQ(d.HistoryUse().steps, steps);
  EXPECT_TRUE(d.Dirty()) << "quitting asks to save";
  EXPECT_NE(a->worldNow(), before);
  a->colorKeptInSlot(ColorTarget::Second, {9, 9, 9, 128});
  EXPECT_EQ(a->Status(), "painting with #09090980");
}

}  // namespace
}  // namespace app
