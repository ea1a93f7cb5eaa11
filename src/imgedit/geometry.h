#pragma once
// Shared inside the package: the sine and cosine of an angle in degrees,
// exact at quarter turns, for any finite angle however large; a non-finite
// angle counts as 0.
#include <utility>

namespace imgedit {

std::pair<double, double> SinCos(double angle);

}  // namespace imgedit
