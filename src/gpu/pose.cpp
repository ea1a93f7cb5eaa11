/*
 * Builds part matrices from a model's placement: brickMatrix maps the placement's axes with the
 * pixels-per-unit scale and pivot, and PoseMatrix wraps a flat rotate, scale and shift of an Xform
 * between that matrix and its inverse.
 */
#include "gpu/pose.h"

#include "gizmo/gizmo.h"
#include "rl/core/rmath.h"

namespace gpu {

rl::Matrix brickMatrix(const mesh::Place& place) {
  const float s = place.PixelsPerUnit;
  const rl::Vector3 a = place.Upright({1, 0, 0}), b = place.Upright({0, 1, 0}), c = place.Upright({0, 0, 1});
  rl::Matrix m;
  m.m0 = s * a.x, m.m4 = s * b.x, m.m8 = s * c.x, m.m12 = place.PivotX;
  // The y row is negated, so the placement's up turns into the opposite y direction here.
  m.m1 = -s * a.y, m.m5 = -s * b.y, m.m9 = -s * c.y, m.m13 = place.PivotY;
  m.m2 = s * a.z, m.m6 = s * b.z, m.m10 = s * c.z, m.m14 = place.PivotZ;
  m.m15 = 1;
  return m;
}

rl::Matrix PoseMatrix(const mesh::Place& place, const doc::Xform& x) {
  const float k = x.Scaling();
  const auto [sn, cs] = gizmo::SinCos(double(x.Angle));
  rl::Matrix c = rl::MatrixIdentity();
  c.m0 = k * float(cs), c.m4 = -k * float(sn), c.m12 = x.DX;
  c.m1 = k * float(sn), c.m5 = k * float(cs), c.m13 = x.DY;
  const rl::Matrix b = brickMatrix(place);
  // Composes b with c and then with b's inverse, so c's rotation, scale and shift act in the
  // placement's own frame; an identity Xform yields the identity.
  return rl::MatrixMultiply(rl::MatrixMultiply(b, c), rl::MatrixInvert(b));
}

}  // namespace gpu
