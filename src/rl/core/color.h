#pragma once
// Colour helpers with the usual raylib names and meanings. Colours are 8-bit
// straight-alpha RGBA (types.h).
#include <cstdint>

#include "rl/core/types.h"

namespace rl {

// The colour with alpha = 255 * alpha (alpha clamped to 0..1, truncated).
Color Fade(Color color, float alpha);
Color ColorAlpha(Color color, float alpha);  // the same as Fade

// Packs as 0xRRGGBBAA (red in the high byte), as a signed int.
int ColorToInt(Color color);
// Unpacks 0xRRGGBBAA.
Color GetColor(unsigned int hexValue);

// Channels scaled to 0..1 (x = r, y = g, z = b, w = a), and back (clamped,
// rounded to the nearest step).
Vector4 ColorNormalize(Color color);
Color ColorFromNormalized(Vector4 normalized);

// hue in degrees 0..360, saturation and value 0..1. ColorFromHSV gives an
// opaque colour; channels are truncated, as the library does. ColorToHSV of a
// grey (including black) has hue 0 and saturation 0.
Color ColorFromHSV(float hue, float saturation, float value);
Vector3 ColorToHSV(Color color);

// Each channel multiplied by the tint's (as fractions of 255, rounded).
Color ColorTint(Color color, Color tint);
// Channel-wise linear mix, factor clamped to 0..1.
Color ColorLerp(Color color1, Color color2, float factor);
bool ColorIsEqual(Color a, Color b);

// src (first multiplied by tint) drawn over dst with straight alpha, the
// Porter-Duff "over" operator: a = as + ad(1 - as), c = (cs as + cd ad (1 - as)) / a,
// rounded to the nearest 8-bit value. A fully transparent result is (0,0,0,0).
Color ColorAlphaBlend(Color dst, Color src, Color tint);

}  // namespace rl
