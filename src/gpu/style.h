#pragma once
// The material styles the model draws in.
#include <cstdint>
#include <string_view>

namespace gpu {

// 0 flat (the atlas colours, unlit), 1 marshmallow, 2 golden-pellam,
// 3 lampula. Any other value draws flat.
enum class ModelStyle : int32_t { Flat = 0, Marshmallow = 1, GoldenPellam = 2, Lampula = 3 };

// The style's key as stored in the configuration; "flat" for any value
// outside 1..3.
std::string_view Key(ModelStyle s);
// The style whose key is exactly text, else Flat.
ModelStyle ParseModelStyle(std::string_view text);

}  // namespace gpu
