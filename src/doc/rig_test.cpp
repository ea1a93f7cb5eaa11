#include "doc/rig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace doc {
namespace {

void expectNear(vec2 got, vec2 want, float tol = 1e-4f) {
  EXPECT_NEAR(got.X, want.X, tol);
  EXPECT_NEAR(got.Y, want.Y, tol);
}

void expectSamePlace(const Xform& a, const Xform& b) {
  // Two transforms are the same placement when they move sample points alike.
  const vec2 pts[] = {{0, 0}, {1, 0}, {0, 1}, {5, -3}};
  for (vec2 p : pts) expectNear(a.Apply(p.X, p.Y), b.Apply(p.X, p.Y), 2e-4f);
}

// An arm: shoulder (root) at (10, 10) pointing down, an upper arm of 5, a
// forearm of 4 turned a further 90 (pointing left), and a hand of 2 on the
// forearm's tip; a second root elsewhere.
struct ArmRig : testing::Test {
  Rig rig;
  int shoulder, forearm, hand, other;
  void SetUp() override {
    shoulder = rig.AddBone(0, "shoulder", {10, 10, 90, 0}, 5);
    forearm = rig.AddBone(shoulder, "forearm", {5, 0, 90, 0}, 4);
    hand = rig.AddBone(forearm, "hand", {4, 0, 0, 0}, 2);
    other = rig.AddBone(0, "other", {-3, 2, 0, 0}, 1);
  }
};

TEST(RigTest, BonePivotAndTip) {
  Rig rig;
  int id = rig.AddBone(0, "b", {3, 4, 90, 0}, 2);
  // Quarter turns are exact.
  EXPECT_EQ(rig.BonePivot(id, false), (vec2{3, 4}));
  EXPECT_EQ(rig.BoneTip(id, false), (vec2{3, 6}));
  EXPECT_EQ(rig.BoneTip(id, true), (vec2{3, 6}));
  rig.Bones[0].Pose.Angle = 90;
  EXPECT_EQ(rig.BoneTip(id, true), (vec2{1, 4}));
  EXPECT_EQ(rig.BoneTip(id, false), (vec2{3, 6}));
}

TEST_F(ArmRig, ForwardKinematics) {
  std::vector<Xform> w = rig.BoneWorlds(false);
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(rig.BonePivot(forearm, false), (vec2{10, 15}));
  EXPECT_EQ(rig.BoneTip(forearm, false), (vec2{6, 15}));
  EXPECT_EQ(rig.BoneTip(hand, false), (vec2{4, 15}));
  EXPECT_EQ(w[2].Angle, 180);
  EXPECT_EQ(rig.BoneBase(forearm, false), w[0]);
  EXPECT_EQ(rig.BoneBase(shoulder, false), Xform{});
  for (size_t i = 0; i < w.size(); ++i) EXPECT_EQ(rig.BoneWorldOf(rig.Bones[i].ID, false), w[i]);

  // A pose on the shoulder carries the whole arm; rest worlds are unchanged.
  rig.Bone(shoulder)->Pose.Angle = -90;
  EXPECT_EQ(rig.BoneTip(hand, true), (vec2{15, 16}));
  EXPECT_EQ(rig.BoneTip(hand, false), (vec2{4, 15}));
  expectSamePlace(rig.BoneWorldOf(other, true), rig.Bones[3].Rest);

  // The list order does not matter: children before parents give the same
  // worlds.
  Rig reversed;
  reversed.Bones.assign(rig.Bones.rbegin(), rig.Bones.rend());
  std::vector<Xform> a = rig.BoneWorlds(true), b = reversed.BoneWorlds(true);
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[a.size() - 1 - i]);
}

TEST_F(ArmRig, LookupsOfAbsentIds) {
  EXPECT_EQ(rig.BoneIndex(0), -1);
  EXPECT_EQ(rig.BoneIndex(99), -1);
  EXPECT_EQ(rig.BoneIndex(hand), 2);
  EXPECT_EQ(rig.Bone(99), nullptr);
  EXPECT_EQ(rig.Part(1), nullptr);
  EXPECT_EQ(rig.PartIndex(0), -1);
  EXPECT_EQ(rig.BoneWorldOf(99, true), Xform{});
  EXPECT_EQ(rig.BoneWorldOf(0, true), Xform{});
  EXPECT_EQ(rig.BoneTip(99, true), (vec2{}));
  EXPECT_EQ(rig.BoneBase(99, true), Xform{});
  EXPECT_EQ(rig.PlacePart(0, true), Xform{});
  EXPECT_EQ(rig.PlacePart(-1, true), Xform{});
  EXPECT_TRUE(rig.PartsUnder(0).empty());
  EXPECT_TRUE(Rig::Empty(nullptr));
  EXPECT_TRUE(Rig{}.Empty());
  EXPECT_FALSE(rig.Empty());
}

TEST(RigTest, IdsGrowAndParentsMustExist) {
  Rig rig;
  EXPECT_EQ(rig.AddBone(0, "a", {}, 1), 1);
  EXPECT_EQ(rig.AddBone(7, "b", {}, 1), 2);  // no bone 7: a root
  EXPECT_EQ(rig.Bone(2)->Parent, 0);
  EXPECT_EQ(rig.AddBone(1, "c", {}, 1), 3);
  EXPECT_EQ(rig.Bone(3)->Parent, 1);
  EXPECT_TRUE(rig.RemoveBone(2));
  EXPECT_EQ(rig.AddBone(0, "d", {}, 1), 4);  // ids only grow…
  EXPECT_TRUE(rig.RemoveBone(4));
  EXPECT_EQ(rig.AddBone(0, "e", {}, 1), 4);  // …until the largest is removed
  EXPECT_FALSE(rig.RemoveBone(99));

  std::vector<PartRef> refs{{1, 5}, {2, 9}};
  EXPECT_EQ(rig.AddPart("p", refs), 1);
  EXPECT_EQ(rig.AddPart("q", {}), 2);
  EXPECT_EQ(rig.Part(1)->Refs, refs);
  EXPECT_TRUE(rig.RemovePart(1));
  EXPECT_FALSE(rig.RemovePart(1));
  EXPECT_EQ(rig.Parts.size(), 1u);
}

TEST_F(ArmRig, RemovingAMiddleBoneKeepsChildrenAndPartsInPlace) {
  int p = rig.AddPart("fist", {{1, 3}});
  ASSERT_TRUE(rig.BindPart(p, forearm));
  rig.Part(p)->Rest = Compose(rig.Part(p)->Rest, Xform{1, 2, 30, 0});
  Xform handBefore = rig.BoneWorldOf(hand, false);
  Xform partBefore = rig.PlacePart(0, false);

  ASSERT_TRUE(rig.RemoveBone(forearm));
  EXPECT_EQ(rig.Bones.size(), 3u);
  EXPECT_EQ(rig.Bone(hand)->Parent, shoulder);
  EXPECT_EQ(rig.Part(p)->Bone, shoulder);
  expectSamePlace(rig.BoneWorldOf(hand, false), handBefore);
  expectSamePlace(rig.PlacePart(0, false), partBefore);
  EXPECT_EQ(rig.PartsUnder(shoulder), std::vector<int>{p});
  // The order of the others is kept.
  EXPECT_EQ(rig.Bones[0].ID, shoulder);
  EXPECT_EQ(rig.Bones[1].ID, hand);
  EXPECT_EQ(rig.Bones[2].ID, other);
}

TEST_F(ArmRig, SetBoneParent) {
  struct Case {
    const char* name;
    int bone, parent;
    bool ok;
  } const cases[] = {
      {"to its own grandchild", shoulder, hand, false},
      {"to its own child", shoulder, forearm, false},
      {"to itself", forearm, forearm, false},
      {"to an absent bone", hand, 99, false},
      {"an absent bone", 99, shoulder, false},
      {"to the root of another tree", hand, other, true},
      {"to 0: a root", forearm, 0, true},
      {"to its present parent", hand, forearm, true},
      {"the root under another root", other, shoulder, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r = rig;
    Xform before = r.BoneWorldOf(c.bone, false);
    EXPECT_EQ(r.SetBoneParent(c.bone, c.parent), c.ok);
    if (!c.ok) {
      EXPECT_TRUE(Rig::Equal(&r, &rig));  // unchanged
      continue;
    }
    EXPECT_EQ(r.Bone(c.bone)->Parent, c.parent);
    expectSamePlace(r.BoneWorldOf(c.bone, false), before);
  }
}

TEST(RigTest, ParentWalkStopsOnACorruptCycle) {
  // Bones 1 → 2 → 3 → 1 form a cycle (as a broken file could hold); bone 4
  // is outside it. Reparenting 4 under the cycle must end.
  Rig rig;
  for (int i = 1; i <= 4; ++i) rig.AddBone(0, "b", {1, 0, 10, 0}, 1);
  rig.Bones[0].Parent = 3;
  rig.Bones[1].Parent = 1;
  rig.Bones[2].Parent = 2;
  EXPECT_TRUE(rig.SetBoneParent(4, 2));
  EXPECT_FALSE(rig.SetBoneParent(1, 1));
}

TEST(RigTest, WorldsOfACycleAreComputed) {
  Rig rig;
  for (int i = 1; i <= 5; ++i) rig.AddBone(0, "b", {2, 1, 30, 0}, 1);
  rig.Bones[0].Parent = 3;  // 1 → 3 → 2 → 1
  rig.Bones[2].Parent = 2;
  rig.Bones[1].Parent = 1;
  rig.Bones[3].Parent = 4;  // 4 is its own parent
  rig.Bones[4].Parent = 1;  // 5 hangs off the cycle
  for (bool posed : {false, true}) {
    std::vector<Xform> w = rig.BoneWorlds(posed);
    ASSERT_EQ(w.size(), 5u);
    for (const Xform& x : w) {
      EXPECT_TRUE(std::isfinite(x.DX) && std::isfinite(x.DY) && std::isfinite(x.Angle));
    }
    for (size_t i = 0; i < w.size(); ++i) EXPECT_EQ(rig.BoneWorldOf(rig.Bones[i].ID, posed), w[i]);
    // A bone that is its own parent sits in the world frame.
    EXPECT_EQ(w[3], Compose(Xform{}, rig.Bones[3].Rest));
  }
  EXPECT_TRUE(std::isfinite(rig.BoneTip(5, true).X));
  rig.ReachFor(5, 10, 10, true);  // must end
  EXPECT_TRUE(rig.RemoveBone(2));
}

TEST(RigTest, BigRigWorldsMatchChainWalks) {
  // More bones than the small scratch buffers hold.
  Rig rig;
  int parent = 0;
  for (int i = 0; i < 50; ++i) parent = rig.AddBone(i % 7 == 0 ? 0 : parent, "b", {1, 0, 7, 0}, 1);
  std::vector<Xform> w = rig.BoneWorlds(true);
  for (size_t i = 0; i < w.size(); ++i) EXPECT_EQ(rig.BoneWorldOf(rig.Bones[i].ID, true), w[i]);
}

TEST_F(ArmRig, SetBoneTip) {
  // The forearm's joint is at (10, 15) in the world; its parent frame is
  // turned 90.
  Rig r = rig;
  EXPECT_FALSE(r.SetBoneTip(forearm, 10.2f, 15));  // 0.2 from the joint
  EXPECT_TRUE(Rig::Equal(&r, &rig));
  EXPECT_FALSE(r.SetBoneTip(99, 0, 0));
  EXPECT_FALSE(r.SetBoneTip(forearm, NAN, 0));
  EXPECT_TRUE(Rig::Equal(&r, &rig));

  ASSERT_TRUE(r.SetBoneTip(forearm, 13, 19));  // 5 away, down-right
  EXPECT_NEAR(r.Bone(forearm)->Length, 5, 1e-5);
  expectNear(r.BoneTip(forearm, false), {13, 19});
  // The hand sat on the old tip and follows to the new one.
  expectNear(r.BonePivot(hand, false), {13, 19});
  EXPECT_EQ(r.Bone(hand)->Rest.DX, r.Bone(forearm)->Length);
  EXPECT_EQ(r.Bone(hand)->Rest.DY, 0);

  // A child away from the tip stays where it is in the forearm's frame.
  Rig s = rig;
  s.Bone(hand)->Rest.DX = 1;
  ASSERT_TRUE(s.SetBoneTip(forearm, 13, 19));
  EXPECT_EQ(s.Bone(hand)->Rest.DX, 1);
}

TEST_F(ArmRig, ShiftFollowsThePixels) {
  int bound = rig.AddPart("bound", {{1, 0}});
  int loose = rig.AddPart("loose", {{1, 1}});
  ASSERT_TRUE(rig.BindPart(bound, forearm));
  rig.Part(bound)->Rest = Compose(rig.Part(bound)->Rest, Xform{0, 0, 20, 0});
  rig.Part(loose)->Rest = {4, 5, 45, 2};
  rig.Bone(shoulder)->Pose.Angle = 30;
  Rig before = rig;

  rig.Shift(0, 0);
  EXPECT_TRUE(Rig::Equal(&rig, &before));
  rig.Shift(2, -1);

  expectNear(rig.BonePivot(shoulder, false), {12, 9});
  expectNear(rig.BonePivot(other, false), {-1, 1});
  EXPECT_EQ(rig.Bone(forearm)->Rest, before.Bone(forearm)->Rest);  // children ride on their parents
  // A cell that moved by (2, −1) lands where the unmoved cell landed, moved by
  // (2, −1), for bound and unbound parts alike, posed or not.
  for (bool posed : {false, true}) {
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(testing::Message() << "part " << i << " posed " << posed);
      for (vec2 cell : {vec2{0, 0}, vec2{3, 7}}) {
        vec2 was = before.PlacePart(i, posed).Apply(cell.X, cell.Y);
        vec2 now = rig.PlacePart(i, posed).Apply(cell.X + 2, cell.Y - 1);
        expectNear(now, {was.X + 2, was.Y - 1});
      }
    }
  }
  // The bound part stays put relative to its bone.
  vec2 a = before.Part(bound)->Rest.Apply(1, 1), b = rig.Part(bound)->Rest.Apply(3, 0);
  expectNear(a, b);
}

TEST(RigTest, RemapAnchorsFollowsTheCells) {
  struct Case {
    const char* name;
    int oldW, oldH, newW, newH, dx, dy;
    int anchor, want;
  } const cases[] = {
      {"grown left by 2", 10, 10, 12, 10, 2, 0, 5 + 3 * 10, 7 + 3 * 12},
      {"grown on top", 10, 10, 10, 11, 0, 1, 9 + 9 * 10, 9 + 10 * 10},
      {"shrunk keeping the cell", 10, 10, 8, 8, -1, -1, 5 + 3 * 10, 4 + 2 * 8},
      {"cropped away", 10, 10, 5, 5, 0, 0, 7 + 3 * 10, -1},
      {"moved off the left", 10, 10, 10, 10, -6, 0, 5, -1},
      {"outside the old canvas", 10, 10, 12, 12, 1, 1, 100, -1},
      {"negative", 10, 10, 12, 12, 1, 1, -1, -1},
      {"no move", 10, 10, 10, 10, 0, 0, 42, 42},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.AddPart("p", {{1, c.anchor}, {2, 0}});
    rig.RemapAnchors(c.oldW, c.oldH, c.newW, c.newH, c.dx, c.dy);
    EXPECT_EQ(rig.Parts[0].Refs[0].Anchor, c.want);
    EXPECT_EQ(rig.Parts[0].Refs[0].LayerID, 1);
  }
}

TEST_F(ArmRig, BindPartKeepsItsPlace) {
  int p = rig.AddPart("p", {});
  rig.Part(p)->Rest = {6, 7, 15, 0};
  Xform w = rig.PlacePart(0, false);
  EXPECT_FALSE(rig.BindPart(99, forearm));
  EXPECT_FALSE(rig.BindPart(p, 99));
  EXPECT_EQ(rig.Part(p)->Bone, 0);

  ASSERT_TRUE(rig.BindPart(p, hand));
  EXPECT_EQ(rig.PartsUnder(hand), std::vector<int>{p});
  expectSamePlace(rig.PlacePart(0, false), w);
  expectSamePlace(rig.PlaceParts(false)[0], w);
  // Posing the shoulder now moves the part.
  rig.Bone(shoulder)->Pose.Angle = 45;
  EXPECT_NE(rig.PlacePart(0, true), rig.PlacePart(0, false));
  EXPECT_EQ(rig.PlaceParts(true)[0], rig.PlacePart(0, true));

  ASSERT_TRUE(rig.BindPart(p, 0));  // unbinding
  EXPECT_EQ(rig.Part(p)->Bone, 0);
  expectSamePlace(rig.PlacePart(0, true), w);
}

TEST_F(ArmRig, PoseAndEquality) {
  EXPECT_FALSE(rig.Posed());
  Rig copy = rig.Clone();
  EXPECT_TRUE(Rig::Equal(&rig, &copy));

  copy.Bone(hand)->Pose.DY = 0.5f;
  EXPECT_TRUE(copy.Posed());
  EXPECT_FALSE(Rig::Equal(&rig, &copy));
  copy.ClearPose();
  EXPECT_FALSE(copy.Posed());
  EXPECT_TRUE(Rig::Equal(&rig, &copy));

  copy.Bone(hand)->Name = "paw";
  EXPECT_FALSE(Rig::Equal(&rig, &copy));

  Rig empty;
  EXPECT_TRUE(Rig::Equal(nullptr, nullptr));
  EXPECT_TRUE(Rig::Equal(nullptr, &empty));
  EXPECT_FALSE(Rig::Equal(nullptr, &rig));
  Rig partsOnly;
  partsOnly.AddPart("p", {{1, 2}});
  Rig otherRefs = partsOnly;
  otherRefs.Parts[0].Refs[0].Anchor = 3;
  EXPECT_FALSE(Rig::Equal(&partsOnly, &otherRefs));
  EXPECT_FALSE(Rig::Equal(&partsOnly, nullptr));
}

}  // namespace
}  // namespace doc
