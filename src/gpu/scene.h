#pragma once
// Something an orbit pane can draw and frame: the GPU model, or any other
// scene. The panes know it as views::Scene (views/view3d/scene.h); it is
// declared here, beside the model that implements it, so that gpu needs
// nothing of views.
#include <tuple>

#include "gpu/style.h"
#include "rl/core/camera.h"

namespace gpu {

class Scene {
 public:
  virtual ~Scene() = default;
  // Draws inside 3D mode for the camera, in the style, at scene time t
  // (seconds).
  virtual void DrawScene(const rl::Camera3D& camera, ModelStyle style, double t) = 0;
  // A scene too big to draw in one frame comes in pieces: drawing pieces
  // 0 .. ScenePieces() - 1 in turn into the same target, with the same
  // camera, style and time, makes the picture DrawScene makes.
  virtual int ScenePieces() const { return 1; }
  virtual void DrawScenePiece(const rl::Camera3D& camera, ModelStyle style, double t, int piece) {
    if (piece == 0) DrawScene(camera, style, t);
  }
  // World bounds (min, max) and whether there is anything to frame.
  virtual std::tuple<rl::Vector3, rl::Vector3, bool> SceneBounds() const = 0;
};

}  // namespace gpu
