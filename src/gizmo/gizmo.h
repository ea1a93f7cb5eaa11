#pragma once
// The geometry behind every turned box the user drags (the floating paste,
// the crop frame): a rectangle turned about its centre, its grips, hit tests,
// resizing with an anchor and turning by the rotation grip. All arithmetic is
// in 64-bit floats; angles are degrees and, with y pointing down, a positive
// angle turns clockwise on screen. Sin and Cos are exact at quarter turns so
// that quarter-turned boxes and bones carry no rounding noise.
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace gizmo {

struct Point {
  double X = 0, Y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// The grip of a box: a signed integer with the values below. Other values are
// accepted and behave like None.
struct Handle {
  int value = 0;

  constexpr Handle() = default;
  constexpr Handle(int v) : value(v) {}
  constexpr operator int() const { return value; }

  struct EdgeSet {
    bool Left = false, Top = false, Right = false, Bottom = false;
    friend bool operator==(const EdgeSet&, const EdgeSet&) = default;
  };
  // The edges a grip moves; none for None, Body, Rotate and unknown values.
  EdgeSet Edges() const;
  // True for the eight resize grips (2 … 9).
  bool Resizes() const { return value >= 2 && value <= 9; }
  // True for the four corner grips.
  bool IsCorner() const { return value == 2 || value == 4 || value == 6 || value == 8; }
};

inline constexpr Handle HandleNone{0};
inline constexpr Handle HandleBody{1};
inline constexpr Handle HandleTopLeft{2};
inline constexpr Handle HandleTop{3};
inline constexpr Handle HandleTopRight{4};
inline constexpr Handle HandleRight{5};
inline constexpr Handle HandleBottomRight{6};
inline constexpr Handle HandleBottom{7};
inline constexpr Handle HandleBottomLeft{8};
inline constexpr Handle HandleLeft{9};
inline constexpr Handle HandleRotate{10};

// Sine and cosine of an angle in degrees; exact (0, ±1) at whole multiples of
// 90, the ordinary values elsewhere. Whole turns are dropped exactly first,
// so huge angles do not overflow on their way to radians. Inline: the rig
// calls them per bone.
inline std::pair<double, double> SinCos(double degrees) {
  degrees = std::fmod(degrees, 360.0);
  if (std::fmod(degrees, 90.0) == 0) {
    double turn = std::fmod(degrees + 360.0, 360.0);
    switch (static_cast<int>(turn / 90.0)) {
      case 0: return {0.0, 1.0};
      case 1: return {1.0, 0.0};
      case 2: return {0.0, -1.0};
      default: return {-1.0, 0.0};
    }
  }
  double r = degrees * std::numbers::pi / 180.0;
  return {std::sin(r), std::cos(r)};
}
inline double Sin(double degrees) { return SinCos(degrees).first; }
inline double Cos(double degrees) { return SinCos(degrees).second; }

// The size (width, height) of the axis-aligned bounds of a w × h rectangle
// turned by the angle.
std::pair<double, double> RotatedSize(int w, int h, double degrees);

// A rectangle turned by Angle about its centre. (X, Y) is the top-left corner
// before turning.
struct Box {
  double X = 0, Y = 0, W = 0, H = 0;
  double Angle = 0;

  friend bool operator==(const Box&, const Box&) = default;

  Point Center() const { return {X + 0.5 * W, Y + 0.5 * H}; }
  // A point of the box's unturned frame, turned into the world.
  Point World(double x, double y) const;
  // A world point, turned back into the box's unturned frame.
  Point Local(double x, double y) const;
  // The world corners, clockwise on screen from the top-left.
  std::array<Point, 4> Corners() const;
  // The axis-aligned box around the corners (Angle 0).
  Box Bounds() const;
  // The same box (size and angle kept) moved so that its bounds start at (x, y).
  Box AtBounds(double x, double y) const;
  // The world point of a grip; rotOffset is how far the rotation grip sits
  // above the top edge. None, Body and unknown values give the centre.
  Point GripAt(Handle h, double rotOffset) const;
};

// The grip under a world point: the rotation grip first (when rotOffset > 0),
// then corners, edges and the body, each within tolerance tol.
Handle HandleAt(const Box& box, Point p, double tol, double rotOffset);

// The box after dragging a resize grip by the world offset (dx, dy). Sides
// stay at least minSize (≤ 0 means 1); keepAspect keeps the ratio on corner
// grips; the point opposite the grip stays where it was.
Box Resize(const Box& box, Handle h, double dx, double dy, double minSize, bool keepAspect);

// The angle of a box whose rotation grip is dragged to (px, py): 0 straight
// above the centre, in (−180, 180], snapped to whole multiples of step > 0.
double AngleTo(double cx, double cy, double px, double py, double step);

}  // namespace gizmo
