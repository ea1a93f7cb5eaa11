// The bones pane's editing: the Rig- and Pose-mode gestures driven by
// scripted frames on a real document, a seeded property test of undo over
// random gestures and toolbar clicks, the toolbar's reasons, statuses and
// edits, the reach popup, and the rule that a step changing nothing leaves a
// saved document saved.
#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "doc/document.h"
#include "i18n/i18n.h"
#include "ui/slider.h"
#include "views/bones.h"
#include "views/bones_test_util.h"
#include "views/reachpanel.h"

namespace views {
namespace {

// The toolbar's slots, left to right, while a name is in hand.
enum barSlot : int {
  // Indices into b.bar_.Slots(), used by click(); slotRig is 0 and slotFitNamed is 14.
  slotRig, slotPose, slotAddRoot, slotParts, slotBind, slotUnbind, slotRemovePart, slotDetach, slotLimit,
  slotDelete, slotRest, slotReach, slotFreePose, slotName, slotFitNamed
};

// A pane at zoom 10 with the canvas at the work area's corner, driven in
// canvas cells.
class EditTest : public BonesTest {
 protected:
  // The first frame lays the pane out before zoom and pan are set. At zoom 10 one canvas cell is
  // 10 screen pixels, so 2 cells is the 20 px the cases below mention.
  void SetUp() override {
    BonesTest::SetUp();
    frame(At(0, 0));
    b.Zoom = 10;
    b.Pan = {0, 0};
  }
  rl::Vector2 px(rl::Vector2 c) const { return screen(c.x, c.y); }
  // Takes the frame by value, so Press/Hold/Release results can be given modifiers inline.
  input::Frame with(input::Frame f, keys::Mods mods) const {
    f.Mods = mods;
    return f;
  }
  // Press at the first point, hold through the others, release at the last,
  // then one idle frame (the step settles).
  void drag(std::initializer_list<rl::Vector2> cells, keys::Mods mods = {}) { dragPath(cells, mods); }
  // A fresh document at zoom 10 with the canvas at the work area's corner.
  void reset() {
    // A new document and empty selections keep ids from an earlier case out of the next one.
    d = doc::New(32, 32);
    b.bones.Clear();
    b.parts.Clear();
    frame(At(0, 0));
    b.Zoom = 10;
    b.Pan = {0, 0};
  }
  void dragPath(const std::vector<rl::Vector2>& path, keys::Mods mods) {
    // This frame is drawn with nothing pressed, before any pointer input.
    frame(At(0, 0));  // the toolbar settles (the name group comes and goes)
    rl::Vector2 p = px(path.front());
    frame(At(p.x, p.y));
    // The modifiers go on the press, the holds and the release, but not on the hover or idle
    // frames around them.
    frame(with(Press(p.x, p.y), mods));
    for (size_t i = 1; i < path.size(); ++i) {
      p = px(path[i]);
      frame(with(Hold(p.x, p.y), mods));
    }
    frame(with(Release(p.x, p.y), mods));
    // The idle frame after the release lets the step settle, so steps() and Dirty() see the
    // finished gesture.
    frame(At(p.x, p.y));
  }
  // The count of undo steps in the document's history.
  int steps() const { return d->HistoryUse().steps; }
  const doc::Bone& bone(int id) const { return *d->Rig->Bone(id); }
  // A frame is drawn first so any open step settles before the document is marked saved.
  void saved() {
    frame(At(0, 0));
    d->MarkSaved();
  }
  // Clicks a toolbar slot.
  BonesAction click(int slot) {
    // Presses and releases at the slot's centre, then draws an idle frame so the click's step
    // settles.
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
  // Each case runs on a fresh document in Rig mode; SCOPED_TRACE names the failing case.
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"a press released within 1.5 cells clears both selections and adds nothing",
       [&] {
         const int a = rigOf(*d).AddBone(0, "a", {5, 5, 0, 0}, 3);
         b.bones.Set(a);
         b.parts.Set(7);
         saved();
         // Press at (20, 20), release at (21, 20.5): the distance is √(1 + 0.25) ≈ 1.12 cells,
         // under 1.5, so it counts as a click on empty space.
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
         // Bone three runs from (10, 10) at angle 0 with length 4, so its tip is (14, 10). The
         // press at (14, 12) is 2 cells (20 px) away and snaps to the tip. The end at (14, 16)
         // then gives length 6, pointing straight down (90°).
         drag({{14, 12}, {14, 14}, {14, 16}});
         ASSERT_EQ(rig.Bones.size(), 4u);
         const doc::Bone& nb = rig.Bones.back();
         // The new bone is the fourth in the rig, hence "bone 4".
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
         // The press at (14, 13) is 3 cells (30 px) from the tip (14, 10), so the base stays at
         // (14, 13). That is (4, 3) in three's frame, and the end at (14, 17) gives length 4.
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
         // An angle of 30 and length 4.3 put the tip off the grid; the test reads it back from
         // BoneTip instead of working it out.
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
         // Bone a's tip is (14, 10); the sizing orb is pressed 2.4 cells beyond it. The drag keeps
         // that offset.
         const rl::Vector2 orb{16.4f, 10};
         rl::Vector2 p = px(orb);
         frame(At(p.x, p.y));
         frame(Press(p.x, p.y));
         ASSERT_TRUE(b.sizingBone);
         // Moving 4.1 left would put the tip at (9.9, 10), 0.1 cells from the joint, under 0.25,
         // so this frame leaves length and angle alone.
         p = px({orb.x - 4.1f, orb.y});
         frame(Hold(p.x, p.y));
         EXPECT_EQ(bone(a).Length, 4);
         EXPECT_EQ(bone(a).Rest.Angle, 0);
         // Moving (−2, +2) puts the tip at (12, 12): length √8 at 45°, and the gesture survived
         // the skipped frame.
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
         // c's pivot is a's (8, 0), which is (13, 5); pointing back at 180° with length 4, its tip
         // lands at (9, 5) on a's body.
         const int c = rig.AddBone(a, "c", {8, 0, 180, 0}, 4);  // its tip lies on a's body at (9, 5)
         b.bones.Set(a);
         saved();
         const doc::Rig before = rig;
         // a is pressed on its body and held on c's tip; parenting a to its own child is refused
         // and nothing moves.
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
         // Grabbed 1 cell past its pivot, a is dragged 17 cells, so its pivot goes from 5 to 22.
         // The pointer ends on c's tip (23, 5), making c the parent while the pivot stays at 22.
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
         // c starts at a's tip (9, 5), pointing down. The drag from (7, 5) to (10, 7) moves
         // everything by (3, 2).
         const int c = rig.AddBone(a, "c", {4, 0, 90, 0}, 4);
         const int p = rig.AddPart("p", {});
         rig.BindPart(p, c);
         const doc::vec2 cBase = rig.BonePivot(c, false);
         // Part index 0 is the only part, bound to c, so it should shift with c.
         const doc::Xform place = rig.PlacePart(0, false);
         drag({{7, 5}, {8, 6}, {10, 7}});
         const doc::vec2 moved = rig.BonePivot(c, false);
         EXPECT_NEAR(moved.X - cBase.X, 3, 1e-4);
         EXPECT_NEAR(moved.Y - cBase.Y, 2, 1e-4);
         EXPECT_NEAR(rig.PlacePart(0, false).DX - place.DX, 3, 1e-4);
         EXPECT_NEAR(rig.PlacePart(0, false).DY - place.DY, 2, 1e-4);
       }},
      {"an island pressed and released becomes a part in one step",
       [&] {
         // paintRect's ends are exclusive: a 3×3 island on cells 25–27, whose centre is 26.5.
         paintRect(*d, 0, 25, 25, 28, 28, kRed);
         saved();
         drag({{26.5f, 26.5f}});
         ASSERT_TRUE(d->Rig);
         ASSERT_EQ(d->Rig->Parts.size(), 1u);
         EXPECT_EQ(b.parts.Lead, d->Rig->Parts[0].ID);
         EXPECT_EQ(steps(), 1);
         // Pressing it again changes nothing: no step, still saved.
         d->MarkSaved();
         // The island is already a part, so pressing it again only selects it.
         drag({{26.5f, 26.5f}});
         EXPECT_EQ(steps(), 0);
         EXPECT_FALSE(d->Dirty());
       }},
      {"an island dragged 3 right and 2 up lands there",
       [&] {
         paintRect(*d, 0, 25, 25, 28, 28, kRed);
         saved();
         // The pointer moves (3, −2) cells; y grows downward, so 2 up is DY −2.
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
         // The Ctrl press on c's body at (7, 15) adds c beside a, and the following hold does not
         // move c.
         drag({{7, 15}, {9, 17}}, keys::ModCtrl);
         EXPECT_EQ(b.bones.All(), (std::vector<int>{a, c}));
         EXPECT_NEAR(bone(c).Rest.DX, 5, 1e-6) << "not moved";
         // Ctrl on the island still makes it a part, but the drag to (20, 20) does not move it.
         drag({{26.5f, 26.5f}, {20, 20}}, keys::ModCtrl);
         ASSERT_EQ(rig.Parts.size(), 1u);
         EXPECT_EQ(b.parts.Lead, rig.Parts[0].ID);
         EXPECT_EQ(rig.Parts[0].Rest.DX, 0) << "not moved";
         EXPECT_EQ(b.bones.All(), (std::vector<int>{a, c})) << "the bones stay";
       }},
      {"panning holds a gesture, which resumes once the pan ends",
       [&] {
         doc::Rig& rig = rigOf(*d);
         const int a = rig.AddBone(0, "a", {5, 5, 0, 0}, 4);
         frame(At(0, 0));
         rl::Vector2 p = px({7, 5});
         frame(At(p.x, p.y));
         frame(Press(p.x, p.y));
         ASSERT_TRUE(b.movingBone);
         // Each pan frame uses the middle button and also marks button 1 as down.
         input::Frame f = Press(p.x, p.y, keys::ButtonMiddle);
         f.BtnDown.Add(1);
         frame(f);
         ASSERT_TRUE(b.panning);
         f = Hold(p.x + 30, p.y, keys::ButtonMiddle);
         f.BtnDown.Add(1);
         // 30 px is 3 cells at zoom 10; the view shifts while the bone waits.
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
         // px is recomputed after the pan, so cell 9 is measured in the moved view. The bone
         // follows the pointer's 2-cell change in canvas cells, from 5 to 7.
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
    // Mode is set after reset and before each case, since reset draws a frame of its own.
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
  // One selected bone at (10, 10), angle 0, length 6, with a lo..hi limit on; it returns its id.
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
         // In Pose mode, neither a drag in empty space nor a drag over paint may change the
         // selection or make a part.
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
         // The other bone runs from (7, 13.4) to (13, 13.4) and crosses (10, 13.4). That is the
         // +90° arc end, 3.4 cells below the pivot with y downward.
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
         // (12, 8) is at −45° from the pivot, below the zero direction, so the maximum stops at 0
         // and the minimum stays −90.
         drag({{10, 13.4f}, {12, 11}, {12, 8}});
         EXPECT_EQ(bone(a).Limit.Max, 0);
         EXPECT_EQ(bone(a).Limit.Min, -90);
         EXPECT_EQ(steps(), 1);
       }},
      {"the minimum end follows the pointer and never passes 0",
       [&] {
         const int a = limited(-90, 90);
         // The minimum end sits at (10, 6.6), 3.4 cells up (−90°). Dragged to (12, 8), it points
         // at −45°.
         drag({{10, 6.6f}, {12, 8}});
         EXPECT_NEAR(bone(a).Limit.Min, -45, 1e-3);
         // (12.40, 7.60) is the −45° end at radius 3.4: 10 + 3.4·cos 45° ≈ 12.40. Dragged to (12,
         // 12), at +45°, the minimum clamps at 0.
         drag({{12.40f, 7.60f}, {12, 12}});
         EXPECT_EQ(bone(a).Limit.Min, 0);
       }},
      {"a -30..45 limit turned by 90 degrees stops at 45",
       [&] {
         const int a = limited(-30, 45);
         // Pressed on the bone 3 cells out and swept to (10, 13), it turns 90° about the pivot;
         // the 45 maximum clamps it.
         drag({{13, 10}, {13, 12}, {10, 13}});
         EXPECT_NEAR(bone(a).Pose.Angle, 45, 1e-3);
         EXPECT_EQ(bone(a).Rest.Angle, 0) << "the rest stays";
       }},
      {"with limits off the same turn reaches 90",
       [&] {
         const int a = limited(-30, 45);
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
         // c is pressed at its pivot (10, 5), which is a's tip, and moved 2 down: c's pose gets DY
         // 2, a's pose stays empty.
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
         // c's tip is (15, 5), and (17.4, 5) is the turn orb 2.4 cells past it; with reach 1 only
         // c turns.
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
         drag({{17.4f, 5}, {14, 9}, {11, 11}});
         EXPECT_NE(bone(a).Pose.Angle, 0);
       }},
      {"a turn through the half-turn line jumps by a whole turn; free it is kept",
       [&] {
         doc::Rig& rig = rigOf(*d);
         // The rest angle is 170°; at() gives the point 4 cells from the pivot at a given angle.
         const int a = rig.AddBone(0, "a", {20, 10, 170, 0}, 6);
         b.bones.Set(a);
         b.FreePosing = true;
         const auto at = [](float deg) {
           const float r = deg * 3.14159265f / 180;
           return rl::Vector2{20 + 4 * std::cos(r), 10 + 4 * std::sin(r)};
         };
         // Passing 180° takes the pointer from 178° to 190°, read as −170°. The 20° turn comes out
         // as 20 − 360 = −340, and free posing keeps it.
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
         drag({at(170), at(178), at(190)});
         // With a −90..90 limit, the same −340 clamps to −90.
         EXPECT_EQ(bone(a).Pose.Angle, -90);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    b.Mode = BonesPose;
    c.run();
    // No case may leave a gesture open.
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
    // Taken after saving, so any rise in the rig revision comes from the held click.
    const uint64_t rev = d->RigRev();
    frame(At(0, 0));
    const rl::Vector2 p = px({8, 5});
    frame(At(p.x, p.y));
    frame(Press(p.x, p.y));
    ASSERT_TRUE(b.Busy());
    // 30 frames at the press point, so every write puts back the values already there.
    for (int i = 0; i < 30; ++i) frame(Hold(p.x, p.y));
    EXPECT_TRUE(d->Dirty()) << "while the step is open the document counts as changed";
    frame(Release(p.x, p.y));
    frame(At(p.x, p.y));
    EXPECT_FALSE(d->Dirty());
    EXPECT_EQ(steps(), 0);
    // The revision may rise but must not fall below the saved one.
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
  // The other document has a bone with the same id at the same place, so a stray write would show.
  auto other = doc::New(32, 32);
  rigOf(*other).AddBone(0, "a", {5, 5, 0, 0}, 6);
  // d now points to the new document; the first stays alive in other until the test ends.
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
  // A fixed seed, so a failing sequence can be replayed by its number.
  std::mt19937 rng(4242);
  const auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  for (int seq = 0; seq < 200; ++seq) {
    SCOPED_TRACE(seq);
    reset();
    paintRect(*d, 0, 2, 24, 6, 28, kRed);
    paintRect(*d, 0, 20, 24, 23, 30, kBlue);
    doc::Rig& rig = rigOf(*d);
    // A three-bone chain with a limited knee, plus two painted islands, gives the random gestures
    // handles, limits and islands to hit.
    const int hip = rig.AddBone(0, "hip", {10, 10, 0, 0}, 5);
    const int knee = rig.AddBone(hip, "knee", {5, 0, 60, 0}, 5);
    rig.AddBone(knee, "foot", {5, 0, -30, 0}, 3);
    rig.Bone(knee)->Limit = {true, -40, 40};
    b.bones.Clear();
    b.parts.Clear();
    b.FreePosing = false;
    saved();
    // A copy of the rig after saving, to compare against once everything is undone.
    const doc::Rig start = *d->Rig;
    for (int step = 0; step < 8; ++step) {
      b.Mode = rng() % 2 ? BonesPose : BonesRig;
      const int before = steps();
      if (rng() % 4 == 0) {
        frame(At(0, 0));
        const size_t n = b.bar_.Slots().size();
        // A slot with no width is skipped.
        const rl::Rectangle r = b.bar_.Slots()[rng() % n].Rect;
        if (r.width <= 0) continue;
        const float x = r.x + r.width / 2, y = r.y + r.height / 2;
        frame(Press(x, y));
        frame(Release(x, y));
        frame(At(0, 0));
        // After each click, reaching is cleared and ctx.StopEdit is called, so a popup or edit the
        // click started does not carry into the next gesture.
        b.reaching = false;
        ctx.StopEdit();
      } else {
        // Near the skeleton most of the time, so that the handles get hit.
        std::vector<rl::Vector2> path;
        // Start points cover the chain and the islands; the holds wander up to 6 cells either way.
        const float cx = uni(4, 26), cy = uni(4, 28);
        path.push_back({cx, cy});
        const int holds = int(rng() % 4);
        for (int i = 0; i < holds; ++i) path.push_back({cx + uni(-6, 6), cy + uni(-6, 6)});
        // About one gesture in five is made with Ctrl held.
        dragPath(path, rng() % 5 == 0 ? keys::ModCtrl : keys::Mods{});
      }
      // Every gesture or click adds at most one undo step.
      EXPECT_LE(steps(), before + 1);
    }
    // With no rig, the expected end is an empty Rig.
    const doc::Rig end = d->Rig ? *d->Rig : doc::Rig{};
    // Undo until the history runs out, then redo all of it; each end must match its snapshot.
    while (d->Undo()) {
    }
    EXPECT_TRUE(doc::Rig::Equal(&start, d->Rig.get())) << "undo gives the start";
    while (d->Redo()) {
    }
    EXPECT_TRUE(doc::Rig::Equal(&end, d->Rig.get())) << "redo gives the end";
  }
}

}  // namespace
}  // namespace views
