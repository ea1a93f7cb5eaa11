#pragma once
// Colour text of theme files: "#RRGGBB" for opaque colours, "#RRGGBBAA"
// otherwise, upper case.
#include <cstddef>  // rl/core/types.h uses size_t without including it
#include <string>
#include <string_view>

#include "base/error.h"
#include "rl/core/types.h"

namespace uitheme {

std::string Hex(rl::Color c);

// Reads six or eight hexadecimal digits, with or without one leading "#", in
// either case, with surrounding white space.
base::Result<rl::Color> ParseHex(std::string_view text);

}  // namespace uitheme
