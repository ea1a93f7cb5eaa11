#pragma once
// The model's integer surface records and the mapping from canvas cells to
// world space.
//
// Depths count half cells (0 is the canvas plane, larger values lie toward
// the viewer). Canvas cells have x right and y down; canvas and world space
// have y up, and world space is canvas space turned by the orientation
// (stacked: (x, y, z) becomes (x, z, −y)). One world unit is PixelsPerUnit
// cells.
#include <cstdint>

#include "doc/tool.h"
#include "doc/types.h"
#include "doc/xform.h"
#include "mesh/mat4.h"

namespace mesh {

// 0 front cap, 1 back cap, 2 right, 3 left, 4 top, 5 bottom wall.
enum Face : int32_t { Front = 0, Back = 1, Right = 2, Left = 3, Top = 4, Bottom = 5 };

inline bool IsCap(int32_t f) { return f == Front || f == Back; }
// The outward normal in canvas space; (0, −1, 0) for any value outside 0..4.
Vec3 FaceNormal(int32_t face);

// One merged rectangle of surface. Caps have ZMin = ZMax = their plane; a
// right or left wall has X0 = X1, a top or bottom wall Y0 = Y1, and walls
// cover [ZMin, ZMax]. The cell rectangle is inclusive.
struct Quad {
  int32_t Face = 0;
  int32_t Layer = 0;  // index into the document's layers at build time
  int32_t X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  int32_t ZMin = 0, ZMax = 0;
  friend bool operator==(const Quad&, const Quad&) = default;
};

// A run of quads a build copied unchanged from the model it was built from:
// its quads [At, At + Count) are that model's [From, From + Count).
struct KeptQuads {
  int32_t At = 0, From = 0, Count = 0;
  friend bool operator==(const KeptQuads&, const KeptQuads&) = default;
};

// One occupied depth interval [ZMin, ZMax) of a cell and the layer owning it.
struct Span {
  int32_t ZMin = 0, ZMax = 0;
  int32_t Layer = 0;
  friend bool operator==(const Span&, const Span&) = default;
};

// Cell-to-world mapping. x, y are cell-edge coordinates, z half cells.
struct Place {
  float PixelsPerUnit = 1;
  float PivotX = 0, PivotY = 0;
  float PivotZ = 0;  // whole cells of depth
  doc::Orientation Orient = doc::Orientation::Extruded;

  float X(float x) const { return (x - PivotX) / PixelsPerUnit; }
  float Y(float y) const { return (PivotY - y) / PixelsPerUnit; }
  float Z(float z) const { return (z * 0.5f - PivotZ) / PixelsPerUnit; }
  // Canvas space to world space, for points and directions alike.
  Vec3 World(Vec3 v) const { return Orient == doc::Orientation::Stacked ? Vec3{v.x, v.z, -v.y} : v; }
  // The inverse of World.
  Vec3 Upright(Vec3 v) const { return Orient == doc::Orientation::Stacked ? Vec3{v.x, -v.z, v.y} : v; }
  // The cell under a canvas-space point.
  doc::Point Cell(Vec3 v) const;
  // The ZOffset (whole cells) putting the front of a layer depth cells thick
  // at canvas-space depth front (world units); halves round away from zero.
  int ZOffsetForFront(float front, int depth) const;

  // Rig transforms (canvas cells, y down) carried into world space; depth is
  // unchanged.
  Vec3 PoseWorld(const doc::Xform& x, Vec3 w) const;
  Vec3 PoseWorldDir(const doc::Xform& x, Vec3 d) const;
  Mat4 PoseMatrix(const doc::Xform& x) const;
  // World position of the canvas's top-left corner at depth 0.
  Vec3 CanvasOrigin() const;
};

}  // namespace mesh
