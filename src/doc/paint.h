#pragma once
// Pixel helpers shared by the painting tools: blending, colour matching,
// wall shading, straight lines and the polygon scanline fill.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "doc/tool.h"
#include "doc/types.h"

namespace doc {

// Mixes src into dst by the mode's function at the given strength (0..1);
// the alpha stays dst's.
Color Blend(Color dst, Color src, BlendMode mode, float amount);

// Empty cells match each other whatever their RGB; otherwise every channel
// (alpha included) may differ by at most tol.
inline bool colorsMatch(Color cell, Color target, int tol) {
  if (cell.a == 0 && target.a == 0) return true;
  return std::abs(cell.r - target.r) <= tol && std::abs(cell.g - target.g) <= tol &&
         std::abs(cell.b - target.b) <= tol && std::abs(cell.a - target.a) <= tol;
}

// One channel of a wall without a colour of its own: v × f, where a
// negative (or not-a-number) f counts as 0, capped at 255, the fraction
// dropped. The 3D model's atlas shades whole layers with ShadeTable.
uint8_t ShadeChannel(uint8_t v, float f);
// ShadeChannel(v, f) for every v.
std::array<uint8_t, 256> ShadeTable(float f);
// The front colour darkened (or brightened) by f for walls without a colour.
Color shade(Color c, float f);

// Visits the cells of the Bresenham line from (x0, y0) to (x1, y1), both
// included; returns whether any visit returned true. After each visit
// `moved` may report that the canvas content moved (auto-grow) by a point's
// offset; the rest of the line moves with it.
template <class F, class M>
bool walkLineMoving(int x0, int y0, int x1, int y1, F&& visit, M&& moved) {
  int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  int sx = x1 > x0 ? 1 : x1 < x0 ? -1 : 0;
  int sy = y1 > y0 ? 1 : y1 < y0 ? -1 : 0;
  int err = dx - dy;
  bool any = false;
  for (;;) {
    if (visit(x0, y0)) any = true;
    Point m = moved();
    x0 += m.X, x1 += m.X, y0 += m.Y, y1 += m.Y;
    if (x0 == x1 && y0 == y1) return any;
    int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x0 += sx;
    }
    if (e2 < dx) {
      err += dx;
      y0 += sy;
    }
  }
}

template <class F>
bool walkLine(int x0, int y0, int x1, int y1, F&& visit) {
  return walkLineMoving(x0, y0, x1, y1, std::forward<F>(visit), [] { return Point{}; });
}

// Sets the cells of a w × h grid whose centres lie inside the polygon
// (even-odd rule, sampled at cell centres).
void fillPolygon(const std::vector<Point>& pts, int w, int h, const std::function<void(int, int)>& set);

}  // namespace doc
