/*
 * Tests the redraw rules in panedirty one at a time, against a fixture whose memo matches its
 * present state. EachRuleAlone applies each change to a fresh fixture and checks that the change
 * alone makes the pane due, and that only age gives Periodic. The later blocks cover the settling
 * draw and the cases that must stay clean. The two follower tests check the pace of 8 times the
 * cost: once at its bounds, and once over two seconds of a camera that moves every frame.
 */
#include "app/panedirty.h"

#include <gtest/gtest.h>

#include <string_view>

#include "app/kinds.h"

namespace app {
namespace {

// A pane drawn at frame 100 with the pointer outside it; each case changes
// one thing and must alone make the pane dirty.
struct Fixture {
  // The fields fill in declaration order: docRev 1, shapeRev 2, rigRev 3, modelGen 4, themeGen 5,
  // cfgGen 6, status "ready", focused 7, space 0; the later revisions stay 0.
  worldStamp stamp{1, 2, 3, 4, 5, 6, "ready", 7, 0};
  paneMemo memo;
  paneNow now;
  Fixture() {
    memo.stamp = stamp;
    memo.rect = now.rect = {10, 20, 300, 200};
    memo.kind = now.kind = kKindPalette;
    // The point 900,900 lies outside the rectangle, which spans 10 to 310 across and 20 to 220
    // down, so the pane starts unhovered.
    memo.mouse = now.mouse = {900, 900};
    memo.at = 100;
    // One frame after the draw, well short of the 30-frame age.
    now.frameNo = 101;
    memo.drawnAt = now.time = 10;
    memo.settled = true;
  }
};

TEST(PaneDirty, EachRuleAlone) {
  {
    Fixture f;
    EXPECT_FALSE(paneDirty(&f.memo, f.now, false, f.stamp, {})) << "nothing changed";
  }
  struct Case {
    const char* name;
    void (*change)(Fixture&, bool& forced, worldStamp& stamp);
  } cases[] = {
      {"forced by an input event", [](Fixture&, bool& forced, worldStamp&) { forced = true; }},
      {"the status text", [](Fixture&, bool&, worldStamp& s) { s.status = "other"; }},
      {"the focused pane", [](Fixture&, bool&, worldStamp& s) { s.focused = 8; }},
      {"the theme", [](Fixture&, bool&, worldStamp& s) { ++s.themeGen; }},
      {"the configuration", [](Fixture&, bool&, worldStamp& s) { ++s.cfgGen; }},
      {"the rig", [](Fixture&, bool&, worldStamp& s) { ++s.rigRev; }},
      {"the display revision (paint colours, the layer chosen)", [](Fixture&, bool&, worldStamp& s) { ++s.displayRev; }},
      {"a floating paste moved", [](Fixture&, bool&, worldStamp& s) { ++s.pasteRev; }},
      {"the workspace", [](Fixture&, bool&, worldStamp& s) { s.space = 1; }},
      {"the rectangle", [](Fixture& f, bool&, worldStamp&) { f.now.rect.width += 0.5f; }},
      {"the kind", [](Fixture& f, bool&, worldStamp&) { f.now.kind = kKindProject; }},
      {"folded", [](Fixture& f, bool&, worldStamp&) { f.now.collapsed = true; }},
      {"30 frames", [](Fixture& f, bool&, worldStamp&) { f.now.frameNo = 130; }},
      {"busy when drawn", [](Fixture& f, bool&, worldStamp&) { f.memo.busy = true; }},
      {"a busy state", [](Fixture& f, bool&, worldStamp&) { f.now.stateBusy = true; }},
      {"a record moving by itself", [](Fixture& f, bool&, worldStamp&) { f.now.stateMoving = true; }},
      {"the pointer came in", [](Fixture& f, bool&, worldStamp&) { f.now.mouse = {50, 50}; }},
      {"the pointer moved inside",
       [](Fixture& f, bool&, worldStamp&) {
         // Both points lie inside the rectangle, so the hover state matches and only the move
         // makes the pane due.
         f.memo.mouse = {50, 50};
         f.memo.hovered = true;
         f.now.mouse = {51, 50};
       }},
      {"the caret of a field of it blinked",
       [](Fixture& f, bool&, worldStamp&) {
         f.memo.caret = 4;
         f.now.caret = 5;
       }},
      {"a field of it took the text edit", [](Fixture& f, bool&, worldStamp&) { f.now.caret = 0; }},
      {"the tooltip of a control of it came",
       [](Fixture& f, bool&, worldStamp&) {
         f.memo.tip = 0;
         f.now.tip = 1;
       }},
      {"the tooltip of a control of it went",
       [](Fixture& f, bool&, worldStamp&) {
         f.memo.tip = 1;
         f.now.tip = 2;
       }},
  };
  for (const Case& c : cases) {
    Fixture f;
    bool forced = false;
    worldStamp stamp = f.stamp;
    c.change(f, forced, stamp);
    EXPECT_TRUE(paneDirty(&f.memo, f.now, forced, stamp, {})) << c.name;
    // Only age alone may find the picture unchanged; with age, every other
    // rule still asks for a true redraw.
    const bool age = std::string_view(c.name) == "30 frames";
    EXPECT_EQ(paneDueOf(&f.memo, f.now, forced, stamp, {}), age ? paneDue::Periodic : paneDue::Yes) << c.name;
    // Ageing every case to frame 130 checks that age never lowers a Yes to Periodic.
    f.now.frameNo = 130;
    EXPECT_EQ(paneDueOf(&f.memo, f.now, forced, stamp, {}), age ? paneDue::Periodic : paneDue::Yes)
        << c.name << ", 30 frames old";
  }
  {
    // Drawn, and not drawn again since: the next draw settles it, whatever
    // its age; a true change still asks for a true redraw.
    Fixture f;
    f.memo.settled = false;
    // The settle check runs before the age check, so an unsettled pane stays Settle even at frame
    // 130.
    EXPECT_EQ(paneDueOf(&f.memo, f.now, false, f.stamp, {}), paneDue::Settle);
    f.now.frameNo = 130;
    EXPECT_EQ(paneDueOf(&f.memo, f.now, false, f.stamp, {}), paneDue::Settle) << "30 frames old";
    f.now.stateBusy = true;
    EXPECT_EQ(paneDueOf(&f.memo, f.now, false, f.stamp, {}), paneDue::Yes);
  }
  Fixture f;
  EXPECT_TRUE(paneDirty(nullptr, f.now, false, f.stamp, {})) << "never drawn";
  // 129 - 100 = 29 frames, one short of the age rule.
  f.now.frameNo = 129;
  EXPECT_FALSE(paneDirty(&f.memo, f.now, false, f.stamp, {})) << "29 frames later";
  f.memo.hovered = true;
  f.memo.mouse = f.now.mouse = {50, 50};
  EXPECT_FALSE(paneDirty(&f.memo, f.now, false, f.stamp, {})) << "the pointer resting inside";
  f.memo.tip = f.now.tip = 1;
  EXPECT_FALSE(paneDirty(&f.memo, f.now, false, f.stamp, {})) << "its tooltip showing";
}

TEST(PaneDirty, FollowerPacedByItsCost) {
  Fixture f;
  f.now.followCost = 0.05;  // redrawn for camera motion at most every 0.4 s
  lens moved;
  moved.following = true;
  // 0.39 s after the draw is under 8 x 0.05 = 0.4 s, so the moved lens does not count yet.
  f.now.time = f.memo.drawnAt + 0.39;
  EXPECT_FALSE(paneDirty(&f.memo, f.now, false, f.stamp, moved));
  f.now.time = f.memo.drawnAt + 0.4;
  EXPECT_TRUE(paneDirty(&f.memo, f.now, false, f.stamp, moved));
  EXPECT_FALSE(paneDirty(&f.memo, f.now, false, f.stamp, {})) << "the lens did not move";
  f.now.followCost = -1;
  EXPECT_FALSE(paneDirty(&f.memo, f.now, false, f.stamp, moved)) << "not a follower";
  // Not settled yet: the settling draw waits for the pace too.
  f.memo.settled = false;
  f.now.followCost = 0.05;
  f.now.time = f.memo.drawnAt + 0.39;
  // The pace is not reached and the lens moved, so the answer is No rather than Settle: a follower
  // settles only when its lens matches the memo's.
  EXPECT_FALSE(paneDirty(&f.memo, f.now, false, f.stamp, moved));
  // The default lens equals the memo's default lens, so the settling draw is due.
  EXPECT_EQ(paneDueOf(&f.memo, f.now, false, f.stamp, {}), paneDue::Settle) << "the lens did not move";
}

TEST(PaneDirty, AFollowerWhoseCameraTurnsEveryFrameIsRedrawnEvery8TimesItsCost) {
  Fixture f;
  f.now.followCost = 0.05;
  int redraws = 0;
  for (int i = 1; i <= 120; ++i) {  // two seconds at 60 frames a second
    lens l;
    l.following = true;
    l.cam.Eye = {float(i) * 0.01f, 0, 5};  // compared exactly: every frame differs
    f.now.time = 100 + double(i) / 60;
    if (paneDirty(&f.memo, f.now, false, f.stamp, l)) {
      // Each redraw comes at least 0.4 s after the one before, allowing for floating-point error.
      EXPECT_GE(f.now.time - f.memo.drawnAt, 0.4 - 1e-9) << "frame " << i;
      f.memo.drawnAt = f.now.time;
      f.memo.lens = l;
      ++redraws;
    }
  }
  // The first frame is about 90 s past the draw at time 10, so it redraws. Each later redraw needs
  // about 24 frames (0.4 s at 60 a second), or one more where rounding falls just short. That
  // gives about 5 redraws in 120 frames.
  EXPECT_GE(redraws, 4);
  EXPECT_LE(redraws, 5);
}

}  // namespace
}  // namespace app
