/*
 * Colour helpers on 8-bit straight-alpha RGBA: float-to-byte conversions that clamp, 0xRRGGBBAA
 * packing, HSV in both directions, rounded channel products, linear mixing, and the "over" blend.
 * Float inputs are clamped with `!(v > 0)` tests so NaN becomes 0. ColorAlphaBlend runs the source
 * through ColorTint first and then blends it with Mul255-free integer weights.
 */
#include "rl/core/color.h"

#include <cmath>

namespace rl {
namespace {

unsigned char Unit8(float v) {
  // NaN fails every comparison, so this test sends it to 0.
  if (!(v > 0)) return 0;  // also NaN
  if (v >= 1) return 255;
  return (unsigned char)std::lround(v * 255.0f);
}

// x * y / 255, rounded (exact for 8-bit inputs).
unsigned Mul255(unsigned x, unsigned y) {
  // Adds t / 256 to divide by 255 with shifts. For example 128 x 128 gives t = 16512, then (16512
  // + 64) >> 8 = 64, and 255 x 255 gives 255.
  const unsigned t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

}  // namespace

Color Fade(Color color, float alpha) {
  if (!(alpha > 0)) alpha = 0;
  if (alpha > 1) alpha = 1;
  // Truncated, not rounded: alpha 0.5 gives 127.
  color.a = (unsigned char)(255.0f * alpha);
  return color;
}

Color ColorAlpha(Color color, float alpha) { return Fade(color, alpha); }

int ColorToInt(Color c) {
  const uint32_t v = (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | uint32_t(c.a);
  // Red in the high byte makes values such as 0xFF0000FF negative once reinterpreted as int32_t.
  return int(int32_t(v));
}

Color GetColor(unsigned int hex) {
  return {(unsigned char)(hex >> 24), (unsigned char)(hex >> 16), (unsigned char)(hex >> 8), (unsigned char)hex};
}

Vector4 ColorNormalize(Color c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

Color ColorFromNormalized(Vector4 n) { return {Unit8(n.x), Unit8(n.y), Unit8(n.z), Unit8(n.w)}; }

Color ColorFromHSV(float hue, float saturation, float value) {
  // Each channel n (red 5, green 3, blue 1) is v - v s max(0, min(k, 4 - k, 1))
  // with k = (n + hue / 60) mod 6.
  auto channel = [&](float n) {
    // Hue 0 gives red k = 5, whose f clamps from -1 to 0, so red is 255; green (k = 3) and blue (k
    // = 1) get f = 1 and become 0.
    float k = std::fmod(n + hue / 60.0f, 6.0f);
    if (k < 0) k += 6;
    float f = std::fmin(std::fmin(k, 4.0f - k), 1.0f);
    if (!(f > 0)) f = 0;
    const float v = (value - value * saturation * f) * 255.0f;
    if (!(v > 0)) return (unsigned char)0;
    if (v >= 255) return (unsigned char)255;
    return (unsigned char)v;
  };
  return {channel(5), channel(3), channel(1), 255};
}

Vector3 ColorToHSV(Color c) {
  const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
  const float max = std::fmax(r, std::fmax(g, b));
  const float min = std::fmin(r, std::fmin(g, b));
  const float delta = max - min;
  Vector3 hsv{0, 0, max};
  // Black or any grey stops here with hue and saturation 0.
  if (max <= 0 || delta <= 0) return hsv;
  hsv.y = delta / max;
  float h;
  // Pure green (0, 255, 0) takes the second branch: h = 2, times 60 is 120 degrees.
  if (max == r) {
    h = (g - b) / delta;
  } else if (max == g) {
    h = 2.0f + (b - r) / delta;
  } else {
    h = 4.0f + (r - g) / delta;
  }
  h *= 60.0f;
  if (h < 0) h += 360.0f;
  hsv.x = h;
  return hsv;
}

Color ColorTint(Color c, Color t) {
  return {(unsigned char)Mul255(c.r, t.r), (unsigned char)Mul255(c.g, t.g), (unsigned char)Mul255(c.b, t.b),
          (unsigned char)Mul255(c.a, t.a)};
}

Color ColorLerp(Color a, Color b, float factor) {
  if (!(factor > 0)) factor = 0;
  if (factor > 1) factor = 1;
  auto mix = [&](unsigned char x, unsigned char y) {
    return (unsigned char)std::lround(float(x) + (float(y) - float(x)) * factor);
  };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

bool ColorIsEqual(Color a, Color b) { return a == b; }

Color ColorAlphaBlend(Color dst, Color src, Color tint) {
  src = ColorTint(src, tint);
  // Fully opaque or fully transparent sources skip the division, which is what keeps aw from being
  // 0 below.
  if (src.a == 255) return src;
  if (src.a == 0) return dst;
  // In units of 255*255: out alpha = as*255 + ad*(255 - as).
  const unsigned sa = src.a, da = dst.a;
  const unsigned dw = da * (255 - sa);  // weight of dst colour, /255²
  const unsigned sw = sa * 255;         // weight of src colour, /255²
  const unsigned aw = sw + dw;          // out alpha, /255²
  // For example, src alpha 128 over dst alpha 255 gives sw = 32640 and dw = 32385, so aw = 65025
  // and the output alpha is 255.
  auto mix = [&](unsigned s, unsigned d) { return (unsigned char)((s * sw + d * dw + aw / 2) / aw); };
  Color out{mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b),
            (unsigned char)((aw + 127) / 255)};
  return out;
}

}  // namespace rl
