// 3D mode: the camera's projection and view on the batch's matrices with the
// depth test on, 3D lines, the screen <-> world helpers over the window, and
// the texture size limit.
#include <epoxy/gl.h>

#include <algorithm>

#include "rl/internal.h"
#include "rl/core/rmath.h"

namespace rl {
namespace detail {
namespace {

// The 2D matrices saved when 3D mode starts, for EndMode3D to restore, plus the texture size limit
// and its override.
struct Mode3D {
  bool on = false;
  Matrix projection2D, modelview2D;
  int maxTextureOverride = 0;
  int maxTexture = 0;  // the GL's, asked once
};

Mode3D& M3() {
  static Mode3D m;
  return m;
}

}  // namespace
}  // namespace detail

using namespace detail;

// Headless, the call is recorded and the matrix setup still runs. Only the first BeginMode3D saves
// the 2D matrices, so two begins and one end still restore the 2D ones. The aspect comes from the
// bound target, each side at least 1: 128×64 gives 2.
void BeginMode3D(const Camera3D& camera) {
  if (Headless()) {
    Call c;
    c.kind = CallKind::BeginMode3D;
    c.points3 = {camera.position, camera.target, camera.up};
    c.radius = camera.fovy;
    c.mode = camera.projection;
    Record(std::move(c));
  }
  Mode3D& m = M3();
  // Flush so vertices queued so far are drawn with the 2D matrices.
  Flush();
  if (!m.on) {
    m.projection2D = rlGetMatrixProjection();
    m.modelview2D = rlGetMatrixModelview();
  }
  m.on = true;
  const State& s = S();
  const double aspect = double(std::max(s.fboW, 1)) / double(std::max(s.fboH, 1));
  rlSetMatrixProjection(GetCameraProjection(camera, aspect));
  rlSetMatrixModelview(GetCameraMatrix(camera));
  rlEnableDepthTest();
}

void EndMode3D() {
  if (Headless()) {
    Call c;
    c.kind = CallKind::EndMode3D;
    Record(std::move(c));
  }
  Mode3D& m = M3();
  // Without a matching begin, only the headless record happens.
  if (!m.on) return;
  m.on = false;
  rlSetMatrixProjection(m.projection2D);
  rlSetMatrixModelview(m.modelview2D);
  rlDisableDepthTest();
}

Ray GetScreenToWorldRay(Vector2 point, const Camera3D& camera) {
  return GetScreenToWorldRayEx(point, camera, GetScreenWidth(), GetScreenHeight());
}

Vector2 GetWorldToScreen(Vector3 position, const Camera3D& camera) {
  return GetWorldToScreenEx(position, camera, GetScreenWidth(), GetScreenHeight());
}

void DrawLine3D(Vector3 startPos, Vector3 endPos, Color color) {
  if (Headless()) {
    Call c;
    c.kind = CallKind::Line3D;
    c.points3 = {startPos, endPos};
    c.color = color;
    Record(std::move(c));
    return;
  }
  rlBegin(RL_LINES);
  rlColor4ub(color.r, color.g, color.b, color.a);
  rlVertex3f(startPos.x, startPos.y, startPos.z);
  rlVertex3f(endPos.x, endPos.y, endPos.z);
  rlEnd();
}

int GetMaxTextureSize() {
  Mode3D& m = M3();
  if (m.maxTextureOverride > 0) return m.maxTextureOverride;
  // Without GL and with no override, the answer is a fixed 16384.
  if (!HasGL()) return 16384;
  // The GL is asked once and the answer is kept.
  if (m.maxTexture == 0) {
    GLint v = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
    m.maxTexture = std::max(v, 64);  // GL 3.3 promises at least 1024
  }
  return m.maxTexture;
}

// Negative sizes become 0, which turns the override off.
void SetMaxTextureSizeOverride(int size) { M3().maxTextureOverride = std::max(size, 0); }

}  // namespace rl
