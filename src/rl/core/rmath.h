#pragma once
// Vector, matrix and quaternion maths with the names and meanings of the
// usual raylib maths module. Angles are radians. Matrices are OpenGL
// column-major (see types.h) and act on column vectors: v' = M * v.
//
// MatrixMultiply(a, b) is "a, then b": the product b * a in column-vector
// notation, so MatrixMultiply(MatrixScale(..), MatrixTranslate(..)) scales
// first and translates second.
#include <array>
#include <cmath>

#include "rl/core/types.h"

namespace rl {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG2RAD = PI / 180.0f;
inline constexpr float RAD2DEG = 180.0f / PI;
inline constexpr float EPSILON = 0.000001f;

// ---- Scalars ----------------------------------------------------------------

inline float Clamp(float value, float min, float max) {
  const float r = value < min ? min : value;
  return r > max ? max : r;
}
inline float Lerp(float start, float end, float amount) { return start + amount * (end - start); }
// Where value lies between start and end, as 0..1.
inline float Normalize(float value, float start, float end) { return (value - start) / (end - start); }
inline float Remap(float value, float inStart, float inEnd, float outStart, float outEnd) {
  return (value - inStart) / (inEnd - inStart) * (outEnd - outStart) + outStart;
}
// Equal within a tolerance relative to the larger magnitude (at least EPSILON).
inline bool FloatEquals(float x, float y) {
  return std::fabs(x - y) <= EPSILON * std::fmax(1.0f, std::fmax(std::fabs(x), std::fabs(y)));
}

// ---- Vector2 ----------------------------------------------------------------

inline Vector2 Vector2Zero() { return {0, 0}; }
inline Vector2 Vector2One() { return {1, 1}; }
inline Vector2 Vector2Add(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 Vector2AddValue(Vector2 v, float add) { return {v.x + add, v.y + add}; }
inline Vector2 Vector2Subtract(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2 Vector2SubtractValue(Vector2 v, float sub) { return {v.x - sub, v.y - sub}; }
inline Vector2 Vector2Scale(Vector2 v, float s) { return {v.x * s, v.y * s}; }
inline Vector2 Vector2Multiply(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
inline Vector2 Vector2Divide(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
inline Vector2 Vector2Negate(Vector2 v) { return {-v.x, -v.y}; }
inline float Vector2LengthSqr(Vector2 v) { return v.x * v.x + v.y * v.y; }
inline float Vector2Length(Vector2 v) { return std::sqrt(Vector2LengthSqr(v)); }
inline float Vector2DotProduct(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
inline float Vector2DistanceSqr(Vector2 a, Vector2 b) { return Vector2LengthSqr(Vector2Subtract(a, b)); }
inline float Vector2Distance(Vector2 a, Vector2 b) { return std::sqrt(Vector2DistanceSqr(a, b)); }
// A zero vector stays zero.
inline Vector2 Vector2Normalize(Vector2 v) {
  const float len = Vector2Length(v);
  return len > 0 ? Vector2Scale(v, 1.0f / len) : v;
}
inline Vector2 Vector2Lerp(Vector2 a, Vector2 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)}; }
// Rotation by angle radians, counter-clockwise with y up (clockwise on a
// y-down screen).
inline Vector2 Vector2Rotate(Vector2 v, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
// The point transformed by the matrix (z = 0, w = 1).
inline Vector2 Vector2Transform(Vector2 v, const Matrix& m) {
  return {m.m0 * v.x + m.m4 * v.y + m.m12, m.m1 * v.x + m.m5 * v.y + m.m13};
}
inline bool Vector2Equals(Vector2 a, Vector2 b) { return FloatEquals(a.x, b.x) && FloatEquals(a.y, b.y); }

// ---- Vector3 ----------------------------------------------------------------

inline Vector3 Vector3Zero() { return {0, 0, 0}; }
inline Vector3 Vector3One() { return {1, 1, 1}; }
inline Vector3 Vector3Add(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 Vector3AddValue(Vector3 v, float add) { return {v.x + add, v.y + add, v.z + add}; }
inline Vector3 Vector3Subtract(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 Vector3SubtractValue(Vector3 v, float sub) { return {v.x - sub, v.y - sub, v.z - sub}; }
inline Vector3 Vector3Scale(Vector3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
inline Vector3 Vector3Multiply(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline Vector3 Vector3Divide(Vector3 a, Vector3 b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }
inline Vector3 Vector3Negate(Vector3 v) { return {-v.x, -v.y, -v.z}; }
inline Vector3 Vector3CrossProduct(Vector3 a, Vector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Vector3DotProduct(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Vector3LengthSqr(Vector3 v) { return Vector3DotProduct(v, v); }
inline float Vector3Length(Vector3 v) { return std::sqrt(Vector3LengthSqr(v)); }
inline float Vector3DistanceSqr(Vector3 a, Vector3 b) { return Vector3LengthSqr(Vector3Subtract(a, b)); }
inline float Vector3Distance(Vector3 a, Vector3 b) { return std::sqrt(Vector3DistanceSqr(a, b)); }
// A zero vector stays zero.
inline Vector3 Vector3Normalize(Vector3 v) {
  const float len = Vector3Length(v);
  return len > 0 ? Vector3Scale(v, 1.0f / len) : v;
}
// The angle between two vectors, 0..PI.
inline float Vector3Angle(Vector3 a, Vector3 b) {
  return std::atan2(Vector3Length(Vector3CrossProduct(a, b)), Vector3DotProduct(a, b));
}
// Some vector perpendicular to v (crossed with the axis v leans on least).
inline Vector3 Vector3Perpendicular(Vector3 v) {
  const float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
  Vector3 axis{1, 0, 0};
  if (ay < ax && ay <= az) {
    axis = {0, 1, 0};
  } else if (az < ax && az < ay) {
    axis = {0, 0, 1};
  }
  return Vector3CrossProduct(v, axis);
}
inline Vector3 Vector3Lerp(Vector3 a, Vector3 b, float t) {
  return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}
inline Vector3 Vector3Min(Vector3 a, Vector3 b) {
  return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
}
inline Vector3 Vector3Max(Vector3 a, Vector3 b) {
  return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
}
// v mirrored about the plane with the given unit normal.
inline Vector3 Vector3Reflect(Vector3 v, Vector3 normal) {
  return Vector3Subtract(v, Vector3Scale(normal, 2.0f * Vector3DotProduct(v, normal)));
}
// The point transformed by the matrix (w = 1).
inline Vector3 Vector3Transform(Vector3 v, const Matrix& m) {
  return {m.m0 * v.x + m.m4 * v.y + m.m8 * v.z + m.m12,
          m.m1 * v.x + m.m5 * v.y + m.m9 * v.z + m.m13,
          m.m2 * v.x + m.m6 * v.y + m.m10 * v.z + m.m14};
}
inline bool Vector3Equals(Vector3 a, Vector3 b) {
  return FloatEquals(a.x, b.x) && FloatEquals(a.y, b.y) && FloatEquals(a.z, b.z);
}

// ---- Matrix -----------------------------------------------------------------

inline Matrix MatrixIdentity() {
  Matrix m;
  m.m0 = m.m5 = m.m10 = m.m15 = 1;
  return m;
}

// The 16 values in memory order (column by column), as OpenGL takes them.
inline std::array<float, 16> MatrixToFloatV(const Matrix& m) {
  return {m.m0, m.m1, m.m2, m.m3, m.m4, m.m5, m.m6, m.m7,
          m.m8, m.m9, m.m10, m.m11, m.m12, m.m13, m.m14, m.m15};
}
inline Matrix MatrixFromFloatV(const std::array<float, 16>& f) {
  Matrix m;
  m.m0 = f[0], m.m1 = f[1], m.m2 = f[2], m.m3 = f[3];
  m.m4 = f[4], m.m5 = f[5], m.m6 = f[6], m.m7 = f[7];
  m.m8 = f[8], m.m9 = f[9], m.m10 = f[10], m.m11 = f[11];
  m.m12 = f[12], m.m13 = f[13], m.m14 = f[14], m.m15 = f[15];
  return m;
}

inline Matrix MatrixAdd(const Matrix& a, const Matrix& b) {
  auto x = MatrixToFloatV(a);
  const auto y = MatrixToFloatV(b);
  for (int i = 0; i < 16; ++i) x[i] += y[i];
  return MatrixFromFloatV(x);
}
inline Matrix MatrixSubtract(const Matrix& a, const Matrix& b) {
  auto x = MatrixToFloatV(a);
  const auto y = MatrixToFloatV(b);
  for (int i = 0; i < 16; ++i) x[i] -= y[i];
  return MatrixFromFloatV(x);
}

inline Matrix MatrixTranspose(const Matrix& m) {
  Matrix t;
  t.m0 = m.m0, t.m4 = m.m1, t.m8 = m.m2, t.m12 = m.m3;
  t.m1 = m.m4, t.m5 = m.m5, t.m9 = m.m6, t.m13 = m.m7;
  t.m2 = m.m8, t.m6 = m.m9, t.m10 = m.m10, t.m14 = m.m11;
  t.m3 = m.m12, t.m7 = m.m13, t.m11 = m.m14, t.m15 = m.m15;
  return t;
}

inline float MatrixTrace(const Matrix& m) { return m.m0 + m.m5 + m.m10 + m.m15; }

// "left, then right": right * left in column-vector notation.
inline Matrix MatrixMultiply(const Matrix& left, const Matrix& right) {
  const auto a = MatrixToFloatV(right);  // applied second: on the left of the product
  const auto b = MatrixToFloatV(left);
  std::array<float, 16> r{};
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[col * 4 + k];
      r[col * 4 + row] = s;
    }
  }
  return MatrixFromFloatV(r);
}

float MatrixDeterminant(const Matrix& m);
// The inverse; a singular (or non-finite) matrix gives the identity.
Matrix MatrixInvert(const Matrix& m);

inline Matrix MatrixTranslate(float x, float y, float z) {
  Matrix m = MatrixIdentity();
  m.m12 = x, m.m13 = y, m.m14 = z;
  return m;
}
inline Matrix MatrixScale(float x, float y, float z) {
  Matrix m;
  m.m0 = x, m.m5 = y, m.m10 = z, m.m15 = 1;
  return m;
}
// Rotation by angle radians about axis (normalised here), counter-clockwise
// when the axis points at the viewer (right-handed).
Matrix MatrixRotate(Vector3 axis, float angle);
Matrix MatrixRotateX(float angle);
Matrix MatrixRotateY(float angle);
Matrix MatrixRotateZ(float angle);

// Projections as glFrustum, gluPerspective (fovY in radians) and glOrtho.
Matrix MatrixFrustum(double left, double right, double bottom, double top, double nearPlane, double farPlane);
Matrix MatrixPerspective(double fovY, double aspect, double nearPlane, double farPlane);
Matrix MatrixOrtho(double left, double right, double bottom, double top, double nearPlane, double farPlane);
// The view matrix of a camera at eye looking at target (gluLookAt).
Matrix MatrixLookAt(Vector3 eye, Vector3 target, Vector3 up);

// ---- Quaternions (x, y, z, w with w the real part) --------------------------

inline Quaternion QuaternionIdentity() { return {0, 0, 0, 1}; }
inline float QuaternionLength(Quaternion q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }
// A zero quaternion stays zero.
inline Quaternion QuaternionNormalize(Quaternion q) {
  const float len = QuaternionLength(q);
  if (len == 0) return q;
  const float k = 1.0f / len;
  return {q.x * k, q.y * k, q.z * k, q.w * k};
}
// The inverse rotation (conjugate over squared length).
inline Quaternion QuaternionInvert(Quaternion q) {
  const float l2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  if (l2 == 0) return q;
  const float k = 1.0f / l2;
  return {-q.x * k, -q.y * k, -q.z * k, q.w * k};
}
// The Hamilton product a * b: rotating by the result rotates by b, then a.
inline Quaternion QuaternionMultiply(Quaternion a, Quaternion b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline Quaternion QuaternionLerp(Quaternion a, Quaternion b, float t) {
  return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t), Lerp(a.w, b.w, t)};
}
inline Quaternion QuaternionNlerp(Quaternion a, Quaternion b, float t) {
  return QuaternionNormalize(QuaternionLerp(a, b, t));
}
// Spherical interpolation along the shorter arc.
Quaternion QuaternionSlerp(Quaternion a, Quaternion b, float t);
// Rotation by angle radians about axis (normalised here); a zero axis gives
// the identity.
Quaternion QuaternionFromAxisAngle(Vector3 axis, float angle);
// The unit quaternion of the rotation part of m (which must be a rotation,
// possibly with translation); the sign is chosen so the largest component is
// positive.
Quaternion QuaternionFromMatrix(const Matrix& m);
Matrix QuaternionToMatrix(Quaternion q);
// Rotation taking the direction from onto the direction to.
Quaternion QuaternionFromVector3ToVector3(Vector3 from, Vector3 to);
inline bool QuaternionEquals(Quaternion a, Quaternion b) {
  // q and -q are the same rotation.
  return (FloatEquals(a.x, b.x) && FloatEquals(a.y, b.y) && FloatEquals(a.z, b.z) && FloatEquals(a.w, b.w)) ||
         (FloatEquals(a.x, -b.x) && FloatEquals(a.y, -b.y) && FloatEquals(a.z, -b.z) && FloatEquals(a.w, -b.w));
}

inline Vector3 Vector3RotateByQuaternion(Vector3 v, Quaternion q) {
  // v + 2w (u x v) + 2 u x (u x v), with u the vector part.
  const Vector3 u{q.x, q.y, q.z};
  const Vector3 t = Vector3Scale(Vector3CrossProduct(u, v), 2.0f);
  return Vector3Add(Vector3Add(v, Vector3Scale(t, q.w)), Vector3CrossProduct(u, t));
}
inline Vector3 Vector3RotateByAxisAngle(Vector3 v, Vector3 axis, float angle) {
  return Vector3RotateByQuaternion(v, QuaternionFromAxisAngle(axis, angle));
}

// Splits an affine matrix into translation, rotation and (signed) scale.
void MatrixDecompose(const Matrix& m, Vector3* translation, Quaternion* rotation, Vector3* scale);

// The world point of source, a point in normalised device coordinates
// (-1..1 on each axis), under the given projection and view.
Vector3 Vector3Unproject(Vector3 source, const Matrix& projection, const Matrix& view);

}  // namespace rl
