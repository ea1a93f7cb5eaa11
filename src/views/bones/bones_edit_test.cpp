// The bones pane's editing: the Rig- and Pose-mode gestures driven by
// scripted frames on a real document, a seeded property test of undo over
// random gestures and toolbar clicks, the toolbar's reasons, statuses and
// edits, the reach popup, and the rule that a step changing nothing leaves a
// saved document saved.
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "doc/document.h"
#include "i18n/i18n.h"
#include "ui/section.h"
#include "ui/slider.h"
#include "views/bones/bones.h"
#include "views/bones/bones_test_util.h"
#include "views/bones/reachpanel.h"

namespace views {
namespace {

// The toolbar's slots, left to right, while a name is in hand.
enum barSlot : int {
  // The order follows the groups in barPlan. Without a name in hand the NAME group is absent and
  // the fit button takes slotName's index, so slotFitNamed holds only while something is named.
  slotRig, slotPose, slotAddRoot, slotParts, slotBind, slotUnbind, slotRemovePart, slotDetach, slotLimit,
  slotDelete, slotRest, slotReach, slotFreePose, slotName, slotFitNamed
};

// A pane at zoom 10 with the canvas at the work area's corner, driven in
// canvas cells.
class EditTest : public BonesTest {
 protected:
  // Zoom and pan are set after a first frame, so the test's zoom 10 and zero pan are what the
  // following frames see.
  void SetUp() override {
    BonesTest::SetUp();
    frame(At(0, 0));
    b.Zoom = 10;
    b.Pan = {0, 0};
  }
  // At zoom 10 one canvas cell is 10 screen pixels.
  rl::Vector2 px(rl::Vector2 c) const { return screen(c.x, c.y); }
  input::Frame with(input::Frame f, keys::Mods mods) const {
    f.Mods = mods;
    return f;
  }
  // Press at the first point, hold through the others, release at the last,
  // then one idle frame (the step settles).
  void drag(std::initializer_list<rl::Vector2> cells, keys::Mods mods = {}) { dragPath(cells, mods); }
  // A fresh document at zoom 10 with the canvas at the work area's corner;
  // the draw calls recorded so far are dropped (a long run of frames would
  // otherwise keep every one).
  void reset() {
    rl::ClearRecordedCalls();
    d = doc::New(32, 32);
    // Both selections are cleared with the document, so no case inherits a lead from the one
    // before.
    b.bones.Clear();
    b.parts.Clear();
    frame(At(0, 0));
    b.Zoom = 10;
    b.Pan = {0, 0};
  }
  void dragPath(const std::vector<rl::Vector2>& path, keys::Mods mods) {
    // A single-point path is a press and release at the same spot. Mods are applied only to the
    // press, holds and release, not to the hover frame.
    frame(At(0, 0));  // the toolbar settles (the name group comes and goes)
    rl::Vector2 p = px(path.front());
    frame(At(p.x, p.y));
    frame(with(Press(p.x, p.y), mods));
    for (size_t i = 1; i < path.size(); ++i) {
      p = px(path[i]);
      frame(with(Hold(p.x, p.y), mods));
    }
    frame(with(Release(p.x, p.y), mods));
    frame(At(p.x, p.y));
  }
  // The pointer rests on a cell, then presses there; the press's screen
  // point.
  rl::Vector2 pressCell(rl::Vector2 c) {
    frame(At(0, 0));
    const rl::Vector2 p = px(c);
    frame(At(p.x, p.y));
    frame(Press(p.x, p.y));
    return p;
  }
  int steps() const { return d->HistoryUse().steps; }
  static bool SameRectish(rl::Rectangle a, rl::Rectangle b) {
    // The height is not compared, and one pixel of difference is allowed.
    return std::fabs(a.x - b.x) < 1 && std::fabs(a.y - b.y) < 1 && std::fabs(a.width - b.width) < 1;
  }
  const doc::Bone& bone(int id) const { return *d->Rig->Bone(id); }
  void saved() {
    // The frame runs before MarkSaved, so anything that frame does counts as already saved.
    frame(At(0, 0));
    d->MarkSaved();
  }
  // Clicks a toolbar slot.
  BonesAction click(int slot) {
    // Slots are read from the plan solved by the last frame. The action returned is the release
    // frame's, the frame in which the toolbar's click acts.
    const rl::Rectangle r = b.bar_.Slots()[size_t(slot)].Rect;
    const float x = r.x + r.width / 2, y = r.y + r.height / 2;
    frame(Press(x, y));
    BonesAction a = frame(Release(x, y));
    frame(At(0, 0));
    return a;
  }
};

// ---- Rig mode -----------------------------------------------------------------------------

TEST_F(EditTest, RigGestures) {
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"a press released within 1.5 cells clears both selections and adds nothing",
       [&] {
         // The drag covers about 1.12 cells, under the 1.5-cell threshold, so it counts as a click
         // in empty space: both leads clear, no bone is made and the saved state holds.
         const int a = rigOf(*d).AddBone(0, "a", {5, 5, 0, 0}, 3);
         b.bones.Set(a);
         b.parts.Set(7);
         saved();
         drag({{20, 20}, {21, 20.5f}});
         EXPECT_EQ(b.bones.Lead, 0);
         EXPECT_EQ(b.parts.Lead, 0);
         EXPECT_EQ(d->Rig->Bones.size(), 1u);
         EXPECT_EQ(steps(), 0);
         EXPECT_FALSE(d->Dirty());
         EXPECT_FALSE(b.Busy());
       }},
      {"a 4-cell drag with bone 3 in hand, pressed 20 px from its tip, starts there",
       [&] {
         doc::Rig& rig = rigOf(*d);
         const int one = rig.AddBone(0, "one", {1, 1, 0, 0}, 2);
         rig.AddBone(0, "two", {1, 20, 0, 0}, 2);
         const int three = rig.AddBone(0, "three", {10, 10, 0, 0}, 4);
         b.bones.Set(three);
         b.bones.Toggle(one);
         b.bones.Toggle(three);  // three leads again, one stays selected
         b.bones.Toggle(three);
         ASSERT_EQ(b.bones.Lead, three);
         // Bone three's tip is at (14, 10). The press at (14, 12) is 20 px from it at zoom 10,
         // close enough to snap, so the new bone runs from the tip (4, 0 in three's frame) to (14,
         // 16): length 6 at 90°. Four bones make the name "bone 4".
         drag({{14, 12}, {14, 14}, {14, 16}});
         ASSERT_EQ(rig.Bones.size(), 4u);
         const doc::Bone& nb = rig.Bones.back();
         EXPECT_EQ(nb.Name, "bone 4");
         EXPECT_EQ(nb.Parent, three);
         EXPECT_NEAR(nb.Rest.DX, 4, 1e-4) << "snapped to the tip (4, 0) in the parent's frame";
         EXPECT_NEAR(nb.Rest.DY, 0, 1e-4);
         EXPECT_NEAR(nb.Rest.Angle, 90, 1e-3);
         EXPECT_NEAR(nb.Length, 6, 1e-4);
         EXPECT_EQ(nb.Rest.Scale, 0);
         EXPECT_EQ(b.bones.Lead, nb.ID);
         EXPECT_TRUE(b.bones.Has(one)) << "other selected bones stay";
         EXPECT_FALSE(b.bones.Has(three)) << "the old lead is no longer selected";
         EXPECT_EQ(steps(), 1);
       }},
      {"pressed 30 px from the tip, the start is not snapped",
       [&] {
         doc::Rig& rig = rigOf(*d);
         const int three = rig.AddBone(0, "three", {10, 10, 0, 0}, 4);
         b.bones.Set(three);
         // Pressed 30 px below the tip, the base stays at (14, 13), which is (4, 3) in three's
         // frame; the drag to (14, 17) gives length 4.
         drag({{14, 13}, {14, 17}});
         const doc::Bone& nb = rig.Bones.back();
         EXPECT_EQ(nb.Name, "bone 2");
         EXPECT_NEAR(nb.Rest.DX, 4, 1e-4);
         EXPECT_NEAR(nb.Rest.DY, 3, 1e-4);
         EXPECT_NEAR(nb.Length, 4, 1e-4);
       }},
      {"a drag out of the grow node starts exactly at the rest tip",
       [&] {
         doc::Rig& rig = rigOf(*d);
         // The 30° angle and 4.3 length put the tip off the grid, so an exact match shows the new
         // base was taken from the tip itself.
         const int a = rig.AddBone(0, "a", {5, 5, 30, 0}, 4.3f);
         const doc::vec2 tip = rig.BoneTip(a, false);
         drag({{tip.X, tip.Y}, {tip.X + 1, tip.Y + 4}});
         ASSERT_EQ(rig.Bones.size(), 2u);
         const doc::Bone& nb = rig.Bones.back();
         EXPECT_EQ(nb.Parent, a);
         const doc::vec2 base = rig.BonePivot(nb.ID, false);
         EXPECT_NEAR(base.X, tip.X, 1e-4);
         EXPECT_NEAR(base.Y, tip.Y, 1e-4);
         EXPECT_EQ(b.bones.Lead, nb.ID);
       }},
      {"sizing closer than 0.25 cells to the joint leaves the bone for that frame; the drag goes on",
       [&] {
         doc::Rig& rig = rigOf(*d);
         const int a = rig.AddBone(0, "a", {10, 10, 0, 0}, 4);
         b.bones.Set(a);
         frame(At(0, 0));
         // The orb lies 2.4 cells past the tip at (14, 10). Keeping that offset, the first hold
         // would put the tip 0.1 cells from the pivot at (10, 10), so the bone stays. The second
         // hold puts the tip at (12, 12), 2 across and 2 down: length √8 at 45°.
         const rl::Vector2 orb{16.4f, 10};
         rl::Vector2 p = px(orb);
         frame(At(p.x, p.y));
         frame(Press(p.x, p.y));
         ASSERT_TRUE(b.sizingBone);
         p = px({orb.x - 4.1f, orb.y});
         frame(Hold(p.x, p.y));
         EXPECT_EQ(bone(a).Length, 4);
         EXPECT_EQ(bone(a).Rest.Angle, 0);
         p = px({orb.x - 2, orb.y + 2});
         frame(Hold(p.x, p.y));
         EXPECT_NEAR(bone(a).Length, std::sqrt(8.0f), 1e-4);
         EXPECT_NEAR(bone(a).Rest.Angle, 45, 1e-3);
         frame(Release(p.x, p.y));
         frame(At(p.x, p.y));
         EXPECT_EQ(steps(), 1);
       }},
      {"a bone dropped on its own child's tip keeps its parent and changes nothing",
       [&] {
         doc::Rig& rig = rigOf(*d);
         const int a = rig.AddBone(0, "a", {5, 5, 0, 0}, 8);
         // c starts at a's tip (13, 5) and points back, so its tip at (9, 5) lies on a's body. A
         // drag that stays there must not parent a to its own child.
         const int c = rig.AddBone(a, "c", {8, 0, 180, 0}, 4);  // its tip lies on a's body at (9, 5)
         b.bones.Set(a);
         saved();
         const doc::Rig before = rig;
         drag({{9, 5}, {9, 5}, {9, 5}});
         EXPECT_EQ(bone(a).Parent, 0);
         EXPECT_EQ(bone(c).Parent, a);
         EXPECT_TRUE(doc::Rig::Equal(&before, d->Rig.get()));
         EXPECT_EQ(steps(), 0);
         EXPECT_FALSE(d->Dirty()) << "a held click that moved nothing leaves the project saved";
       }},
      {"a bone dropped on another root's tip becomes its child without moving",
       [&] {
         doc::Rig& rig = rigOf(*d);
         const int a = rig.AddBone(0, "a", {5, 5, 0, 0}, 3);
         const int c = rig.AddBone(0, "c", {20, 5, 0, 0}, 3);
         // Grabbed at (6, 5) and moved 17 cells, a's pivot lands at (22, 5), the tip of c, which
         // runs 20..23. a is adopted there without moving, in a single step.
         drag({{6, 5}, {15, 5}, {23, 5}});
         EXPECT_EQ(bone(a).Parent, c);
         const doc::vec2 pv = rig.BonePivot(a, false);
         EXPECT_NEAR(pv.X, 22, 1e-4);
         EXPECT_NEAR(pv.Y, 5, 1e-4);
         EXPECT_EQ(steps(), 1) << "the move and the drop are one step";
       }},
      {"a bone moves with its subtree and the parts bound to it",
       [&] {
         doc::Rig& rig = rigOf(*d);
         const int a = rig.AddBone(0, "a", {5, 5, 0, 0}, 4);
         const int c = rig.AddBone(a, "c", {4, 0, 90, 0}, 4);
         const int p = rig.AddPart("p", {});
         rig.BindPart(p, c);
         const doc::vec2 cBase = rig.BonePivot(c, false);
         const doc::Xform place = rig.PlacePart(0, false);
         // The grab moves 3 right and 2 down. The child c and the part bound to c must move by the
         // same amount.
         drag({{7, 5}, {8, 6}, {10, 7}});
         const doc::vec2 moved = rig.BonePivot(c, false);
         EXPECT_NEAR(moved.X - cBase.X, 3, 1e-4);
         EXPECT_NEAR(moved.Y - cBase.Y, 2, 1e-4);
         EXPECT_NEAR(rig.PlacePart(0, false).DX - place.DX, 3, 1e-4);
         EXPECT_NEAR(rig.PlacePart(0, false).DY - place.DY, 2, 1e-4);
       }},
      {"an island pressed and released becomes a part in one step",
       [&] {
         paintRect(*d, 0, 25, 25, 28, 28, kRed);
         saved();
         // A press and release on the red 25..28 square, with no movement, makes it a part.
         // Pressing it again finds the part already there, so nothing changes.
         drag({{26.5f, 26.5f}});
         ASSERT_TRUE(d->Rig);
         ASSERT_EQ(d->Rig->Parts.size(), 1u);
         EXPECT_EQ(b.parts.Lead, d->Rig->Parts[0].ID);
         EXPECT_EQ(steps(), 1);
         // Pressing it again changes nothing: no step, still saved.
         d->MarkSaved();
         drag({{26.5f, 26.5f}});
         EXPECT_EQ(steps(), 0);
         EXPECT_FALSE(d->Dirty());
       }},
      {"an island dragged 3 right and 2 up lands there",
       [&] {
         paintRect(*d, 0, 25, 25, 28, 28, kRed);
         saved();
         // From (26.5, 26.5) to (29.5, 24.5) is +3 across and −2 down, which becomes the part's
         // rest offset.
         drag({{26.5f, 26.5f}, {28, 25.5f}, {29.5f, 24.5f}});
         ASSERT_EQ(d->Rig->Parts.size(), 1u);
         EXPECT_NEAR(d->Rig->Parts[0].Rest.DX, 3, 1e-4);
         EXPECT_NEAR(d->Rig->Parts[0].Rest.DY, -2, 1e-4);
         EXPECT_EQ(steps(), 1);
       }},
      {"with Ctrl a press toggles and starts nothing, though an island still becomes a part",
       [&] {
         doc::Rig& rig = rigOf(*d);
         const int a = rig.AddBone(0, "a", {5, 5, 0, 0}, 4);
         const int c = rig.AddBone(0, "c", {5, 15, 0, 0}, 4);
         paintRect(*d, 0, 25, 25, 28, 28, kRed);
         b.bones.Set(a);
         // With Ctrl a press only toggles selection: c joins a and is not dragged. On the island
         // the part is still made, but not moved, and the bones stay selected.
         drag({{7, 15}, {9, 17}}, keys::ModCtrl);
         EXPECT_EQ(b.bones.All(), (std::vector<int>{a, c}));
         EXPECT_NEAR(bone(c).Rest.DX, 5, 1e-6) << "not moved";
         drag({{26.5f, 26.5f}, {20, 20}}, keys::ModCtrl);
         ASSERT_EQ(rig.Parts.size(), 1u);
         EXPECT_EQ(b.parts.Lead, rig.Parts[0].ID);
         EXPECT_EQ(rig.Parts[0].Rest.DX, 0) << "not moved";
         EXPECT_EQ(b.bones.All(), (std::vector<int>{a, c})) << "the bones stay";
       }},
      {"a drag far outside the canvas with a zoom change midway stays finite and is one step",
       [&] {
         doc::Rig& rig = rigOf(*d);
         const int a = rig.AddBone(0, "a", {5, 5, 0, 0}, 4);
         pressCell({7, 5});
         ASSERT_TRUE(b.movingBone);
         // Holds far off screen, one of them at ±1e6 pixels, must neither move the bone out of
         // range nor make its values non-finite.
         for (rl::Vector2 q : {rl::Vector2{-4000, 9000}, rl::Vector2{1e6f, -1e6f}}) frame(Hold(q.x, q.y));
         // The wheel zooms about the pointer, so the cell under it stays.
         const rl::Vector2 q = px({9, 6});
         input::Frame f = Hold(q.x, q.y);
         f.Wheel = {0, 3};
         frame(f);
         EXPECT_NE(b.Zoom, 10);
         EXPECT_TRUE(b.movingBone);
         EXPECT_TRUE(d->EditOpen());
         frame(Release(5000, -3000));
         frame(At(0, 0));
         EXPECT_FALSE(b.Busy());
         EXPECT_FALSE(d->EditOpen());
         EXPECT_NEAR(bone(a).Rest.DX, 7, 1e-3);
         EXPECT_NEAR(bone(a).Rest.DY, 6, 1e-3);
         EXPECT_TRUE(std::isfinite(bone(a).Rest.DX) && std::isfinite(bone(a).Rest.DY));
         EXPECT_EQ(steps(), 1);
       }},
      {"panning holds a gesture, which resumes once the pan ends",
       [&] {
         doc::Rig& rig = rigOf(*d);
         const int a = rig.AddBone(0, "a", {5, 5, 0, 0}, 4);
         rl::Vector2 p = pressCell({7, 5});
         ASSERT_TRUE(b.movingBone);
         // The left button is kept down through the middle-button pan, so the move is held rather
         // than ended.
         input::Frame f = Press(p.x, p.y, keys::ButtonMiddle);
         f.BtnDown.Add(1);
         frame(f);
         ASSERT_TRUE(b.panning);
         f = Hold(p.x + 30, p.y, keys::ButtonMiddle);
         f.BtnDown.Add(1);
         f.Delta = {30, 0};
         frame(f);
         EXPECT_EQ(bone(a).Rest.DX, 5) << "the move waits while panning";
         f = Release(p.x + 30, p.y, keys::ButtonMiddle);
         f.BtnDown.Add(1);
         frame(f);
         EXPECT_FALSE(b.panning);
         EXPECT_TRUE(b.movingBone);
         p = px({9, 5});
         frame(Hold(p.x, p.y));
         EXPECT_NEAR(bone(a).Rest.DX, 7, 1e-4) << "the pointer's cell moved 2 (the view moved under it)";
         frame(Release(p.x, p.y));
         frame(At(p.x, p.y));
         EXPECT_FALSE(b.Busy());
         EXPECT_EQ(steps(), 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    b.Mode = BonesRig;
    c.run();
  }
}

// ---- Pose mode -----------------------------------------------------------------------------

TEST_F(EditTest, PoseGestures) {
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  // Adds bone a at (10, 10), pointing along x with length 6, with the given limit on, and puts it
  // in hand.
  const auto limited = [&](float lo, float hi) {
    doc::Rig& rig = rigOf(*d);
    const int a = rig.AddBone(0, "a", {10, 10, 0, 0}, 6);
    rig.Bone(a)->Limit = {true, lo, hi};
    b.bones.Set(a);
    return a;
  };
  const Case cases[] = {
      {"empty space and artwork do nothing",
       [&] {
         const int a = rigOf(*d).AddBone(0, "a", {5, 5, 0, 0}, 3);
         paintRect(*d, 0, 25, 25, 28, 28, kRed);
         b.bones.Set(a);
         b.parts.Set(9);
         saved();
         // In Pose mode neither empty space nor artwork changes the selection or makes a part, and
         // the document stays saved.
         drag({{20, 20}, {22, 22}});
         drag({{26.5f, 26.5f}, {20, 20}});
         EXPECT_EQ(b.bones.Lead, a);
         EXPECT_EQ(b.parts.Lead, 9);
         EXPECT_TRUE(d->Rig->Parts.empty()) << "no island became a part";
         EXPECT_EQ(d->Rig->Bones.size(), 1u);
         EXPECT_FALSE(d->Dirty());
       }},
      {"an arc end over another bone's body is taken by the limit gesture",
       [&] {
         const int a = limited(-90, 90);
         // The other bone spans x 7..13 at y 13.4, over the +90° end of a's arc. The press must
         // still start the limit gesture on that end and keep a in hand.
         rigOf(*d).AddBone(0, "other", {7, 13.4f, 0, 0}, 6);  // its body crosses the maximum end
         frame(At(0, 0));
         const rl::Vector2 p = px({10, 13.4f});
         frame(At(p.x, p.y));
         frame(Press(p.x, p.y));
         EXPECT_TRUE(b.limiting);
         EXPECT_TRUE(b.limitMax);
         EXPECT_EQ(b.bones.Lead, a);
         frame(Release(p.x, p.y));
       }},
      {"the maximum end dragged below the zero direction stops at 0",
       [&] {
         const int a = limited(-90, 90);
         // The maximum end at +90 is dragged through +45 to −45. Passing zero it stops at 0, and
         // Min stays −90.
         drag({{10, 13.4f}, {12, 11}, {12, 8}});
         EXPECT_EQ(bone(a).Limit.Max, 0);
         EXPECT_EQ(bone(a).Limit.Min, -90);
         EXPECT_EQ(steps(), 1);
       }},
      {"the minimum end follows the pointer and never passes 0",
       [&] {
         const int a = limited(-90, 90);
         // The pointer at (12, 8) lies at −45° from the pivot, so Min follows to −45. The second
         // press starts on that new end, (12.40, 7.60) being 3.4 cells out at −45°, and the drag
         // to +45 stops at 0.
         drag({{10, 6.6f}, {12, 8}});
         EXPECT_NEAR(bone(a).Limit.Min, -45, 1e-3);
         drag({{12.40f, 7.60f}, {12, 12}});
         EXPECT_EQ(bone(a).Limit.Min, 0);
       }},
      {"a -30..45 limit turned by 90 degrees stops at 45",
       [&] {
         const int a = limited(-30, 45);
         // The drag turns the body from 0° to 90° below the pivot. The −30..45 limit caps the pose
         // at 45 while the rest angle stays 0.
         drag({{13, 10}, {13, 12}, {10, 13}});
         EXPECT_NEAR(bone(a).Pose.Angle, 45, 1e-3);
         EXPECT_EQ(bone(a).Rest.Angle, 0) << "the rest stays";
       }},
      {"with limits off the same turn reaches 90",
       [&] {
         const int a = limited(-30, 45);
         // FreePosing is restored right after the drag so the case leaves the pane as it found it.
         b.FreePosing = true;
         drag({{13, 10}, {13, 12}, {10, 13}});
         b.FreePosing = false;
         EXPECT_NEAR(bone(a).Pose.Angle, 90, 1e-3);
       }},
      {"a child's pivot moves without turning its parent",
       [&] {
         doc::Rig& rig = rigOf(*d);
         const int a = rig.AddBone(0, "a", {5, 5, 0, 0}, 5);
         const int c = rig.AddBone(a, "c", {5, 0, 0, 0}, 5);
         b.bones.Set(c);
         // c's base is the joint at (10, 5). Dragging it 2 down sets c's pose offset (0, 2) in a's
         // unturned frame, while a's pose and c's rest stay untouched.
         drag({{10, 5}, {10, 6}, {10, 7}});
         EXPECT_EQ(bone(a).Pose, doc::Xform{});
         EXPECT_NEAR(bone(c).Pose.DX, 0, 1e-4);
         EXPECT_NEAR(bone(c).Pose.DY, 2, 1e-4);
         EXPECT_EQ(bone(c).Rest, (doc::Xform{5, 0, 0, 0}));
       }},
      {"a reach of 1 only aims the bone",
       [&] {
         doc::Rig& rig = rigOf(*d);
         const int a = rig.AddBone(0, "a", {5, 5, 0, 0}, 5);
         const int c = rig.AddBone(a, "c", {5, 0, 0, 0}, 5);
         rig.Bone(c)->Reach = 1;
         b.bones.Set(c);
         // c's tip is at (15, 5), so the press at (17.4, 5) lands 2.4 past it, where the turn orb
         // sits in the sizing case.
         drag({{17.4f, 5}, {17.4f, 8}, {15, 12}});
         EXPECT_EQ(bone(a).Pose, doc::Xform{});
         EXPECT_GT(bone(c).Pose.Angle, 30);
       }},
      {"a reach of 2 bends the parent too",
       [&] {
         doc::Rig& rig = rigOf(*d);
         const int a = rig.AddBone(0, "a", {5, 5, 0, 0}, 5);
         const int c = rig.AddBone(a, "c", {5, 0, 0, 0}, 5);
         b.bones.Set(c);
         // With Reach left at 0 the effective reach is 2, as the reach tooltip cases show, so the
         // parent bends too.
         drag({{17.4f, 5}, {14, 9}, {11, 11}});
         EXPECT_NE(bone(a).Pose.Angle, 0);
       }},
      {"a turn through the half-turn line jumps by a whole turn; free it is kept",
       [&] {
         doc::Rig& rig = rigOf(*d);
         const int a = rig.AddBone(0, "a", {20, 10, 170, 0}, 6);
         b.bones.Set(a);
         b.FreePosing = true;
         // Points 4 cells from the pivot in the given direction. Past 180° the direction reads as
         // −170°, so with rest 170 the pose becomes −170 − 170 = −340.
         const auto at = [](float deg) {
           const float r = deg * 3.14159265f / 180;
           return rl::Vector2{20 + 4 * std::cos(r), 10 + 4 * std::sin(r)};
         };
         drag({at(170), at(178), at(190)});
         b.FreePosing = false;
         EXPECT_NEAR(bone(a).Pose.Angle, -340, 1e-2);
       }},
      {"the same jump with a limit on is clamped",
       [&] {
         doc::Rig& rig = rigOf(*d);
         const int a = rig.AddBone(0, "a", {20, 10, 170, 0}, 6);
         rig.Bone(a)->Limit = {true, -90, 90};
         b.bones.Set(a);
         const auto at = [](float deg) {
           const float r = deg * 3.14159265f / 180;
           return rl::Vector2{20 + 4 * std::cos(r), 10 + 4 * std::sin(r)};
         };
         // The same −340 lies outside −90..90 and is clamped to −90.
         drag({at(170), at(178), at(190)});
         EXPECT_EQ(bone(a).Pose.Angle, -90);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    b.Mode = BonesPose;
    c.run();
    // Every Pose case must leave no gesture running.
    EXPECT_FALSE(b.Busy());
  }
}

// A click held on a bone for 30 frames in each mode writes its own values
// back every frame: the history stays, the project stays saved, and the rig
// revision never goes back.
TEST_F(EditTest, AHeldClickLeavesASavedDocumentClean) {
  for (BonesMode mode : {BonesRig, BonesPose}) {
    SCOPED_TRACE(mode);
    reset();
    const int a = rigOf(*d).AddBone(0, "a", {5, 5, 0, 0}, 6);
    b.Mode = mode;
    b.bones.Set(a);
    saved();
    const uint64_t rev = d->RigRev();
    frame(At(0, 0));
    const rl::Vector2 p = px({8, 5});
    frame(At(p.x, p.y));
    frame(Press(p.x, p.y));
    ASSERT_TRUE(b.Busy());
    for (int i = 0; i < 30; ++i) frame(Hold(p.x, p.y));
    // Each hold writes the same values back. The open step marks the document dirty, but closing a
    // step that changed nothing leaves no history and restores the saved state.
    EXPECT_TRUE(d->Dirty()) << "while the step is open the document counts as changed";
    frame(Release(p.x, p.y));
    frame(At(p.x, p.y));
    EXPECT_FALSE(d->Dirty());
    EXPECT_EQ(steps(), 0);
    EXPECT_GE(d->RigRev(), rev);
  }
}

// A gesture begun on one document is dropped when the pane is shown
// another: nothing is written to the new one.
TEST_F(EditTest, AGestureOnAnotherDocumentIsDropped) {
  const int a = rigOf(*d).AddBone(0, "a", {5, 5, 0, 0}, 6);
  frame(At(0, 0));
  const rl::Vector2 p = px({8, 5});
  frame(At(p.x, p.y));
  frame(Press(p.x, p.y));
  ASSERT_TRUE(b.movingBone);
  auto other = doc::New(32, 32);
  rigOf(*other).AddBone(0, "a", {5, 5, 0, 0}, 6);
  // The pane is handed the other document in the middle of a press. The gesture is dropped instead
  // of being written into it, and no step opens there.
  std::swap(d, other);
  const rl::Vector2 q = px({12, 9});
  frame(Hold(q.x, q.y));
  EXPECT_FALSE(b.movingBone);
  EXPECT_EQ(d->Rig->Bone(a)->Rest.DX, 5);
  EXPECT_FALSE(d->EditOpen());
  frame(Release(q.x, q.y));
  EXPECT_FALSE(d->EditOpen());
  EXPECT_EQ(steps(), 0);
}

// ---- property: undo over random gestures and toolbar clicks ---------------------------------

TEST_F(EditTest, RandomGesturesUndoAndRedoExactly) {
  // A fixed seed makes every run of the 200 sequences repeat the same gestures.
  std::mt19937 rng(4242);
  const auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  for (int seq = 0; seq < 200; ++seq) {
    SCOPED_TRACE(seq);
    reset();
    paintRect(*d, 0, 2, 24, 6, 28, kRed);
    paintRect(*d, 0, 20, 24, 23, 30, kBlue);
    doc::Rig& rig = rigOf(*d);
    const int hip = rig.AddBone(0, "hip", {10, 10, 0, 0}, 5);
    const int knee = rig.AddBone(hip, "knee", {5, 0, 60, 0}, 5);
    rig.AddBone(knee, "foot", {5, 0, -30, 0}, 3);
    rig.Bone(knee)->Limit = {true, -40, 40};
    b.bones.Clear();
    b.parts.Clear();
    b.FreePosing = false;
    saved();
    const doc::Rig start = *d->Rig;
    for (int step = 0; step < 8; ++step) {
      b.Mode = rng() % 2 ? BonesPose : BonesRig;
      const int before = steps();
      // About one action in four clicks a random slot. A zero-width slot is skipped and counts as
      // one of the eight actions.
      if (rng() % 4 == 0) {
        frame(At(0, 0));
        const size_t n = b.bar_.Slots().size();
        const rl::Rectangle r = b.bar_.Slots()[rng() % n].Rect;
        if (r.width <= 0) continue;
        const float x = r.x + r.width / 2, y = r.y + r.height / 2;
        frame(Press(x, y));
        frame(Release(x, y));
        frame(At(0, 0));
        // Clearing reaching and stopping any text edit the click began keeps a popup request or a
        // name edit from leaking into the next action.
        b.reaching = false;
        ctx.StopEdit();
      } else {
        // Near the skeleton most of the time, so that the handles get hit.
        std::vector<rl::Vector2> path;
        // Random drags are spread over the canvas with up to three holds within ±6 cells, and one
        // in five is made with Ctrl.
        const float cx = uni(4, 26), cy = uni(4, 28);
        path.push_back({cx, cy});
        const int holds = int(rng() % 4);
        for (int i = 0; i < holds; ++i) path.push_back({cx + uni(-6, 6), cy + uni(-6, 6)});
        dragPath(path, rng() % 5 == 0 ? keys::ModCtrl : keys::Mods{});
      }
      // No single click or drag may add more than one undo step.
      EXPECT_LE(steps(), before + 1);
    }
    // A rig removed by the steps is snapshotted as an empty Rig, which redo must reproduce.
    const doc::Rig end = d->Rig ? *d->Rig : doc::Rig{};
    while (d->Undo()) {
    }
    EXPECT_TRUE(doc::Rig::Equal(&start, d->Rig.get())) << "undo gives the start";
    while (d->Redo()) {
    }
    EXPECT_TRUE(doc::Rig::Equal(&end, d->Rig.get())) << "redo gives the end";
  }
}


// ---- the toolbar ------------------------------------------------------------------------------

TEST_F(EditTest, DisabledReasons) {
  struct Case {
    BonesMode mode;
    bool part, bone, bound, root;
    // parts, bind, unbind, removePart, detach, limit, delete, reach ("" enabled)
    std::array<const char*, 8> why;
  };
  const char* pose = "switch to Rig to change the skeleton";
  const Case cases[] = {
      {BonesRig, false, false, false, false,
       {"", "choose a part and a bone first", "choose a part first", "no part is in hand", "choose a bone first",
        "no bone is in hand", "no bone is in hand", "no bone is in hand"}},
      {BonesRig, true, false, false, false,
       {"", "choose a bone first", "that part is not under a bone", "", "choose a bone first", "no bone is in hand",
        "no bone is in hand", "no bone is in hand"}},
      {BonesRig, false, true, false, true,
       {"", "choose a part first", "choose a part first", "no part is in hand", "that bone is already a root", "", "",
        ""}},
      {BonesRig, true, true, true, false, {"", "", "", "", "", "", "", ""}},
      {BonesRig, true, true, false, true, {"", "", "that part is not under a bone", "", "that bone is already a root",
                                           "", "", ""}},
      {BonesPose, true, true, true, false, {pose, pose, pose, pose, pose, "", pose, ""}},
      {BonesPose, false, false, false, false,
       {pose, pose, pose, pose, pose, "no bone is in hand", pose, "no bone is in hand"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << c.part << c.bone << c.bound << c.root);
    reset();
    doc::Rig& rig = rigOf(*d);
    const int root = rig.AddBone(0, "root", {5, 5, 0, 0}, 4);
    const int child = rig.AddBone(root, "child", {4, 0, 0, 0}, 4);
    const int p = rig.AddPart("p", {});
    if (c.bound) rig.BindPart(p, child);
    b.Mode = c.mode;
    b.parts.Set(c.part ? p : 0);
    // The bone in hand is either the root or its child, so both Detach reasons get checked.
    b.bones.Set(c.bone ? (c.root ? root : child) : 0);
    // The reasons are read from now_ after one frame has declared the bar.
    frame(At(0, 0));
    const std::array<std::string_view, 8> got{b.now_.parts,  b.now_.bind,  b.now_.unbind, b.now_.removePart,
                                              b.now_.detach, b.now_.limit, b.now_.del,    b.now_.reach};
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], c.why[i]) << i;
  }
  // Without a rig: Back to rest has nothing to do.
  reset();
  frame(At(0, 0));
  EXPECT_EQ(b.now_.rest, "nothing is off its rest");
}

TEST_F(EditTest, ToolbarEditsAndStatuses) {
  // Parts from blobs with 0, 1 and 2 new islands.
  reset();
  saved();
  // Statuses are read from each release frame. The canvas starts empty, so zero parts gives the
  // "already belongs" status.
  EXPECT_EQ(click(slotParts).Status, "every island already belongs to a part");
  paintRect(*d, 0, 2, 2, 4, 4, kRed);
  EXPECT_EQ(click(slotParts).Status, "made 1 part");
  paintRect(*d, 0, 10, 10, 12, 12, kRed);
  paintRect(*d, 0, 20, 20, 22, 22, kRed);
  EXPECT_EQ(click(slotParts).Status, "made 2 parts");
  ASSERT_EQ(d->Rig->Parts.size(), 3u);

  // Bind one and two; unbind two of which one was bound reports 2.
  const int hip = d->Rig->AddBone(0, "hip", {16, 16, 0, 0}, 4);
  b.bones.Set(hip);
  // Part id 1 is the first part the blob click made. Binding keeps its placement, so it is bound
  // where it is.
  b.parts.Set(1);
  const doc::Xform place = d->Rig->PlacePart(0, false);
  EXPECT_EQ(click(slotBind).Status, "bound 1 part");
  EXPECT_EQ(d->Rig->Parts[0].Bone, hip);
  EXPECT_NEAR(d->Rig->PlacePart(0, false).DX, place.DX, 1e-4) << "bound where it is";
  b.parts.Toggle(2);
  EXPECT_EQ(click(slotBind).Status, "bound 2 parts");
  d->Rig->BindPart(2, 0);
  b.parts.Set(2);
  b.parts.Toggle(1);  // lead 1 (bound), 2 (not bound) with it
  // The lead is bound and the second part is not, yet the status counts both selected parts.
  EXPECT_EQ(click(slotUnbind).Status, "unbound 2 parts");
  EXPECT_EQ(b.bones.Lead, 0) << "Unbind empties the bone selection";

  // Remove part: a lead naming nothing leaves the status empty; two report 2.
  b.parts.Set(99);
  // Lead 99 names no part, so nothing is removed and no status is set.
  EXPECT_EQ(click(slotRemovePart).Status, "");
  b.parts.Set(1);
  b.parts.Toggle(2);
  EXPECT_EQ(click(slotRemovePart).Status, "2 parts are back to plain artwork — nothing was erased");

  // Detach and delete.
  const int knee = d->Rig->AddBone(hip, "knee", {4, 0, 0, 0}, 4);
  b.bones.Set(knee);
  EXPECT_EQ(click(slotDetach).Status, "detached");
  EXPECT_EQ(d->Rig->Bone(knee)->Parent, 0);
  EXPECT_EQ(click(slotDelete).Status, "1 bone deleted");
  EXPECT_EQ(d->Rig->Bone(knee), nullptr);

  // Back to rest.
  d->Rig->Bone(hip)->Pose.Angle = 30;
  EXPECT_EQ(click(slotRest).Status, "back at rest");
  EXPECT_FALSE(d->Rig->Posed());

  // Every click is one undo step.
  const int n = steps();
  b.bones.Set(hip);
  click(slotLimit);
  EXPECT_EQ(steps(), n + 1);
}

TEST(BonesBar, AddRootBone) {
  struct Case {
    int w, h;
    float x, y, len;
  };
  // Each case gives the canvas size, the expected centre and the expected length: 20/5 = 4, 1×1
  // rising to the 0.25 floor, and 100/5 = 20.
  for (Case c : {Case{32, 20, 16, 10, 4}, Case{1, 1, 0.5f, 0.5f, 0.25f}, Case{256, 100, 128, 50, 20}}) {
    auto d = doc::New(c.w, c.h);
    Bones b;
    b.bones.Set(0);
    b.bones.more = {7};
    b.parts.Set(3);
    const int id = b.addRoot(*d);
    const doc::Bone& bone = *d->Rig->Bone(id);
    EXPECT_EQ(bone.Name, "root");
    EXPECT_EQ(bone.Parent, 0);
    EXPECT_EQ(bone.Rest, (doc::Xform{c.x, c.y, 0, 0}));
    EXPECT_FLOAT_EQ(bone.Length, c.len);
    EXPECT_EQ(b.bones.Lead, id);
    EXPECT_EQ(b.bones.more, std::vector<int>{7}) << "the others stay";
    EXPECT_EQ(b.parts.Lead, 0);
    // No frame closes the step addRoot opened, so it is ended by hand.
    b.edit.End(*d);
  }
}

TEST(BonesBar, LimitsAndTooltips) {
  auto d = doc::New(8, 8);
  Bones b;
  doc::Rig& rig = ensureRig(*d);
  const int a = rig.AddBone(0, "a", {}, 2);
  b.bones.Set(a);
  EXPECT_EQ(b.limitTip(*d), "hold this bone inside an arc it may not turn past");
  // A pose of 120 lies outside the -90..90 arc that the first turn-on sets, so it is pulled to 90.
  rig.Bone(a)->Pose.Angle = 120;
  b.toggleLimit(*d);
  EXPECT_EQ(rig.Bone(a)->Limit, (doc::Limit{true, -90, 90}));
  EXPECT_EQ(rig.Bone(a)->Pose.Angle, 90) << "a pose outside the new arc comes inside it";
  EXPECT_EQ(b.limitTip(*d), "now -90..90° — press to let it turn freely again");
  rig.Bone(a)->Limit.Min = -45.7f;
  rig.Bone(a)->Limit.Max = 30.9f;
  // Both ends are cut toward zero: −45.7 reads −45 and 30.9 reads 30.
  EXPECT_EQ(b.limitTip(*d), "now -45..30° — press to let it turn freely again");
  b.toggleLimit(*d);
  EXPECT_EQ(rig.Bone(a)->Limit, (doc::Limit{false, -45.7f, 30.9f})) << "off keeps the arc";
  b.toggleLimit(*d);
  EXPECT_EQ(rig.Bone(a)->Limit, (doc::Limit{true, -45.7f, 30.9f}));
  // Turning the limit back on pulls the pose of 90 to the new maximum, 30.9.
  EXPECT_NEAR(rig.Bone(a)->Pose.Angle, 30.9f, 1e-4);
  // Limits off: the pose stays where it is.
  b.toggleLimit(*d);
  rig.Bone(a)->Pose.Angle = 100;
  b.FreePosing = true;
  b.toggleLimit(*d);
  EXPECT_EQ(rig.Bone(a)->Pose.Angle, 100);

  // Each pair is a stored Reach and the count the tip shows.
  for (auto [reach, want] : {std::pair{0, 2}, std::pair{1, 1}, std::pair{9, 6}}) {
    rig.Bone(a)->Reach = reach;
    EXPECT_EQ(b.reachTip(*d), i18n::Tf("how many bones a drag on this one's far end may bend (now %d)", want));
  }
  b.bones.Set(0);
  EXPECT_EQ(b.reachTip(*d), "how many bones a drag on one bone's far end may bend");
}

TEST(BonesBar, Rename) {
  auto d = doc::New(8, 8);
  Bones b;
  doc::Rig& rig = ensureRig(*d);
  const int a = rig.AddBone(0, "tail", {}, 2);
  const int p = rig.AddPart("blob", {});
  struct Case {
    int bone, part;
    std::string typed;
    std::string boneName, partName;
  };
  const std::string longName(5000, 'x');
  // In order: trimmed spaces, blank input, input made only of Unicode space, a bone winning over a
  // part, a part alone, a 5000-character name kept whole, and nothing in hand. Each case checks
  // both names.
  const Case cases[] = {
      {a, 0, "  spine  ", "spine", "blob"},
      {a, 0, "   ", "spine", "blob"},
      {a, 0, "\u3000\u00a0\t", "spine", "blob"},
      {a, p, "\u00a0кость\u2003", "кость", "blob"},
      {0, p, " Ärmel ", "кость", "Ärmel"},
      {a, 0, longName, longName, "Ärmel"},
      {0, 0, "nobody", longName, "Ärmel"},
  };
  for (const Case& c : cases) {
    b.bones.Set(c.bone);
    b.parts.Set(c.part);
    b.rename(*d, c.typed);
    EXPECT_EQ(rig.Bone(a)->Name, c.boneName) << c.typed;
    EXPECT_EQ(rig.Part(p)->Name, c.partName) << c.typed;
  }
  b.edit.End(*d);
}

TEST_F(EditTest, TheNameFieldRenamesWhatIsInHand) {
  reset();
  const int a = rigOf(*d).AddBone(0, "tail", {5, 5, 0, 0}, 4);
  b.bones.Set(a);
  frame(At(0, 0));
  ASSERT_GT(b.bar_.Slots().size(), size_t(slotName));
  const rl::Rectangle r = b.bar_.Slots()[slotName].Rect;
  // The click puts the field into editing. StartEdit then replaces its text, and Enter commits it,
  // which renames with the trimmed text in one step.
  frame(Press(r.x + 10, r.y + r.height / 2));
  frame(Release(r.x + 10, r.y + r.height / 2));
  ASSERT_TRUE(ctx.EditingAny());
  ctx.StartEdit("pane.4.name", "  spine  ");
  input::Frame f = At(0, 0);
  f.Pressed.Add(keys::KeyEnter);
  frame(f);
  frame(At(0, 0));
  EXPECT_EQ(d->Rig->Bone(a)->Name, "spine");
  EXPECT_EQ(steps(), 1);
}

TEST_F(EditTest, PoseModeKeepsItsControls) {
  reset();
  doc::Rig& rig = rigOf(*d);
  const int hip = rig.AddBone(0, "hip", {5, 5, 0, 0}, 4);
  const int knee = rig.AddBone(hip, "knee", {4, 0, 0, 0}, 4);
  rig.Bone(knee)->Pose.Angle = 10;
  b.bones.Set(knee);
  b.Mode = BonesPose;
  saved();
  // The reach button acts in Pose mode and returns the popup request anchored at its slot for the
  // knee.
  const BonesAction reach = click(slotReach);
  EXPECT_TRUE(reach.OpenReach);
  EXPECT_EQ(reach.ReachBone, knee);
  EXPECT_TRUE(SameRectish(reach.ReachAt, b.bar_.Slots()[slotReach].Rect));
  click(slotLimit);
  EXPECT_TRUE(rig.Bone(knee)->Limit.On);
  click(slotFreePose);
  EXPECT_TRUE(b.FreePosing);
  click(slotFreePose);
  EXPECT_FALSE(b.FreePosing);
  click(slotRest);
  EXPECT_FALSE(rig.Posed());
  const size_t bones = rig.Bones.size();
  click(slotAddRoot);
  EXPECT_EQ(rig.Bones.size(), bones + 1);
  // The skeleton buttons do nothing here.
  b.bones.Set(knee);
  // Detach and Delete carry the posing reason here, so their clicks change neither the knee's
  // parent nor the mode.
  for (int s : {slotDetach, slotDelete}) click(s);
  EXPECT_EQ(rig.Bone(knee)->Parent, hip);
  EXPECT_EQ(b.Mode, BonesPose);
}

// ---- the reach popup ------------------------------------------------------------------------

class ReachTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    d = doc::New(16, 16);
    bone = ensureRig(*d).AddBone(0, "arm", {}, 3);
    d->MarkSaved();
  }
  void frame(const input::Frame& f) {
    Frame(f, [&] { panel.Process(ctx, *d, {0, 0, 1280, 800}); });
  }
  rl::Rectangle track() const {
    const rl::Rectangle r = panel.Rect();
    // The panel's body is laid out again to find where its slider track lies, inset by Pad on
    // every side.
    const rl::Rectangle body{r.x + theme::Pad, r.y + theme::Pad, r.width - 2 * theme::Pad, r.height - 2 * theme::Pad};
    ui::Stack st = ui::NewStackIn(body);
    return ui::sliderParts(st.Row(ui::SliderH("Reach", body.width))).track;
  }
  rl::Vector2 at(int v) const {
    const rl::Rectangle t = track();
    // Values 1..6 are spread evenly across the track: 1 at the left edge, 6 at the right.
    return {t.x + t.width * float(v - 1) / 5, t.y + t.height / 2};
  }
  std::unique_ptr<doc::Document> d;
  ReachPanel panel;
  int bone = 0;
};

TEST_F(ReachTest, ShowsTheEffectiveReachAndADragIsOneStep) {
  panel.Open({100, 100, 26, 26}, ui::MenuBelow, bone, {0, 0, 1280, 800});
  frame(At(0, 0));
  ASSERT_TRUE(panel.IsOpen());
  const auto [w, h] = reachPanelSize();
  EXPECT_EQ(panel.Rect().width, w);
  EXPECT_EQ(panel.Rect().height, h);
  EXPECT_EQ(w, 300 + 2 * theme::Pad);
  // A drag from 2 to 5 is one step and leaves 5.
  rl::Vector2 p = at(2);
  frame(At(p.x, p.y));
  frame(Press(p.x, p.y));
  // An unset reach shows as 2, so pressing 2 writes nothing until the drag reaches 3.
  EXPECT_EQ(d->Rig->Bone(bone)->Reach, 0) << "an unset reach shows 2 and a press on 2 writes nothing";
  for (int v : {3, 4, 5}) {
    p = at(v);
    frame(Hold(p.x, p.y));
  }
  EXPECT_EQ(d->Rig->Bone(bone)->Reach, 5);
  frame(Release(p.x, p.y));
  frame(At(p.x, p.y));
  EXPECT_EQ(d->HistoryUse().steps, 1);
  EXPECT_FALSE(d->EditOpen());
  ASSERT_TRUE(d->Undo());
  EXPECT_EQ(d->Rig->Bone(bone)->Reach, 0);
  // A stored 9 reads as 6: a press on 6 writes nothing.
  d->Rig->Bone(bone)->Reach = 9;
  p = at(6);
  frame(Press(p.x, p.y));
  frame(Release(p.x, p.y));
  frame(At(0, 0));
  // A stored 9 shows as 6, and pressing 6 leaves the 9 in place.
  EXPECT_EQ(d->Rig->Bone(bone)->Reach, 9);
}

TEST_F(ReachTest, ABoneDeletedWhileOpenLeavesAnEmptyBody) {
  panel.Open({100, 100, 26, 26}, ui::MenuBelow, bone, {0, 0, 1280, 800});
  frame(At(0, 0));
  // With its bone gone, the open panel takes a press on its body without writing anything or
  // opening a step.
  d->Rig->RemoveBone(bone);
  d->MarkSaved();
  rl::ClearRecordedCalls();
  const rl::Vector2 p = at(5);
  frame(Press(p.x, p.y));
  frame(Release(p.x, p.y));
  frame(At(0, 0));
  EXPECT_TRUE(panel.IsOpen());
  EXPECT_FALSE(d->Dirty());
  EXPECT_EQ(d->HistoryUse().steps, 0);
  // No rig at all.
  d->Rig.reset();
  frame(At(0, 0));
  EXPECT_FALSE(d->Dirty());
}

}  // namespace
}  // namespace views

namespace views {
namespace {

// A first drag that starts on the drawing moves a part and makes no bone:
// the status says what it did and how a bone is drawn. With a bone in the
// rig, a part's move says nothing.
TEST_F(EditTest, AFirstDragOnTheDrawingSaysHowABoneIsMade) {
  // Four red pixels on row 5, x 4..7 of the first layer, make the only island.
  for (int x = 4; x < 8; ++x) d->Layers[0]->Pixels[size_t(x + 5 * d->W)] = doc::Color{200, 40, 40, 255};
  const auto dragFrom = [&](rl::Vector2 from, rl::Vector2 to) {
    // Each drag is a press, one hold halfway and the release; the release frame's action carries
    // the status.
    const rl::Vector2 p = pressCell(from), q = px(to);
    frame(Hold((p.x + q.x) / 2, (p.y + q.y) / 2));
    const BonesAction a = frame(Release(q.x, q.y));
    frame(At(q.x, q.y));
    return a;
  };
  BonesAction a = dragFrom({5, 5}, {5, 10});
  ASSERT_TRUE(d->Rig);
  EXPECT_TRUE(d->Rig->Bones.empty()) << "no bone made";
  ASSERT_EQ(d->Rig->Parts.size(), 1u);
  EXPECT_EQ(a.Status, "moved the part " + d->Rig->Parts[0].Name +
                          " — to draw a bone, drag from an empty place beside the drawing");
  rigOf(*d).AddBone(0, "one", {20, 20, 0, 0}, 3);
  // Once the rig has a bone, moving the same part sets no status.
  a = dragFrom({5, 10}, {5, 12});
  EXPECT_EQ(a.Status, "") << "with bones, a move is only a move";
}

}  // namespace
}  // namespace views
