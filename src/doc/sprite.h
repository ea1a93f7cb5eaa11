#pragma once
// Pictures stamped whole onto a layer: a generated sprite and a glyph mask.
#include <cstdint>
#include <vector>

#include "doc/types.h"

namespace doc {

// A generated picture: W × H cells in row order, alpha 0 empty.
struct Sprite {
  int W = 0, H = 0;
  std::vector<Color> Pixels;

  // No size, or fewer than W·H cells.
  bool Empty() const { return W <= 0 || H <= 0 || int64_t(Pixels.size()) < int64_t(W) * H; }
  // The cell, or a fully transparent colour outside the sprite.
  Color At(int x, int y) const {
    if (x < 0 || y < 0 || x >= W || y >= H) return Color{};
    size_t i = size_t(x) + size_t(y) * size_t(W);
    return i < Pixels.size() ? Pixels[i] : Color{};
  }
};

// A glyph mask: W × H flags in row order.
struct Stencil {
  int W = 0, H = 0;
  std::vector<bool> On;

  // No size, or fewer than W·H flags.
  bool Empty() const { return W <= 0 || H <= 0 || int64_t(On.size()) < int64_t(W) * H; }
  // True only inside the stencil on a set flag.
  bool At(int x, int y) const {
    if (x < 0 || y < 0 || x >= W || y >= H) return false;
    size_t i = size_t(x) + size_t(y) * size_t(W);
    return i < On.size() && On[i];
  }
};

}  // namespace doc
