#pragma once
// Flat artwork under every stem, archive first: the drawing itself at one
// pixel per cell, any picture a caller rendered, and vector art as SVG.
// Each returns the path of its file under the archive stem; a refusal
// touches nothing on disk.
#include <string>

#include "base/error.h"
#include "doc/document.h"
#include "export/targets.h"
#include "rl/core/types.h"
#include "vector/renderer.h"

namespace exporter {

// stem + ".png": the shown layers composited as the canvas shows them, empty
// cells transparent.
base::Result<std::string> PNG(const Targets& targets, const doc::Document& d);

// stem + suffix (with its leading dot, ".view.png"): an 8-bit straight-alpha
// RGBA picture as PNG, encoded once. A picture that is not Valid() is the
// absent picture and is refused.
base::Result<std::string> Image(const Targets& targets, const std::string& suffix, const rl::Image& picture);

// stem + ".svg": the scene's SVG text, made once; a scene without shapes is
// refused.
base::Result<std::string> SVG(const Targets& targets, const vector::Scene& scene);

}  // namespace exporter
