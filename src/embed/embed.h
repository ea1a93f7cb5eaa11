#pragma once
// Data files compiled into the program. Keys are paths below src/, such as
// "palette/builtins/x.json".
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace embed {

// The bytes of the embedded file with this key, or nothing.
std::optional<std::span<const unsigned char>> Get(std::string_view key);

// The same bytes as text (no copy); empty when the key is unknown.
std::string_view Text(std::string_view key);

// Keys that begin with prefix, in name order.
std::vector<std::string_view> List(std::string_view prefix);

}  // namespace embed
