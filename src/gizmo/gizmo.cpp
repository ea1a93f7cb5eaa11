/*
 * Implements the box geometry declared in the header. Every Box method turns its unturned frame
 * about Center() through SinCos and turnAbout, so World, Corners, Bounds and GripAt agree on one
 * rotation. HandleAt brings a screen point into that frame with Local before testing edges. Resize
 * turns the world drag the same way, changes the sides, and then shifts the box so the anchor
 * keeps its world position.
 */
#include "gizmo/gizmo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gizmo {

// Absolute values let one formula serve every quadrant: 4 × 2 at 90 degrees has s = 1, c = 0 and
// gives (2, 4).
std::pair<double, double> RotatedSize(int w, int h, double degrees) {
  auto [s, c] = SinCos(degrees);
  s = std::abs(s);
  c = std::abs(c);
  return {w * c + h * s, w * s + h * c};
}

Handle::EdgeSet Handle::Edges() const {
  switch (value) {
    case 2: return {true, true, false, false};
    case 3: return {false, true, false, false};
    case 4: return {false, true, true, false};
    case 5: return {false, false, true, false};
    case 6: return {false, false, true, true};
    case 7: return {false, false, false, true};
    case 8: return {true, false, false, true};
    case 9: return {true, false, false, false};
    default: return {};
  }
}

namespace {

// Turns (x, y) by the angle whose sine and cosine are given about c.
Point turnAbout(Point c, double x, double y, double s, double co) {
  double dx = x - c.X, dy = y - c.Y;
  return {c.X + dx * co - dy * s, c.Y + dx * s + dy * co};
}

// The point of a box's unturned frame that stays put while grip h is dragged:
// the opposite edge on each axis the grip moves, the centre on the others.
Point anchor(const Box& b, Handle h) {
  Handle::EdgeSet e = h.Edges();
  Point c = b.Center();
  double x = e.Left ? b.X + b.W : e.Right ? b.X : c.X;
  double y = e.Top ? b.Y + b.H : e.Bottom ? b.Y : c.Y;
  return {x, y};
}

}  // namespace

Point Box::World(double x, double y) const {
  auto [s, c] = SinCos(Angle);
  return turnAbout(Center(), x, y, s, c);
}

Point Box::Local(double x, double y) const {
  auto [s, c] = SinCos(-Angle);
  return turnAbout(Center(), x, y, s, c);
}

std::array<Point, 4> Box::Corners() const {
  auto [s, c] = SinCos(Angle);
  Point m = Center();
  return {turnAbout(m, X, Y, s, c), turnAbout(m, X + W, Y, s, c),
          turnAbout(m, X + W, Y + H, s, c), turnAbout(m, X, Y + H, s, c)};
}

Box Box::Bounds() const {
  std::array<Point, 4> p = Corners();
  double x0 = p[0].X, x1 = p[0].X, y0 = p[0].Y, y1 = p[0].Y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, p[i].X);
    x1 = std::max(x1, p[i].X);
    y0 = std::min(y0, p[i].Y);
    y1 = std::max(y1, p[i].Y);
  }
  return {x0, y0, x1 - x0, y1 - y0, 0};
}

Box Box::AtBounds(double x, double y) const {
  Box b = Bounds();
  Box out = *this;
  // Turning is about the centre, so moving X and Y moves the bounds by exactly the same amount.
  out.X += x - b.X;
  out.Y += y - b.Y;
  return out;
}

Point Box::GripAt(Handle h, double rotOffset) const {
  Point c = Center();
  if (h == HandleRotate) return World(c.X, Y - rotOffset);
  if (!h.Resizes()) return c;
  Handle::EdgeSet e = h.Edges();
  double x = e.Left ? X : e.Right ? X + W : c.X;
  double y = e.Top ? Y : e.Bottom ? Y + H : c.Y;
  return World(x, y);
}

Handle HandleAt(const Box& box, Point p, double tol, double rotOffset) {
  // Tested first, so the rotation grip wins over any corner it overlaps; a rotOffset of zero or
  // less turns it off.
  if (rotOffset > 0) {
    Point g = box.GripAt(HandleRotate, rotOffset);
    if (std::hypot(p.X - g.X, p.Y - g.Y) <= tol) return HandleRotate;
  }
  Point l = box.Local(p.X, p.Y);
  if (l.X < box.X - tol || l.X > box.X + box.W + tol || l.Y < box.Y - tol ||
      l.Y > box.Y + box.H + tol)
    return HandleNone;
  // Left is tested before right and top before bottom, so on a box narrower than twice tol the
  // left or top edge wins.
  bool left = l.X <= box.X + tol;
  bool right = !left && l.X >= box.X + box.W - tol;
  bool top = l.Y <= box.Y + tol;
  bool bottom = !top && l.Y >= box.Y + box.H - tol;
  if (left && top) return HandleTopLeft;
  if (right && top) return HandleTopRight;
  if (left && bottom) return HandleBottomLeft;
  if (right && bottom) return HandleBottomRight;
  if (left) return HandleLeft;
  if (right) return HandleRight;
  if (top) return HandleTop;
  if (bottom) return HandleBottom;
  if (l.X >= box.X && l.X <= box.X + box.W && l.Y >= box.Y && l.Y <= box.Y + box.H)
    return HandleBody;
  return HandleNone;
}

Box Resize(const Box& box, Handle h, double dx, double dy, double minSize, bool keepAspect) {
  if (!h.Resizes()) return box;
  if (minSize <= 0) minSize = 1;
  // Expresses the world drag along the box's own sides; at 90 degrees a drag of (0, 3) gives ldx =
  // 3.
  auto [s, c] = SinCos(-box.Angle);
  double ldx = dx * c - dy * s;
  double ldy = dx * s + dy * c;

  Handle::EdgeSet e = h.Edges();
  double w = box.W, ht = box.H;
  if (e.Left) w = box.W - ldx;
  if (e.Right) w = box.W + ldx;
  if (e.Top) ht = box.H - ldy;
  if (e.Bottom) ht = box.H + ldy;

  // A box without width has no ratio to keep (W / H would be 0 and turn the
  // height infinite), so aspect locking needs both sides.
  if (keepAspect && h.IsCorner() && box.H > 0 && box.W > 0) {
    double ratio = box.W / box.H;
    // The side that changed more leads. For example, 4 × 2 dragged (1, 3) at bottom-right gives 5
    // × 5; height leads, so the width becomes 2 × 5 = 10.
    if (std::abs(w - box.W) >= std::abs(ht - box.H))
      ht = w / ratio;
    else
      w = ratio * ht;
  }
  // Clamping comes after locking, so a clamped corner drag can lose the ratio.
  w = std::max(w, minSize);
  ht = std::max(ht, minSize);

  Box out{box.X, box.Y, w, ht, box.Angle};
  // Each anchor is turned about its own box's centre, and shifting by the difference pins it.
  // Top-left on (0, 0, 10, 10) dragged (20, 20) clamps to 1 × 1, the anchor goes from (10, 10) to
  // (1, 1), so X and Y become 9.
  Point a0 = anchor(box, h), a1 = anchor(out, h);
  Point w0 = box.World(a0.X, a0.Y), w1 = out.World(a1.X, a1.Y);
  out.X += w0.X - w1.X;
  out.Y += w0.Y - w1.Y;
  return out;
}

double AngleTo(double cx, double cy, double px, double py, double step) {
  // atan2 counts from +x with y pointing down; adding 90 puts straight above the centre at 0 and
  // straight right at 90.
  double a = std::atan2(py - cy, px - cx) * 180.0 / std::numbers::pi + 90.0;
  a = std::fmod(std::fmod(a, 360.0) + 360.0, 360.0);
  if (a > 180) a -= 360;
  // std::round sends halves away from zero. With step 15, -179 rounds -11.93 to -12 and gives
  // -180.
  if (step > 0) a = std::round(a / step) * step;
  return a;
}

}  // namespace gizmo
