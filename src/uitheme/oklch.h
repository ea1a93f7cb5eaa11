#pragma once
// OKLab/OKLCh colour conversion for 8-bit sRGB colours.
#include <cstddef>  // rl/core/types.h uses size_t without including it
#include <cstdint>

#include "rl/core/types.h"

namespace uitheme {

// A colour in OKLCh: perceptual lightness L (0 black to 1 white), chroma C
// (0 for grey) and hue H in degrees, 0 <= H < 360. Alpha travels beside it.
struct OKLCh {
  double L = 0;
  double C = 0;
  double H = 0;

  // The 8-bit colour of this value with the given alpha; channels outside the
  // sRGB gamut are clipped to 0 or 255.
  rl::Color RGBA(uint8_t alpha) const;
};

// The OKLCh of the colour's red, green and blue (alpha is ignored).
OKLCh ToOKLCh(rl::Color c);

}  // namespace uitheme
