#pragma once
// A scene as SVG text, fixed to the byte: one element per line, no XML
// declaration, numbers rounded to three decimals, colours in lower-case
// hexadecimal with a separate opacity.
#include <string>
#include <string_view>

#include "vector/renderer.h"

namespace vector {

// The whole document. Never fails; a number that is not finite is written
// as 0.
std::string SVG(const Scene& s);
// "M x y L x y … [Z]" per subpath of at least two points, joined by one
// space; every subpath of a filled shape is closed. Empty when nothing is
// drawable.
std::string pathData(const Shape& s);
// ` name="#rrggbb"`, and ` name-opacity="…"` below alpha 255.
std::string paint(std::string_view name, RGBA c);
// v rounded at three decimals (halves away from zero), in the shortest plain
// decimal that reads back, never with an exponent; −0 is 0.
std::string fnum(float v);

}  // namespace vector
