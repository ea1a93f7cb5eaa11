#pragma once
// One layer: a grid of RGBA cells, optional side (wall) colours and a slab
// in depth.
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "doc/types.h"

namespace doc {

// Front face of a slab centred at z with thickness d, in half cells.
inline int SlabFront(int z, int d) { return 2 * z + d; }
// The offset whose back face lies at half-cell position p (rounded down).
inline int slabBackAt(int p, int d) { return int(std::floor((double(p) + d) / 2.0)); }
// The offset whose front face lies at half-cell position p (rounded up).
inline int slabFrontAt(int p, int d) { return int(std::ceil((double(p) - d) / 2.0)); }

struct Layer {
  int ID = 0;  // unique within the document, never reused
  std::string Name;
  bool Visible = true;
  float Opacity = 1;  // canvas display strength; above 1 acts as 1, 0 or less hides
  bool Solo = false;
  bool Collapsed = false;  // outliner folding only
  int Depth = 2;           // slab thickness in whole cells
  int ZOffset = 0;         // slab centre in whole cells
  std::vector<Color> Pixels;  // W·H front colours; alpha 0 is empty
  uint64_t contentRev = 0;    // raised whenever the pixels are written
  // W·H wall colours, or empty while the layer has none. Alpha 0 means the
  // wall takes the darkened front colour.
  std::vector<Color> SideColors;

  bool Opaque(int i) const { return i >= 0 && size_t(i) < Pixels.size() && Pixels[size_t(i)].a > 0; }
  Color SideAt(int i) const {
    return i >= 0 && size_t(i) < SideColors.size() ? SideColors[size_t(i)] : Color{};
  }
  bool HasSides() const { return !SideColors.empty(); }
  uint64_t ContentRev() const { return contentRev; }
  // (back, front) of the slab in half cells.
  std::pair<int, int> Slab() const { return {2 * ZOffset - Depth, 2 * ZOffset + Depth}; }
  int Front() const { return SlabFront(ZOffset, Depth); }
  // Shown on the canvas: opacity above 0 and visible (or soloed while any
  // layer is soloed).
  bool shows(bool anySolo) const { return Opacity > 0 && (anySolo ? Solo : Visible); }
};

}  // namespace doc
