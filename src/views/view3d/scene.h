#pragma once
// What an orbit pane draws and frames: the GPU model, the layer deck's
// cards. The interface is gpu's (the model implements it there); the panes
// call it a scene.
#include "gpu/scene.h"

namespace views {

using Scene = gpu::Scene;

}  // namespace views
