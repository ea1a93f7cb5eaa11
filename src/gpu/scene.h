#pragma once
// Something an orbit pane can draw and frame: the GPU model, or any other
// scene. Header only, so that gpu implements it without linking views.
#include <tuple>

#include "gpu/style.h"
#include "rl/core/camera.h"

namespace views {

class Scene {
 public:
  virtual ~Scene() = default;
  // Draws inside 3D mode for the camera, in the style, at scene time t
  // (seconds).
  virtual void DrawScene(const rl::Camera3D& camera, gpu::ModelStyle style, double t) = 0;
  // World bounds (min, max) and whether there is anything to frame.
  virtual std::tuple<rl::Vector3, rl::Vector3, bool> SceneBounds() const = 0;
};

}  // namespace views
