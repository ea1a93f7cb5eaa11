/*
 * Checks the transform maths: shortWay's range and ties, exact Apply at quarter turns, identity
 * and inverse round trips through Compose, and LerpXform's angle and scale handling.
 */
#include "doc/xform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace doc {
namespace {

TEST(XformTest, ShortWay) {
  struct Case {
    // in is a raw difference and want lies in (−180, 180], so −180, 540 and −540 all land on +180.
    float in, want;
  } const cases[] = {
      {0, 0},      {190, -170}, {-190, 170}, {180, 180},  {-180, 180}, {540, 180},
      {-540, 180}, {360, 0},    {-360, 0},   {181, -179}, {-181, 179}, {179.5f, 179.5f},
      {720.25f, 0.25f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_FLOAT_EQ(shortWay(c.in), c.want);
  }
}

TEST(XformTest, ApplyIsExactAtQuarterTurns) {
  struct Case {
    Xform x;
    vec2 in, want;
  } const cases[] = {
      {{}, {2, 3}, {2, 3}},
      {{3, 4, 90, 0}, {2, 0}, {3, 6}},
      {{3, 4, 180, 0}, {2, 1}, {1, 3}},
      {{3, 4, -90, 2}, {2, 1}, {5, 0}},
      {{0, 0, 270, 0.5f}, {4, 0}, {0, -2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.x.Angle);
    // Exact equality holds only because quarter-turn sines and cosines are exact: {3, 4, −90, 2}
    // sends (2, 1) to (3 + 2, 4 − 4) = (5, 0).
    EXPECT_EQ(c.x.Apply(c.in.X, c.in.Y), c.want);
  }
}

TEST(XformTest, ComposeAndInverse) {
  // Scale 0 is read as 1 on both sides.
  Xform z = Compose(Xform{1, 2, 0, 0}, Xform{3, 4, 0, 0});
  // Scale 0 on both sides reads as 1, and the product is stored as an explicit 1 rather than the
  // zero marker.
  EXPECT_EQ(z, (Xform{4, 6, 0, 1}));
  EXPECT_TRUE(Xform{}.IsIdentity());
  EXPECT_TRUE((Xform{0, 0, 0, 1}).IsIdentity());
  EXPECT_FALSE((Xform{0, 0, 0, 2}).IsIdentity());

  // Angles add without wrapping.
  EXPECT_EQ(Compose(Xform{0, 0, 170, 0}, Xform{0, 0, 170, 0}).Angle, 340);

  // The samples mix negative and fractional offsets, scales other than 1 and an angle past a full
  // turn.
  const Xform samples[] = {{3, -2, 30, 0}, {-7, 5, -135, 2}, {0.5f, 0.25f, 90, 0.5f}, {10, 0, 721, 1.5f}};
  const vec2 points[] = {{0, 0}, {1, 0}, {-3.5f, 2}, {12, -9}};
  for (const Xform& x : samples) {
    SCOPED_TRACE(testing::Message() << x.DX << "," << x.DY << " " << x.Angle << " " << x.Scale);
    Xform inv = x.Inverse();
    for (int order = 0; order < 2; ++order) {
      // Both orders must give the identity, so Inverse has to work on either side of Compose.
      Xform id = order == 0 ? Compose(x, inv) : Compose(inv, x);
      EXPECT_NEAR(id.DX, 0, 1e-5);
      EXPECT_NEAR(id.DY, 0, 1e-5);
      EXPECT_NEAR(shortWay(id.Angle), 0, 1e-4);
      EXPECT_NEAR(id.Scaling(), 1, 1e-6);
    }
    for (vec2 p : points) {
      vec2 there = x.Apply(p.X, p.Y);
      vec2 back = inv.Apply(there.X, there.Y);
      EXPECT_NEAR(back.X, p.X, 1e-4);
      EXPECT_NEAR(back.Y, p.Y, 1e-4);
      // Applying a composition equals applying child then parent.
      vec2 a = Compose(x, samples[0]).Apply(p.X, p.Y);
      // samples[0] serves as the child for every parent x.
      vec2 b0 = samples[0].Apply(p.X, p.Y);
      vec2 b = x.Apply(b0.X, b0.Y);
      EXPECT_NEAR(a.X, b.X, 1e-4);
      EXPECT_NEAR(a.Y, b.Y, 1e-4);
    }
  }
}

// The −180 case turns positively because shortWay(−180) is +180, so halfway is 90.
TEST(XformTest, LerpXform) {
  struct Case {
    const char* name;
    Xform a, b;
    float t;
    Xform want;
  } const cases[] = {
      {"short way through 180", {0, 0, 170, 0}, {0, 0, -170, 0}, 0.5f, {0, 0, 180, 1}},
      {"short way through 0", {0, 0, -10, 0}, {0, 0, 10, 0}, 0.5f, {0, 0, 0, 1}},
      {"exactly 180 turns positively", {0, 0, 0, 0}, {0, 0, 180, 0}, 0.5f, {0, 0, 90, 1}},
      {"exactly -180 turns positively", {0, 0, 0, 0}, {0, 0, -180, 0}, 0.5f, {0, 0, 90, 1}},
      {"offsets linear", {2, -4, 0, 0}, {6, 4, 0, 0}, 0.25f, {3, -2, 0, 1}},
      {"scale marker read as 1", {0, 0, 0, 0}, {0, 0, 0, 3}, 0.5f, {0, 0, 0, 2}},
      {"t 0 gives a", {1, 2, 30, 2}, {5, 6, 60, 4}, 0, {1, 2, 30, 2}},
      {"t 1 gives b's direction", {1, 2, 350, 2}, {5, 6, 10, 4}, 1, {5, 6, 370, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Xform got = LerpXform(c.a, c.b, c.t);
    EXPECT_FLOAT_EQ(got.DX, c.want.DX);
    EXPECT_FLOAT_EQ(got.DY, c.want.DY);
    // Angles are compared unwrapped: t = 1 from 350 to 10 gives 350 + 20 = 370, not 10.
    EXPECT_FLOAT_EQ(got.Angle, c.want.Angle);
    EXPECT_FLOAT_EQ(got.Scale, c.want.Scale);
  }
}

}  // namespace
}  // namespace doc
