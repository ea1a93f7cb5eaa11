/*
 * PNG composites the document into an RGBA picture and hands it to Image, which checks it, encodes
 * it once and writes the same bytes under each stem. SVG makes its text once and writes it the
 * same way. Both refuse before any write, and the first failed write ends the call.
 */
#include "export/pictures.h"

#include <algorithm>

#include "vector/svg.h"

namespace exporter {

base::Result<std::string> PNG(const Targets& targets, const doc::Document& d) {
  rl::Image picture;
  // Negative sizes become zero, which Image then refuses as not Valid().
  picture.width = std::max(d.W, 0);
  picture.height = std::max(d.H, 0);
  d.Composite(picture.data);
  return Image(targets, ".png", picture);
}

base::Result<std::string> Image(const Targets& targets, const std::string& suffix, const rl::Image& picture) {
  if (!picture.Valid()) return base::Fail(std::string(kErrNoPixels));
  auto png = encodePNG(picture);
  if (!png) return base::Fail(png.error());
  for (const std::string& stem : targets.Stems())
    if (auto st = writeFile(stem + suffix, *png); !st) return base::Fail(st.error());
  return targets.Archive + suffix;
}

base::Result<std::string> SVG(const Targets& targets, const vector::Scene& scene) {
  if (scene.Shapes.empty()) return base::Fail(std::string(kErrNoShapes));
  const std::string text = vector::SVG(scene);
  for (const std::string& stem : targets.Stems())
    if (auto st = writeFile(stem + ".svg", text); !st) return base::Fail(st.error());
  return targets.Archive + ".svg";
}

}  // namespace exporter
