// The rig view and the animation pane in the shell: which panes the frame's
// rig sync and playback step reach, the rig view's camera services, and the
// openers.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/test_app.h"
#include "views/anim/anim.h"
#include "views/anim/rig3d.h"

namespace app {
namespace {

class RigShell : public WithApp {
 protected:
  void SetUp() override {
    WithApp::SetUp();
    ASSERT_TRUE(a->UseBuiltinLayout("default"));  // canvas | 3D view
    doc::Document& d = a->Doc();
    for (int x = 2; x < 6; ++x) d.Layers[0]->Pixels[size_t(x + 3 * d.W)] = doc::Color{200, 40, 40, 255};
    for (int x = 10; x < 14; ++x) d.Layers[0]->Pixels[size_t(x + 3 * d.W)] = doc::Color{40, 40, 200, 255};
    d.Rig = std::make_unique<doc::Rig>();
    bone = d.Rig->AddBone(0, "arm", doc::Xform{2, 3, 0, 0}, 4);
    part = d.Rig->AddPart("hand", {{d.Layers[0]->ID, 2 + 3 * d.W}});
    d.Rig->BindPart(part, bone);
    d.Anim = std::make_unique<doc::Anim>();
    d.Anim->Timing = doc::Timing{120, 4};
    doc::Phrase p;
    p.Name = "wave";
    p.Bars = 2;
    p.Keys = {doc::Key{0, doc::Pose{{{bone, doc::Xform{}}}}}, doc::Key{384, doc::Pose{{{bone, doc::Xform{0, 0, 90, 0}}}}}};
    d.Anim->Phrases.push_back(std::move(p));
    d.Touch();
    d.TouchRig();
  }
  ui::Node* leaf(int i) { return a->Spaces().Panes().Leaves()[size_t(i)]; }
  template <class T>
  T* stateOf(const ui::Node* n, Kind k) {
    return dynamic_cast<T*>(a->PaneStates().Find(n->ID(), k));
  }
  int bone = 0, part = 0;
};

TEST_F(RigShell, OpenersFocusTheirPanes) {
  a->ShowRigView();
  a->frame();
  a->ShowRigView();
  EXPECT_EQ(a->Status(), "rig 3D");
  a->ShowAnim();
  a->frame();
  a->ShowAnim();
  EXPECT_EQ(a->Status(), "animation");
  int rig = 0, anim = 0;
  for (ui::Node* n : a->Spaces().Panes().Leaves()) {
    rig += n->Kind == kKindRig3D;
    anim += n->Kind == kKindAnim;
  }
  EXPECT_EQ(rig, 1);
  EXPECT_EQ(anim, 1);
}

TEST_F(RigShell, RigSyncReachesBackgroundWorkspacesAndThePopout) {
  a->setKind(*leaf(1), kKindRig3D);
  a->frame();
  auto* v = stateOf<views::RigView>(leaf(1), kKindRig3D);
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(v->haveG);
  EXPECT_EQ(v->gm.Parts(), 2);
  EXPECT_NE(a->orbitOf(leaf(1)->ID()), nullptr) << "the preset menu reaches it";
  EXPECT_EQ(v->orbit.WhyNoShot, "save the project first — its exports live in its folder");
  EXPECT_TRUE(v->orbit.HideRimToggle);

  // Its workspace in the background, a new part still regroups it.
  const uint64_t before = v->regroups;
  a->newWorkspace();
  a->frame();
  ASSERT_EQ(a->Spaces().ActiveIndex(), 1);
  a->Doc().Rig->AddPart("other", {{a->Doc().Layers[0]->ID, 10 + 3 * a->Doc().W}});
  a->frame();
  EXPECT_EQ(v->regroups, before + 1);
  EXPECT_EQ(v->gm.Parts(), 3);

  // The popped-out rig view too.
  a->ShowPopout("rig3d");
  a->frame();
  ASSERT_TRUE(a->Popout().IsOpen());
  auto* out = stateOf<views::RigView>(a->Popout().Node(), kKindRig3D);
  ASSERT_NE(out, nullptr);
  const uint64_t outBefore = out->regroups;
  a->Doc().Rig->Parts.pop_back();
  a->frame();
  EXPECT_EQ(out->regroups, outBefore + 1);
}

TEST_F(RigShell, PlaybackStepsTheShownWorkspaceAndThePopoutOnly) {
  a->setKind(*leaf(1), kKindAnim);
  a->frame();
  auto* an = stateOf<views::Anim>(leaf(1), kKindAnim);
  ASSERT_NE(an, nullptr);
  an->togglePlay(a->Doc());
  a->stepAnim(0.5);  // the first step counts no time
  EXPECT_EQ(an->At, 0);
  a->stepAnim(0.5);
  EXPECT_EQ(an->At, 96) << "half a second at 120 BPM";
  EXPECT_FLOAT_EQ(a->Doc().Rig->Bone(bone)->Pose.Angle, 22.5f) << "the pose follows";

  a->newWorkspace();
  a->frame();
  a->stepAnim(0.5);
  EXPECT_EQ(an->At, 96) << "a pane in the background keeps still";
  EXPECT_TRUE(an->Playing);

  a->ShowPopout("animation");
  a->frame();
  auto* out = stateOf<views::Anim>(a->Popout().Node(), kKindAnim);
  ASSERT_NE(out, nullptr);
  out->togglePlay(a->Doc());
  a->stepAnim(0.25);
  a->stepAnim(0.25);
  EXPECT_EQ(out->At, 48) << "the popped-out pane plays over the shown workspace";
  EXPECT_EQ(an->At, 96);
}

// Stop gives the rig back the pose it had before the first Play, a pause and
// a second Play between, when the phrase's first key is not rest; a saved
// project played and stopped is saved still, so quitting asks nothing.
TEST_F(RigShell, StopPutsBackThePoseBeforePlayAndLeavesASavedProjectClean) {
  doc::Document& d = a->Doc();
  d.Anim->Phrases[0].Keys[0].Pose = doc::Pose{{{bone, doc::Xform{0, 0, 45, 0}}}};
  d.Rig->Bone(bone)->Pose = doc::Xform{0, 0, -10, 0};
  d.MarkSaved();
  const doc::Pose before = d.Rig->CapturePose();
  a->setKind(*leaf(1), kKindAnim);
  a->frame();
  auto* an = stateOf<views::Anim>(leaf(1), kKindAnim);
  ASSERT_NE(an, nullptr);
  an->togglePlay(d);
  a->stepAnim(0.5);
  EXPECT_FLOAT_EQ(d.Rig->Bone(bone)->Pose.Angle, 45) << "the first key";
  a->stepAnim(0.5);
  an->togglePlay(d);  // a pause
  EXPECT_TRUE(d.Dirty()) << "a paused pose is a change";
  an->togglePlay(d);  // played on
  a->stepAnim(0.25);
  a->stepAnim(0.25);
  EXPECT_EQ(an->At, 144);
  views::AnimAction act;
  an->stop(d, act);
  EXPECT_EQ(an->At, 0) << "back where the first Play found it";
  EXPECT_EQ(d.Rig->CapturePose(), before) << "the pose before Play, not the first key's";
  EXPECT_FALSE(d.Dirty()) << "nothing to save";
  a->frame();
  EXPECT_FALSE(a->Doc().Dirty()) << "a frame after Stop";
  EXPECT_FALSE(a->wouldLoseWork());

  // A pose changed before Play stays a change after Stop.
  d.Rig->Bone(bone)->Pose.Angle = 5;
  d.TouchRig();
  an->togglePlay(d);
  a->stepAnim(0.5);
  a->stepAnim(0.5);
  an->stop(d, act);
  EXPECT_FLOAT_EQ(d.Rig->Bone(bone)->Pose.Angle, 5);
  EXPECT_TRUE(d.Dirty());
}

}  // namespace
}  // namespace app
