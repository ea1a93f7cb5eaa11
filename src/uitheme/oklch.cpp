/*
 * Converts 8-bit sRGB colours to OKLCh and back. ToOKLCh decodes each channel to linear light and
 * mixes the channels into cone responses. It takes their cube roots, mixes again into OKLab L, a
 * and b, and turns a and b into chroma and hue. RGBA runs the same steps in reverse and re-encodes
 * each channel to 8 bits, clipping values outside the gamut.
 */
#include "uitheme/oklch.h"

#include <cmath>
#include <numbers>

namespace uitheme {

namespace {

double ToLinear(unsigned char channel) {
  double v = channel / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

unsigned char FromLinear(double x) {
  double y = x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055;
  if (!(y > 0)) return 0;  // also NaN
  if (y >= 1) return 255;
  return static_cast<unsigned char>(std::round(255 * y));
}

}  // namespace

OKLCh ToOKLCh(rl::Color c) {
  double r = ToLinear(c.r), g = ToLinear(c.g), b = ToLinear(c.b);
  double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  double L = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s;
  double A = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
  double B = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
  double h = std::atan2(B, A) * 180 / std::numbers::pi;
  if (h < 0) h += 360;
  // Adding 360 to a tiny negative angle can round to exactly 360; this wraps it to 0 so H stays
  // below 360.
  if (h >= 360) h -= 360;
  return {L, std::hypot(A, B), h};
}

rl::Color OKLCh::RGBA(uint8_t alpha) const {
  double rad = H * std::numbers::pi / 180;
  double A = C * std::cos(rad), B = C * std::sin(rad);
  double l = L + 0.3963377774 * A + 0.2158037573 * B;
  double m = L - 0.1055613458 * A - 0.0638541728 * B;
  double s = L - 0.0894841775 * A - 1.2914855480 * B;
  // Cubing undoes the cube roots taken in ToOKLCh.
  l = l * l * l;
  m = m * m * m;
  s = s * s * s;
  double r = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
  double g = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
  double b = -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s;
  return {FromLinear(r), FromLinear(g), FromLinear(b), alpha};
}

}  // namespace uitheme
