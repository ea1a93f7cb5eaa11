#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>

#include "mesh/model.h"

#include "mesh/internal.h"

namespace mesh {

namespace {

// The quads are gathered in a buffer kept from build to build and copied
// out at their final size, so a large model is written once into fresh
// memory instead of being copied as it grows.
std::vector<Quad>& quadScratch() {
  thread_local std::vector<Quad> scratch;
  return scratch;
}

std::vector<Quad> takeQuads(std::vector<Quad>& scratch) {
  std::vector<Quad> quads(scratch.begin(), scratch.end());
  if (scratch.capacity() > (size_t(1) << 20) && scratch.size() < scratch.capacity() / 8) {
    std::vector<Quad>().swap(scratch);  // don't hold on to a huge buffer for small models
  }
  return quads;
}

std::atomic<uint64_t> lastSerial{0};

}  // namespace

uint64_t Model::Serial() const { return cache_ ? cache_->serial : 0; }
uint64_t Model::BuiltFrom() const { return cache_ ? cache_->from : 0; }
std::span<const KeptQuads> Model::Kept() const {
  return cache_ ? std::span<const KeptQuads>(cache_->kept) : std::span<const KeptQuads>{};
}

bool buildModel(Model& m, const doc::Document& d, const Model* prev, doc::Rect dirty, int mode,
                std::vector<doc::Island>* islands, bool aside, const std::atomic<bool>* stop) {
  const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
  const StopScope merges(stop);
  auto cols = std::make_shared<mesh::Columns>();
  auto cache = std::make_shared<buildCache>();
  cache->serial = lastSerial.fetch_add(1, std::memory_order_relaxed) + 1;
  std::vector<Quad>& quads = quadScratch();
  // With prev's columns for the same built layers, only the cells whose
  // span class changed are worked again; past a quarter of the canvas a
  // fresh merge is cheaper.
  Columns::change ch;
  const bool updated = prev && prev->cache_ && prev->Columns && UpdateColumns(*prev->Columns, d, mode, *cols, ch);
  if (!updated) *cols = BuildColumns(d, mode);
  if (stopped()) return false;
  if (updated && ch.cells.size() <= cols->Class.size() / 4) {
    updateQuads(*cols, ch, prev->Quads, prev->cache_->index, quads, cache->index, &cache->kept);
    cache->from = prev->cache_->serial;
  } else {
    buildQuadsIndexed(*cols, quads, cache->index);
  }
  if (stopped()) {
    quads.clear();
    return false;
  }
  m.Quads = takeQuads(quads);
  m.Islands = islands ? std::move(*islands) : d.Islands();
  m.Columns = std::move(cols);
  m.cache_ = std::move(cache);

  if (!AtlasFits(prev, d)) {
    m.Atlas = std::make_shared<mesh::Atlas>(BuildAtlas(d));
  } else if (!aside) {
    m.Atlas = prev->Atlas;
    m.Atlas->UpdateRect(d, dirty);
  }
  if (stopped()) return false;

  m.pixelsPerUnit = d.PixelsPerUnit > 0 ? d.PixelsPerUnit : 1;  // NaN also becomes 1
  m.orient = d.Orientation;
  setPivot(m, d);
  attributeIslands(m, d);
  computeBounds(m);
  return true;
}

bool AtlasFits(const Model* prev, const doc::Document& d) {
  const Atlas* a = prev ? prev->Atlas.get() : nullptr;
  return a && a->canvasW == d.W && a->canvasH == d.H && a->layers == int(d.Layers.size());
}

Model BuildReusing(const doc::Document& d, const Model* prev, doc::Rect dirty, int mode) {
  Model m;
  buildModel(m, d, prev, dirty, mode, nullptr, false, nullptr);
  return m;
}

std::optional<Model> BuildAside(const doc::Document& d, std::vector<doc::Island> islands, const Model* prev, int mode,
                                const std::atomic<bool>* stop) {
  Model m;
  if (!buildModel(m, d, prev, doc::Rect{}, mode, &islands, true, stop)) return std::nullopt;
  return m;
}

std::optional<doc::Rect> LandAside(Model& m, const Model* prev, const doc::Document& d, doc::Rect taken,
                                   doc::Rect since) {
  doc::Rect r = since;
  if (!m.Atlas && prev) {
    m.Atlas = prev->Atlas;
    r = r.Union(taken);
  }
  if (!AtlasFits(&m, d)) return std::nullopt;
  m.Atlas->UpdateRect(d, r);
  return r;
}

Model Build(const doc::Document& d) { return BuildReusing(d, nullptr, doc::Rect{}, 1); }

void setPivot(Model& m, const doc::Document& d) {
  // Every cell of a class holds the same spans, so the classes some cell
  // still holds give the depth range. Spans are sorted and never overlap:
  // a list's first span starts lowest and its last ends highest.
  int32_t zmin = 0, zmax = 0;
  bool any = false;
  if (const Columns* c = m.Columns.get()) {
    for (int32_t k = 1; k < c->Classes(); k++) {
      std::span<const Span> s = c->ClassSpans(k);
      if (s.empty() || c->ClassCells(k) <= 0) continue;
      zmin = any ? std::min(zmin, s.front().ZMin) : s.front().ZMin;
      zmax = any ? std::max(zmax, s.back().ZMax) : s.back().ZMax;
      any = true;
    }
  }
  const float W = float(d.W), H = float(d.H);
  m.pivotZ = float(zmin + zmax) * 0.25f;
  m.midX = W * 0.5f, m.midY = H * 0.5f, m.midZ = m.pivotZ;
  switch (d.Pivot) {
    case doc::Pivot::Centre:
      m.pivotX = W * 0.5f, m.pivotY = H * 0.5f;
      break;
    case doc::Pivot::TopLeft:
      m.pivotX = 0, m.pivotY = 0;
      break;
    default:
      m.pivotX = W * 0.5f;
      if (m.orient == doc::Orientation::Stacked) {
        m.pivotY = H * 0.5f;
        m.pivotZ = float(zmin) * 0.5f;
      } else {
        m.pivotY = H;
      }
  }
}

void attributeIslands(Model& m, const doc::Document& d) {
  std::vector<int32_t>& QuadIsland = m.QuadIsland;
  const std::vector<Quad>& Quads = m.Quads;
  const std::vector<doc::Island>& Islands = m.Islands;
  QuadIsland.assign(Quads.size(), -1);
  const size_t n = size_t(std::max(d.W, 0)) * size_t(std::max(d.H, 0));
  size_t cells = 0;
  for (const doc::Island& is : Islands) cells += is.Cells.size();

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

void computeBounds(Model& m) {
  m.Min = m.Max = Vec3{0, 0, 0};
  if (m.Quads.empty()) return;
  // A quad's corners take every combination of its edges on each axis (a
  // cap one depth, a wall one x or y), and the mapping to world space is
  // monotonic on each axis, so the bounds come from the extreme cell edges
  // and depths mapped once: the same floats as mapping every corner.
  int32_t x0 = INT32_MAX, x1 = INT32_MIN, y0 = INT32_MAX, y1 = INT32_MIN, z0 = INT32_MAX, z1 = INT32_MIN;
  for (const Quad& q : m.Quads) {
    const int32_t left = q.Face == Right ? q.X1 + 1 : q.X0, right = q.Face == Left ? q.X0 : q.X1 + 1;
    const int32_t top = IsCap(q.Face) || q.Face == Right || q.Face == Left || q.Face == Top ? q.Y0 : q.Y1 + 1;
    const int32_t bottom = q.Face == Top ? q.Y0 : q.Y1 + 1;
    const int32_t back = q.Face == Front ? q.ZMax : q.ZMin, front = q.Face == Back ? q.ZMin : q.ZMax;
    x0 = std::min(x0, left), x1 = std::max(x1, right);
    y0 = std::min(y0, top), y1 = std::max(y1, bottom);
    z0 = std::min(z0, back), z1 = std::max(z1, front);
  }
  const Place pl = m.Place();
  // Canvas y grows downward while space y grows upward.
  const Vec3 lo{pl.X(float(x0)), pl.Y(float(y1)), pl.Z(float(z0))}, hi{pl.X(float(x1)), pl.Y(float(y0)), pl.Z(float(z1))};
  const Vec3 a = pl.World(lo), b = pl.World(hi);
  m.Min = {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
  m.Max = {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

std::vector<std::vector<int32_t>> Model::QuadsByIsland() const {
  std::vector<std::vector<int32_t>> out(Islands.size());
  for (size_t q = 0; q < QuadIsland.size(); q++) {
    int32_t k = QuadIsland[q];
    if (k >= 0 && size_t(k) < out.size()) out[size_t(k)].push_back(int32_t(q));
  }
  return out;
}

}  // namespace mesh
