/*
 * Maps a scroll offset to a thumb rectangle and back, hands each frame's wheel to one area, and
 * runs the scrollbar drag. The first takeWheelFor claim sets wheelTaken_, so later callers in the
 * same frame get 0. Scrollbar grabs the mouse on a press in the right strip, records the origin
 * through SetDrag, and maps later pointer motion to the offset until release.
 */
#include "ui/scroll.h"

#include <cmath>

#include "theme/theme.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/ids.h"

namespace ui {

namespace {
constexpr float kMinThumb = 24;
}

rl::Rectangle scrollThumb(rl::Rectangle t, float off, float content) {
  // Length is the visible share of the track: track 400 and content 1000 give 400 * 400 / 1000 =
  // 160; no content gives the whole track.
  float len = content > 0 ? t.height * t.height / content : t.height;
  // The 24 floor beats the track height, so a 16-pixel track gets a 24-pixel thumb.
  len = std::max(kMinThumb, std::min(len, t.height));
  const float max = ScrollMax(content, t.height);
  // Offset 300 of max 600 puts the top at (400 - 160) * 0.5 = 120.
  const float f = max > 0 ? std::clamp(off / max, 0.0f, 1.0f) : 0;
  return {t.x, t.y + (t.height - len) * f, t.width, len};
}

float scrollOffAt(rl::Rectangle t, float len, float y, float max) {
  const float span = t.height - len;
  if (!(span > 0)) return 0;
  return std::clamp((y - t.y) / span * max, 0.0f, max);
}

float Context::takeWheelFor(std::string_view id, rl::Rectangle r, float off, float max) {
  if (wheelTaken_ || Wheel == 0 || !(max > 0) || !Available(id)) return 0;
  if ((hitBoxSet_ && !Inside(Mouse, hitBox_)) || !Inside(Mouse, r)) return 0;
  // A positive wheel lowers the offset; an area with no room that way leaves the wheel for the
  // next one.
  if (Wheel > 0 ? !(off > 0) : !(off < max)) return 0;
  wheelTaken_ = true;
  return Wheel;
}

bool Context::ScrollByWheel(std::string_view id, rl::Rectangle r, float* off, float content, float view,
                            float step) {
  const float max = ScrollMax(content, view);
  const float w = takeWheelFor(id, r, *off, max);
  if (w != 0) *off -= (WheelPrecise ? kPreciseWheelStep : step) * w;
  *off = ClampScroll(*off, content, view);
  return w != 0;
}

bool Context::Scrollbar(std::string_view id, rl::Rectangle t, float* off, float content) {
  const float max = ScrollMax(content, t.height);
  if (!(t.width > 0 && t.height > 0)) {  // no track: nothing to draw or drag
    *off = ClampScroll(*off, content, std::max(0.0f, t.height));
    return false;
  }
  if (!(max > 0)) {
    *off = 0;
    return false;
  }
  bool dragging = false;
  if (Grabbed(id)) {
    if (MouseDown(1)) {
      const float span = t.height - scrollThumb(t, *off, content).height;
      // Offset 300, 20 pixels down, max 600 and span 240 give 300 + 20 * 600 / 240 = 350.
      if (span > 0) *off = std::clamp(dragV_ + (Mouse.y - dragY_) * max / span, 0.0f, max);
      dragging = true;
    } else {
      ReleaseMouse();
    }
  } else {
    const float sw = std::min(kScrollStrip, t.width);
    if (sw > 0 && hover(id, {t.x + t.width - sw, t.y, sw, t.height}) && MousePressed(1)) {
      const rl::Rectangle th = scrollThumb(t, *off, content);
      // Off the thumb, its centre jumps to the pointer: y 380 with a 160 thumb maps to 750,
      // clamped to 600.
      if (Mouse.y < th.y || Mouse.y >= th.y + th.height) *off = scrollOffAt(t, th.height, Mouse.y - th.height / 2, max);
      SetDrag(id, Mouse.x, Mouse.y, *off, false);
      GrabMouse(id);
      dragging = true;
    }
  }
  const bool hot = Hot(id);
  IdBuf key(id);
  key.Add(".w");
  const float w = std::trunc(easeExp(key, dragging || hot ? 7.0f : 3.0f, 20) + 0.5f);
  const rl::Rectangle th = scrollThumb(t, *off, content);
  const theme::State st = dragging ? theme::State::Held : hot ? theme::State::Hover : theme::State::Rest;
  const float y = std::trunc(th.y);
  FillR({t.x + t.width - w - 1, y, w, std::trunc(th.y + th.height) - y}, theme::shape.RadiusControl,
        theme::ScrollThumb(st));
  return dragging;
}

}  // namespace ui
