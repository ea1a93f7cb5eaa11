#pragma once
// The 3D camera and the screen <-> world mappings of the platform layer. Pure
// maths (rl_core): no window, no GL, so pane logic that turns a pointer into a
// ray runs headless.
//
// Screen points have their origin at the top-left with y growing down, in the
// pixels of a viewport of the given size; the view looks from position to
// target with up roughly upward on screen.
#include "rl/core/types.h"

namespace rl {

enum CameraProjection { CAMERA_PERSPECTIVE = 0, CAMERA_ORTHOGRAPHIC = 1 };

// The clip planes of 3D mode, in world units.
inline constexpr double CULL_DISTANCE_NEAR = 0.05;
inline constexpr double CULL_DISTANCE_FAR = 4000.0;

struct Camera3D {
  Vector3 position;
  Vector3 target;
  Vector3 up{0, 1, 0};
  // Perspective: the vertical field of view in degrees. Orthographic: the
  // height of the view in world units.
  float fovy = 45;
  int projection = CAMERA_PERSPECTIVE;
};
using Camera = Camera3D;

struct Ray {
  Vector3 position;
  Vector3 direction;  // unit length
};

// The view matrix of the camera (world to eye space).
Matrix GetCameraMatrix(const Camera3D& camera);
// The projection 3D mode uses for a target of the given aspect (width/height).
Matrix GetCameraProjection(const Camera3D& camera, double aspect);
// The ray under a screen point of a width x height viewport: a perspective ray
// starts at the camera position, an orthographic one on the camera plane under
// the point; the direction is unit length.
Ray GetScreenToWorldRayEx(Vector2 point, const Camera3D& camera, int width, int height);
// The screen point of a world point in a width x height viewport.
Vector2 GetWorldToScreenEx(Vector3 position, const Camera3D& camera, int width, int height);

}  // namespace rl
