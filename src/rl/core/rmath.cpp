/*
 * Implements the matrix and quaternion routines that rmath.h declares but does not define inline.
 * Matrices are read through At, which indexes the column-major array from MatrixToFloatV as f[col
 * * 4 + row]. Results are written straight into the fields, where mN sits at row N % 4 and column
 * N / 4. Several routines build on one another: MatrixPerspective on MatrixFrustum,
 * Vector3Unproject on MatrixInvert, MatrixDecompose on QuaternionFromMatrix, and
 * QuaternionFromVector3ToVector3 on QuaternionFromAxisAngle. Degenerate input gives the identity
 * in MatrixInvert, QuaternionFromAxisAngle and the rotation of MatrixDecompose.
 */
#include "rl/core/rmath.h"

namespace rl {
namespace {

// Element (row, col) of m.
float At(const std::array<float, 16>& f, int row, int col) { return f[col * 4 + row]; }

}  // namespace

// This works in float, while MatrixInvert finds its determinant in double, so the two can differ
// in the last bits. For the identity, s23 = 1 and c0 = 1, so the result is 1 * 1 = 1.
float MatrixDeterminant(const Matrix& m) {
  const auto f = MatrixToFloatV(m);
  // Laplace expansion along the first row through the 2x2 minors of the
  // bottom two rows.
  auto minor2 = [&](int c0, int c1) { return At(f, 2, c0) * At(f, 3, c1) - At(f, 2, c1) * At(f, 3, c0); };
  const float s01 = minor2(0, 1), s02 = minor2(0, 2), s03 = minor2(0, 3);
  const float s12 = minor2(1, 2), s13 = minor2(1, 3), s23 = minor2(2, 3);
  const float c0 = At(f, 1, 1) * s23 - At(f, 1, 2) * s13 + At(f, 1, 3) * s12;
  const float c1 = At(f, 1, 0) * s23 - At(f, 1, 2) * s03 + At(f, 1, 3) * s02;
  const float c2 = At(f, 1, 0) * s13 - At(f, 1, 1) * s03 + At(f, 1, 3) * s01;
  const float c3 = At(f, 1, 0) * s12 - At(f, 1, 1) * s02 + At(f, 1, 2) * s01;
  return At(f, 0, 0) * c0 - At(f, 0, 1) * c1 + At(f, 0, 2) * c2 - At(f, 0, 3) * c3;
}

// det is the Laplace expansion over complementary pairs: each 2x2 minor t of rows 0-1 is
// multiplied by the matching minor b of rows 2-3. Each entry of the adjugate reuses the same
// twelve minors.
Matrix MatrixInvert(const Matrix& m) {
  // Inverse = adjugate / determinant, computed in double through the 2x2
  // minors of the top and bottom row pairs.
  const auto f = MatrixToFloatV(m);
  auto a = [&](int r, int c) { return double(At(f, r, c)); };
  const double t0 = a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0);
  const double t1 = a(0, 0) * a(1, 2) - a(0, 2) * a(1, 0);
  const double t2 = a(0, 0) * a(1, 3) - a(0, 3) * a(1, 0);
  const double t3 = a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1);
  const double t4 = a(0, 1) * a(1, 3) - a(0, 3) * a(1, 1);
  const double t5 = a(0, 2) * a(1, 3) - a(0, 3) * a(1, 2);
  const double b0 = a(2, 0) * a(3, 1) - a(2, 1) * a(3, 0);
  const double b1 = a(2, 0) * a(3, 2) - a(2, 2) * a(3, 0);
  const double b2 = a(2, 0) * a(3, 3) - a(2, 3) * a(3, 0);
  const double b3 = a(2, 1) * a(3, 2) - a(2, 2) * a(3, 1);
  const double b4 = a(2, 1) * a(3, 3) - a(2, 3) * a(3, 1);
  const double b5 = a(2, 2) * a(3, 3) - a(2, 3) * a(3, 2);
  const double det = t0 * b5 - t1 * b4 + t2 * b3 + t3 * b2 - t4 * b1 + t5 * b0;
  // The test is exact, so a nearly singular matrix is still inverted and gives very large entries.
  // NaN or infinite input makes det non-finite and returns the identity.
  if (det == 0 || !std::isfinite(det)) return MatrixIdentity();
  const double k = 1.0 / det;

  double r[4][4];  // r[row][col]
  r[0][0] = (a(1, 1) * b5 - a(1, 2) * b4 + a(1, 3) * b3) * k;
  r[0][1] = (-a(0, 1) * b5 + a(0, 2) * b4 - a(0, 3) * b3) * k;
  r[0][2] = (a(3, 1) * t5 - a(3, 2) * t4 + a(3, 3) * t3) * k;
  r[0][3] = (-a(2, 1) * t5 + a(2, 2) * t4 - a(2, 3) * t3) * k;
  r[1][0] = (-a(1, 0) * b5 + a(1, 2) * b2 - a(1, 3) * b1) * k;
  r[1][1] = (a(0, 0) * b5 - a(0, 2) * b2 + a(0, 3) * b1) * k;
  r[1][2] = (-a(3, 0) * t5 + a(3, 2) * t2 - a(3, 3) * t1) * k;
  r[1][3] = (a(2, 0) * t5 - a(2, 2) * t2 + a(2, 3) * t1) * k;
  r[2][0] = (a(1, 0) * b4 - a(1, 1) * b2 + a(1, 3) * b0) * k;
  r[2][1] = (-a(0, 0) * b4 + a(0, 1) * b2 - a(0, 3) * b0) * k;
  r[2][2] = (a(3, 0) * t4 - a(3, 1) * t2 + a(3, 3) * t0) * k;
  r[2][3] = (-a(2, 0) * t4 + a(2, 1) * t2 - a(2, 3) * t0) * k;
  r[3][0] = (-a(1, 0) * b3 + a(1, 1) * b1 - a(1, 2) * b0) * k;
  r[3][1] = (a(0, 0) * b3 - a(0, 1) * b1 + a(0, 2) * b0) * k;
  r[3][2] = (-a(3, 0) * t3 + a(3, 1) * t1 - a(3, 2) * t0) * k;
  r[3][3] = (a(2, 0) * t3 - a(2, 1) * t1 + a(2, 2) * t0) * k;

  std::array<float, 16> out{};
  for (int row = 0; row < 4; ++row) {
    // Writing r[row][col] to col * 4 + row restores the storage order that At reads, so
    // MatrixFromFloatV places each entry in the right field.
    for (int col = 0; col < 4; ++col) out[col * 4 + row] = float(r[row][col]);
  }
  return MatrixFromFloatV(out);
}

Matrix MatrixRotate(Vector3 axis, float angle) {
  const Vector3 n = Vector3Normalize(axis);
  const float x = n.x, y = n.y, z = n.z;
  const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
  Matrix m;
  // Rodrigues' formula: c I + s [n]x + t n n^T.
  m.m0 = x * x * t + c, m.m4 = x * y * t - z * s, m.m8 = x * z * t + y * s;
  m.m1 = y * x * t + z * s, m.m5 = y * y * t + c, m.m9 = y * z * t - x * s;
  m.m2 = z * x * t - y * s, m.m6 = z * y * t + x * s, m.m10 = z * z * t + c;
  m.m15 = 1;
  return m;
}

// m9 is row 1, column 2, so y' = c y - s z and z' = s y + c z. With angle PI/2, (0,1,0) goes to
// (0,0,1).
Matrix MatrixRotateX(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  Matrix m = MatrixIdentity();
  m.m5 = c, m.m9 = -s;
  m.m6 = s, m.m10 = c;
  return m;
}

// m8 is row 0, column 2, so x' = c x + s z and z' = -s x + c z. With angle PI/2, (0,0,1) goes to
// (1,0,0).
Matrix MatrixRotateY(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  Matrix m = MatrixIdentity();
  m.m0 = c, m.m8 = s;
  m.m2 = -s, m.m10 = c;
  return m;
}

// x' = c x - s y and y' = s x + c y, so PI/2 takes (1,0,0) to (0,1,0).
Matrix MatrixRotateZ(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  Matrix m = MatrixIdentity();
  m.m0 = c, m.m4 = -s;
  m.m1 = s, m.m5 = c;
  return m;
}

// m11 = -1 makes clip w equal -z, which gives the perspective divide. With near 1 and far 3, m10 =
// -2 and m14 = -3, so eye z = -1 maps to -1 and eye z = -3 maps to 3 / 3 = 1. A zero w, h or d
// divides by zero in double.
Matrix MatrixFrustum(double left, double right, double bottom, double top, double nearPlane, double farPlane) {
  const double w = right - left, h = top - bottom, d = farPlane - nearPlane;
  Matrix m;
  m.m0 = float(2 * nearPlane / w);
  m.m5 = float(2 * nearPlane / h);
  m.m8 = float((right + left) / w);
  m.m9 = float((top + bottom) / h);
  m.m10 = float(-(farPlane + nearPlane) / d);
  m.m11 = -1;
  m.m14 = float(-2 * farPlane * nearPlane / d);
  return m;
}

// The frustum is symmetric, so m8 and m9 come out 0. For fovY = PI/2, near = 1 and aspect = 2, top
// = 1 and right = 2.
Matrix MatrixPerspective(double fovY, double aspect, double nearPlane, double farPlane) {
  const double top = nearPlane * std::tan(fovY * 0.5);
  const double right = top * aspect;
  return MatrixFrustum(-right, right, -top, top, nearPlane, farPlane);
}

// For left 0 and right 800, m0 = 0.0025 and m12 = -1, so x = 0 maps to -1 and x = 800 maps to 1.
Matrix MatrixOrtho(double left, double right, double bottom, double top, double nearPlane, double farPlane) {
  const double w = right - left, h = top - bottom, d = farPlane - nearPlane;
  Matrix m;
  m.m0 = float(2 / w);
  m.m5 = float(2 / h);
  m.m10 = float(-2 / d);
  m.m12 = float(-(right + left) / w);
  m.m13 = float(-(top + bottom) / h);
  m.m14 = float(-(farPlane + nearPlane) / d);
  m.m15 = 1;
  return m;
}

// The rows hold the camera axes, and the last column is -dot(axis, eye), which sends eye to the
// origin. If up is parallel to eye - target, the cross product is zero, Normalize keeps it zero,
// and the x and y rows come out zero.
Matrix MatrixLookAt(Vector3 eye, Vector3 target, Vector3 up) {
  const Vector3 z = Vector3Normalize(Vector3Subtract(eye, target));  // camera looks down -z
  const Vector3 x = Vector3Normalize(Vector3CrossProduct(up, z));
  // No normalising is needed here, since z and x are unit length and perpendicular.
  const Vector3 y = Vector3CrossProduct(z, x);
  Matrix m;
  m.m0 = x.x, m.m4 = x.y, m.m8 = x.z, m.m12 = -Vector3DotProduct(x, eye);
  m.m1 = y.x, m.m5 = y.y, m.m9 = y.z, m.m13 = -Vector3DotProduct(y, eye);
  m.m2 = z.x, m.m6 = z.y, m.m10 = z.z, m.m14 = -Vector3DotProduct(z, eye);
  m.m15 = 1;
  return m;
}

// q and -q are the same rotation, so flipping b keeps the path on the shorter arc. Near cosHalf =
// 1, sinHalf approaches zero, so Nlerp is used instead of dividing by it. With t = 0.5, both
// weights equal sin(half / 2) / sin(half).
Quaternion QuaternionSlerp(Quaternion a, Quaternion b, float t) {
  float cosHalf = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (cosHalf < 0) {  // take the shorter way round
    b = {-b.x, -b.y, -b.z, -b.w};
    cosHalf = -cosHalf;
  }
  if (cosHalf > 0.9995f) return QuaternionNlerp(a, b, t);
  const float half = std::acos(cosHalf);
  const float sinHalf = std::sin(half);
  const float wa = std::sin((1 - t) * half) / sinHalf;
  const float wb = std::sin(t * half) / sinHalf;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// Angle PI about (0,0,2) normalises to (0,0,1) and gives (0, 0, 1, cos(PI/2) ≈ 0). The final
// normalise absorbs rounding.
Quaternion QuaternionFromAxisAngle(Vector3 axis, float angle) {
  const Vector3 n = Vector3Normalize(axis);
  if (Vector3LengthSqr(n) == 0) return QuaternionIdentity();
  const float s = std::sin(angle * 0.5f);
  return QuaternionNormalize({n.x * s, n.y * s, n.z * s, std::cos(angle * 0.5f)});
}

// For a unit quaternion, fw = 4w² - 1 and fx = 4x² - 1, so sqrt(fb + 1) / 2 is the largest
// component's magnitude, and k = 1 / (4v). The identity gives fw = 3, picks w = 1, and returns
// (0,0,0,1). On ties the strict > keeps the earlier candidate.
Quaternion QuaternionFromMatrix(const Matrix& m) {
  // Pick the largest of 4w², 4x², 4y², 4z² for a well-conditioned square root,
  // then derive the other components from the off-diagonal sums/differences.
  const float fw = m.m0 + m.m5 + m.m10;
  const float fx = m.m0 - m.m5 - m.m10;
  const float fy = m.m5 - m.m0 - m.m10;
  const float fz = m.m10 - m.m0 - m.m5;
  int big = 0;
  float fb = fw;
  if (fx > fb) big = 1, fb = fx;
  if (fy > fb) big = 2, fb = fy;
  if (fz > fb) big = 3, fb = fz;
  const float v = std::sqrt(fb + 1.0f) * 0.5f;
  const float k = 0.25f / v;
  switch (big) {
    case 0:
      return {(m.m6 - m.m9) * k, (m.m8 - m.m2) * k, (m.m1 - m.m4) * k, v};
    case 1:
      return {v, (m.m1 + m.m4) * k, (m.m8 + m.m2) * k, (m.m6 - m.m9) * k};
    case 2:
      return {(m.m1 + m.m4) * k, v, (m.m6 + m.m9) * k, (m.m8 - m.m2) * k};
    default:
      return {(m.m8 + m.m2) * k, (m.m6 + m.m9) * k, v, (m.m1 - m.m4) * k};
  }
}

// q is used as given, so it gives a pure rotation only when q has unit length.
Matrix QuaternionToMatrix(Quaternion q) {
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix m;
  m.m0 = 1 - 2 * (yy + zz), m.m4 = 2 * (xy - wz), m.m8 = 2 * (xz + wy);
  m.m1 = 2 * (xy + wz), m.m5 = 1 - 2 * (xx + zz), m.m9 = 2 * (yz - wx);
  m.m2 = 2 * (xz - wy), m.m6 = 2 * (yz + wx), m.m10 = 1 - 2 * (xx + yy);
  m.m15 = 1;
  return m;
}

// (a×b, 1 + d) is twice cos(θ/2) times the half-angle quaternion, so normalising yields the
// rotation. Example: (1,0,0) to (0,1,0) gives (0,0,1,1), which normalises to 90° about z. A zero
// input gives d = 0 and c = 0, so the result is the identity.
Quaternion QuaternionFromVector3ToVector3(Vector3 from, Vector3 to) {
  const Vector3 a = Vector3Normalize(from), b = Vector3Normalize(to);
  const float d = Vector3DotProduct(a, b);
  if (d < -0.999999f) {  // opposite: half a turn about any perpendicular axis
    return QuaternionFromAxisAngle(Vector3Perpendicular(a), PI);
  }
  const Vector3 c = Vector3CrossProduct(a, b);
  return QuaternionNormalize({c.x, c.y, c.z, 1.0f + d});
}

// Each scale is the length of a basis column, and a negative triple product marks a mirror.
// MatrixScale(-2,3,4) gives scale (-2,3,4) and an identity rotation, because column 0 divided by
// -2 is (1,0,0). A null pointer skips that output.
void MatrixDecompose(const Matrix& m, Vector3* translation, Quaternion* rotation, Vector3* scale) {
  const Vector3 cx{m.m0, m.m1, m.m2}, cy{m.m4, m.m5, m.m6}, cz{m.m8, m.m9, m.m10};
  Vector3 s{Vector3Length(cx), Vector3Length(cy), Vector3Length(cz)};
  // A mirroring matrix gets a negative x scale.
  if (Vector3DotProduct(Vector3CrossProduct(cx, cy), cz) < 0) s.x = -s.x;
  if (translation) *translation = {m.m12, m.m13, m.m14};
  if (scale) *scale = s;
  // put writes zeros for a zero scale so r holds no division by zero, and such a matrix then
  // yields the identity quaternion.
  if (rotation) {
    Matrix r = MatrixIdentity();
    auto put = [](float* a, float* b, float* c, Vector3 v, float k) {
      *a = k != 0 ? v.x / k : 0, *b = k != 0 ? v.y / k : 0, *c = k != 0 ? v.z / k : 0;
    };
    put(&r.m0, &r.m1, &r.m2, cx, s.x);
    put(&r.m4, &r.m5, &r.m6, cy, s.y);
    put(&r.m8, &r.m9, &r.m10, cz, s.z);
    *rotation = (s.x == 0 || s.y == 0 || s.z == 0) ? QuaternionIdentity() : QuaternionFromMatrix(r);
  }
}

// MatrixMultiply(view, projection) applies view first, so the inverse maps clip space back to
// world space, and dividing by pw undoes the perspective. If the product is singular, MatrixInvert
// returns the identity, pw is 1, and source comes back unchanged.
Vector3 Vector3Unproject(Vector3 source, const Matrix& projection, const Matrix& view) {
  const Matrix inv = MatrixInvert(MatrixMultiply(view, projection));
  const float x = source.x, y = source.y, z = source.z;
  const float px = inv.m0 * x + inv.m4 * y + inv.m8 * z + inv.m12;
  const float py = inv.m1 * x + inv.m5 * y + inv.m9 * z + inv.m13;
  const float pz = inv.m2 * x + inv.m6 * y + inv.m10 * z + inv.m14;
  const float pw = inv.m3 * x + inv.m7 * y + inv.m11 * z + inv.m15;
  if (pw == 0) return {px, py, pz};
  return {px / pw, py / pw, pz / pw};
}

}  // namespace rl
