#pragma once
// The skeleton: bones, parts and their transforms.
namespace doc {
struct Rig {};
}  // namespace doc
