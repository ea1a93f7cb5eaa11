/*
 * Converts between screen points and canvas cells for a pan-and-zoom view, and moves the pan when
 * the view is fitted, zoomed about a point, resized or the canvas grows; it also holds the wheel's
 * zoom ladder and detent counting. Every conversion goes through Origin (the area's corner plus
 * Pan) and zoom() screen pixels per cell, so ScreenAt and CellPoint undo each other. FitTo sets
 * Zoom and then calls Center, while the Follow functions only shift Pan and keep Zoom.
 */
#include "views/common/viewport.h"

#include <algorithm>
#include <cmath>

#include "theme/theme.h"

namespace views {

int floorToInt(float v) {
  // NaN fails the self-comparison and yields cell 0; infinities are clamped to ±2^30 below, like
  // any other huge value.
  if (!(v == v)) return 0;
  // 2^30 keeps every sum of a cell and a small offset inside int.
  constexpr float kLim = 1073741824.0f;
  return int(std::floor(std::clamp(v, -kLim, kLim)));
}

rl::Vector2 Viewport::ScreenAt(rl::Rectangle r, rl::Vector2 cell) const {
  rl::Vector2 o = Origin(r);
  return {o.x + cell.x * zoom(), o.y + cell.y * zoom()};
}

rl::Vector2 Viewport::CellPoint(rl::Rectangle r, rl::Vector2 p) const {
  // This is the inverse of ScreenAt: subtract the area corner and Pan, then divide by zoom. With
  // r.x 100, Pan.x 20 and zoom 4, a screen x of 200 gives cell 20.
  return {(p.x - r.x - Pan.x) / zoom(), (p.y - r.y - Pan.y) / zoom()};
}

doc::Point Viewport::CellAt(rl::Rectangle r, rl::Vector2 p) const {
  rl::Vector2 c = CellPoint(r, p);
  return {floorToInt(c.x), floorToInt(c.y)};
}

rl::Rectangle Viewport::CanvasRect(rl::Rectangle r, int w, int h) const {
  rl::Vector2 o = Origin(r);
  return {o.x, o.y, float(w) * zoom(), float(h) * zoom()};
}

rl::Rectangle Viewport::CellRectFrom(rl::Rectangle c, doc::Rect q) const {
  const float z = zoom();
  return {c.x + float(q.Min.X) * z, c.y + float(q.Min.Y) * z, float(q.Max.X - q.Min.X) * z,
          float(q.Max.Y - q.Min.Y) * z};
}

void Viewport::Center(rl::Rectangle r, int w, int h) {
  // This splits the leftover space evenly. A 32-cell canvas at zoom 9 in a 400-wide area leaves
  // 112 pixels, so Pan.x is 56; a canvas wider than the area gets a negative pan.
  Pan = {(r.width - zoom() * float(w)) / 2, (r.height - zoom() * float(h)) / 2};
}

void Viewport::FitTo(rl::Rectangle r, int w, int h) {
  if (w <= 0 || h <= 0) return;
  // Float quotients of float sizes floor the same in float and in double.
  const float zx = (r.width - 2 * theme::Pad) / float(w);
  const float zy = (r.height - 2 * theme::Pad) / float(h);
  float z = std::floor(std::min(zx, zy));
  // The negated test also catches a negative or NaN quotient, so the zoom never falls below 1 even
  // when the canvas then overflows the area.
  if (!(z >= 1)) z = 1;
  Zoom = z;
  Center(r, w, h);
}

void Viewport::ZoomAt(rl::Rectangle r, rl::Vector2 p, float z) {
  if (!(z > 0) || z == Zoom) return;
  rl::Vector2 c = CellPoint(r, p);
  Zoom = z;
  // Pan is solved from p = r + Pan + c·z, so ScreenAt maps the remembered cell point c back onto p
  // at the new zoom.
  Pan = {p.x - r.x - c.x * z, p.y - r.y - c.y * z};
}

void FollowResize(Viewport& v, bool fitted, rl::Rectangle area, rl::Vector2* last) {
  if (!fitted || !(area.width > 1 && area.height > 1)) return;
  if (area.width == last->x && area.height == last->y) return;
  // If the area grows from 400 to 500 wide, Pan.x gains 50, half the growth.
  v.Pan.x += (area.width - last->x) * 0.5f;
  v.Pan.y += (area.height - last->y) * 0.5f;
  *last = {area.width, area.height};
}

doc::Point FollowGrowth(Viewport& v, GrowthSeen* seen, doc::Point shift, uint64_t serial) {
  // On first sight, or for a different document, only the shift is recorded and a zero move is
  // returned.
  if (!seen->Seen || seen->Serial != serial) {
    *seen = {shift.X, shift.Y, true, serial};
    return {};
  }
  const doc::Point d{shift.X - seen->X, shift.Y - seen->Y};
  if (d.X == 0 && d.Y == 0) return d;
  // If shift.X goes from 0 to 2 at zoom 8, Pan.x drops by 16.
  v.Pan.x -= float(d.X) * v.zoom();
  v.Pan.y -= float(d.Y) * v.zoom();
  seen->X = shift.X;
  seen->Y = shift.Y;
  return d;
}

float nextZoom(float zoom, int dir) {
  if (dir > 0) {
    // This relies on kZoomLevels being ascending; a zoom at or above 64 finds no higher level.
    for (float l : kZoomLevels)
      if (l > zoom) return l;
    return kZoomLevels.back();
  }
  for (auto it = kZoomLevels.rbegin(); it != kZoomLevels.rend(); ++it)
    if (*it < zoom) return *it;
  return kZoomLevels.front();
}

int wheelDetents(float* acc, float v) {
  // A reversal drops the partial turn. Note that a zero v counts as negative here.
  if (*acc != 0 && ((*acc > 0) != (v > 0))) *acc = 0;
  *acc += std::clamp(v, -1.0f, 1.0f);
  int n = 0;
  while (*acc >= 1) {
    *acc -= 1;
    n++;
  }
  while (*acc <= -1) {
    *acc += 1;
    n--;
  }
  return n;
}

}  // namespace views
