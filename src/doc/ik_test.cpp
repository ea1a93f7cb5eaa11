#include "doc/ik.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "doc/rig.h"

namespace doc {
namespace {

// n bones of the given length in a straight line along +x from the origin,
// ids 1 … n, each the parent of the next.
Rig line(int n, float length) {
  Rig rig;
  int parent = 0;
  for (int i = 0; i < n; ++i)
    parent = rig.AddBone(parent, "b", {parent == 0 ? 0.0f : length, 0, 0, 0}, length);
  return rig;
}

float distTo(vec2 a, vec2 b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

TEST(IkTest, LinksAndLimitClamp) {
  struct LinksCase {
    int reach, links;
  } const links[] = {{-3, 2}, {0, 2}, {1, 1}, {2, 2}, {3, 3}, {6, 6}, {7, 6}, {9, 6}};
  for (const auto& c : links) {
    Bone b;
    b.Reach = c.reach;
    EXPECT_EQ(b.Links(), c.links) << "reach " << c.reach;
  }

  struct ClampCase {
    Limit limit;
    float in, want;
  } const clamps[] = {
      {{false, 10, 40}, -30, -30}, {{true, 10, 40}, -30, 0},  {{true, 10, 40}, 55, 40},
      {{true, 10, 40}, 20, 20},    {{true, -20, -5}, 30, 0},  {{true, -20, -5}, -25, -20},
      {{true, -20, 45}, 12, 12},   {{true, 0, 0}, 5, 0},
  };
  for (const auto& c : clamps) {
    SCOPED_TRACE(testing::Message() << c.limit.Min << ".." << c.limit.Max << " on " << c.limit.On << ": " << c.in);
    EXPECT_EQ(c.limit.Clamp(c.in), c.want);
  }
}

TEST(IkTest, ReachChainHasTheRightLength) {
  struct Case {
    const char* name;
    int bone, reach;
    std::vector<int> chain;
  } const cases[] = {
      {"default: itself and its parent", 8, 0, {7, 8}},
      {"one", 8, 1, {8}},
      {"four", 8, 4, {5, 6, 7, 8}},
      {"nine means six", 8, 9, {3, 4, 5, 6, 7, 8}},
      {"a root poses only itself", 1, 3, {1}},
      {"stops at the root", 2, 3, {1, 2}},
      {"absent bone", 99, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig = line(8, 2);
    if (Bone* b = rig.Bone(c.bone)) b->Reach = c.reach;
    EXPECT_EQ(rig.ReachChain(c.bone), c.chain);

    // ReachFor moves the chain and nothing else.
    bool moved = rig.ReachFor(c.bone, -5, 12, true);
    EXPECT_EQ(moved, !c.chain.empty());
    for (const Bone& b : rig.Bones) {
      bool inChain = std::find(c.chain.begin(), c.chain.end(), b.ID) != c.chain.end();
      if (!inChain) {
        EXPECT_EQ(b.Pose, Xform{}) << "bone " << b.ID;
      }
    }
    if (!c.chain.empty()) {
      EXPECT_NE(rig.Bone(c.chain.front())->Pose.Angle, 0);
    }
  }
}

TEST(IkTest, OneBonePointsAtTheTarget) {
  struct Case {
    vec2 target, tip;
    float angle;
  } const cases[] = {
      {{0, 10}, {0, 5}, 90},   // too far: points at it
      {{3, 4}, {3, 4}, 53.130102f},
      {{-1, 0}, {-5, 0}, 180},
      {{0, -0.5f}, {0, -5}, -90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.target.X << "," << c.target.Y);
    Rig rig = line(1, 5);
    EXPECT_TRUE(rig.ReachFor(1, c.target.X, c.target.Y, true));
    EXPECT_NEAR(rig.Bones[0].Pose.Angle, c.angle, 1e-4);
    vec2 tip = rig.BoneTip(1, true);
    EXPECT_NEAR(tip.X, c.tip.X, 1e-4);
    EXPECT_NEAR(tip.Y, c.tip.Y, 1e-4);
    EXPECT_EQ(rig.Bones[0].Pose.DX, 0);  // only angles are written
  }
  // Pointing it where it already points changes nothing.
  Rig rig = line(1, 5);
  EXPECT_FALSE(rig.ReachFor(1, 9, 0.00001f, true));
  EXPECT_EQ(rig.Bones[0].Pose, Xform{});
}

TEST(IkTest, TwoBones) {
  struct Case {
    const char* name;
    float pose1, pose2;  // starting pose angles
    vec2 target;
    vec2 tip;       // expected tip
    int elbowSide;  // sign of the elbow's y, 0 when straight
  } const cases[] = {
      {"out of reach: straight toward it", 0, 0, {0, 20}, {0, 6}, 0},
      {"straight chain first folds with +1", 0, 0, {4, 0}, {4, 0}, -1},
      {"bent the other way keeps bending that way", 30, -60, {4, 0}, {4, 0}, 1},
      {"bent the first way keeps it", -30, 60, {4, 0}, {4, 0}, -1},
      {"a near target folds the elbow", 0, 0, {0.5f, 0}, {0.5f, 0}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig = line(2, 3);
    rig.Bones[0].Pose.Angle = c.pose1;
    rig.Bones[1].Pose.Angle = c.pose2;
    EXPECT_TRUE(rig.ReachFor(2, c.target.X, c.target.Y, true));
    vec2 tip = rig.BoneTip(2, true), elbow = rig.BonePivot(2, true);
    EXPECT_NEAR(tip.X, c.tip.X, 1e-3);
    EXPECT_NEAR(tip.Y, c.tip.Y, 1e-3);
    if (c.elbowSide == 0) {
      EXPECT_NEAR(elbow.Y * 2, tip.Y, 1e-3);  // on the straight line
    } else {
      EXPECT_EQ(elbow.Y > 0 ? 1 : -1, c.elbowSide);
    }
    EXPECT_NEAR(distTo(elbow, {0, 0}), 3, 1e-4);  // lengths never change
  }

  // A straight posed chain whose rest is bent bends like its rest.
  Rig rig = line(2, 3);
  rig.Bones[1].Rest.Angle = -40;
  rig.Bones[1].Pose.Angle = 40;
  EXPECT_TRUE(rig.ReachFor(2, 4, 0, true));
  EXPECT_GT(rig.BonePivot(2, true).Y, 0);
}

TEST(IkTest, TwoBonesWithTheTargetOnTheBase) {
  // The solver's direction falls back to the first bone's current heading.
  std::array<vec2, 3> p{};
  ik::solveTwoBone(p, {0, 0}, 3, 3, 30, 1);
  EXPECT_NEAR(std::atan2(p[2].Y, p[2].X) * 180 / M_PI, 30, 1e-3);
  EXPECT_LT(distTo(p[2], {0, 0}), 1e-5);
  EXPECT_NEAR(std::atan2(p[1].Y, p[1].X) * 180 / M_PI, -60, 1e-3);  // folded to the +1 side
  ik::solveTwoBone(p, {0, 0}, 3, 3, 30, -1);
  EXPECT_NEAR(std::atan2(p[1].Y, p[1].X) * 180 / M_PI, 120, 1e-3);

  // On a rig the chain folds onto its base, the elbow on the side it bends to.
  Rig rig = line(2, 3);
  rig.Bones[0].Pose.Angle = 30;
  rig.Bones[1].Rest.Angle = 10;  // bent +1
  EXPECT_TRUE(rig.ReachFor(2, 0, 0, true));
  EXPECT_LT(distTo(rig.BoneTip(2, true), {0, 0}), 1e-3);
  vec2 elbow = rig.BonePivot(2, true);
  float side = std::cos(30 * M_PI / 180) * elbow.Y - std::sin(30 * M_PI / 180) * elbow.X;
  EXPECT_LT(side, -1);
}

TEST(IkTest, LongChainsReachTheTarget) {
  // Chains of three to six bones, under a turned parent bone that is not part
  // of the chain and with joints off the bones' tips, so parent angles and
  // offsets matter.
  for (int n = 3; n <= 6; ++n) {
    SCOPED_TRACE(testing::Message() << n << " bones");
    Rig rig;
    int parent = rig.AddBone(0, "base", {1, 2, 90, 0}, 2);
    for (int i = 0; i < n; ++i)
      parent = rig.AddBone(parent, "b", {i == 0 ? 2.0f : 2.0f, i % 2 == 0 ? 0.0f : 0.5f, 15.0f * i, 0}, 2);
    rig.Bones.back().Reach = n;
    const int dragged = parent;
    ASSERT_EQ(rig.ReachChain(dragged).size(), static_cast<size_t>(n));

    const vec2 base = rig.BonePivot(rig.ReachChain(dragged).front(), true);
    const vec2 targets[] = {{base.X + 3, base.Y + 2}, {base.X - 2, base.Y + 4}, {base.X + 1, base.Y - 3}};
    for (vec2 t : targets) {
      EXPECT_TRUE(rig.ReachFor(dragged, t.X, t.Y, true));
      EXPECT_LT(distTo(rig.BoneTip(dragged, true), t), 0.05f);
      EXPECT_EQ(rig.Bones[0].Pose, Xform{});  // the base bone is outside the chain
    }
    // Out of reach: every joint and the tip on the straight line toward the
    // target.
    vec2 far{base.X + 100, base.Y + 100};
    EXPECT_TRUE(rig.ReachFor(dragged, far.X, far.Y, true));
    for (int id : rig.ReachChain(dragged)) {
      vec2 j = id == dragged ? rig.BoneTip(id, true) : rig.BonePivot(id + 1, true);
      float cross = (j.X - base.X) * (far.Y - base.Y) - (j.Y - base.Y) * (far.X - base.X);
      EXPECT_NEAR(cross / distTo(far, base), 0, 1e-2) << "bone " << id;
    }
  }
}

TEST(IkTest, SixBoneChainUsesEveryJoint) {
  // Six bones have seven joints: every one of them is solved and written.
  Rig rig = line(6, 1);
  rig.Bones.back().Reach = 6;
  EXPECT_TRUE(rig.ReachFor(6, 2, 3, true));
  EXPECT_LT(distTo(rig.BoneTip(6, true), {2, 3}), 0.01f);
  for (const Bone& b : rig.Bones) EXPECT_NE(b.Pose.Angle, 0) << "bone " << b.ID;
}

TEST(IkTest, LimitsKeepEveryAngleInItsRange) {
  const vec2 targets[] = {{0, 5}, {-4, 1}, {-1, -4}, {3, -3}, {6, 0}, {-6, -0.5f}, {1, 1}, {0, 0}};
  const Limit limits[] = {{true, -20, 45}, {true, 10, 40}, {true, -90, -30}};
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(testing::Message() << n << " bones");
    Rig rig = line(n, 2);
    rig.Bones.back().Reach = n;
    for (int i = 0; i < n; ++i) rig.Bones[i].Limit = limits[i % 3];
    bool leftRange = false;
    for (vec2 t : targets) {
      rig.ReachFor(n, t.X, t.Y, false);
      for (const Bone& b : rig.Bones) {
        EXPECT_GE(b.Pose.Angle, std::min(b.Limit.Min, 0.0f) - 1e-4) << "bone " << b.ID;
        EXPECT_LE(b.Pose.Angle, std::max(b.Limit.Max, 0.0f) + 1e-4) << "bone " << b.ID;
      }
      // The same drag with free set may leave the ranges.
      Rig free = rig;
      free.ReachFor(n, t.X, t.Y, true);
      for (const Bone& b : free.Bones)
        leftRange = leftRange || b.Limit.Clamp(b.Pose.Angle) != b.Pose.Angle;
    }
    EXPECT_TRUE(leftRange);
  }
}

TEST(IkTest, NothingToSolve) {
  // Joints and tip all in one point.
  Rig rig = line(2, 0);
  EXPECT_FALSE(rig.ReachFor(2, 5, 5, true));
  EXPECT_EQ(rig.Bones[1].Pose, Xform{});

  // Moves smaller than a thousandth of a degree are not written.
  Rig straight = line(2, 3);
  EXPECT_FALSE(straight.ReachFor(2, 6, 0, true));
  EXPECT_FALSE(straight.ReachFor(2, 100, 0.0001f, true));
  EXPECT_FALSE(straight.ReachFor(2, NAN, 0, true));
  EXPECT_FALSE(straight.Posed());
}

TEST(IkTest, ZeroLengthLastBoneKeepsItsDirection) {
  // A bone without length has no direction to solve; dragging the chain it
  // ends must not swing it to the world angle 0.
  Rig rig = line(1, 3);
  rig.AddBone(1, "pin", {3, 0, 45, 0}, 0);
  EXPECT_TRUE(rig.ReachFor(2, 0, 5, true));
  EXPECT_NEAR(rig.BoneWorldOf(2, true).Angle, 45, 1e-3);
  EXPECT_NEAR(rig.BoneWorldOf(1, true).Angle, 90, 1e-3);
}

TEST(IkTest, SetPoseAngle) {
  struct Case {
    float angle;
    bool free;
    bool changed;
    float want;
  } const cases[] = {
      {-30, false, false, 0},  // clamped to 0, which it already is
      {55, false, true, 40},   {20, false, true, 20}, {-30, true, true, -30},
      {55, true, true, 55},    {0, false, false, 0},  {NAN, true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << (c.free ? " free" : ""));
    Rig rig = line(1, 2);
    rig.Bones[0].Limit = {true, 10, 40};
    EXPECT_EQ(rig.SetPoseAngle(1, c.angle, c.free), c.changed);
    EXPECT_EQ(rig.Bones[0].Pose.Angle, c.want);
  }
  Rig rig = line(1, 2);
  EXPECT_FALSE(rig.SetPoseAngle(99, 10, true));
  EXPECT_TRUE(rig.SetPoseAngle(1, 10, true));
  EXPECT_FALSE(rig.SetPoseAngle(1, 10, true));
}

}  // namespace
}  // namespace doc
