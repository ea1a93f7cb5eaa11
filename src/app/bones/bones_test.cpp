// The bones pane in the shell: the Delete key of the focused bones pane, the
// opener, and the redraw memo asking a busy pane every frame.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/inputowner.h"
#include "app/test_app.h"
#include "views/bones/bones.h"

namespace app {
namespace {

class BonesShell : public WithApp {
 protected:
  void SetUp() override {
    WithApp::SetUp();
    ASSERT_TRUE(a->UseBuiltinLayout("default"));  // canvas | 3D view
    auto l = a->Spaces().Panes().Leaves();
    a->setKind(*l[1], kKindBones);
    canvas = l[0];
    bones = l[1];
    a->Spaces().Panes().Focused = bones;
    doc::Rig rig;
    hip = rig.AddBone(0, "hip", {10, 10, 0, 0}, 4);
    elbow = rig.AddBone(hip, "elbow", {4, 0, 0, 0}, 4);
    wrist = rig.AddBone(elbow, "wrist", {4, 0, 0, 0}, 4);
    a->Doc().Rig = std::make_unique<doc::Rig>(rig);
    a->Doc().TouchRig();
    a->frame();
    state = dynamic_cast<views::Bones*>(a->PaneStates().Find(bones->ID(), kKindBones));
    ASSERT_NE(state, nullptr);
  }
  // Input reaches the frame after the one that polls it: a third frame
  // sees the key's release and settles the pane's undo step.
  void pressDelete() {
    frameAt({5, 5}, false, rl::KEY_DELETE);
    a->frame();
  }
  // Frames until the injected input has been seen.
  void settle() {
    for (int i = 0; i < 5; ++i) a->frame();
  }
  size_t boneCount() { return a->Doc().Rig ? a->Doc().Rig->Bones.size() : 0; }
  int steps() { return a->Doc().HistoryUse().steps; }

 public:
  using WithApp::a;
  ui::Node* canvas = nullptr;
  ui::Node* bones = nullptr;
  views::Bones* state = nullptr;
  int hip = 0, elbow = 0, wrist = 0;
};

TEST_F(BonesShell, DeleteRemovesTheSelectedBonesAsOneUndoStep) {
  state->bones.Set(hip);
  state->bones.Toggle(elbow);
  const int before = steps();
  pressDelete();
  ASSERT_EQ(boneCount(), 1u);
  EXPECT_EQ(a->Doc().Rig->Bones[0].ID, wrist);
  EXPECT_EQ(steps(), before + 1);
  ASSERT_TRUE(a->Doc().Undo());
  EXPECT_EQ(boneCount(), 3u) << "one undo brings both back";
}

TEST_F(BonesShell, DeleteDoesNothingInPoseModeWithNothingInHandOrForAFocusedCanvas) {
  struct Case {
    const char* name;
    void (*set)(BonesShell&);
  };
  const Case cases[] = {
      {"pose mode", [](BonesShell& t) {
         t.state->bones.Set(t.hip);
         t.state->Mode = views::BonesPose;
       }},
      {"nothing in hand", [](BonesShell& t) { t.state->bones.Clear(); }},
      {"a lead that names no bone", [](BonesShell& t) { t.state->bones.Set(99); }},
      {"the canvas focused", [](BonesShell& t) {
         t.state->bones.Set(t.hip);
         t.a->Spaces().Panes().Focused = t.canvas;
       }},
  };
  for (const Case& c : cases) {
    c.set(*this);
    const int before = steps();
    pressDelete();
    EXPECT_EQ(boneCount(), 3u) << c.name;
    EXPECT_EQ(steps(), before) << c.name;
    state->Mode = views::BonesRig;
    a->Spaces().Panes().Focused = bones;
  }
}

TEST_F(BonesShell, DeleteReachesThePoppedOutPane) {
  a->ShowPopout("bones");
  settle();
  auto* out = dynamic_cast<views::Bones*>(a->PaneStates().Find(a->Popout().Node()->ID(), kKindBones));
  ASSERT_NE(out, nullptr);
  out->bones.Set(wrist);
  state->bones.Set(hip);
  pressDelete();
  ASSERT_EQ(boneCount(), 2u);
  EXPECT_EQ(a->Doc().Rig->Bone(wrist), nullptr) << "the popped-out pane's bone, not the tree's";
}

TEST_F(BonesShell, ShowBonesFocusesAnOpenPane) {
  a->Spaces().Panes().Focused = canvas;
  bones->Collapsed = true;
  a->ShowBones();
  EXPECT_EQ(a->Spaces().Panes().Focused, bones);
  EXPECT_FALSE(bones->Collapsed);
  EXPECT_EQ(a->Status(), "bones");
}

TEST_F(BonesShell, APanningPaneIsRedrawnEveryFrameAndAnIdleOneIsNot) {
  a->setKind(*canvas, kKindCredits);
  for (int i = 0; i < 3; ++i) a->frame();
  const rl::Rectangle r = bones->Rect;
  const rl::Vector2 p{r.x + r.width / 2, r.y + r.height / 2};
  rl::InjectMouseMove(p);
  settle();
  EXPECT_EQ(a->PanesRedrawn(), 0) << "idle";
  rl::InjectMouseButton(rl::MOUSE_BUTTON_MIDDLE, 1);
  a->frame();
  a->frame();
  ASSERT_TRUE(state->panning);
  for (int i = 0; i < 3; ++i) {
    a->frame();
    EXPECT_EQ(a->PanesRedrawn(), 1) << "frame " << i;
  }
  rl::InjectMouseButton(rl::MOUSE_BUTTON_MIDDLE, 0);
  settle();
  EXPECT_FALSE(state->panning);
  EXPECT_EQ(a->PanesRedrawn(), 0);
}


// A drag in progress whose pane stops being drawn: the gesture is held by
// the pointer over the bone.
void holdAMove(BonesShell& t) {
  const rl::Rectangle r = t.bones->Rect;
  rl::InjectMouseMove({r.x + r.width / 2, r.y + r.height / 2});
  rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
  t.a->frame();
  t.a->frame();
  // Whatever the press began, the move of hip takes over.
  t.state->abandon(t.a->Ctx(), t.state->barID_);
  t.state->bones.Set(t.hip);
  t.state->movingBone = true;
  t.state->grabRest = t.a->Doc().Rig->Bone(t.hip)->Rest;
  t.state->grabAnchorX = t.state->grabRest.DX;
  t.state->grabAnchorY = t.state->grabRest.DY;
  t.state->gestureDoc_ = t.a->Doc().Serial();
  t.a->Ctx().GrabMouse(t.state->barID_);
  rl::InjectMouseMove({r.x + r.width / 2 + 30, r.y + r.height / 2 + 20});
  t.a->frame();
  t.a->frame();
}

TEST_F(BonesShell, ADragCutOffByAWorkspaceSwitchOrAKindChangeIsCommitted) {
  struct Case {
    const char* name;
    void (*cut)(BonesShell&);
  };
  const Case cases[] = {
      {"a workspace switch", [](BonesShell& t) { t.a->newWorkspace(); }},
      {"a kind change", [](BonesShell& t) { t.a->setKind(*t.bones, kKindCredits); }},
      {"a folded pane", [](BonesShell& t) { t.bones->Collapsed = true; }},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    const int before = steps();
    const float dx = a->Doc().Rig->Bone(hip)->Rest.DX;
    holdAMove(*this);
    ASSERT_TRUE(a->Doc().EditOpen()) << "the move is under way";
    ASSERT_NE(a->Doc().Rig->Bone(hip)->Rest.DX, dx);
    c.cut(*this);
    a->frame();
    a->frame();
    EXPECT_FALSE(a->Doc().EditOpen()) << "committed after the pane loop";
    EXPECT_EQ(steps(), before + 1);
    rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
    settle();
    // A stroke afterwards is a step of its own.
    a->Doc().BeginStroke();
    a->Doc().Paint(1, 1, {9, 9, 9, 255});
    a->Doc().Commit();
    EXPECT_EQ(steps(), before + 2);
    ASSERT_TRUE(a->Doc().Undo());
    EXPECT_NE(a->Doc().Rig->Bone(hip)->Rest.DX, dx) << "undoing the stroke leaves the move";
    ASSERT_TRUE(a->Doc().Undo());
    EXPECT_EQ(a->Doc().Rig->Bone(hip)->Rest.DX, dx);
  }
}

TEST_F(BonesShell, TheReachButtonOpensTheShellsPopupWhichOwnsThePointer) {
  views::BonesAction act;
  act.OpenReach = true;
  act.ReachAt = {300, 40, 26, 26};
  act.ReachBone = elbow;
  a->applyBones(act);
  EXPECT_TRUE(a->ReachOpen());
  EXPECT_EQ(a->Reach().bone, elbow);
  EXPECT_EQ(a->Reach().ID(), "reachpanel");
  a->frame();
  EXPECT_EQ(pointerOwner([&](size_t i) { return inputOwners()[i].open(*a); }), "reachpanel");
  // A press outside closes it.
  frameAt({1200, 700}, true);
  a->frame();
  EXPECT_FALSE(a->ReachOpen());
}

}  // namespace
}  // namespace app
