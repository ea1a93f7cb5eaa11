/*
 * Similarity transforms as values: Apply maps a point, Inverse and Compose build new transforms
 * through Apply, and LerpXform blends two, taking the angle difference through shortWay.
 */
#include "doc/xform.h"

#include <cmath>

#include "gizmo/gizmo.h"

namespace doc {

vec2 Xform::Apply(float x, float y) const {
  auto [sd, cd] = gizmo::SinCos(Angle);
  float s = Scaling(), sn = static_cast<float>(sd), c = static_cast<float>(cd);
  return {DX + s * x * c - s * y * sn, DY + s * x * sn + s * y * c};
}

Xform Xform::Inverse() const {
  float s = Scaling();
  // The new offset is (−DX, −DY) turned back and shrunk like any point, so {3, 4, 90, 1} inverts
  // to {−4, 3, −90, 1}.
  Xform back{0, 0, -Angle, 1 / s};
  vec2 d = back.Apply(-DX, -DY);
  return {d.X, d.Y, -Angle, 1 / s};
}

Xform Compose(const Xform& parent, const Xform& child) {
  vec2 d = parent.Apply(child.DX, child.DY);
  return {d.X, d.Y, parent.Angle + child.Angle, parent.Scaling() * child.Scaling()};
}

float shortWay(float d) {
  double m = std::fmod(static_cast<double>(d) + 180.0, 360.0);
  // fmod keeps the dividend's sign; lifting zero and negatives into (0, 360] sends −180 to +180.
  if (m <= 0) m += 360.0;
  return static_cast<float>(m - 180.0);
}

Xform LerpXform(const Xform& a, const Xform& b, float t) {
  float sa = a.Scaling(), sb = b.Scaling();
  return {a.DX + (b.DX - a.DX) * t, a.DY + (b.DY - a.DY) * t,
          a.Angle + shortWay(b.Angle - a.Angle) * t, sa + (sb - sa) * t};
}

}  // namespace doc
