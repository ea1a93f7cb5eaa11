#pragma once
// The model's surface as flat patches: every connected group of cells that
// lie on one plane, face one way, belong to one island and share one colour
// becomes a Region with exact outline loops in world space. The surface
// depends only on the model (no camera), so it is built once per model and
// reused by every render.
#include <cstdint>
#include <stop_token>
#include <vector>

#include "doc/types.h"
#include "mesh/model.h"

namespace vector {

using RGBA = doc::Color;

struct Polyline {
  std::vector<mesh::Vec3> Pts;
  bool Closed = false;  // the last point joins the first
};

struct Region {
  int Island = -1;         // index into the model's islands, −1 for none
  int32_t Face = 0;        // mesh::Face
  mesh::Vec3 Normal;       // unit, in world orientation
  RGBA Fill;               // straight alpha, as stored in the atlas
  // Every boundary (outer and holes), closed loops of world points; the
  // region lies on the right of each loop seen with v growing downward, so
  // a hole runs opposite to its outer loop.
  std::vector<std::vector<mesh::Vec3>> Outline;
  std::vector<Polyline> Edges;  // boundary with no cell of the plane beyond
  std::vector<Polyline> Inner;  // boundary shared with another region
  mesh::Vec3 Centre;            // mean of the cells' world centres
  int Cells = 0;
};

struct Surface {
  std::vector<Region> Regions;  // by face, then plane, then first cell
};

// The surface of m; an absent model or one without quads gives no regions.
// A stop asked gives up between planes (what comes back is then partial).
Surface BuildSurface(const mesh::Model* m, std::stop_token stop = {});

// ---- Building steps, shared with the styles that draw cells one by one ----

// One plane of one face direction.
struct planeKey {
  int32_t face = 0;
  int32_t plane = 0;
  friend auto operator<=>(const planeKey&, const planeKey&) = default;
};

// A quad's plane and its inclusive box in lattice coordinates. On caps a
// lattice cell is a canvas cell; on walls one step along depth is a half
// cell.
struct quadBox {
  planeKey key;
  int32_t u0 = 0, u1 = 0, v0 = 0, v1 = 0;
};
quadBox quadExtent(const mesh::Quad& q);

// The atlas colour of lattice cell (u, v) of q's plane; transparent black
// without an atlas or outside its image.
RGBA cellColor(const mesh::Model& m, const mesh::Quad& q, int32_t plane, int64_t u, int64_t v);

// The world position of lattice corner (u, v) on plane p of a face.
mesh::Vec3 cornerWorld(const mesh::Place& pl, int32_t face, int32_t p, int64_t u, int64_t v);

// ---- Tracing steps ----

// A lattice corner: corner (u, v) lies before cell (u, v) in both directions.
struct lvert {
  int64_t u = 0, v = 0;
  friend bool operator==(const lvert&, const lvert&) = default;
};
// One unit boundary edge, the region on its right (v down).
struct ledge {
  lvert from, to;
  bool inner = false;  // a covered cell of the same plane lies beyond
};
struct run {
  std::vector<lvert> pts;
  bool closed = false;
};

// 0 +u, 1 +v, 2 −u, 3 −v.
int dirOf(const ledge& e);
// The edge indices by start corner v, then u, then direction.
std::vector<int> sortedEdges(const std::vector<ledge>& edges);
// Chains unit edges into runs: first from corners nothing enters, then the
// rest, always turning right where there is a choice, then straight, left,
// back.
std::vector<run> chain(const std::vector<ledge>& edges);
// Keeps the corners where the direction changes (and the ends of open runs).
std::vector<lvert> simplify(const std::vector<lvert>& pts, bool closed);

}  // namespace vector
