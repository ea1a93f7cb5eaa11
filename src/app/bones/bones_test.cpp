// The bones pane in the shell: the Delete key of the focused bones pane, the
// opener, the redraw memo asking a busy pane every frame, and the pane's
// gestures landing where the pointer went wherever the pane sits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/overlays.h"
#include "app/test_app.h"
#include "config/workspace.h"
#include "ui/framedump.h"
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
  EXPECT_EQ(pointerOwner(openIn(*a)), "reachpanel");
  // A press outside closes it.
  frameAt({1200, 700}, true);
  a->frame();
  EXPECT_FALSE(a->ReachOpen());
}

// ---- the gestures in every place the pane may take ----

using config::Leaf;
using config::Split;

struct Place {
  const char* name;
  config::PaneLayout (*layout)();
};

// The whole window, the left half beside a Rig 3D pane over the Animation
// pane, the right half beside a Rig 3D pane, the lower half, and a small
// pane at the bottom right.
const Place kPlaces[] = {
    {"the whole window", [] { return Leaf(kKindBones); }},
    {"left of a Rig 3D pane, over the Animation pane",
     [] { return Split(1, 0.7f, Split(0, 0.5f, Leaf(kKindBones), Leaf(kKindRig3D)), Leaf(kKindAnim)); }},
    {"right of a Rig 3D pane", [] { return Split(0, 0.5f, Leaf(kKindRig3D), Leaf(kKindBones)); }},
    {"the lower half", [] { return Split(1, 0.5f, Leaf(kKindCanvas), Leaf(kKindBones)); }},
    {"a small pane at the bottom right",
     [] { return Split(1, 0.45f, Leaf(kKindCanvas), Split(0, 0.55f, Leaf(kKindRig3D), Leaf(kKindBones))); }},
};

constexpr float kDeg = std::numbers::pi_v<float> / 180;

// A bones pane placed by a layout over hip (a root at (10, 10)) -> elbow
// (its joint at (15, 10), posed 30 degrees inside a -30..45 limit) ->
// wrist, and a root tail at (25, 25); nothing in hand. The pointer finds
// the cells where the pane first draws them (the frame dump's item for the
// pane's canvas), and the drawing stays there: a press that selects a bone
// gives the toolbar a name field, which in a narrow pane takes another row
// of it, and neither that nor anything else here moves the view.
class BonesPlaced : public WithApp {
 protected:
  void SetUp() override {
    WithApp::SetUp();
    ui::SetDumping(&dump);
    doc::Rig rig;
    hip = rig.AddBone(0, "hip", {10, 10, 0, 0}, 5);
    elbow = rig.AddBone(hip, "elbow", {5, 0, 0, 0}, 5);
    rig.Bone(elbow)->Pose.Angle = 30;
    rig.Bone(elbow)->Limit = {true, -30, 45};
    wrist = rig.AddBone(elbow, "wrist", {5, 0, 0, 0}, 4);
    tail = rig.AddBone(0, "tail", {25, 25, 0, 0}, 4);
    a->Doc().Rig = std::make_unique<doc::Rig>(rig);
    a->Doc().TouchRig();
    // A loose island of artwork, 3 x 3 cells at (2, 26).
    a->Doc().BeginStroke();
    for (int y = 26; y < 29; ++y)
      for (int x = 2; x < 5; ++x) a->Doc().Paint(x, y, {224, 160, 48, 255});
    a->Doc().Commit();
    a->Doc().MarkSaved();
  }
  void TearDown() override {
    ui::SetDumping(nullptr);
    WithApp::TearDown();
  }
  void place(const Place& p) {
    config::WorkspaceSet set;
    set.Workspaces.push_back({"w", p.layout()});
    ASSERT_TRUE(a->installWorkspaceSet(set));
    settle();
    for (ui::Node* n : a->Spaces().Panes().Leaves())
      if (n->Kind == kKindBones) pane = n;
    ASSERT_NE(pane, nullptr);
    state = dynamic_cast<views::Bones*>(a->PaneStates().Find(pane->ID(), kKindBones));
    ASSERT_NE(state, nullptr);
    findCanvas();
  }
  void settle() {
    for (int i = 0; i < 3; ++i) a->frame();
  }
  // The canvas as the pane drew it last.
  void findCanvas() {
    const std::vector<ui::Node*> leaves = a->Spaces().Panes().Leaves();
    std::vector<ui::DumpPaneShown> shown;
    for (const ui::Node* n : leaves) shown.push_back({n->ID(), "", n->Rect});
    canvas = {};
    for (const ui::DrawnItem* it : dump.Items(shown))
      if (it->pane == pane->ID() && it->id.ends_with(".canvas")) canvas = it->rect;
    ASSERT_GT(canvas.width, 0) << "the pane's canvas is in the dump";
    ASSERT_FLOAT_EQ(canvas.width, canvas.height) << "the 32 x 32 canvas is shown whole";
  }
  rl::Vector2 screen(float cx, float cy) const {
    const float z = canvas.width / float(a->Doc().W);
    return {canvas.x + cx * z, canvas.y + cy * z};
  }
  rl::Vector2 cellOf(rl::Vector2 p) const {
    const float z = canvas.width / float(a->Doc().W);
    return {(p.x - canvas.x) / z, (p.y - canvas.y) / z};
  }
  // A drag with the primary button along screen points, each seen by a
  // frame of its own.
  void drag(const std::vector<rl::Vector2>& pts) {
    rl::InjectMouseMove(pts.front());
    a->frame();
    rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
    a->frame();
    a->frame();
    for (size_t i = 1; i < pts.size(); ++i) {
      rl::InjectMouseMove(pts[i]);
      a->frame();
    }
    rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
    settle();
  }
  // Points of the circle of radius r (cells) about c, from one direction
  // to another (degrees), every 5 degrees.
  std::vector<rl::Vector2> arc(rl::Vector2 c, float r, float from, float to) {
    std::vector<rl::Vector2> pts;
    const int n = std::max(1, int(std::lround(std::fabs(to - from) / 5)));
    for (int k = 0; k <= n; ++k) {
      const float t = (from + (to - from) * float(k) / float(n)) * kDeg;
      pts.push_back(screen(c.x + r * std::cos(t), c.y + r * std::sin(t)));
    }
    return pts;
  }
  const doc::Bone& bone(int id) { return *a->Doc().Rig->Bone(id); }
  int steps() { return a->Doc().HistoryUse().steps; }

  ui::FrameDump dump;
  ui::Node* pane = nullptr;
  views::Bones* state = nullptr;
  rl::Rectangle canvas{};
  int hip = 0, elbow = 0, wrist = 0, tail = 0;
};

// Each gesture is made where the pane shows its bones when the button goes
// down (a press also selects the bone, which gives the toolbar its name
// field) and checked against the rig, each one undo step.
TEST_F(BonesPlaced, EveryGestureLandsWhereThePointerWentWhereverThePaneSits) {
  bool first = true;
  for (const Place& p : kPlaces) {
    SCOPED_TRACE(p.name);
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    place(p);
    state->Mode = views::BonesPose;
    settle();
    int before = steps();
    // Turn: the elbow's body pressed four cells from its joint, dragged
    // along the circle to 0 degrees.
    drag(arc({15, 10}, 4, 30, 0));
    EXPECT_NEAR(bone(elbow).Pose.Angle, 0, 0.5f);
    EXPECT_EQ(state->bones.Lead, elbow);
    EXPECT_EQ(steps(), before + 1);

    // Move the joint: the elbow's pivot dragged 1.5 cells right and 1 down.
    before = steps();
    drag({screen(15, 10), screen(15.5f, 10.5f), screen(16.5f, 11)});
    EXPECT_NEAR(bone(elbow).Pose.DX, 1.5f, 0.05f);
    EXPECT_NEAR(bone(elbow).Pose.DY, 1, 0.05f);
    EXPECT_NEAR(bone(elbow).Pose.Angle, 0, 0.5f);
    EXPECT_EQ(steps(), before + 1);

    // Reach, one bone long: the turn orb dragged so that the tip would go
    // from 0 to -20 degrees about the moved joint.
    a->Doc().Rig->Bone(elbow)->Reach = 1;
    before = steps();
    const rl::Vector2 pivot{16.5f, 11};
    const rl::Vector2 tip = screen(pivot.x + 5, pivot.y);
    const rl::Vector2 orb{tip.x + 24, tip.y};  // on the bone's line, 24 pixels past its tip
    const rl::Vector2 to = screen(pivot.x + 5 * std::cos(-20 * kDeg), pivot.y + 5 * std::sin(-20 * kDeg));
    drag({orb, {orb.x + (to.x - tip.x) / 2, orb.y + (to.y - tip.y) / 2}, {orb.x + to.x - tip.x, orb.y + to.y - tip.y}});
    EXPECT_NEAR(bone(elbow).Pose.Angle, -20, 0.5f);
    EXPECT_EQ(steps(), before + 1);

    // Rig mode: tail's body pressed (selecting it) and moved 3 cells left
    // and 2 up.
    state->Mode = views::BonesRig;
    settle();
    before = steps();
    drag({screen(27, 25), screen(25.5f, 24), screen(24, 23)});
    EXPECT_EQ(state->bones.Lead, tail);
    EXPECT_NEAR(bone(tail).Rest.DX, 22, 0.05f);
    EXPECT_NEAR(bone(tail).Rest.DY, 23, 0.05f);
    EXPECT_EQ(steps(), before + 1);

    // The island pressed (it becomes a part) and moved 3 cells right and 2
    // up, then bound to the tail in hand with the toolbar's Bind, where it
    // is.
    before = steps();
    drag({screen(3.5f, 27.5f), screen(5, 26.5f), screen(6.5f, 25.5f)});
    ASSERT_EQ(a->Doc().Rig->Parts.size(), 1u);
    const doc::Part& part = a->Doc().Rig->Parts[0];
    EXPECT_EQ(state->parts.Lead, part.ID);
    EXPECT_NEAR(part.Rest.DX, 3, 0.05f);
    EXPECT_NEAR(part.Rest.DY, -2, 0.05f);
    EXPECT_EQ(steps(), before + 1);
    before = steps();
    std::vector<ui::DumpPaneShown> shown;
    for (const ui::Node* n : a->Spaces().Panes().Leaves()) shown.push_back({n->ID(), "", n->Rect});
    rl::Vector2 bind{-1, -1};
    for (const ui::DrawnItem* it : dump.Items(shown))
      if (it->pane == pane->ID() && it->id.ends_with(".bind"))
        bind = {it->rect.x + it->rect.width / 2, it->rect.y + it->rect.height / 2};
    ASSERT_GE(bind.x, 0) << "the Bind button is in the dump";
    drag({bind});
    EXPECT_EQ(part.Bone, tail);
    EXPECT_NEAR(part.Rest.DX, 3 - 22, 0.05f);
    EXPECT_NEAR(part.Rest.DY, -2 - 23, 0.05f);
    EXPECT_EQ(steps(), before + 1);

    // A new bone drawn out of empty space, 6 cells to the right (a child
    // of the tail in hand, placed in the world where it was drawn).
    before = steps();
    drag({screen(4, 20), screen(7, 20), screen(10, 20)});
    const doc::Bone& made = a->Doc().Rig->Bones.back();
    EXPECT_EQ(made.Parent, tail);
    const doc::vec2 b0 = a->Doc().Rig->BonePivot(made.ID, false), b1 = a->Doc().Rig->BoneTip(made.ID, false);
    EXPECT_NEAR(b0.X, 4, 0.05f);
    EXPECT_NEAR(b0.Y, 20, 0.05f);
    EXPECT_NEAR(b1.X, 10, 0.05f);
    EXPECT_NEAR(b1.Y, 20, 0.05f);
    EXPECT_EQ(steps(), before + 1);
  }
}

// A drag begun off every bone turns nothing and makes no undo step; a
// turn whose pointer leaves the pane, or is let go outside the window,
// follows the pointer's direction as far as the limit allows, touches no
// other bone and is one undo step.
TEST_F(BonesPlaced, ADragOffTheBonesOrOutOfThePaneOrWindowMakesOneStepAtMost) {
  place(kPlaces[1]);
  state->Mode = views::BonesPose;
  settle();
  const doc::Rig start = *a->Doc().Rig;
  int before = steps();
  const rl::Rectangle r = pane->Rect;
  drag({screen(4, 28), screen(15, 12), screen(17, 11), {r.x + r.width + 40, r.y + 30}});
  EXPECT_TRUE(doc::Rig::Equal(a->Doc().Rig.get(), &start)) << "begun on empty space";
  EXPECT_EQ(state->bones.Lead, 0);
  EXPECT_EQ(steps(), before);

  struct Case {
    const char* name;
    float toward;  // the direction let go in, from the joint
    float farY;    // how far below the window's top it is let go
    float want;
  };
  const rl::Vector2 pivot = screen(15, 10);
  const Case cases[] = {
      {"let go over the Rig 3D pane", 10, 0, 10},
      {"let go below the window", 40, float(rl::GetScreenHeight()) + 60, 40},
      {"let go below the window past the limit", 80, float(rl::GetScreenHeight()) + 60, 45},
  };
  float angle = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const doc::Rig was = *a->Doc().Rig;
    before = steps();
    const float t = c.toward * kDeg;
    // Past the pane's right edge, or down to farY, along the direction.
    const float reach = c.farY > 0 ? (c.farY - pivot.y) / std::sin(t) : (r.x + r.width + 60 - pivot.x) / std::cos(t);
    const rl::Vector2 out{pivot.x + reach * std::cos(t), pivot.y + reach * std::sin(t)};
    ASSERT_TRUE(c.farY > 0 ? out.y > float(rl::GetScreenHeight()) : out.x > r.x + r.width);
    std::vector<rl::Vector2> path = arc({15, 10}, 4, angle, c.toward);
    path.push_back(out);
    drag(path);
    EXPECT_NEAR(bone(elbow).Pose.Angle, c.want, 0.5f);
    EXPECT_EQ(steps(), before + 1);
    for (int id : {hip, wrist, tail}) EXPECT_EQ(bone(id), *was.Bone(id)) << id;
    ASSERT_TRUE(a->Doc().Undo());
    EXPECT_FLOAT_EQ(bone(elbow).Pose.Angle, was.Bone(elbow)->Pose.Angle) << "one undo step undoes the whole drag";
    ASSERT_TRUE(a->Doc().Redo());
    angle = bone(elbow).Pose.Angle;
  }
}

}  // namespace
}  // namespace app
