#pragma once
// Cell geometry and colours shared by every part of the document model.
#include <algorithm>
#include <cstdint>


namespace doc {

// 8-bit RGBA, straight alpha; alpha 0 is an empty cell. Same layout as
// rl::Color.
struct Color {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

// An integer cell position.
struct Point {
  int X = 0, Y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A half-open cell rectangle: Min inclusive, Max exclusive. The empty
// rectangle is all zero.
struct Rect {
  Point Min, Max;
  friend bool operator==(const Rect&, const Rect&) = default;

  static Rect Of(int x0, int y0, int x1, int y1) { return Rect{{x0, y0}, {x1, y1}}; }
  int Dx() const { return Max.X - Min.X; }
  int Dy() const { return Max.Y - Min.Y; }
  bool Empty() const { return Min.X >= Max.X || Min.Y >= Max.Y; }
  bool Contains(int x, int y) const { return x >= Min.X && x < Max.X && y >= Min.Y && y < Max.Y; }
  // Corners swapped so that Min <= Max.
  Rect Canon() const {
    return Of(std::min(Min.X, Max.X), std::min(Min.Y, Max.Y), std::max(Min.X, Max.X), std::max(Min.Y, Max.Y));
  }
  // The intersection; the zero rectangle when they do not overlap.
  Rect Intersect(const Rect& o) const {
    Rect r = Of(std::max(Min.X, o.Min.X), std::max(Min.Y, o.Min.Y), std::min(Max.X, o.Max.X),
                std::min(Max.Y, o.Max.Y));
    return r.Empty() ? Rect{} : r;
  }
  // The smallest rectangle holding both; an empty side does not count.
  Rect Union(const Rect& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return Of(std::min(Min.X, o.Min.X), std::min(Min.Y, o.Min.Y), std::max(Max.X, o.Max.X),
              std::max(Max.Y, o.Max.Y));
  }
  Rect Add(int dx, int dy) const { return Of(Min.X + dx, Min.Y + dy, Max.X + dx, Max.Y + dy); }
};

}  // namespace doc
