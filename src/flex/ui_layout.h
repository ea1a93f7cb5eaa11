#pragma once
// Thin adapters between the layout solver and the platform layer's
// rectangles: solving a tree inside a rl::Rectangle and answering a box as a
// rl::Rectangle, the zero rectangle for a missing key.
// Header-only; it needs nothing of the platform layer but its value types.
#include <cstdint>
#include <string_view>

#include "flex/flex.h"
#include "rl/core/types.h"

namespace flex {

inline rl::Rectangle ToRectangle(const Rect& r) { return {r.X, r.Y, r.W, r.H}; }

// The rectangle of the key's box in l, or (0, 0, 0, 0) when no box has it.
inline rl::Rectangle Box(const Layout& l, uint32_t id) {
  const Solved* s = l.Find(id);
  return s ? ToRectangle(s->Rect) : rl::Rectangle{};
}
inline rl::Rectangle Box(const Layout& l, std::string_view key) { return Box(l, KeyId(key)); }

inline Layout Solve(const Node& root, rl::Rectangle r) { return Solve(root, r.x, r.y, r.width, r.height); }

// Solves root inside r into out with a kept solver (no allocation once warm).
inline void Solve(Solver& s, const Node& root, rl::Rectangle r, Layout& out) {
  s.Solve(root, r.x, r.y, r.width, r.height, out);
}

}  // namespace flex
