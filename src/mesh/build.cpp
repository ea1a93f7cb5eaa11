/*
 * Assembles a Model from a document: depth columns, greedy quads made from them, the document's
 * islands, and an atlas that is either reused from a previous model or built anew. Scale,
 * orientation, pivot, quad-to-island links and bounds follow in a fixed order. setPivot reads
 * Columns and orient, attributeIslands reads Quads and Islands, and computeBounds reads Quads, so
 * each must run after the assignments it depends on.
 */
#include <algorithm>
#include <cmath>

#include "mesh/greedy.h"
#include "mesh/model.h"

namespace mesh {

Model BuildReusing(doc::Document& d, const Model* prev, doc::Rect dirty, int mode) {
  Model m;
  auto cols = std::make_shared<mesh::Columns>(BuildColumns(d, mode));
  m.Islands = d.Islands();
  m.Quads = buildQuads(*cols);
  m.Columns = std::move(cols);

  const Atlas* old = prev ? prev->Atlas.get() : nullptr;
  // The atlas is kept only when canvas size and layer count match. The pointer is shared, so
  // UpdateRect repaints the dirty rectangle in the atlas prev holds too.
  if (old && old->canvasW == d.W && old->canvasH == d.H && old->layers == int(d.Layers.size())) {
    m.Atlas = prev->Atlas;
    m.Atlas->UpdateRect(d, dirty);
  } else {
    m.Atlas = std::make_shared<mesh::Atlas>(BuildAtlas(d));
  }

  m.pixelsPerUnit = d.PixelsPerUnit > 0 ? d.PixelsPerUnit : 1;  // NaN also becomes 1
  m.orient = d.Orientation;
  m.setPivot(d);
  m.attributeIslands(d);
  m.computeBounds();
  return m;
}

// Mode 1 builds every visible layer. With no prev the atlas is always built whole, so the empty
// dirty rectangle goes unused.
Model Build(doc::Document& d) { return BuildReusing(d, nullptr, doc::Rect{}, 1); }

void Model::setPivot(const doc::Document& d) {
  // With no spans both extents stay 0, so pivotZ becomes 0.
  int32_t zmin = 0, zmax = 0;
  if (Columns && !Columns->Data.empty()) {
    zmin = std::numeric_limits<int32_t>::max();
    zmax = std::numeric_limits<int32_t>::min();
    for (const Span& s : Columns->Data) {
      zmin = std::min(zmin, s.ZMin);
      zmax = std::max(zmax, s.ZMax);
    }
  }
  const float W = float(d.W), H = float(d.H);
  // A quarter of the sum of the extents: zmin −4 and zmax 8 give pivotZ 1.
  pivotZ = float(zmin + zmax) * 0.25f;
  midX = W * 0.5f, midY = H * 0.5f, midZ = pivotZ;
  switch (d.Pivot) {
    case doc::Pivot::Centre:
      pivotX = W * 0.5f, pivotY = H * 0.5f;
      break;
    case doc::Pivot::TopLeft:
      pivotX = 0, pivotY = 0;
      break;
    // Every other pivot sits at the bottom centre. In stacked orientation it sits at the canvas
    // centre instead, at half of zmin in depth: zmin −4 gives pivotZ −2.
    default:
      pivotX = W * 0.5f;
      if (orient == doc::Orientation::Stacked) {
        pivotY = H * 0.5f;
        pivotZ = float(zmin) * 0.5f;
      } else {
        pivotY = H;
      }
  }
}

void Model::attributeIslands(const doc::Document& d) {
  QuadIsland.assign(Quads.size(), -1);
  const size_t n = size_t(std::max(d.W, 0)) * size_t(std::max(d.H, 0));
  size_t cells = 0;
  for (const doc::Island& is : Islands) cells += is.Cells.size();

  // Both paths map a quad by its first cell (X0, Y0), and the probe path needs each island's Cells
  // sorted for binary_search. For example, 10 quads, 2 islands and 100 island cells give 20 ≤ 25,
  // so it probes.
  if (Quads.size() * Islands.size() <= cells / 4) {
    // Few quads against large islands: look each quad's first cell up in
    // the islands of its layer instead of painting every island cell.
    for (size_t q = 0; q < Quads.size(); q++) {
      const Quad& Q = Quads[q];
      if (Q.Layer < 0 || size_t(Q.Layer) >= d.Layers.size()) continue;
      const int id = d.Layers[size_t(Q.Layer)]->ID;
      const int cell = Q.X0 + Q.Y0 * d.W;
      for (size_t k = 0; k < Islands.size(); k++) {
        const doc::Island& is = Islands[k];
        if (is.LayerID != id || Q.X0 < is.MinX || Q.X0 > is.MaxX || Q.Y0 < is.MinY || Q.Y0 > is.MaxY) continue;
        if (std::binary_search(is.Cells.begin(), is.Cells.end(), cell)) {
          QuadIsland[q] = int32_t(k);  // the last holder wins, as on the grid
        }
      }
    }
    return;
  }

  // One grid per layer (by index; islands name their layer by id), each
  // island's cells holding its index.
  std::vector<std::vector<int32_t>> grids(d.Layers.size());
  for (size_t k = 0; k < Islands.size(); k++) {
    const doc::Island& is = Islands[k];
    for (size_t L = 0; L < d.Layers.size(); L++) {
      if (d.Layers[L]->ID != is.LayerID) continue;
      // Grids are allocated only for layers some island names; quads on other layers keep −1.
      if (grids[L].empty()) grids[L].assign(n, -1);
      for (auto cell : is.Cells)
        if (cell >= 0 && size_t(cell) < n) grids[L][size_t(cell)] = int32_t(k);
    }
  }
  for (size_t q = 0; q < Quads.size(); q++) {
    const Quad& Q = Quads[q];
    if (Q.Layer < 0 || size_t(Q.Layer) >= grids.size() || grids[size_t(Q.Layer)].empty()) continue;
    size_t i = size_t(Q.X0) + size_t(Q.Y0) * size_t(d.W);
    if (i < n) QuadIsland[q] = grids[size_t(Q.Layer)][i];
  }
}

void Model::computeBounds() {
  Min = Max = Vec3{0, 0, 0};
  bool first = true;
  for (const Quad& q : Quads) {
    for (const Vec3& p : Corners(q).P) {
      // The first corner seeds both bounds so the origin is not folded in. With no quads both stay
      // zero.
      if (first) {
        Min = Max = p;
        first = false;
      }
      Min = {std::min(Min.x, p.x), std::min(Min.y, p.y), std::min(Min.z, p.z)};
      Max = {std::max(Max.x, p.x), std::max(Max.y, p.y), std::max(Max.z, p.z)};
    }
  }
}

// Each island's list holds its quad indices in ascending order; quads marked −1 are left out.
std::vector<std::vector<int32_t>> Model::QuadsByIsland() const {
  std::vector<std::vector<int32_t>> out(Islands.size());
  for (size_t q = 0; q < QuadIsland.size(); q++) {
    int32_t k = QuadIsland[q];
    if (k >= 0 && size_t(k) < out.size()) out[size_t(k)].push_back(int32_t(q));
  }
  return out;
}

}  // namespace mesh
