#pragma once
// Pictures for the media tests.
#include <cstddef>
#include <cstdint>
#include <random>

#include "rl/core/image.h"

namespace media {

// A w×h picture of random bytes (colour and alpha alike), the same for the
// same seed.
inline rl::Image Noise(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  rl::Image img;
  img.width = w;
  img.height = h;
  img.data.resize(size_t(w) * h * 4);
  for (auto& b : img.data) b = uint8_t(rng());
  return img;
}

}  // namespace media
