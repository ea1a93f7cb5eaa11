// Building the surface: the quads of each plane are painted onto a lattice of
// their own, flood-filled into regions of one island and colour, and each
// region's boundary is traced into loops and lines.
//
// Planes are built and traced one at a time, and a lattice stores only the
// cells its quads cover (in row-major order, with their four neighbours), so
// memory follows the surface and never the span of a plane's box: wall
// planes of layers far apart in depth have boxes that are mostly empty.
#include "vector/surface.h"

#include <algorithm>
#include <array>
#include <utility>

#include "vector/crew.h"

namespace vector {

quadBox quadExtent(const mesh::Quad& q) {
  switch (q.Face) {
    case mesh::Front: return {{q.Face, q.ZMax}, q.X0, q.X1, q.Y0, q.Y1};
    case mesh::Back: return {{q.Face, q.ZMin}, q.X0, q.X1, q.Y0, q.Y1};
    case mesh::Right:
    case mesh::Left: return {{q.Face, q.X0}, q.ZMin, q.ZMax - 1, q.Y0, q.Y1};
    default: return {{q.Face, q.Y0}, q.X0, q.X1, q.ZMin, q.ZMax - 1};
  }
}

RGBA cellColor(const mesh::Model& m, const mesh::Quad& q, int32_t plane, int64_t u, int64_t v) {
  if (!m.Atlas || !m.Atlas->Img.Valid() || m.Atlas->W == 0) return {};
  const mesh::Atlas& a = *m.Atlas;
  const int64_t front = 2 * int64_t(q.Layer) * a.canvasH, side = front + a.canvasH;
  int64_t col = u, row = 0;
  if (mesh::IsCap(q.Face)) {
    row = front + v;
  } else if (q.Face == mesh::Right || q.Face == mesh::Left) {
    col = plane, row = side + v;
  } else {
    row = side + plane;
  }
  if (col < 0 || row < 0 || col >= a.Img.width || row >= a.Img.height) return {};
  const uint8_t* p = &a.Img.data[size_t((row * a.Img.width + col) * 4)];
  return {p[0], p[1], p[2], p[3]};
}

mesh::Vec3 cornerWorld(const mesh::Place& pl, int32_t face, int32_t p, int64_t u, int64_t v) {
  const float fu = float(u), fv = float(v), fp = float(p), fp1 = float(int64_t(p) + 1);
  mesh::Vec3 c;
  switch (face) {
    case mesh::Front:
    case mesh::Back: c = {pl.X(fu), pl.Y(fv), pl.Z(fp)}; break;
    case mesh::Right: c = {pl.X(fp1), pl.Y(fv), pl.Z(fu)}; break;
    case mesh::Left: c = {pl.X(fp), pl.Y(fv), pl.Z(fu)}; break;
    case mesh::Top: c = {pl.X(fu), pl.Y(fp), pl.Z(fv)}; break;
    default: c = {pl.X(fu), pl.Y(fp1), pl.Z(fv)}; break;
  }
  return pl.World(c);
}

int dirOf(const ledge& e) {
  if (e.from.u < e.to.u) return 0;
  if (e.from.v < e.to.v) return 1;
  if (e.from.u > e.to.u) return 2;
  return 3;
}

namespace {

bool cornerLess(const lvert& a, const lvert& b) { return a.v != b.v ? a.v < b.v : a.u < b.u; }

}  // namespace

namespace {

void sortEdges(const std::vector<ledge>& edges, std::vector<int>& idx) {
  idx.resize(edges.size());
  for (size_t i = 0; i < idx.size(); i++) idx[i] = int(i);
  std::sort(idx.begin(), idx.end(), [&](int a, int b) {
    const lvert &fa = edges[size_t(a)].from, &fb = edges[size_t(b)].from;
    if (fa.v != fb.v) return fa.v < fb.v;
    if (fa.u != fb.u) return fa.u < fb.u;
    int da = dirOf(edges[size_t(a)]), db = dirOf(edges[size_t(b)]);
    return da != db ? da < db : a < b;
  });
}

void simplifyInto(const std::vector<lvert>& pts, bool closed, std::vector<lvert>& out) {
  out.clear();
  const size_t n = pts.size();
  if (n < 3) {
    out.assign(pts.begin(), pts.end());
    return;
  }
  auto step = [](const lvert& a, const lvert& b) { return std::pair(b.u - a.u, b.v - a.v); };
  for (size_t k = 0; k < n; k++) {
    if (!closed && (k == 0 || k == n - 1)) {
      out.push_back(pts[k]);
      continue;
    }
    const lvert& prev = pts[(k + n - 1) % n];
    const lvert& next = pts[(k + 1) % n];
    if (step(prev, pts[k]) != step(pts[k], next)) out.push_back(pts[k]);
  }
}

// Chains edges into runs, keeping its buffers (and the runs' point lists)
// from one call to the next: a surface chains three edge sets per region.
class chainer {
 public:
  // The runs of edges: the first n entries of Runs().
  size_t Chain(const std::vector<ledge>& edges);
  const std::vector<run>& Runs() const { return runs_; }

 private:
  int pick(const std::vector<ledge>& edges, int cur) const;
  void follow(const std::vector<ledge>& edges, int i);

  std::vector<int> sorted_;
  std::vector<lvert> ends_, pts_;
  std::vector<char> used_;
  std::vector<run> runs_;
  size_t n_ = 0;
};

int chainer::pick(const std::vector<ledge>& edges, int cur) const {
  // The edges leaving the current end, found in the sorted list.
  const lvert at = edges[size_t(cur)].to;
  auto lo = std::lower_bound(sorted_.begin(), sorted_.end(), at,
                             [&](int e, const lvert& k) { return cornerLess(edges[size_t(e)].from, k); });
  auto hi = lo;
  while (hi != sorted_.end() && edges[size_t(*hi)].from == at) ++hi;
  const int d = dirOf(edges[size_t(cur)]);
  for (int turn : {1, 0, 3, 2}) {
    const int want = (d + turn) % 4;
    for (auto it = lo; it != hi; ++it)
      if (!used_[size_t(*it)] && dirOf(edges[size_t(*it)]) == want) return *it;
  }
  return -1;
}

void chainer::follow(const std::vector<ledge>& edges, int i) {
  pts_.assign(1, edges[size_t(i)].from);
  bool closed = false;
  for (;;) {
    used_[size_t(i)] = 1;
    pts_.push_back(edges[size_t(i)].to);
    if (pts_.back() == pts_.front()) {
      pts_.pop_back();
      closed = true;
      break;
    }
    i = pick(edges, i);
    if (i < 0) break;
  }
  if (n_ == runs_.size()) runs_.emplace_back();
  run& r = runs_[n_++];
  simplifyInto(pts_, closed, r.pts);
  r.closed = closed;
}

size_t chainer::Chain(const std::vector<ledge>& edges) {
  n_ = 0;
  if (edges.empty()) return 0;
  sortEdges(edges, sorted_);
  ends_.resize(edges.size());
  for (size_t i = 0; i < edges.size(); i++) ends_[i] = edges[i].to;
  std::sort(ends_.begin(), ends_.end(), cornerLess);
  used_.assign(edges.size(), 0);
  // Runs start first where nothing enters, then anywhere.
  for (int i : sorted_)
    if (!used_[size_t(i)] && !std::binary_search(ends_.begin(), ends_.end(), edges[size_t(i)].from, cornerLess))
      follow(edges, i);
  for (int i : sorted_)
    if (!used_[size_t(i)]) follow(edges, i);
  return n_;
}

}  // namespace

std::vector<int> sortedEdges(const std::vector<ledge>& edges) {
  std::vector<int> idx;
  sortEdges(edges, idx);
  return idx;
}

std::vector<lvert> simplify(const std::vector<lvert>& pts, bool closed) {
  std::vector<lvert> out;
  simplifyInto(pts, closed, out);
  return out;
}

std::vector<run> chain(const std::vector<ledge>& edges) {
  chainer c;
  const size_t n = c.Chain(edges);
  return {c.Runs().begin(), c.Runs().begin() + ptrdiff_t(n)};
}

namespace {

struct cellInfo {
  int32_t island = -1;
  RGBA fill;
  bool operator==(const cellInfo& o) const { return island == o.island && fill == o.fill; }
};

// The covered cells of one plane in row-major order, with the index of each
// cell's neighbour above, right, below and left (−1: not covered).
struct lattice {
  std::vector<lvert> at;
  std::vector<cellInfo> info;
  std::vector<std::array<int32_t, 4>> nb;
};

constexpr int64_t kDu[4] = {0, 1, 0, -1}, kDv[4] = {-1, 0, 1, 0};

// A dense box is used while it is at most a few times the cells painted into
// it; beyond that the cells are gathered and sorted instead.
bool denseFits(int64_t box, int64_t painted) { return box <= 4 * painted + 4096; }

lattice buildLattice(const mesh::Model& m, const std::vector<int32_t>& quads, planeKey key) {
  lattice lat;
  int64_t u0 = 0, u1 = -1, v0 = 0, v1 = -1, painted = 0;
  bool any = false;
  for (int32_t qi : quads) {
    const quadBox b = quadExtent(m.Quads[size_t(qi)]);
    if (b.u1 < b.u0 || b.v1 < b.v0) continue;
    painted += (int64_t(b.u1) - b.u0 + 1) * (int64_t(b.v1) - b.v0 + 1);
    if (!any) u0 = b.u0, u1 = b.u1, v0 = b.v0, v1 = b.v1, any = true;
    u0 = std::min<int64_t>(u0, b.u0), u1 = std::max<int64_t>(u1, b.u1);
    v0 = std::min<int64_t>(v0, b.v0), v1 = std::max<int64_t>(v1, b.v1);
  }
  if (!any) return lat;
  auto islandOf = [&](int32_t qi) { return size_t(qi) < m.QuadIsland.size() ? m.QuadIsland[size_t(qi)] : -1; };
  const int64_t w = u1 - u0 + 1, h = v1 - v0 + 1;

  if (denseFits(w * h, painted)) {
    std::vector<int32_t> slot(size_t(w * h), -1);  // box cell → info entry
    std::vector<cellInfo> boxInfo;
    for (int32_t qi : quads) {
      const mesh::Quad& q = m.Quads[size_t(qi)];
      const quadBox b = quadExtent(q);
      const int32_t isl = islandOf(qi);
      for (int64_t v = b.v0; v <= b.v1; v++)
        for (int64_t u = b.u0; u <= b.u1; u++) {
          int32_t& s = slot[size_t((u - u0) + (v - v0) * w)];
          if (s < 0) s = int32_t(boxInfo.size()), boxInfo.emplace_back();
          boxInfo[size_t(s)] = {isl, cellColor(m, q, key.plane, u, v)};
        }
    }
    // Renumber in row-major order.
    for (int64_t v = 0; v < h; v++)
      for (int64_t u = 0; u < w; u++) {
        int32_t& s = slot[size_t(u + v * w)];
        if (s < 0) continue;
        lat.info.push_back(boxInfo[size_t(s)]);
        s = int32_t(lat.at.size());
        lat.at.push_back({u + u0, v + v0});
      }
    lat.nb.resize(lat.at.size());
    for (size_t i = 0; i < lat.at.size(); i++)
      for (int k = 0; k < 4; k++) {
        const int64_t u = lat.at[i].u - u0 + kDu[k], v = lat.at[i].v - v0 + kDv[k];
        lat.nb[i][size_t(k)] = u < 0 || v < 0 || u >= w || v >= h ? -1 : slot[size_t(u + v * w)];
      }
    return lat;
  }

  // Sparse: every painted cell, sorted row-major; a later quad wins a cell.
  struct painting {
    lvert at;
    int32_t order;
    cellInfo info;
  };
  std::vector<painting> cells;
  cells.reserve(size_t(painted));
  int32_t order = 0;
  for (int32_t qi : quads) {
    const mesh::Quad& q = m.Quads[size_t(qi)];
    const quadBox b = quadExtent(q);
    const int32_t isl = islandOf(qi);
    for (int64_t v = b.v0; v <= b.v1; v++)
      for (int64_t u = b.u0; u <= b.u1; u++) cells.push_back({{u, v}, order++, {isl, cellColor(m, q, key.plane, u, v)}});
  }
  std::sort(cells.begin(), cells.end(), [](const painting& a, const painting& b) {
    return a.at == b.at ? a.order < b.order : cornerLess(a.at, b.at);
  });
  for (size_t i = 0; i < cells.size(); i++) {
    if (i + 1 < cells.size() && cells[i + 1].at == cells[i].at) continue;
    lat.at.push_back(cells[i].at);
    lat.info.push_back(cells[i].info);
  }
  lat.nb.resize(lat.at.size());
  for (size_t i = 0; i < lat.at.size(); i++)
    for (int k = 0; k < 4; k++) {
      const lvert n{lat.at[i].u + kDu[k], lat.at[i].v + kDv[k]};
      auto it = std::lower_bound(lat.at.begin(), lat.at.end(), n, cornerLess);
      lat.nb[i][size_t(k)] = it != lat.at.end() && *it == n ? int32_t(it - lat.at.begin()) : -1;
    }
  return lat;
}

// Traces the regions of one plane, in the order of their first cell.
class tracer {
 public:
  tracer(const mesh::Model& m, planeKey key, const lattice& lat)
      : place_(m.Place()), key_(key), lat_(lat), seen_(lat.at.size(), 0), inRegion_(lat.at.size(), 0) {}

  void Trace(std::vector<Region>& out) {
    for (size_t i = 0; i < lat_.at.size(); i++) {
      if (seen_[i]) continue;
      grow(int32_t(i));
      out.push_back(buildRegion(lat_.info[i]));
      for (int32_t c : cells_) inRegion_[size_t(c)] = 0;
    }
  }

 private:
  // Depth-first flood fill from start over cells of its island and colour.
  void grow(int32_t start) {
    const cellInfo& seed = lat_.info[size_t(start)];
    cells_.clear();
    seen_[size_t(start)] = 1;
    stack_.assign(1, start);
    while (!stack_.empty()) {
      const int32_t i = stack_.back();
      stack_.pop_back();
      cells_.push_back(i);
      inRegion_[size_t(i)] = 1;
      for (int32_t j : lat_.nb[size_t(i)]) {
        if (j < 0 || seen_[size_t(j)] || !(lat_.info[size_t(j)] == seed)) continue;
        seen_[size_t(j)] = 1;
        stack_.push_back(j);
      }
    }
  }

  void boundary() {
    edges_.clear();
    sortedCells_ = cells_;
    std::sort(sortedCells_.begin(), sortedCells_.end());
    for (int32_t c : sortedCells_) {
      const int64_t u = lat_.at[size_t(c)].u, v = lat_.at[size_t(c)].v;
      const std::array<ledge, 4> sides{{{{u, v}, {u + 1, v}, false},
                                         {{u + 1, v}, {u + 1, v + 1}, false},
                                         {{u + 1, v + 1}, {u, v + 1}, false},
                                         {{u, v + 1}, {u, v}, false}}};
      for (size_t k = 0; k < 4; k++) {
        const int32_t n = lat_.nb[size_t(c)][k];
        if (n >= 0 && inRegion_[size_t(n)]) continue;
        ledge e = sides[k];
        e.inner = n >= 0;
        edges_.push_back(e);
      }
    }
  }

  std::vector<mesh::Vec3> world(const std::vector<lvert>& pts) const {
    std::vector<mesh::Vec3> out;
    out.reserve(pts.size());
    for (const lvert& p : pts) out.push_back(cornerWorld(place_, key_.face, key_.plane, p.u, p.v));
    return out;
  }

  std::vector<Polyline> lines(const std::vector<ledge>& edges) {
    std::vector<Polyline> out;
    const size_t n = chainer_.Chain(edges);
    out.reserve(n);
    for (size_t i = 0; i < n; i++) out.push_back({world(chainer_.Runs()[i].pts), chainer_.Runs()[i].closed});
    return out;
  }

  mesh::Vec3 centreOf() const {
    double sx = 0, sy = 0, sz = 0;
    for (int32_t c : cells_) {
      const lvert& p = lat_.at[size_t(c)];
      const mesh::Vec3 a = cornerWorld(place_, key_.face, key_.plane, p.u, p.v);
      const mesh::Vec3 b = cornerWorld(place_, key_.face, key_.plane, p.u + 1, p.v + 1);
      sx += 0.5 * double(a.x + b.x), sy += 0.5 * double(a.y + b.y), sz += 0.5 * double(a.z + b.z);
    }
    if (cells_.empty()) return {};
    const double n = double(cells_.size());
    return {float(sx / n), float(sy / n), float(sz / n)};
  }

  Region buildRegion(const cellInfo& seed) {
    boundary();
    Region r;
    const size_t loops = chainer_.Chain(edges_);
    r.Outline.reserve(loops);
    for (size_t i = 0; i < loops; i++) r.Outline.push_back(world(chainer_.Runs()[i].pts));
    outer_.clear(), inner_.clear();
    for (const ledge& e : edges_) (e.inner ? inner_ : outer_).push_back(e);
    r.Edges = lines(outer_);
    r.Inner = lines(inner_);
    r.Island = seed.island;
    r.Face = key_.face;
    r.Normal = place_.World(mesh::FaceNormal(key_.face));
    r.Fill = seed.fill;
    r.Centre = centreOf();
    r.Cells = int(cells_.size());
    return r;
  }

  mesh::Place place_;
  planeKey key_;
  const lattice& lat_;
  std::vector<char> seen_, inRegion_;
  std::vector<int32_t> cells_, sortedCells_, stack_;
  std::vector<ledge> edges_, outer_, inner_;
  chainer chainer_;
};

}  // namespace

Surface BuildSurface(const mesh::Model* m, std::stop_token stop) {
  Surface s;
  if (!m || m->Quads.empty()) return s;
  // Quads grouped by plane key, planes by face then plane, quads of a plane
  // in model order.
  std::vector<std::pair<planeKey, int32_t>> byKey;
  byKey.reserve(m->Quads.size());
  for (size_t i = 0; i < m->Quads.size(); i++) byKey.push_back({quadExtent(m->Quads[i]).key, int32_t(i)});
  std::stable_sort(byKey.begin(), byKey.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<size_t> starts;  // where each plane's quads start in byKey
  for (size_t i = 0; i < byKey.size(); i++)
    if (i == 0 || !(byKey[i].first == byKey[i - 1].first)) starts.push_back(i);
  starts.push_back(byKey.size());
  // Planes are traced apart, each into its own list, and the lists joined in
  // plane order: the same regions in the same order whatever the threads.
  const int planes = int(starts.size()) - 1;
  std::vector<std::vector<Region>> of(starts.size() - 1);
  auto trace = [&](int k) {
    if (stop.stop_requested()) return;
    std::vector<int32_t> quads;
    quads.reserve(starts[size_t(k) + 1] - starts[size_t(k)]);
    for (size_t i = starts[size_t(k)]; i < starts[size_t(k) + 1]; i++) quads.push_back(byKey[i].second);
    const planeKey key = byKey[starts[size_t(k)]].first;
    const lattice lat = buildLattice(*m, quads, key);
    tracer(*m, key, lat).Trace(of[size_t(k)]);
  };
  const int threads = planes > 1 && byKey.size() >= 4096 ? SpareThreads() : 0;
  RunPieces(threads, planes, trace);
  s.Regions = Joined(of, threads);
  return s;
}

}  // namespace vector
