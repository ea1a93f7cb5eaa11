#pragma once
// The parts of the rig that read the document's layers and islands: which
// islands a part holds, its bounds, its picture, and the key that tells when
// that picture may have changed.
#include <cstdint>
#include <optional>
#include <span>

#include "doc/document.h"
#include "doc/island.h"
#include "doc/rig.h"
#include "rl/core/types.h"

namespace doc {

// The index of the first island of the layer that holds the anchor cell, or
// −1.
int IslandOfRef(std::span<const Island> islands, const PartRef& ref);
int IslandOfRef(std::span<const Island> islands, int layerID, int anchor);

// The union of the bounds of the part's islands (Max exclusive); none when
// no reference finds an island.
std::optional<Rect> PartBounds(std::span<const Island> islands, const Part& part);

// A part's cells cut out as a picture covering its bounds.
struct PartPicture {
  rl::Image Image;  // straight-alpha RGBA, transparent where the part has no cell
  Rect Bounds;      // canvas cells the picture covers
};

// The picture of a part: every cell of its islands copied from its layer at
// (x − left, y − top). None when the part finds no island.
std::optional<PartPicture> PartImage(const Document& d, std::span<const Island> islands, const Part& part);

// A key that changes whenever the part's picture can change (its references,
// their layers' contents, the canvas size). Only compared within one run.
uint64_t PartStamp(const Document& d, const Part& part);

}  // namespace doc
