#pragma once
// 4 × 4 matrices for the model's rig transforms and their glTF-style
// decomposition. Column-major: element 4·c + r is row r of column c, and a
// point p maps to M × (p, 1). Every matrix made here is affine (bottom row
// 0, 0, 0, 1).
#include <array>
#include <utility>

#include "rl/core/types.h"

namespace mesh {

using Vec3 = rl::Vector3;

struct Mat4 {
  std::array<float, 16> M{};

  static Mat4 Identity();
  float At(int row, int col) const { return M[size_t(4 * col + row)]; }
  Vec3 Col(int c) const { return {M[size_t(4 * c)], M[size_t(4 * c + 1)], M[size_t(4 * c + 2)]}; }
  void SetCol(int c, Vec3 v);
  // a × b: b applies first, then a.
  static Mat4 Mul(const Mat4& a, const Mat4& b);
  // Inverse of the affine part; (identity, false) when the upper-left 3 × 3
  // is singular or not a number.
  static std::pair<Mat4, bool> Inverse(const Mat4& m);
  // Point and direction transforms (the bottom row is ignored).
  Vec3 Point(Vec3 p) const;
  Vec3 Dir(Vec3 d) const;
  friend bool operator==(const Mat4&, const Mat4&) = default;
};

// Translation, rotation quaternion (x, y, z, w) and scale: a glTF node.
struct TRS {
  std::array<float, 3> T{};
  std::array<float, 4> R{0, 0, 0, 1};
  std::array<float, 3> S{1, 1, 1};
};

// Translation by the column, scale per axis (a negative determinant puts the
// mirror on the x scale) and the rotation of the normalised columns.
TRS Decompose(const Mat4& m);
// The identity moved by v.
Mat4 Translation(Vec3 v);
// c0 · (c1 × c2).
float det3(Vec3 c0, Vec3 c1, Vec3 c2);
// The unit quaternion (x, y, z, w) of the rotation with columns c0, c1, c2.
std::array<float, 4> quatOf(Vec3 c0, Vec3 c1, Vec3 c2);

}  // namespace mesh
