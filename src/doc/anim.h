#pragma once
// The pose animation: phrases of key poses on a timeline.
namespace doc {
struct Anim {};
}  // namespace doc
