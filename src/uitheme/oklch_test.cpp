/*
 * Checks the OKLCh conversion three ways: against reference values for white, black and the
 * primaries, by round trips through 8-bit colours, and by clipping values outside sRGB.
 */
#include "uitheme/oklch.h"

#include <cmath>

#include <gtest/gtest.h>

namespace uitheme {
namespace {

TEST(OKLCh, KnownValues) {
  struct Case {
    rl::Color c;
    double L, C, H;  // H < 0: not checked (grey)
  } cases[] = {
      {{255, 255, 255, 255}, 1.0, 0.0, -1},
      {{0, 0, 0, 255}, 0.0, 0.0, -1},
      {{255, 0, 0, 255}, 0.627955, 0.257683, 29.2339},
      {{0, 255, 0, 255}, 0.866440, 0.294827, 142.4953},
      {{0, 0, 255, 255}, 0.452014, 0.313214, 264.0520},
  };
  for (const auto& c : cases) {
    OKLCh k = ToOKLCh(c.c);
    EXPECT_NEAR(k.L, c.L, 1e-4);
    EXPECT_NEAR(k.C, c.C, 1e-4);
    if (c.H >= 0) {
      EXPECT_NEAR(k.H, c.H, 1e-3);
    }
    // The hue stays in [0, 360) even for greys, whose hue value is not checked.
    EXPECT_GE(k.H, 0);
    EXPECT_LT(k.H, 360);
  }
}

TEST(OKLCh, EveryGreyAndAGridOfColoursRoundTrip) {
  for (int v = 0; v < 256; ++v) {
    rl::Color c{uint8_t(v), uint8_t(v), uint8_t(v), 255};
    OKLCh k = ToOKLCh(c);
    EXPECT_LE(k.C, 0.0005) << v;
    EXPECT_EQ(k.RGBA(255), c) << v;
  }
  // A step of 17 gives the 16 levels 0, 17, ..., 255 per channel, 4096 colours in all. Each has a
  // non-opaque alpha that RGBA must hand back unchanged.
  for (int r = 0; r < 256; r += 17)
    for (int g = 0; g < 256; g += 17)
      for (int b = 0; b < 256; b += 17) {
        rl::Color c{uint8_t(r), uint8_t(g), uint8_t(b), 77};
        EXPECT_EQ(ToOKLCh(c).RGBA(77), c) << r << "," << g << "," << b;
      }
}

TEST(OKLCh, OutOfGamutClipsAndAlphaIsGiven) {
  EXPECT_EQ((OKLCh{1.5, 0, 0}.RGBA(9)), (rl::Color{255, 255, 255, 9}));
  EXPECT_EQ((OKLCh{-0.2, 0, 0}.RGBA(255)), (rl::Color{0, 0, 0, 255}));
  rl::Color c = OKLCh{0.7, 0.4, 150}.RGBA(255);  // far outside sRGB: some channel clips
  EXPECT_TRUE(c.r == 0 || c.g == 255 || c.b == 0);
}

}  // namespace
}  // namespace uitheme
