#pragma once
// Scrolling: the offset of a view into taller content, the wheel (each
// frame's wheel goes to the first area, in call order, that can still move
// in its direction), and the scrollbar thumb along an area's right edge.
// The Context members are declared in context.h.
#include <algorithm>

#include "rl/core/types.h"

namespace ui {

inline constexpr float kScrollStrip = 12;  // the bar's grab strip
inline constexpr float kPreciseWheelStep = 10;

inline float ScrollMax(float content, float view) { return std::max(0.0f, content - view); }
// A NaN offset reads as 0.
inline float ClampScroll(float off, float content, float view) {
  return off > 0 ? std::min(off, ScrollMax(content, view)) : 0;
}

// The thumb of a track for an offset into content.
rl::Rectangle scrollThumb(rl::Rectangle track, float off, float content);
// The offset that puts the thumb's top at y.
float scrollOffAt(rl::Rectangle track, float thumbLen, float y, float max);

}  // namespace ui
