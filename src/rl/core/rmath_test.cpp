/*
 * Checks the vector, matrix and quaternion helpers against results worked out by hand. Two
 * ExpectNear overloads compare a Vector3 or a Matrix element by element within a tolerance and tag
 * each failure with the case's name. Most tests list their cases in a table and check them in one
 * loop. No test depends on state left by another, so they can run in any order.
 */
#include "rl/core/rmath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rl {
namespace {

// This is an absolute bound, which suits values near one; checks on larger results such as the
// determinant of 24 use 1e-4 instead.
constexpr float kTol = 1e-5f;

void ExpectNear(Vector3 got, Vector3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, kTol) << what;
  EXPECT_NEAR(got.y, want.y, kTol) << what;
  EXPECT_NEAR(got.z, want.z, kTol) << what;
}

// Both matrices are flattened by MatrixToFloatV, so "element i" in a failure message indexes that
// flattened form.
void ExpectNear(const Matrix& got, const Matrix& want, const std::string& what, float tol = kTol) {
  const auto g = MatrixToFloatV(got), w = MatrixToFloatV(want);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(g[i], w[i], tol) << what << " element " << i;
}

TEST(RmathTest, TransformsMovePointsWhereExpected) {
  // Each matrix applied to a point, with the result worked out by hand.
  struct Case {
    std::string name;
    Matrix m;
    Vector3 in, want;
  };
  // A quarter turn; with it, cos is about 0 and sin is 1, so the rotated points land on axes
  // within kTol.
  const float q = PI / 2;
  // Vector3Transform applies the translation column as well, as the translate case shows: (1,1,1)
  // + (1,-2,3) = (2,-1,4). In "scale then translate", (1,1,1) becomes (2,2,2) and then (3,2,2);
  // the reverse order gives (2,1,1) and then (4,2,2). The ortho box maps x 0..4 to -1..1 and z = 1
  // to -1. A singular matrix is expected to invert to the identity.
  const std::vector<Case> cases = {
      {"identity", MatrixIdentity(), {1, 2, 3}, {1, 2, 3}},
      {"translate", MatrixTranslate(1, -2, 3), {1, 1, 1}, {2, -1, 4}},
      {"scale", MatrixScale(2, 3, -1), {1, 1, 1}, {2, 3, -1}},
      {"rotate x quarter: y to z", MatrixRotateX(q), {0, 1, 0}, {0, 0, 1}},
      {"rotate y quarter: z to x", MatrixRotateY(q), {0, 0, 1}, {1, 0, 0}},
      {"rotate z quarter: x to y", MatrixRotateZ(q), {1, 0, 0}, {0, 1, 0}},
      {"rotate about unnormalised z", MatrixRotate({0, 0, 5}, q), {1, 0, 0}, {0, 1, 0}},
      {"rotate a third turn about the diagonal: x to y", MatrixRotate({1, 1, 1}, 2 * PI / 3), {1, 0, 0}, {0, 1, 0}},
      // Multiply is "first, then second".
      {"scale then translate", MatrixMultiply(MatrixScale(2, 2, 2), MatrixTranslate(1, 0, 0)), {1, 1, 1}, {3, 2, 2}},
      {"translate then scale", MatrixMultiply(MatrixTranslate(1, 0, 0), MatrixScale(2, 2, 2)), {1, 1, 1}, {4, 2, 2}},
      {"rotate z then translate", MatrixMultiply(MatrixRotateZ(q), MatrixTranslate(10, 0, 0)), {1, 0, 0}, {10, 1, 0}},
      // A camera at +z looking at the origin only moves the world back.
      {"look at from +z", MatrixLookAt({0, 0, 5}, {0, 0, 0}, {0, 1, 0}), {1, 2, 0}, {1, 2, -5}},
      // From +x the camera's right is world -z.
      {"look at from +x", MatrixLookAt({5, 0, 0}, {0, 0, 0}, {0, 1, 0}), {0, 0, -1}, {1, 0, -5}},
      {"ortho corner", MatrixOrtho(0, 4, 0, 2, -1, 1), {4, 2, 0}, {1, 1, 0}},
      {"ortho near", MatrixOrtho(0, 4, 0, 2, -1, 1), {0, 0, 1}, {-1, -1, -1}},
      {"invert translate", MatrixInvert(MatrixTranslate(1, 2, 3)), {1, 2, 3}, {0, 0, 0}},
      {"invert scale", MatrixInvert(MatrixScale(2, 4, 8)), {1, 1, 1}, {0.5f, 0.25f, 0.125f}},
      {"invert rotation", MatrixInvert(MatrixRotateZ(q)), {0, 1, 0}, {1, 0, 0}},
      {"quaternion matrix", QuaternionToMatrix(QuaternionFromAxisAngle({0, 0, 1}, q)), {1, 0, 0}, {0, 1, 0}},
      {"singular inverts to identity", MatrixInvert(MatrixScale(1, 0, 1)), {1, 2, 3}, {1, 2, 3}},
  };
  for (const Case& c : cases) ExpectNear(Vector3Transform(c.in, c.m), c.want, c.name);
}

TEST(RmathTest, PerspectiveMapsTheFrustumToClipSpace) {
  // fovY 90°, aspect 2, near 1, far 3: the near corner (2, 1, -1) and the far
  // centre (0, 0, -3) land on the unit cube's faces after the divide by w.
  const Matrix p = MatrixPerspective(PI / 2, 2, 1, 3);
  // w is the bottom row (m3 m7 m11 m15) times (v, 1), which is -z here. Vector3Transform only
  // yields the first three rows, so the divide by w is done here.
  auto ndc = [&](Vector3 v) {
    const float w = p.m3 * v.x + p.m7 * v.y + p.m11 * v.z + p.m15;
    return Vector3Scale(Vector3Transform(v, p), 1.0f / w);
  };
  // Near corner: m0 = 1 / (tan 45° · 2) = 0.5, so x = 2 · 0.5 = 1 and w = 1.
  ExpectNear(ndc({2, 1, -1}), {1, 1, -1}, "near corner");
  ExpectNear(ndc({0, 0, -3}), {0, 0, 1}, "far centre");
  // Far corner: w = 3 and x = -6 · 0.5 = -3, so after the divide x = -1 and y = 3 / 3 = 1.
  ExpectNear(ndc({-6, 3, -3}), {-1, 1, 1}, "far corner");
  // A default Matrix is all zeros, so only the nonzero entries are set. m10 = -(3+1)/(3-1) = -2
  // and m14 = -2·3·1/(3-1) = -3; m11 = -1 copies -z into w.
  Matrix want;
  want.m0 = 0.5f, want.m5 = 1, want.m10 = -2, want.m11 = -1, want.m14 = -3;
  ExpectNear(p, want, "perspective");
}

TEST(RmathTest, InverseAndDeterminantOfAGeneralMatrix) {
  // Rows [[2,0,0,1],[1,3,0,0],[0,1,4,0],[0,0,0,1]]: determinant 24 by expansion.
  Matrix m;
  // Each line fills one row, because m0 m4 m8 m12 is the first row; m15 = 1 and the other
  // bottom-row entries stay zero.
  m.m0 = 2, m.m4 = 0, m.m8 = 0, m.m12 = 1;
  m.m1 = 1, m.m5 = 3, m.m9 = 0, m.m13 = 0;
  m.m2 = 0, m.m6 = 1, m.m10 = 4, m.m14 = 0;
  m.m15 = 1;
  // With a bottom row of [0,0,0,1] this is the determinant of the lower-triangular 3x3 block:
  // 2·3·4 = 24.
  EXPECT_NEAR(MatrixDeterminant(m), 24, 1e-4);
  EXPECT_NEAR(MatrixDeterminant(MatrixScale(2, 3, 4)), 24, 1e-4);
  // A rotation keeps volume, so its determinant is 1 even for an unnormalised axis.
  EXPECT_NEAR(MatrixDeterminant(MatrixRotate({1, 2, 3}, 0.7f)), 1, 1e-5);
  ExpectNear(MatrixMultiply(m, MatrixInvert(m)), MatrixIdentity(), "m then m^-1");
  ExpectNear(MatrixMultiply(MatrixInvert(m), m), MatrixIdentity(), "m^-1 then m");
  // Hand-computed inverse entry: row 0 = [1/2, 0, 0, -1/2].
  const Matrix inv = MatrixInvert(m);
  EXPECT_NEAR(inv.m0, 0.5f, kTol);
  // The inverse of [A t; 0 1] has -A⁻¹t as its last column. With t = (1,0,0) and A⁻¹ row 0 =
  // [1/2,0,0], this gives -1/2.
  EXPECT_NEAR(inv.m12, -0.5f, kTol);
  // Transposing swaps rows and columns: t.m4 (row 0, column 1) is m.m1 = 1, t.m3 is m.m12 = 1, and
  // t.m12 is m.m3 = 0.
  const Matrix t = MatrixTranspose(m);
  EXPECT_EQ(t.m4, 1);
  EXPECT_EQ(t.m3, 1);
  EXPECT_EQ(t.m12, 0);
}

TEST(RmathTest, Vectors) {
  ExpectNear(Vector3CrossProduct({1, 0, 0}, {0, 1, 0}), {0, 0, 1}, "x cross y");
  ExpectNear(Vector3CrossProduct({0, 1, 0}, {1, 0, 0}), {0, 0, -1}, "y cross x");
  ExpectNear(Vector3Normalize({3, 0, 4}), {0.6f, 0, 0.8f}, "normalize");
  ExpectNear(Vector3Normalize({0, 0, 0}), {0, 0, 0}, "normalize zero");
  // At t = 0.25: 0 + 2.5, 10 + 2.5 and 0 - 1.
  ExpectNear(Vector3Lerp({0, 10, 0}, {10, 20, -4}, 0.25f), {2.5f, 12.5f, -1}, "lerp");
  // v - 2(v·n)n = (1,-1,0) + 2·(0,1,0) = (1,1,0).
  ExpectNear(Vector3Reflect({1, -1, 0}, {0, 1, 0}), {1, 1, 0}, "reflect");
  EXPECT_FLOAT_EQ(Vector3Length({2, 3, 6}), 7);
  EXPECT_FLOAT_EQ(Vector3DotProduct({1, 2, 3}, {4, -5, 6}), 12);
  // The difference is (2,3,6), whose length is 7.
  EXPECT_FLOAT_EQ(Vector3Distance({1, 1, 1}, {3, 4, 7}), 7);
  EXPECT_NEAR(Vector3Angle({1, 0, 0}, {0, 0, 3}), PI / 2, kTol);
  // Only orthogonality is checked, not the length or direction of the result.
  EXPECT_NEAR(Vector3DotProduct(Vector3Perpendicular({1, 2, 3}), {1, 2, 3}), 0, kTol);

  EXPECT_FLOAT_EQ(Vector2Length({3, 4}), 5);
  EXPECT_FLOAT_EQ(Vector2DotProduct({1, 2}, {3, 4}), 11);
  const Vector2 n = Vector2Normalize({0, -2});
  EXPECT_FLOAT_EQ(n.x, 0);
  EXPECT_FLOAT_EQ(n.y, -1);
  const Vector2 r = Vector2Rotate({1, 0}, PI / 2);
  EXPECT_NEAR(r.x, 0, kTol);
  EXPECT_NEAR(r.y, 1, kTol);
  const Vector2 l = Vector2Lerp({0, 0}, {4, -8}, 0.5f);
  // Halving is exact in float, so exact equality holds.
  EXPECT_EQ(l, (Vector2{2, -4}));
  const Vector2 tv = Vector2Transform({1, 1}, MatrixTranslate(2, 3, 0));
  EXPECT_EQ(tv, (Vector2{3, 4}));
}

TEST(RmathTest, Quaternions) {
  // Components are x, y, z, w with w last; a quarter turn has sin 45° = cos 45° = h, and a half
  // turn has w = 0.
  const float h = std::sqrt(0.5f);
  struct Case {
    std::string name;
    Quaternion got, want;
  };
  const std::vector<Case> cases = {
      {"from rotate z quarter", QuaternionFromMatrix(MatrixRotateZ(PI / 2)), {0, 0, h, h}},
      {"from rotate x half", QuaternionFromMatrix(MatrixRotateX(PI)), {1, 0, 0, 0}},
      {"from rotate y half", QuaternionFromMatrix(MatrixRotateY(PI)), {0, 1, 0, 0}},
      {"from rotate z half", QuaternionFromMatrix(MatrixRotateZ(PI)), {0, 0, 1, 0}},
      {"from identity", QuaternionFromMatrix(MatrixIdentity()), {0, 0, 0, 1}},
      {"from translated rotation", QuaternionFromMatrix(MatrixMultiply(MatrixRotateX(PI / 2), MatrixTranslate(4, 5, 6))),
       {h, 0, 0, h}},
      {"axis angle", QuaternionFromAxisAngle({0, 2, 0}, PI / 2), {0, h, 0, h}},
      {"zero axis", QuaternionFromAxisAngle({0, 0, 0}, 1), {0, 0, 0, 1}},
      {"slerp halfway", QuaternionSlerp(QuaternionIdentity(), QuaternionFromAxisAngle({0, 0, 1}, PI / 2), 0.5f),
       QuaternionFromAxisAngle({0, 0, 1}, PI / 4)},
      // Two quarter turns about z make a half turn.
      {"multiply", QuaternionMultiply(QuaternionFromAxisAngle({0, 0, 1}, PI / 2), QuaternionFromAxisAngle({0, 0, 1}, PI / 2)),
       {0, 0, 1, 0}},
      {"invert", QuaternionInvert({0, 0, h, h}), {0, 0, -h, h}},
      {"x onto y", QuaternionFromVector3ToVector3({2, 0, 0}, {0, 3, 0}), {0, 0, h, h}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(QuaternionEquals(c.got, c.want))
        << c.name << ": got " << c.got.x << " " << c.got.y << " " << c.got.z << " " << c.got.w;
  }
  // Rotation order of the product: a * b rotates by b first.
  const Quaternion zq = QuaternionFromAxisAngle({0, 0, 1}, PI / 2), xq = QuaternionFromAxisAngle({1, 0, 0}, PI / 2);
  ExpectNear(Vector3RotateByQuaternion({0, 1, 0}, QuaternionMultiply(zq, xq)), {0, 0, 1}, "x then z");
  ExpectNear(Vector3RotateByQuaternion({0, 1, 0}, QuaternionMultiply(xq, zq)), {-1, 0, 0}, "z then x");
  // With right-handed rotation, +x turned a quarter about +y goes to -z.
  ExpectNear(Vector3RotateByAxisAngle({1, 0, 0}, {0, 1, 0}, PI / 2), {0, 0, -1}, "axis angle rotate");
  // A half turn between opposite directions still rotates one onto the other.
  ExpectNear(Vector3RotateByQuaternion({1, 0, 0}, QuaternionFromVector3ToVector3({1, 0, 0}, {-1, 0, 0})), {-1, 0, 0},
             "opposite");
  // Matrix and quaternion paths agree for arbitrary rotations.
  for (const Vector3 axis : {Vector3{1, 2, 3}, Vector3{-1, 0.5f, 0}, Vector3{0, 0, -1}}) {
    // The angles include a negative one and one near π, so paths with a small w are covered as
    // well.
    for (const float angle : {0.3f, 1.7f, 3.0f, -2.2f}) {
      const Matrix m = MatrixRotate(axis, angle);
      ExpectNear(QuaternionToMatrix(QuaternionFromAxisAngle(axis, angle)), m, "quaternion vs matrix");
      ExpectNear(QuaternionToMatrix(QuaternionFromMatrix(m)), m, "round trip");
    }
  }
}

TEST(RmathTest, DecomposeRecoversTheParts) {
  const Quaternion rot = QuaternionFromAxisAngle({1, 1, 0}, 0.8f);
  // The parts are composed as scale, then rotation, then translation, with positive scales, and
  // MatrixDecompose is expected to return each of them.
  const Matrix m = MatrixMultiply(MatrixMultiply(MatrixScale(2, 3, 4), QuaternionToMatrix(rot)), MatrixTranslate(5, 6, 7));
  Vector3 t, s;
  Quaternion r;
  MatrixDecompose(m, &t, &r, &s);
  ExpectNear(t, {5, 6, 7}, "translation");
  ExpectNear(s, {2, 3, 4}, "scale");
  EXPECT_TRUE(QuaternionEquals(r, rot)) << r.x << " " << r.y << " " << r.z << " " << r.w;
}

TEST(RmathTest, UnprojectUndoesProjection) {
  // Orthographic box x 0..4, y 0..2, z -1..1 with no view transform: device
  // coordinates map straight back to the box.
  const Matrix proj = MatrixOrtho(0, 4, 0, 2, -1, 1);
  // This is the inverse of the "ortho corner" case in the first test.
  ExpectNear(Vector3Unproject({1, 1, 0}, proj, MatrixIdentity()), {4, 2, 0}, "ortho corner");
  ExpectNear(Vector3Unproject({-1, -1, -1}, proj, MatrixIdentity()), {0, 0, 1}, "ortho near");
  // Perspective plus a camera at +z: the screen centre on the near plane is
  // one unit in front of the eye.
  const Matrix p = MatrixPerspective(PI / 2, 1, 1, 100);
  const Matrix v = MatrixLookAt({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
  // The eye is at z = 10 looking toward -z with near = 1, so the near plane lies at z = 9. A 90°
  // field of view with aspect 1 makes the near plane's half-size tan 45° · 1 = 1, which puts the
  // corner at (1, 1).
  ExpectNear(Vector3Unproject({0, 0, -1}, p, v), {0, 0, 9}, "near centre");
  ExpectNear(Vector3Unproject({1, 1, -1}, p, v), {1, 1, 9}, "near corner");
}

TEST(RmathTest, Scalars) {
  EXPECT_EQ(Clamp(5, 0, 3), 3);
  EXPECT_EQ(Clamp(-5, 0, 3), 0);
  EXPECT_EQ(Lerp(2, 4, 0.5f), 3);
  // (3 - 2) / (6 - 2) = 0.25.
  EXPECT_EQ(Normalize(3, 2, 6), 0.25f);
  // 5 is halfway through 0..10, so it maps to halfway through 100..200.
  EXPECT_EQ(Remap(5, 0, 10, 100, 200), 150);
  // The tolerance of FloatEquals lies between a difference of 1e-7, which counts as equal, and
  // 1e-3, which does not.
  EXPECT_TRUE(FloatEquals(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(FloatEquals(1.0f, 1.001f));
}

}  // namespace
}  // namespace rl
