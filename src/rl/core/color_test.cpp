/*
 * Checks the colour helpers against hand-worked expectations: packing to and from 32-bit ints,
 * fading and alpha scaling, tinting, lerp, normalising, HSV conversion both ways, and
 * straight-alpha blending. Table rows carry a name, so a failing comparison reports the case and
 * the channels it got. Conversions that scale channels truncate rather than round, so half of 255
 * is expected as 127.
 */
#include "rl/core/color.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rl {
namespace {

// One named expectation; got is computed when the table is built, so Check only compares.
struct ColorCase {
  std::string name;
  Color got, want;
};

// Channels are streamed through int() because uint8_t would print as characters.
void Check(const std::vector<ColorCase>& cases) {
  for (const ColorCase& c : cases) {
    EXPECT_EQ(c.got, c.want) << c.name << ": got " << int(c.got.r) << "," << int(c.got.g) << "," << int(c.got.b) << ","
                             << int(c.got.a);
  }
}

TEST(ColorTest, PackingAndFading) {
  // r lands in the high byte and a in the low byte: {0x12, 0x34, 0x56, 0x78} packs to 0x12345678.
  EXPECT_EQ(ColorToInt({0x12, 0x34, 0x56, 0x78}), 0x12345678);
  // 0xFF0000FF is above INT_MAX, so the expectation is the negative int it converts to.
  EXPECT_EQ(ColorToInt({255, 0, 0, 255}), int(0xFF0000FFu));
  EXPECT_EQ(GetColor(0xFF8000C0u), (Color{255, 128, 0, 192}));
  EXPECT_EQ(GetColor(unsigned(ColorToInt(SKYBLUE))), SKYBLUE);
  // RED is {230, 41, 55, 255}. Fade clamps its factor to 0..1 and truncates, so 255 · 0.5 = 127.5
  // gives 127 and 255 · 0.25 gives 63. The tint multiplies channel by channel over 255: 100 · 128
  // / 255 = 50.2 gives 50.
  Check({
      {"fade half truncates", Fade(RED, 0.5f), {230, 41, 55, 127}},
      {"fade above one", Fade(RED, 2), RED},
      {"fade below zero", Fade(RED, -1), {230, 41, 55, 0}},
      {"color alpha", ColorAlpha(WHITE, 0.25f), {255, 255, 255, 63}},
      {"tint", ColorTint({200, 100, 50, 255}, {255, 128, 0, 128}), {200, 50, 0, 128}},
      {"lerp", ColorLerp(BLACK, {200, 100, 50, 255}, 0.5f), {100, 50, 25, 255}},
      {"from normalized", ColorFromNormalized({1, 0.5f, 0, 2}), {255, 128, 0, 255}},
  });
  // 51 / 255 is exactly 0.2.
  const Vector4 n = ColorNormalize({255, 0, 51, 255});
  EXPECT_FLOAT_EQ(n.x, 1);
  EXPECT_FLOAT_EQ(n.z, 0.2f);
}

TEST(ColorTest, HsvConversions) {
  // Hue is in degrees and wraps modulo 360, so 480 acts as 120 (green) and -120 as 240 (blue); at
  // 30 degrees green is 127.5, truncated to 127.
  Check({
      {"red", ColorFromHSV(0, 1, 1), {255, 0, 0, 255}},
      {"yellow", ColorFromHSV(60, 1, 1), {255, 255, 0, 255}},
      {"green", ColorFromHSV(120, 1, 1), {0, 255, 0, 255}},
      {"blue", ColorFromHSV(240, 1, 1), {0, 0, 255, 255}},
      {"orange truncates", ColorFromHSV(30, 1, 1), {255, 127, 0, 255}},
      {"pale red", ColorFromHSV(0, 0.5f, 1), {255, 127, 127, 255}},
      {"grey", ColorFromHSV(200, 0, 0.5f), {127, 127, 127, 255}},
      {"hue wraps above 360", ColorFromHSV(480, 1, 1), {0, 255, 0, 255}},
      {"negative hue wraps", ColorFromHSV(-120, 1, 1), {0, 0, 255, 255}},
  });
  struct Hsv {
    Color in;
    Vector3 want;
  };
  // Expected hue in degrees, saturation and value in 0..1. For {255, 128, 0} hue = 60 · 128 / 255
  // ≈ 30.118; greys and black have hue and saturation 0; {100, 50, 50} has s = (100 - 50) / 100 =
  // 0.5 and v = 100 / 255.
  const std::vector<Hsv> back = {
      {{255, 0, 0, 255}, {0, 1, 1}},         {{0, 255, 0, 255}, {120, 1, 1}},
      {{0, 0, 255, 255}, {240, 1, 1}},       {{255, 0, 255, 255}, {300, 1, 1}},
      {{255, 128, 0, 255}, {30.117647f, 1, 1}}, {{0, 0, 0, 255}, {0, 0, 0}},
      {{102, 102, 102, 255}, {0, 0, 0.4f}},  {{100, 50, 50, 255}, {0, 0.5f, 100 / 255.0f}},
  };
  for (const Hsv& h : back) {
    const Vector3 got = ColorToHSV(h.in);
    // Hue spans 0..360, so its tolerance is looser than that of the unit-range channels.
    EXPECT_NEAR(got.x, h.want.x, 1e-3) << int(h.in.r) << "," << int(h.in.g) << "," << int(h.in.b);
    EXPECT_NEAR(got.y, h.want.y, 1e-5);
    EXPECT_NEAR(got.z, h.want.z, 1e-5);
  }
}

TEST(ColorTest, AlphaBlendIsOverWithStraightAlpha) {
  // In the second case RED's alpha is scaled by the tint to 128: r = 230 · 128 / 255 ≈ 115, b = 55
  // · 128 / 255 + 127 ≈ 155.
  Check({
      // a = 128 + 255·127/255 = 255; r = 255·128/255 = 128; b = 255·127/255 = 127.
      {"half red over blue", ColorAlphaBlend({0, 0, 255, 255}, {255, 0, 0, 128}, WHITE), {128, 0, 127, 255}},
      {"tint alpha halves the source", ColorAlphaBlend({0, 0, 255, 255}, RED, {255, 255, 255, 128}),
       {115, 21, 155, 255}},
      {"opaque source replaces", ColorAlphaBlend(BLUE, {1, 2, 3, 255}, WHITE), {1, 2, 3, 255}},
      {"transparent source keeps", ColorAlphaBlend({9, 8, 7, 6}, {1, 2, 3, 0}, WHITE), {9, 8, 7, 6}},
      {"over transparent keeps the source colour", ColorAlphaBlend(BLANK, {200, 100, 50, 100}, WHITE),
       {200, 100, 50, 100}},
      // a = 128 + 128·127/255 = 191.75; r = 255·128/191.75 = 170.2.
      {"half over half", ColorAlphaBlend({0, 0, 0, 128}, {255, 255, 255, 128}, WHITE), {170, 170, 170, 192}},
  });
}

}  // namespace
}  // namespace rl
