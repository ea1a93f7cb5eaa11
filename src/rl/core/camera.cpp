/*
 * Builds a double-precision camera basis from position, target and up, and uses it both to cast a
 * ray under a screen pixel and to project a world point back to pixels, so the two mappings invert
 * each other. Each call rebuilds the frame from the camera and viewport size, and no state is
 * shared between calls. The projection matrix uses the same half extents, scaled to the near
 * plane, so rendering and picking agree.
 */
#include "rl/core/camera.h"

#include <algorithm>
#include <cmath>

#include "rl/core/rmath.h"

namespace rl {
namespace {

// The camera frame in double precision: right, up and forward unit vectors
// and the half extents of the view at unit distance (perspective) or in world
// units (orthographic).
struct Frame {
  double eye[3], right[3], up[3], fwd[3];
  double halfW, halfH;
};

// A zero-length vector is left as it is rather than divided by zero.
void Normalize(double v[3]) {
  const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (len > 0) {
    v[0] /= len, v[1] /= len, v[2] /= len;
  }
}

void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// Right is fwd x up and the true up is right x fwd, so the given up only needs to be off the view
// axis. Example: position (0,0,10) and target the origin give fwd (0,0,-1), right (1,0,0) and up
// (0,1,0).
Frame MakeFrame(const Camera3D& c, double aspect) {
  Frame f;
  f.eye[0] = c.position.x, f.eye[1] = c.position.y, f.eye[2] = c.position.z;
  f.fwd[0] = double(c.target.x) - c.position.x;
  f.fwd[1] = double(c.target.y) - c.position.y;
  f.fwd[2] = double(c.target.z) - c.position.z;
  Normalize(f.fwd);
  const double up[3] = {c.up.x, c.up.y, c.up.z};
  Cross(f.fwd, up, f.right);
  Normalize(f.right);
  Cross(f.right, f.fwd, f.up);
  // With fovy 90, perspective gives halfH = tan 45° = 1; orthographic fovy 90 gives halfH 45 world
  // units.
  if (c.projection == CAMERA_ORTHOGRAPHIC) {
    f.halfH = double(c.fovy) * 0.5;
  } else {
    f.halfH = std::tan(double(c.fovy) * 0.5 * double(DEG2RAD));
  }
  f.halfW = f.halfH * aspect;
  return f;
}

// Sizes are clamped to 1, so an empty viewport does not divide by zero.
double Aspect(int width, int height) { return double(std::max(width, 1)) / double(std::max(height, 1)); }

}  // namespace

Matrix GetCameraMatrix(const Camera3D& camera) { return MatrixLookAt(camera.position, camera.target, camera.up); }

Matrix GetCameraProjection(const Camera3D& camera, double aspect) {
  if (camera.projection == CAMERA_ORTHOGRAPHIC) {
    const double top = double(camera.fovy) / 2.0, right = top * aspect;
    return MatrixOrtho(-right, right, -top, top, CULL_DISTANCE_NEAR, CULL_DISTANCE_FAR);
  }
  // The frustum's half height at the near plane is near x tan(fovy/2), which is MakeFrame's halfH
  // scaled by the near distance.
  const double top = CULL_DISTANCE_NEAR * std::tan(double(camera.fovy) * 0.5 * double(DEG2RAD));
  const double right = top * aspect;
  return MatrixFrustum(-right, right, -top, top, CULL_DISTANCE_NEAR, CULL_DISTANCE_FAR);
}

Ray GetScreenToWorldRayEx(Vector2 point, const Camera3D& camera, int width, int height) {
  const Frame f = MakeFrame(camera, Aspect(width, height));
  // Normalised device coordinates, y up.
  const double x = 2.0 * double(point.x) / double(std::max(width, 1)) - 1.0;
  // The y axis is flipped: point.y 0 (the top row) gives y = 1.
  const double y = 1.0 - 2.0 * double(point.y) / double(std::max(height, 1));
  double pos[3], dir[3];
  for (int i = 0; i < 3; ++i) {
    // Orthographic rays share the forward direction and start offset on the camera plane;
    // perspective rays share the eye and aim through the point on the unit-distance plane.
    if (camera.projection == CAMERA_ORTHOGRAPHIC) {
      pos[i] = f.eye[i] + x * f.halfW * f.right[i] + y * f.halfH * f.up[i];
      dir[i] = f.fwd[i];
    } else {
      pos[i] = f.eye[i];
      dir[i] = f.fwd[i] + x * f.halfW * f.right[i] + y * f.halfH * f.up[i];
    }
  }
  Normalize(dir);
  return Ray{{float(pos[0]), float(pos[1]), float(pos[2])}, {float(dir[0]), float(dir[1]), float(dir[2])}};
}

Vector2 GetWorldToScreenEx(Vector3 position, const Camera3D& camera, int width, int height) {
  const Frame f = MakeFrame(camera, Aspect(width, height));
  const double d[3] = {double(position.x) - f.eye[0], double(position.y) - f.eye[1], double(position.z) - f.eye[2]};
  const double ex = d[0] * f.right[0] + d[1] * f.right[1] + d[2] * f.right[2];
  const double ey = d[0] * f.up[0] + d[1] * f.up[1] + d[2] * f.up[2];
  const double ez = d[0] * f.fwd[0] + d[1] * f.fwd[1] + d[2] * f.fwd[2];
  // For perspective, the eye-space offsets are divided by depth. Example: ex 5, ez 10 and halfW 1
  // give nx 0.5, which maps to x = 0.75 x width.
  double nx = ex / f.halfW, ny = ey / f.halfH;
  if (camera.projection != CAMERA_ORTHOGRAPHIC) {
    nx /= ez;
    ny /= ez;
  }
  // This inverts the NDC mapping: nx -1 becomes 0, and ny 1 becomes 0, the top edge.
  return {float((nx + 1.0) * 0.5 * double(width)), float((1.0 - ny) * 0.5 * double(height))};
}

}  // namespace rl
