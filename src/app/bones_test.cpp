// The bones pane in the shell: the Delete key of the focused bones pane, the
// opener, and the redraw memo asking a busy pane every frame.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/test_app.h"
#include "views/bones.h"

namespace app {
namespace {

// These are the kind numbers passed to setKind and PaneStates().Find. The Find in SetUp fails
// unless kBones is the kind whose state is views::Bones.
constexpr Kind kBones = 20, kCredits = 16;

// Each test starts with the default layout's second leaf turned into the focused bones pane. The
// document holds a three-bone chain.
class BonesShell : public WithApp {
 protected:
  void SetUp() override {
    WithApp::SetUp();
    ASSERT_TRUE(a->UseBuiltinLayout("default"));  // canvas | 3D view
    auto l = a->Spaces().Panes().Leaves();
    a->setKind(*l[1], kBones);
    canvas = l[0];
    bones = l[1];
    a->Spaces().Panes().Focused = bones;
    doc::Rig rig;
    // Each bone hangs from the one before it, so the chain runs hip, elbow, wrist, with hip's
    // parent given as 0.
    hip = rig.AddBone(0, "hip", {10, 10, 0, 0}, 4);
    elbow = rig.AddBone(hip, "elbow", {4, 0, 0, 0}, 4);
    wrist = rig.AddBone(elbow, "wrist", {4, 0, 0, 0}, 4);
    a->Doc().Rig = std::make_unique<doc::Rig>(rig);
    a->Doc().TouchRig();
    // One frame draws the pane, so its state record exists for the Find below.
    a->frame();
    state = dynamic_cast<views::Bones*>(a->PaneStates().Find(bones->ID(), kBones));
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
  // Returns zero when the document has no rig at all.
  size_t boneCount() { return a->Doc().Rig ? a->Doc().Rig->Bones.size() : 0; }
  int steps() { return a->Doc().HistoryUse().steps; }

 public:
  using WithApp::a;
  ui::Node* canvas = nullptr;
  ui::Node* bones = nullptr;
  views::Bones* state = nullptr;
  int hip = 0, elbow = 0, wrist = 0;
};

// Set then Toggle leaves hip and elbow both selected. Deleting them leaves only wrist, and the
// whole removal must be one undo step that a single Undo reverts.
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

// Each case arranges a state in which Delete must neither remove a bone nor add an undo step.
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
    // The mode and the focus are put back after each case, so the next case starts from rig mode
    // with the bones pane focused.
    state->Mode = views::BonesRig;
    a->Spaces().Panes().Focused = bones;
  }
}

// The popped-out pane keeps its own selection (wrist), separate from the tree pane's (hip). Delete
// acts on the popped-out pane, so only wrist goes and two bones remain.
TEST_F(BonesShell, DeleteReachesThePoppedOutPane) {
  a->ShowPopout("bones");
  settle();
  auto* out = dynamic_cast<views::Bones*>(a->PaneStates().Find(a->Popout().Node()->ID(), kBones));
  ASSERT_NE(out, nullptr);
  out->bones.Set(wrist);
  state->bones.Set(hip);
  pressDelete();
  ASSERT_EQ(boneCount(), 2u);
  EXPECT_EQ(a->Doc().Rig->Bone(wrist), nullptr) << "the popped-out pane's bone, not the tree's";
}

TEST_F(BonesShell, ShowBonesFocusesAnOpenPane) {
  // The pane starts unfocused and collapsed, so ShowBones has to undo both.
  a->Spaces().Panes().Focused = canvas;
  bones->Collapsed = true;
  a->ShowBones();
  EXPECT_EQ(a->Spaces().Panes().Focused, bones);
  EXPECT_FALSE(bones->Collapsed);
  EXPECT_EQ(a->Status(), "bones");
}

TEST_F(BonesShell, APanningPaneIsRedrawnEveryFrameAndAnIdleOneIsNot) {
  // Three frames after the kind change let the layout settle before the redraw count is read.
  a->setKind(*canvas, kCredits);
  for (int i = 0; i < 3; ++i) a->frame();
  const rl::Rectangle r = bones->Rect;
  const rl::Vector2 p{r.x + r.width / 2, r.y + r.height / 2};
  rl::InjectMouseMove(p);
  settle();
  EXPECT_EQ(a->PanesRedrawn(), 0) << "idle";
  // Middle-button down starts the pan. The two frames let the press reach the pane.
  rl::InjectMouseButton(rl::MOUSE_BUTTON_MIDDLE, 1);
  a->frame();
  a->frame();
  ASSERT_TRUE(state->panning);
  // While panning, exactly one pane is redrawn on every frame.
  for (int i = 0; i < 3; ++i) {
    a->frame();
    EXPECT_EQ(a->PanesRedrawn(), 1) << "frame " << i;
  }
  // After the release the pane stops panning and nothing is redrawn.
  rl::InjectMouseButton(rl::MOUSE_BUTTON_MIDDLE, 0);
  settle();
  EXPECT_FALSE(state->panning);
  EXPECT_EQ(a->PanesRedrawn(), 0);
}

}  // namespace
}  // namespace app
