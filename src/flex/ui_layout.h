#pragma once
// The toolkit's thin adapters between the layout solver and the platform
// layer's rectangles: ui::Solve solves a tree inside a rl::Rectangle and
// ui::Layout answers rectangles by key, the zero rectangle for a missing key.
// Header-only; it needs nothing of the platform layer but its value types.
#include <string_view>
#include <utility>

#include "flex/flex.h"
#include "rl/types.h"

namespace ui {

struct Layout {
  flex::Layout solved;

  // The rectangle of the key, or (0, 0, 0, 0) when no box has that key.
  rl::Rectangle Box(std::string_view key) const {
    auto it = solved.byKey.find(key);
    if (it == solved.byKey.end()) return {};
    const flex::Rect& r = it->second;
    return {r.X, r.Y, r.W, r.H};
  }
};

inline Layout Solve(const flex::Node& root, rl::Rectangle r) {
  return Layout{flex::Solve(root, r.x, r.y, r.width, r.height)};
}

}  // namespace ui
