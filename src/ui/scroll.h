#pragma once
// Scrolling: the offset of a view into taller content, the wheel (each
// frame's wheel goes to the first area, in call order, that can still move
// in its direction), and the scrollbar thumb along an area's right edge.
// The Context members are declared in context.h.
#include <algorithm>
#include <string_view>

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

class Context;

inline constexpr float kScrollBoxStep = 48;

// A clipped view into taller content with the wheel (under the box's id)
// and the bar (under id + ".sb"). The offset is the only state.
struct ScrollBox {
  float off = 0;

  // One frame: the wheel is applied before the content is drawn, the bar
  // after it. fn(content rectangle) draws the content, clipped and hit
  // tested to r; nothing happens for a box without area.
  template <class Fn>
  void Draw(Context& ctx, std::string_view id, rl::Rectangle r, float content, Fn&& fn);
  // The width the content gets: 12 less when it is taller than the view
  // measured at the full width.
  template <class Measure>
  static float Width(float viewW, float viewH, Measure&& contentHFor) {
    return contentHFor(viewW) > viewH ? viewW - kScrollStrip : viewW;
  }

  // The steps of Draw around the content.
  rl::Rectangle begin(Context& ctx, std::string_view id, rl::Rectangle r, float content);
  void end(Context& ctx, std::string_view id, rl::Rectangle r, float content);
};

}  // namespace ui

#include "ui/context.h"

namespace ui {

template <class Fn>
void ScrollBox::Draw(Context& ctx, std::string_view id, rl::Rectangle r, float content, Fn&& fn) {
  if (!(r.width > 0 && r.height > 0)) return;
  const rl::Rectangle c = begin(ctx, id, r, content);
  ctx.Surface(r, [&] { fn(c); });
  end(ctx, id, r, content);
}

}  // namespace ui
