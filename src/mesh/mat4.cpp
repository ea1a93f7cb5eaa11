/*
 * Column-major 4×4 matrix operations: products, point and direction transforms, an inverse of the
 * affine part, and a split into translation, scale and a rotation quaternion. Entry (row, column)
 * lives at M[4·column + row] throughout. Decompose takes translation from column 3 and hands the
 * unit-length basis columns to quatOf.
 */
#include "mesh/mat4.h"

#include <cmath>

#include "rl/core/rmath.h"

namespace mesh {

Mat4 Mat4::Identity() {
  Mat4 m;
  // Diagonal entries are M[4·c + c], that is 0, 5, 10, 15.
  m.M[0] = m.M[5] = m.M[10] = m.M[15] = 1;
  return m;
}

// Only rows 0–2 of column c are written; M[4·c + 3] keeps its value.
void Mat4::SetCol(int c, Vec3 v) {
  M[size_t(4 * c)] = v.x;
  M[size_t(4 * c + 1)] = v.y;
  M[size_t(4 * c + 2)] = v.z;
}

// Entry (row, c) is a's row dotted with b's column c, so b applies to a point before a.
Mat4 Mat4::Mul(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int c = 0; c < 4; c++)
    for (int row = 0; row < 4; row++) {
      float s = 0;
      for (int k = 0; k < 4; k++) s += a.At(row, k) * b.At(k, c);
      r.M[size_t(4 * c + row)] = s;
    }
  return r;
}

Vec3 Mat4::Point(Vec3 p) const {
  return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
          At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
          At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
}

// Point without column 3, so directions ignore translation.
Vec3 Mat4::Dir(Vec3 d) const {
  return {At(0, 0) * d.x + At(0, 1) * d.y + At(0, 2) * d.z, At(1, 0) * d.x + At(1, 1) * d.y + At(1, 2) * d.z,
          At(2, 0) * d.x + At(2, 1) * d.y + At(2, 2) * d.z};
}

float det3(Vec3 c0, Vec3 c1, Vec3 c2) { return rl::Vector3DotProduct(c0, rl::Vector3CrossProduct(c1, c2)); }

std::pair<Mat4, bool> Mat4::Inverse(const Mat4& m) {
  Vec3 c0 = m.Col(0), c1 = m.Col(1), c2 = m.Col(2);
  float det = det3(c0, c1, c2);
  // Only the upper 3×3 and translation are inverted, taking row 3 as 0 0 0 1.
  if (det == 0 || std::isnan(det)) return {Identity(), false};
  // The rows of the inverse are the cross products of the columns over det.
  Vec3 r0 = rl::Vector3Scale(rl::Vector3CrossProduct(c1, c2), 1 / det);
  Vec3 r1 = rl::Vector3Scale(rl::Vector3CrossProduct(c2, c0), 1 / det);
  Vec3 r2 = rl::Vector3Scale(rl::Vector3CrossProduct(c0, c1), 1 / det);
  Mat4 inv = Identity();
  const Vec3 rows[3] = {r0, r1, r2};
  Vec3 t = m.Col(3);
  for (int r = 0; r < 3; r++) {
    inv.M[size_t(r)] = rows[r].x;
    inv.M[size_t(4 + r)] = rows[r].y;
    inv.M[size_t(8 + r)] = rows[r].z;
    // The inverse translation is −R⁻¹·t, one dot product per row.
    inv.M[size_t(12 + r)] = -rl::Vector3DotProduct(rows[r], t);
  }
  return {inv, true};
}

Mat4 Translation(Vec3 v) {
  Mat4 m = Mat4::Identity();
  m.SetCol(3, v);
  return m;
}

std::array<float, 4> quatOf(Vec3 c0, Vec3 c1, Vec3 c2) {
  // m[r][c]: row r of column c.
  const float m00 = c0.x, m10 = c0.y, m20 = c0.z;
  const float m01 = c1.x, m11 = c1.y, m21 = c1.z;
  const float m02 = c2.x, m12 = c2.y, m22 = c2.z;
  float x, y, z, w;
  float trace = m00 + m11 + m22;
  // The branch follows the largest of trace and diagonal, keeping s well away from zero.
  if (trace > 0) {
    float s = 2 * std::sqrt(trace + 1);
    w = s / 4, x = (m21 - m12) / s, y = (m02 - m20) / s, z = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    float s = 2 * std::sqrt(1 + m00 - m11 - m22);
    x = s / 4, y = (m01 + m10) / s, z = (m02 + m20) / s, w = (m21 - m12) / s;
  } else if (m11 > m22) {
    float s = 2 * std::sqrt(1 + m11 - m00 - m22);
    y = s / 4, x = (m01 + m10) / s, z = (m12 + m21) / s, w = (m02 - m20) / s;
  } else {
    float s = 2 * std::sqrt(1 + m22 - m00 - m11);
    z = s / 4, x = (m02 + m20) / s, y = (m12 + m21) / s, w = (m10 - m01) / s;
  }
  float len = std::sqrt(x * x + y * y + z * z + w * w);
  if (len == 0 || std::isnan(len)) return {0, 0, 0, 1};
  return {x / len, y / len, z / len, w / len};
}

TRS Decompose(const Mat4& m) {
  TRS out;
  Vec3 t = m.Col(3);
  out.T = {t.x, t.y, t.z};
  Vec3 c[3] = {m.Col(0), m.Col(1), m.Col(2)};
  for (int i = 0; i < 3; i++) out.S[size_t(i)] = rl::Vector3Length(c[i]);
  // A mirrored basis puts the reflection in S[0]: columns (2,0,0), (0,3,0), (0,0,−1) give det −6,
  // S = (−2, 3, 1) and rotation columns (−1,0,0), (0,1,0), (0,0,−1).
  if (det3(c[0], c[1], c[2]) < 0) out.S[0] = -out.S[0];
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vec3 r[3];
  // A zero-length column takes its unit axis instead of dividing by zero.
  for (int i = 0; i < 3; i++) r[i] = out.S[size_t(i)] == 0 ? axes[i] : rl::Vector3Scale(c[i], 1 / out.S[size_t(i)]);
  out.R = quatOf(r[0], r[1], r[2]);
  return out;
}

}  // namespace mesh
