#pragma once
// The tables of vector values: which parameters an owner has.
#include <string_view>
#include <utility>
#include <vector>

#include "vector/renderer.h"

namespace app {

// The parameter list of an owner of vector values: the common table for
// "common", else the style's own.
std::vector<vector::Param> vectorTable(std::string_view owner);
// The first row of the owner's table with that key, and whether there is one.
std::pair<vector::Param, bool> vectorParam(std::string_view owner, std::string_view key);

}  // namespace app
