/*
 * Maps between world positions and canvas cells using the placement's pixels per unit and pivot,
 * and applies a 2D canvas transform to world points. PoseWorld does the core work: it turns a
 * point upright, moves it into canvas pixels, applies the Xform, and maps it back through World
 * with depth unchanged. PoseWorldDir, PoseMatrix and CanvasOrigin are all built from PoseWorld.
 */
#include <cmath>

#include "mesh/geom.h"
#include "rl/core/rmath.h"

namespace mesh {

Vec3 FaceNormal(int32_t face) {
  switch (face) {
    case Front: return {0, 0, 1};
    case Back: return {0, 0, -1};
    case Right: return {1, 0, 0};
    case Left: return {-1, 0, 0};
    case Top: return {0, 1, 0};
    // Any face value other than the five named ones, Bottom included, gets the downward normal.
    default: return {0, -1, 0};
  }
}

doc::Point Place::Cell(Vec3 v) const {
  double x = std::floor(double(v.x) * double(PixelsPerUnit) + double(PivotX));
  // Canvas rows grow downward, so the row is the pivot minus world y in pixels. Floor, not
  // truncation, keeps cells just left of or above the pivot from collapsing onto it.
  double y = std::floor(double(PivotY) - double(v.y) * double(PixelsPerUnit));
  auto toInt = [](double d) {
    // Clamping to ±2e9 keeps the int conversion defined for huge or infinite inputs.
    if (!(d > -2e9)) return int(-2e9);  // also catches NaN
    if (d > 2e9) return int(2e9);
    return int(d);
  };
  return {toInt(x), toInt(y)};
}

int Place::ZOffsetForFront(float front, int depth) const {
  // This rounds to the nearest whole offset, where Cell floors.
  double v = std::round(double(front) * double(PixelsPerUnit) + double(PivotZ) - double(depth) * 0.5);
  if (!(v > -2e9)) return int(-2e9);
  if (v > 2e9) return int(2e9);
  return int(v);
}

Vec3 Place::PoseWorld(const doc::Xform& x, Vec3 w) const {
  Vec3 u = Upright(w);
  float cx = u.x * PixelsPerUnit + PivotX;
  float cy = PivotY - u.y * PixelsPerUnit;
  doc::vec2 p = x.Apply(cx, cy);
  return World({(p.X - PivotX) / PixelsPerUnit, (PivotY - p.Y) / PixelsPerUnit, u.z});
}

Vec3 Place::PoseWorldDir(const doc::Xform& x, Vec3 d) const {
  // Subtracting the posed origin cancels the translation, leaving only the turn and the scale.
  return rl::Vector3Subtract(PoseWorld(x, d), PoseWorld(x, {0, 0, 0}));
}

Mat4 Place::PoseMatrix(const doc::Xform& x) const {
  Vec3 o = PoseWorld(x, {0, 0, 0});
  Mat4 m = Mat4::Identity();
  m.SetCol(0, rl::Vector3Subtract(PoseWorld(x, {1, 0, 0}), o));
  m.SetCol(1, rl::Vector3Subtract(PoseWorld(x, {0, 1, 0}), o));
  m.SetCol(2, rl::Vector3Subtract(PoseWorld(x, {0, 0, 1}), o));
  m.SetCol(3, o);
  return m;
}

Vec3 Place::CanvasOrigin() const { return PoseWorld(doc::Xform{-PivotX, -PivotY, 0, 0}, {0, 0, 0}); }

}  // namespace mesh
