#pragma once
// The 3D model of a document: the merged surface rectangles of every built
// layer, the islands they belong to, the colour atlas, the depth columns,
// the world bounds and the placement. A model is a plain value, built by
// BuildReusing and never changed afterwards, except that its atlas is
// refreshed in place by colour-only updates.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "doc/document.h"
#include "doc/island.h"
#include "mesh/atlas.h"
#include "mesh/columns.h"
#include "mesh/geom.h"
#include "mesh/mat4.h"

namespace mesh {

// World corners (counter-clockwise seen from outside), world normal and atlas
// coordinates of one quad.
struct Corners {
  std::array<Vec3, 4> P;
  Vec3 N;
  std::array<std::array<float, 2>, 4> UV;
};

// One quad on the texture sheet.
struct SheetFace {
  std::array<Vec3, 4> Pos;
  Vec3 N;
  std::array<std::array<int, 2>, 4> Tex;  // sheet texel corners
};

// Indexed vertex arrays for exporters.
struct Geometry {
  std::vector<float> Positions, Normals, UVs;
  std::vector<uint32_t> Indices;
};

// The atlas bands rearranged into a grid of power-of-two blocks.
struct Sheet {
  rl::Image Img;
  int W = 0, H = 0;
  std::vector<SheetFace> Faces;  // one per quad, in quad order
  int cols = 0;                  // blocks per grid row
  int cw = 0, ch = 0;            // block size: the canvas size

  std::array<float, 2> UV(std::array<int, 2> t) const { return {float(t[0]) / float(W), float(t[1]) / float(H)}; }
  // Four vertices and two triangles per face for the listed faces (null:
  // every face), in list order.
  mesh::Geometry Geometry(const std::vector<int32_t>* indices) const;
  std::array<int, 2> blockOrigin(int b) const { return {(b % cols) * cw, (b / cols) * ch}; }
};

// One exported island.
struct Part {
  std::string Name;   // the island's name
  std::string Layer;  // its layer's name
  int LayerIndex = 0;
  int Cells = 0;
  std::vector<int32_t> Quads;  // ascending
  int Island = 0;              // index into the model's islands
};

struct buildCache;

// The result of a pick.
struct Hit {
  int Quad = 0;
  int32_t Face = 0;
  int Layer = 0;
  int X = 0, Y = 0;
  float Distance = 0;
  Vec3 Point;
};

// Accepts the quads a pick considers; empty accepts every quad.
using QuadFilter = std::function<bool(const Quad&)>;

struct Model {
  std::vector<Quad> Quads;  // every cap, then every wall
  std::vector<doc::Island> Islands;  // of every layer, built or not
  std::vector<int32_t> QuadIsland;  // per quad: index into Islands, or −1
  std::shared_ptr<mesh::Atlas> Atlas;
  std::shared_ptr<const mesh::Columns> Columns;
  Vec3 Min, Max;  // world bounds of every quad corner
  float pixelsPerUnit = 1;
  float pivotX = 0, pivotY = 0, pivotZ = 0;
  doc::Orientation orient = doc::Orientation::Extruded;
  float midX = 0, midY = 0, midZ = 0;

  mesh::Place Place() const { return {pixelsPerUnit, pivotX, pivotY, pivotZ, orient}; }
  // The model's scale about the canvas middle and depth centre, extruded.
  mesh::Place CentredPlace() const { return {pixelsPerUnit, midX, midY, midZ, doc::Orientation::Extruded}; }
  int TriangleCount() const { return 2 * int(Quads.size()); }
  // Per island, the ascending indices of its quads.
  std::vector<std::vector<int32_t>> QuadsByIsland() const;

  // Geometry.
  mesh::Corners Corners(const Quad& q) const;
  // Six vertices per listed quad (null: every quad) into the three lists,
  // which are emptied first and keep their storage when it suffices.
  void SoupInto(const std::vector<int32_t>* indices, std::vector<float>& positions, std::vector<float>& normals,
                std::vector<float>& uvs) const;
  mesh::Sheet Sheet() const;

  // Parts and rig groups.
  std::vector<mesh::Part> Parts(const doc::Document& d) const;
  std::vector<std::vector<int32_t>> RigGroups(const doc::Document& d) const;
  std::vector<doc::Xform> IslandPoses(const doc::Document& d) const;
  std::vector<int> IslandBones(const doc::Document& d) const;
  mesh::Sheet SheetPosed(const doc::Document& d) const;

  // Picking: the nearest front-facing quad hit by origin + t·dir, t > 0.
  std::pair<Hit, bool> Pick(const QuadFilter& keep, Vec3 origin, Vec3 dir) const;
  Quad CellQuad(int i, int x, int y) const;

  // This build, told apart from every other of the process (0: a model not
  // built by BuildReusing), the build whose quads it copied (0: none) and
  // the runs it copied from it, in quad order: a GPU copy of that build can
  // take the runs from what it holds and make only the rest.
  uint64_t Serial() const;
  uint64_t BuiltFrom() const;
  std::span<const KeptQuads> Kept() const;
  // Six vertices per quad of [first, last) at their places in the soup of
  // every quad: 18 floats a quad into positions and normals, 12 into uvs.
  void SoupRange(size_t first, size_t last, float* positions, float* normals, float* uvs) const;

 private:
  friend bool buildModel(Model& m, const doc::Document& d, const Model* prev, doc::Rect dirty, int mode,
                         std::vector<doc::Island>* islands, bool aside, const std::atomic<bool>* stop);
  // Where this build put its quads, for the next build to reuse.
  std::shared_ptr<const buildCache> cache_;
};

// Builds the model of d. prev (may be null) is the model built before and
// dirty the cells whose colours changed since; its atlas is reused when the
// canvas size and layer count are unchanged. When the built layers and
// their slabs are those prev was built from, only the cap planes and wall
// lines that the changed cells reach are merged again and the rest of
// prev's quads is copied; the model is the same as a build without prev.
// Mode 0 builds the live layers under the solo rules, 1 every visible
// layer.
Model BuildReusing(const doc::Document& d, const Model* prev, doc::Rect dirty, int mode);
// As BuildReusing, for a build on another thread than the one that owns
// prev: prev is only read (its atlas is neither changed nor shared), so the
// model has no atlas when prev's fits d (AtlasFits; the owner shares prev's
// and rewrites the cells changed since prev), else an atlas of its own. The
// islands are the document's (its island names live in the document). A
// build whose stop flag is raised ends at the next stage: nullopt.
std::optional<Model> BuildAside(const doc::Document& d, std::vector<doc::Island> islands, const Model* prev, int mode,
                                const std::atomic<bool>* stop);
// Completes a model BuildAside made on prev from a copy of d: its atlas is
// prev's when it made none, and the cells whose colours changed — taken
// (taken from d with the copy: changed since prev) and since (changed since
// the copy) — are rewritten from d as it is now. The cells rewritten, or
// nullopt when the atlas no longer fits d (its size or layers changed since
// the copy): then it keeps the copy's colours.
std::optional<doc::Rect> LandAside(Model& m, const Model* prev, const doc::Document& d, doc::Rect taken,
                                   doc::Rect since);
// prev's atlas serves a model of d: same canvas size and layer count.
bool AtlasFits(const Model* prev, const doc::Document& d);
// Every visible layer, no reuse.
Model Build(const doc::Document& d);

// The filter of side-wall painting: walls only.
inline bool SideWalls(const Quad& q) { return !IsCap(q.Face); }
// Möller–Trumbore; both sides hit. (t, found), t = 0 on a miss.
std::pair<float, bool> rayTriangle(Vec3 origin, Vec3 dir, Vec3 a, Vec3 b, Vec3 c);
// The nearer hit of the triangles (0, 1, 2) and (0, 2, 3), either side;
// (+∞, false) on a miss.
std::pair<float, bool> RayQuad(Vec3 origin, Vec3 dir, const std::array<Vec3, 4>& corners);

// Sheet layout helpers.
int nextPow2(int n);
// (cols, sheet W, sheet H) for 2 × layers bands of cw × ch.
std::array<int, 3> sheetGrid(int layers, int cw, int ch);

}  // namespace mesh
