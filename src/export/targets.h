#pragma once
// Where one export goes and how its files reach the disk. Every export is
// written twice: under a time-stamped archive stem and under the stable
// "latest" stem that the next export of the same drawing overwrites.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "rl/core/types.h"

namespace exporter {

// The refusals of the writers when there is nothing to write.
inline constexpr std::string_view kErrEmptyCanvas = "nothing to export: the canvas is empty";
inline constexpr std::string_view kErrNoGeometry = "nothing to export: no islands produced geometry";
inline constexpr std::string_view kErrNoPixels = "nothing to export: the picture has no pixels in it";
inline constexpr std::string_view kErrNoShapes = "nothing to export: there is nothing in the drawing";

// Two path stems without extension; each writer appends its own suffix.
struct Targets {
  std::string Archive;
  std::string Latest;  // may be empty

  // The archive stem, then the latest stem when it is not empty.
  std::vector<std::string> Stems() const;
};

// Creates the file's folder (and its parents, 0755) when needed and writes
// the data (0644) to a temporary file beside it, renamed over the path once
// complete: on failure the path holds its previous contents, or nothing.
base::Status writeFile(const std::string& path, std::span<const uint8_t> data);
base::Status writeFile(const std::string& path, std::string_view text);
// One file's bytes as stem + ext under every stem, archive first; the
// archive copy's path.
base::Result<std::string> writeUnderStems(const Targets& targets, std::string_view ext, std::string_view bytes);

// An 8-bit straight-alpha RGBA picture as PNG, compressed for speed.
base::Result<std::vector<uint8_t>> encodePNG(const rl::Image& picture);

// The per-axis (min, max) of a flat x, y, z list; (0, 0, 0) twice for fewer
// than three values; a trailing incomplete triple is ignored.
std::pair<std::array<float, 3>, std::array<float, 3>> boundsOf(std::span<const float> positions);

}  // namespace exporter
