#pragma once
// 2D similarity transforms of the rig: scale, then turn, then move. The
// arithmetic is in 32-bit floats; sines and cosines are exact at quarter
// turns. Angles are degrees, a positive angle turning +x toward +y
// (clockwise on screen, y pointing down).
namespace doc {

// A 2D point of the rig's solver and pictures.
struct vec2 {
  float X = 0, Y = 0;
  friend bool operator==(const vec2&, const vec2&) = default;
};

// The zero value is the identity; a Scale of 0 reads as 1.
struct Xform {
  float DX = 0, DY = 0;
  float Angle = 0;
  float Scale = 0;

  friend bool operator==(const Xform&, const Xform&) = default;

  float Scaling() const { return Scale == 0 ? 1.0f : Scale; }
  bool IsIdentity() const { return DX == 0 && DY == 0 && Angle == 0 && Scaling() == 1; }
  // (x, y) scaled, turned by Angle and moved by (DX, DY).
  vec2 Apply(float x, float y) const;
  Xform Inverse() const;
};

// The child's frame seen through the parent's. Angles add without wrapping.
Xform Compose(const Xform& parent, const Xform& child);

// Offsets and scale linearly, the angle along the short way.
Xform LerpXform(const Xform& a, const Xform& b, float t);

// A difference of angles brought into (−180, 180]; ±180 gives +180.
float shortWay(float d);

}  // namespace doc
