// Hidden-surface ordering.
#include "vector/depthsort.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <queue>
#include <tuple>

#include "vector/crew.h"

namespace vector {

namespace {

constexpr float kEps = 0.00001f;

// Sort keys never hold NaN (a broken camera can produce one), so every sort
// sees a strict weak order.
float key(float v) { return std::isnan(v) ? -std::numeric_limits<float>::infinity() : v; }

float coord(mesh::Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

float left(const patch& p) { return p.slo.X; }
float top(const patch& p) { return p.slo.Y; }
float right(const patch& p) { return p.shi.X; }
float bottom(const patch& p) { return p.shi.Y; }

}  // namespace

std::vector<int> byIslandThenDistance(const std::vector<patch>& ps) {
  struct island {
    int id = 0;
    float sum = 0;
    int64_t cells = 0;
    std::vector<int> members;
  };
  std::map<int, island> byId;
  for (size_t i = 0; i < ps.size(); i++) {
    island& is = byId[ps[i].region->Island];
    is.id = ps[i].region->Island;
    is.sum += ps[i].depth * float(ps[i].region->Cells);
    is.cells += ps[i].region->Cells;
    is.members.push_back(int(i));
  }
  std::vector<std::pair<float, island*>> islands;
  for (auto& [id, is] : byId) islands.push_back({is.cells == 0 ? 0 : key(is.sum / float(is.cells)), &is});
  std::sort(islands.begin(), islands.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second->id < b.second->id;
  });
  std::vector<int> out;
  out.reserve(ps.size());
  for (auto& [depth, is] : islands) {
    std::stable_sort(is->members.begin(), is->members.end(),
                     [&](int a, int b) { return key(ps[size_t(a)].depth) > key(ps[size_t(b)].depth); });
    out.insert(out.end(), is->members.begin(), is->members.end());
  }
  return out;
}

namespace {

// The patches' indices by a key of each, ascending (descending with
// `down`), equal keys in index order; the keys are sorted beside the
// indices, so the sort never reaches back into the patches. Keys and
// indices together are a strict order, so a big drawing's indices are
// sorted in runs on the crew and merged two runs at a time, to the order
// one sort gives.
template <class Key>
std::vector<int> indicesBy(const std::vector<patch>& ps, bool down, Key of, int threads = -1) {
  using item = std::pair<float, int>;
  auto before = [down](const item& a, const item& b) {
    if (a.first != b.first) return down ? a.first > b.first : a.first < b.first;
    return a.second < b.second;
  };
  const size_t n = ps.size();
  const split sp(n, threads, 4096);
  std::vector<item> keyed(n);
  sp.Run([&](int k) {
    const size_t s = sp.from(n, k), e = sp.from(n, k + 1);
    for (size_t i = s; i < e; i++) keyed[i] = {key(of(ps[i])), int(i)};
    std::sort(keyed.begin() + ptrdiff_t(s), keyed.begin() + ptrdiff_t(e), before);
  });
  if (sp.pieces > 1) {
    std::vector<item> into(n);
    for (int width = 1; width < sp.pieces; width *= 2) {
      auto at = [&](int run) { return ptrdiff_t(sp.from(n, std::min(run, sp.pieces))); };
      RunPieces(sp.threads, (sp.pieces + 2 * width - 1) / (2 * width), [&](int m) {
        const int first = 2 * width * m;
        std::merge(keyed.begin() + at(first), keyed.begin() + at(first + width), keyed.begin() + at(first + width),
                   keyed.begin() + at(first + 2 * width), into.begin() + at(first), before);
      });
      keyed.swap(into);
    }
  }
  std::vector<int> out(n);
  for (size_t i = 0; i < out.size(); i++) out[i] = keyed[i].second;
  return out;
}

}  // namespace

std::vector<int> byFarthestCorner(const std::vector<patch>& ps, int threads) {
  return indicesBy(ps, true, [](const patch& p) { return p.far; }, threads);
}

yBands newYBands(const std::vector<patch>& ps) {
  yBands b;
  int rows = 1;
  if (!ps.empty()) {
    float lo = top(ps[0]), hi = bottom(ps[0]), sum = 0;
    for (const patch& p : ps) {
      lo = std::min(lo, top(p)), hi = std::max(hi, bottom(p));
      sum += bottom(p) - top(p);
    }
    const float average = sum / float(ps.size());
    if (hi > lo && average > 0) {
      // Thin patches far apart give enormous ratios: capped in floating
      // point before the conversion.
      const float r = (hi - lo) / average;
      rows = !(r < 4095) ? 4096 : int(r) + 1;
    }
    if (rows > 1) b.lo = lo, b.span = (hi - lo) / float(rows);
  }
  b.rows.resize(size_t(rows));
  return b;
}

int yBands::bandOf(float y) const {
  if (!(span > 0)) return 0;
  const float t = (y - lo) / span;
  const int last = int(rows.size()) - 1;
  if (!(t >= 0)) return 0;
  if (t >= float(last)) return last;
  return std::min(int(t), last);
}

std::pair<int, int> yBands::bounds(const patch& p) const { return {bandOf(top(p)), bandOf(bottom(p))}; }

namespace {

// What the in-front test reads of a patch.
struct solid {
  int axis = 2;
  float plane = 0;
  mesh::Vec3 wlo, whi;
};
solid solidOf(const patch& p) { return {p.axis, p.plane, p.wlo, p.whi}; }

int across(const solid& p, const solid& q, mesh::Vec3 eye, const mesh::Vec3* along) {
  const float P = p.plane;
  const float lo = coord(q.wlo, p.axis), hi = coord(q.whi, p.axis);
  const bool viewerAbove = along ? coord(*along, p.axis) < 0 : coord(eye, p.axis) > P;
  if (viewerAbove) {
    if (hi <= P + kEps) return 1;
    if (lo >= P - kEps) return -1;
    return 0;
  }
  if (lo >= P - kEps) return 1;
  if (hi <= P + kEps) return -1;
  return 0;
}

int inFrontOf(const solid& a, const solid& b, mesh::Vec3 eye,
                                                const mesh::Vec3* along) {
  if (a.axis == b.axis) {
    float da = std::abs(coord(eye, a.axis) - a.plane), db = std::abs(coord(eye, a.axis) - b.plane);
    if (along) {
      // A viewer infinitely far back: distances up to a common constant.
      const float s = coord(*along, a.axis) < 0 ? 1.0f : -1.0f;
      da = -s * a.plane, db = -s * b.plane;
    }
    if (db - kEps > da) return 1;
    if (da - kEps > db) return -1;
    return 0;
  }
  const int s = across(a, b, eye, along);
  return s != 0 ? s : -across(b, a, eye, along);
}

// Every patch's outline loops in flat arrays: patch i's loops are
// loopAt[i] … loopAt[i + 1] − 1, loop k's points ptAt[k] … ptAt[k + 1] − 1.
// A patch with many edges also gets an index of rows across its box: each
// row lists the edges whose y range meets it and the points that lie in it,
// so that a test inside a small box reads only the edges near it.
struct outlines {
  struct rows {
    float lo = 0, span = 0;
    int count = 1;
    std::vector<int32_t> edgeAt, pointAt;  // per row, into edges and points
    std::vector<std::pair<int32_t, int32_t>> edges;  // point indices: from, to
    std::vector<int32_t> points;
    int rowOf(float y) const {
      if (!(span > 0)) return 0;
      const float t = (y - lo) / span;
      if (!(t >= 0)) return 0;
      if (t >= float(count - 1)) return count - 1;
      return int(t);
    }
  };
  std::vector<Pt> pts;
  std::vector<int32_t> ptAt{0}, loopAt{0};
  std::vector<int32_t> rowsOf;  // per patch: its index in grids, −1 when it has none
  std::vector<rows> grids;
  // Scratch for the crossing test, kept from pair to pair by whoever tests.
  using scratch = std::vector<std::pair<Pt, Pt>>;

  static constexpr int kIndexed = 48;  // edges from which a patch gets rows

  void add(const std::vector<std::vector<Pt>>& loops, float top, float bottom) {
    int32_t edges = 0;
    for (const auto& loop : loops) {
      pts.insert(pts.end(), loop.begin(), loop.end());
      ptAt.push_back(int32_t(pts.size()));
      edges += int32_t(loop.size());
    }
    loopAt.push_back(int32_t(ptAt.size()) - 1);
    rowsOf.push_back(-1);
    if (edges < kIndexed) return;
    rowsOf.back() = int32_t(grids.size());
    index(grids.emplace_back(), int(loopAt.size()) - 2, edges, top, bottom);
  }

  void index(rows& g, int p, int32_t edges, float top, float bottom) {
    g.count = std::min(1024, int(std::sqrt(float(edges))) + 1);
    if (bottom > top) g.lo = top, g.span = (bottom - top) / float(g.count);
    if (!(g.span > 0)) g.count = 1, g.span = 0;
    // Counted, then placed: two passes over the same visits.
    g.edgeAt.assign(size_t(g.count) + 1, 0);
    g.pointAt.assign(size_t(g.count) + 1, 0);
    auto visit = [&](auto&& edge, auto&& point) {
      for (int32_t k = loopAt[size_t(p)]; k < loopAt[size_t(p) + 1]; k++) {
        const int32_t s = ptAt[size_t(k)], e = ptAt[size_t(k) + 1];
        for (int32_t i = s; i < e; i++) {
          const int32_t j = i + 1 < e ? i + 1 : s;
          const float y0 = std::min(pts[size_t(i)].Y, pts[size_t(j)].Y), y1 = std::max(pts[size_t(i)].Y, pts[size_t(j)].Y);
          for (int r = g.rowOf(y0), last = g.rowOf(y1); r <= last; r++) edge(r, i, j);
          point(g.rowOf(pts[size_t(i)].Y), i);
        }
      }
    };
    visit([&](int r, int32_t, int32_t) { g.edgeAt[size_t(r) + 1]++; }, [&](int r, int32_t) { g.pointAt[size_t(r) + 1]++; });
    for (int r = 0; r < g.count; r++) g.edgeAt[size_t(r) + 1] += g.edgeAt[size_t(r)], g.pointAt[size_t(r) + 1] += g.pointAt[size_t(r)];
    g.edges.resize(size_t(g.edgeAt.back()));
    g.points.resize(size_t(g.pointAt.back()));
    std::vector<int32_t> e(g.edgeAt.begin(), g.edgeAt.end() - 1), q(g.pointAt.begin(), g.pointAt.end() - 1);
    visit([&](int r, int32_t i, int32_t j) { g.edges[size_t(e[size_t(r)]++)] = {i, j}; },
          [&](int r, int32_t i) { g.points[size_t(q[size_t(r)]++)] = i; });
  }

  // f(a, b) for every edge of patch p whose y range may meet y0 … y1 (every
  // edge of a patch without rows), each once.
  template <class F>
  bool anyEdge(int p, float y0, float y1, F f) const {
    if (const int gi = rowsOf[size_t(p)]; gi >= 0) {
      const rows& g = grids[size_t(gi)];
      const int r0 = g.rowOf(y0), r1 = g.rowOf(y1);
      for (int r = r0; r <= r1; r++)
        for (int32_t k = g.edgeAt[size_t(r)]; k < g.edgeAt[size_t(r) + 1]; k++) {
          const auto [i, j] = g.edges[size_t(k)];
          const Pt a = pts[size_t(i)], b = pts[size_t(j)];
          // An edge listed in several rows is visited in the first of them
          // that the range takes.
          if (r != r0 && g.rowOf(std::min(a.Y, b.Y)) != r) continue;
          if (f(a, b)) return true;
        }
      return false;
    }
    for (int32_t k = loopAt[size_t(p)]; k < loopAt[size_t(p) + 1]; k++) {
      const int32_t s = ptAt[size_t(k)], e = ptAt[size_t(k) + 1];
      for (int32_t i = s; i < e; i++)
        if (f(pts[size_t(i)], pts[size_t(i + 1 < e ? i + 1 : s)])) return true;
    }
    return false;
  }

  // f(p) for every point of patch p whose y may lie in y0 … y1.
  template <class F>
  bool anyPoint(int p, float y0, float y1, F f) const {
    if (const int gi = rowsOf[size_t(p)]; gi >= 0) {
      const rows& g = grids[size_t(gi)];
      for (int32_t k = g.pointAt[size_t(g.rowOf(y0))]; k < g.pointAt[size_t(g.rowOf(y1)) + 1]; k++)
        if (f(pts[size_t(g.points[size_t(k)])])) return true;
      return false;
    }
    for (int32_t i = ptAt[size_t(loopAt[size_t(p)])]; i < ptAt[size_t(loopAt[size_t(p) + 1])]; i++)
      if (f(pts[size_t(i)])) return true;
    return false;
  }

  // The even-odd rule over every loop of patch p.
  bool inside(int p, Pt q) const {
    bool in = false;
    anyEdge(p, q.Y, q.Y, [&](Pt a, Pt b) {
      if ((a.Y > q.Y) != (b.Y > q.Y) && a.X + (q.Y - a.Y) / (b.Y - a.Y) * (b.X - a.X) > q.X) in = !in;
      return false;
    });
    return in;
  }

  bool holdsAnyCorner(int holder, int of, rect box) const {
    return anyPoint(of, box.y0, box.y1, [&](Pt q) { return box.holds(q) && inside(holder, q); });
  }

  bool boundariesCross(int a, int b, rect box, scratch& near) const {
    near.clear();
    anyEdge(b, box.y0, box.y1, [&](Pt p, Pt q) {
      if (box.reaches(p, q)) near.push_back({p, q});
      return false;
    });
    if (near.empty()) return false;
    return anyEdge(a, box.y0, box.y1, [&](Pt p, Pt q) {
      if (!box.reaches(p, q)) return false;
      for (const auto& [r, s] : near)
        if (segmentsCross(p, q, r, s)) return true;
      return false;
    });
  }

  bool overlap(int a, int b, rect box, scratch& near) const {
    if (box.x0 >= box.x1 || box.y0 >= box.y1) return false;
    if (holdsAnyCorner(b, a, box) || holdsAnyCorner(a, b, box)) return true;
    return boundariesCross(a, b, box, near);
  }
};

// Two sets of loops as patches 0 and 1.
outlines pairOf(const loops& a, const loops& b) {
  outlines o;
  for (const loops* l : {&a, &b}) {
    float top = 0, bottom = 0;
    bool any = false;
    for (const auto& loop : *l)
      for (const Pt& p : loop) {
        top = any ? std::min(top, p.Y) : p.Y, bottom = any ? std::max(bottom, p.Y) : p.Y;
        any = true;
      }
    o.add(*l, top, bottom);
  }
  return o;
}

}  // namespace

int acrossPlaneOf(const patch& p, const patch& q, mesh::Vec3 eye, const mesh::Vec3* along) {
  return across(solidOf(p), solidOf(q), eye, along);
}

int inFront(const patch& a, const patch& b, mesh::Vec3 eye, const mesh::Vec3* along) {
  return inFrontOf(solidOf(a), solidOf(b), eye, along);
}

bool segmentsCross(Pt p1, Pt p2, Pt q1, Pt q2) {
  auto side = [](float d) { return d > -0.000001f && d < 0.000001f ? 0.0f : d; };
  const float d1 = side((p1.Y - q1.Y) * (q2.X - q1.X) - (p1.X - q1.X) * (q2.Y - q1.Y));
  const float d2 = side((p2.Y - q1.Y) * (q2.X - q1.X) - (p2.X - q1.X) * (q2.Y - q1.Y));
  const float d3 = side((q1.Y - p1.Y) * (p2.X - p1.X) - (q1.X - p1.X) * (p2.Y - p1.Y));
  const float d4 = side((q2.Y - p1.Y) * (p2.X - p1.X) - (q2.X - p1.X) * (p2.Y - p1.Y));
  if (d1 == 0 || d2 == 0 || d3 == 0 || d4 == 0) return false;
  return (d1 > 0) != (d2 > 0) && (d3 > 0) != (d4 > 0);
}

bool insideLoops(const loops& l, Pt p) { return pairOf(l, {}).inside(0, p); }

bool holdsAnyCorner(const loops& holder, const loops& points, rect box) {
  return pairOf(holder, points).holdsAnyCorner(0, 1, box);
}

bool boundariesCross(const loops& a, const loops& b, rect box) {
  outlines::scratch near;
  return pairOf(a, b).boundariesCross(0, 1, box, near);
}

bool loopsOverlap(const loops& a, const loops& b, rect box) {
  outlines::scratch near;
  return pairOf(a, b).overlap(0, 1, box, near);
}

namespace {

// Small drawings are swept on this thread alone: threads would cost more
// than they save.
int threadsFor(const sweepWork& work, size_t patches) {
  return work.threads >= 0 ? work.threads : patches >= 4096 ? SpareThreads() : 0;
}

// What the occlusion sweep reads of every patch, in sweep order (by left,
// equal lefts in index order; neighbours on the page lie near in memory):
// its box and plane, and (when precise) its outline in the flat arrays.
// Places are positions in the sweep.
struct field {
  std::vector<int> sweep;  // place → patch
  std::vector<rect> bx;
  std::vector<solid> sd;
  outlines o;
  mesh::Vec3 eye;
  const mesh::Vec3* along = nullptr;
  bool precise = false;

  field(const std::vector<patch>& ps, mesh::Vec3 e, bool p, const mesh::Vec3* a, int threads)
      : sweep(indicesBy(ps, false, left, threads)), bx(ps.size()), sd(ps.size()), eye(e), along(a), precise(p) {
    // Equal lefts keep index order, so the result never depends on the sort.
    // Filled in contiguous pieces of places on the crew: sizes first, then
    // every place's loops and points at the offsets their sums give, then
    // the rows of the patches with many edges.
    const size_t n = ps.size();
    const split sp(n, threads, 0);
    auto from = [&](int k) { return sp.from(n, k); };
    auto at = [&](size_t s) -> const patch& { return ps[size_t(sweep[s])]; };
    if (precise) o.pts.clear(), o.ptAt.assign(1, 0), o.loopAt.assign(n + 1, 0), o.rowsOf.assign(n, -1);
    std::vector<int32_t> edgesOf(precise ? n : 0);
    sp.Run([&](int k) {
      for (size_t s = from(k); s < from(k + 1); s++) {
        const patch& q = at(s);
        bx[s] = {left(q), top(q), right(q), bottom(q)};
        sd[s] = solidOf(q);
        if (!precise) continue;
        int32_t points = 0;
        for (const auto& l : q.out) points += int32_t(l.size());
        o.loopAt[s + 1] = int32_t(q.out.size());
        edgesOf[s] = points;
      }
    });
    if (!precise) return;
    // Offsets: each place's first loop, and first point in a second list.
    std::vector<int32_t> firstPt(n + 1, 0);
    for (size_t s = 0; s < n; s++) {
      o.loopAt[s + 1] += o.loopAt[s];
      firstPt[s + 1] = firstPt[s] + edgesOf[s];
      if (edgesOf[s] >= outlines::kIndexed) o.rowsOf[s] = int32_t(o.grids.size()), o.grids.emplace_back();
    }
    o.pts.resize(size_t(firstPt[n]));
    o.ptAt.resize(size_t(o.loopAt[n]) + 1);
    o.ptAt[size_t(o.loopAt[n])] = firstPt[n];
    sp.Run([&](int k) {
      for (size_t s = from(k); s < from(k + 1); s++) {
        const patch& q = at(s);
        int32_t loop = o.loopAt[s], pt = firstPt[s];
        for (const auto& l : q.out) {
          o.ptAt[size_t(loop++)] = pt;
          std::copy(l.begin(), l.end(), o.pts.begin() + pt);
          pt += int32_t(l.size());
        }
      }
    });
    sp.Run([&](int k) {
      for (size_t s = from(k); s < from(k + 1); s++)
        if (const int32_t g = o.rowsOf[s]; g >= 0) {
          const patch& q = at(s);
          o.index(o.grids[size_t(g)], int(s), edgesOf[s], top(q), bottom(q));
        }
    });
  }

  // The constraint between places i and j < i whose boxes meet: +1 when i
  // is in front of j, −1 when j is in front of i, 0 for none.
  int relation(int i, int j, outlines::scratch& near) const {
    const rect &bi = bx[size_t(i)], &bj = bx[size_t(j)];
    const int rel = inFrontOf(sd[size_t(i)], sd[size_t(j)], eye, along);
    if (rel == 0 || !precise) return rel;
    const rect box{std::max(bi.x0, bj.x0), std::max(bi.y0, bj.y0), std::min(bi.x1, bj.x1), std::min(bi.y1, bj.y1)};
    return o.overlap(i, j, box, near) ? rel : 0;
  }

  // Whether the sweep meets places a and b (in either order) and puts a
  // behind b.
  bool behindOf(int a, int b, outlines::scratch& near) const {
    const int i = std::max(a, b), j = std::min(a, b);
    const rect &bi = bx[size_t(i)], &bj = bx[size_t(j)];
    if (!(bi.x0 < bj.x1) || !(bi.y0 < bj.y1 && bj.y0 < bi.y1)) return false;
    const int rel = relation(i, j, near);
    return rel != 0 && (rel > 0) == (b == i);
  }

  // A pair of places met by the sweep: i, the earlier place j, and their
  // relation.
  struct hit {
    int32_t i, j, rel;
  };

  // The sweep cut into parts of bands: a pair is met in the first band both
  // places reach, so the parts can be swept apart, each by one thread at a
  // time, a run of places at a time. Each part lists the pairs it meets in
  // a run of places by place, and how many it meets at each place.
  struct sweeper {
    struct part {
      int b0 = 0, b1 = -1;
      std::vector<hit> hits[2];       // by step parity
      std::vector<int64_t> count[2];  // pairs met at each place of the step
      outlines::scratch near;
    };
    const field& f;
    yBands bands;
    std::vector<int32_t> lo, hi;  // each place's first and last band
    std::vector<part> parts;

    sweeper(const field& fd, const std::vector<patch>& ps, int threads)
        : f(fd), bands(newYBands(ps)), lo(fd.sweep.size()), hi(fd.sweep.size()) {
      const int n = int(f.sweep.size()), nb = int(bands.rows.size());
      for (int i = 0; i < n; i++) std::tie(lo[size_t(i)], hi[size_t(i)]) = bands.bounds(ps[size_t(f.sweep[size_t(i)])]);
      parts.resize(size_t(threads == 0 ? 1 : std::min(nb, 4 * (threads + 1))));
      // Bands in order, about as many places to each part.
      std::vector<int64_t> held(size_t(nb) + 1, 0);
      int64_t total = 0;
      for (int i = 0; i < n; i++)
        if (lo[size_t(i)] <= hi[size_t(i)]) held[size_t(lo[size_t(i)])]++, held[size_t(hi[size_t(i)]) + 1]--;
      for (int b = 0; b < nb; b++) held[size_t(b) + 1] += held[size_t(b)], total += held[size_t(b)];
      const int64_t np = int64_t(parts.size());
      int64_t before = 0;
      parts[0].b0 = 0;
      for (int b = 0; b < nb; b++) {
        const size_t k = total > 0 ? size_t(std::min(np - 1, before * np / total)) : 0;
        if (parts[k].b1 < parts[k].b0) parts[k].b0 = b;
        parts[k].b1 = b;
        before += held[size_t(b)];
      }
    }

    // Part k sweeps places s … e − 1 into its lists of the step's parity.
    void sweepPart(size_t k, int s, int e, int parity) {
      part& pt = parts[k];
      std::vector<hit>& out = pt.hits[parity];
      std::vector<int64_t>& count = pt.count[parity];
      out.clear();
      count.assign(size_t(e - s), 0);
      for (int i = s; i < e; i++) {
        const int c0 = std::max(lo[size_t(i)], int32_t(pt.b0)), c1 = std::min(hi[size_t(i)], int32_t(pt.b1));
        if (c0 > c1) continue;
        const rect& bi = f.bx[size_t(i)];
        for (int b = c0; b <= c1; b++) {
          std::vector<int32_t>& row = bands.rows[size_t(b)];
          for (size_t r = 0; r < row.size();) {
            const int j = row[r];
            const rect& bj = f.bx[size_t(j)];
            if (bi.x0 >= bj.x1) {
              // Behind the sweep for good.
              row[r] = row.back();
              row.pop_back();
              continue;
            }
            r++;
            if (b != std::max(lo[size_t(i)], lo[size_t(j)])) continue;  // met in an earlier band
            if (!(bi.y0 < bj.y1 && bj.y0 < bi.y1)) continue;
            if (const int rel = f.relation(i, j, pt.near)) out.push_back({i, j, rel}), count[size_t(i - s)]++;
          }
        }
        for (int b = c0; b <= c1; b++) bands.rows[size_t(b)].push_back(i);
      }
    }
  };

  // met(i, j, rel) for every place i and every earlier place j whose box
  // meets i's and whose relation rel is not 0, in the order a sweep from
  // left to right meets them: place by place, then band by band from the
  // top, then in the order each band lists its places; before(i) as the
  // sweep reaches i, before its pairs. The parts are swept on the crew,
  // work.chunk places a step, while this thread hands the last step's pairs
  // on in that order. The pairs and their order are the same whatever the
  // threads and parts. after(team, last) follows every step's hand-off,
  // with the threads free for other pieces. False when a stop asked cut the
  // sweep short.
  template <class Before, class Met, class After>
  bool sweepPairs(const std::vector<patch>& ps, const std::stop_token& stop, const sweepWork& work, Before before,
                  Met met, After after) const {
    const int n = int(sweep.size());
    const int threads = threadsFor(work, sweep.size());
    sweeper sw(*this, ps, threads);
    const int chunk = std::max(1, work.chunk), steps = (n + chunk - 1) / chunk;
    std::vector<size_t> at(sw.parts.size());
    auto hand = [&](int c) {
      std::fill(at.begin(), at.end(), 0);
      for (int i = c * chunk, e = std::min(n, i + chunk); i < e; i++) {
        before(i);
        for (size_t k = 0; k < sw.parts.size(); k++)
          for (const std::vector<hit>& h = sw.parts[k].hits[c & 1]; at[k] < h.size() && h[at[k]].i == i; at[k]++)
            met(i, h[at[k]].j, h[at[k]].rel);
      }
    };
    // Last: its threads end (done with their pieces) before what they read.
    crew team(threads);
    for (int c = 0; c <= steps; c++) {
      if (stop.stop_requested()) return false;
      const int s = c * chunk, e = std::min(n, s + chunk);
      if (c < steps) team.Start(int(sw.parts.size()), [&, s, e, c](int k) { sw.sweepPart(size_t(k), s, e, c & 1); });
      if (c > 0) hand(c - 1);
      if (c < steps) team.Finish();
      if (c > 0) after(team, c == steps);
    }
    return true;
  }

  // The same pairs in the same order, each put where that order places it:
  // grow(total) as the pairs met so far are known, then put(at, i, j, rel)
  // for each, at its position in the order, on the crew's threads (in any
  // order). A step's pairs are put on the crew beside the next step's
  // sweep: the offsets of each place's pairs in every part, summed place by
  // place and part by part, give every pair its position. False when a stop
  // asked cut the sweep short.
  template <class Grow, class Put>
  bool sweepPlaced(const std::vector<patch>& ps, const std::stop_token& stop, const sweepWork& work, Grow grow,
                   Put put) const {
    const int n = int(sweep.size());
    const int threads = threadsFor(work, sweep.size());
    sweeper sw(*this, ps, threads);
    const int chunk = std::max(1, work.chunk), steps = (n + chunk - 1) / chunk;
    const int np = int(sw.parts.size());
    size_t total = 0;
    auto place = [&](int c) {
      // Offsets within the step, from its first pair.
      const int s = c * chunk, e = std::min(n, s + chunk);
      size_t within = 0;
      for (int i = s; i < e; i++)
        for (int k = 0; k < np; k++) {
          int64_t& at = sw.parts[size_t(k)].count[c & 1][size_t(i - s)];
          const int64_t met = at;
          at = int64_t(within);
          within += size_t(met);
        }
      return within;
    };
    auto putPart = [&](int k, int c, size_t from) {
      const int s = c * chunk;
      const sweeper::part& pt = sw.parts[size_t(k)];
      const std::vector<int64_t>& off = pt.count[c & 1];
      int32_t last = -1;
      size_t at = 0;
      for (const hit& h : pt.hits[c & 1]) {
        if (h.i != last) last = h.i, at = from + size_t(off[size_t(h.i - s)]);
        put(at++, h.i, h.j, h.rel);
      }
    };
    crew team(threads);
    for (int c = 0; c <= steps; c++) {
      if (stop.stop_requested()) return false;
      const int s = c * chunk, e = std::min(n, s + chunk);
      const size_t from = total;
      if (c > 0) total += place(c - 1), grow(total);
      const int sweeping = c < steps ? np : 0, putting = c > 0 ? np : 0;
      team.Start(sweeping + putting, [&, s, e, c, from, sweeping](int k) {
        if (k < sweeping)
          sw.sweepPart(size_t(k), s, e, c & 1);
        else
          putPart(k - sweeping, c - 1, from);
      });
      team.Finish();
    }
    return true;
  }
};

bool finiteBoxes(const std::vector<patch>& ps) {
  for (const patch& p : ps)
    if (!std::isfinite(p.slo.X) || !std::isfinite(p.slo.Y) || !std::isfinite(p.shi.X) || !std::isfinite(p.shi.Y))
      return false;
  return true;
}

}  // namespace

std::vector<behind> occlusions(const std::vector<patch>& ps, mesh::Vec3 eye, bool precise, const mesh::Vec3* along,
                               std::stop_token stop, sweepWork work) {
  std::vector<behind> out;
  const field f(ps, eye, precise, along, threadsFor(work, ps.size()));
  f.sweepPlaced(
      ps, stop, work, [&](size_t total) { out.resize(total); },
      [&](size_t at, int i, int j, int rel) {
        const int pi = f.sweep[size_t(i)], pj = f.sweep[size_t(j)];
        out[at] = rel > 0 ? behind{pj, pi} : behind{pi, pj};
      });
  return out;
}

std::vector<behind> essentialOcclusions(const std::vector<patch>& ps, mesh::Vec3 eye, bool precise,
                                        const std::vector<int>& base, const mesh::Vec3* along,
                                        std::stop_token stop, sweepWork work) {
  std::vector<behind> out;
  if (!finiteBoxes(ps)) return occlusions(ps, eye, precise, along, stop, work);
  field f(ps, eye, precise, along, threadsFor(work, ps.size()));
  const size_t n = ps.size();
  // Each place's rank in the base order.
  std::vector<int32_t> rank(n);
  {
    std::vector<int32_t> at(n);
    for (size_t s = 0; s < n; s++) at[size_t(f.sweep[s])] = int32_t(s);
    for (size_t k = 0; k < base.size(); k++) rank[size_t(at[size_t(base[k])])] = int32_t(k);
  }
  // The patches behind each place the sweep has not passed yet, in lists
  // reused from place to place; a place is done once the sweep has passed
  // its right side, since no later place can meet it. The lists of the
  // places done in a step are thinned after it, on the sweep's threads, and
  // what they keep joined in the order the places were done.
  std::vector<int32_t> slotOf(n, -1), spare, due;
  std::vector<char> isDue(n, 0);
  std::vector<std::vector<int32_t>> slots;
  using ends = std::pair<float, int32_t>;  // right side, place
  std::priority_queue<ends, std::vector<ends>, std::greater<>> open;
  constexpr size_t kTries = 32;  // witnesses tried per constraint
  struct thinner {
    outlines::scratch near;
    std::vector<behind> kept;
  };
  std::vector<thinner> thinners;
  // Whether the sweep puts u behind v: read from v's list while v is open,
  // not being thinned, and its list short (both have been swept, so the
  // pair has been met), else tested again: the same answer either way.
  auto behindOf = [&](int32_t u, int32_t v, outlines::scratch& near) {
    if (const int32_t sv = slotOf[size_t(v)]; sv >= 0 && !isDue[size_t(v)] && slots[size_t(sv)].size() <= 64) {
      const std::vector<int32_t>& l = slots[size_t(sv)];
      return std::find(l.begin(), l.end(), u) != l.end();
    }
    return f.behindOf(u, v, near);
  };
  auto thin = [&](int w, thinner& t) {
    std::vector<int32_t>& from = slots[size_t(slotOf[size_t(w)])];
    const int32_t rw = rank[size_t(w)];
    // Behind w and earlier in the base order, farthest first; the rest
    // are kept as they are.
    std::sort(from.begin(), from.end(), [&](int32_t a, int32_t b) { return rank[size_t(a)] < rank[size_t(b)]; });
    const size_t forward = size_t(std::partition_point(from.begin(), from.end(),
                                                       [&](int32_t u) { return rank[size_t(u)] < rw; }) -
                                  from.begin());
    for (size_t k = 0; k < from.size(); k++) {
      const int32_t u = from[k];
      bool implied = false;
      // A patch v between u and w in the base order with u behind v (and v
      // behind w, being in the list) makes u → w follow from u → v → w.
      // Dropped only so, every dropped constraint follows from two of
      // shorter span in the base order, so the kept ones reach exactly
      // where all of them reach.
      for (size_t m = k + 1, tries = 0; k < forward && m < forward && !implied && tries < kTries; m++, tries++)
        implied = behindOf(u, from[m], t.near);
      if (!implied) t.kept.push_back({f.sweep[size_t(u)], f.sweep[size_t(w)]});
    }
  };
  auto done = [&](int32_t w) {
    due.push_back(w);
    isDue[size_t(w)] = 1;
  };
  const bool whole = f.sweepPairs(
      ps, stop, work,
      [&](int i) {
        for (; !open.empty() && open.top().first <= f.bx[size_t(i)].x0; open.pop()) done(open.top().second);
        if (spare.empty()) spare.push_back(int32_t(slots.size())), slots.emplace_back();
        slotOf[size_t(i)] = spare.back();
        spare.pop_back();
        open.push({f.bx[size_t(i)].x1, int32_t(i)});
      },
      [&](int i, int j, int rel) {
        if (rel > 0) slots[size_t(slotOf[size_t(i)])].push_back(j);
        if (rel < 0) slots[size_t(slotOf[size_t(j)])].push_back(i);
      },
      [&](crew& team, bool last) {
        if (last)
          for (; !open.empty(); open.pop()) done(open.top().second);
        // Contiguous runs of the places done, one a piece.
        const size_t pieces = std::min(due.size(), size_t(4 * (team.Threads() + 1)));
        thinners.resize(std::max(thinners.size(), pieces));
        team.Start(int(pieces), [&](int k) {
          for (size_t q = due.size() * size_t(k) / pieces, e = due.size() * size_t(k + 1) / pieces; q < e; q++)
            thin(due[q], thinners[size_t(k)]);
        });
        team.Finish();
        for (size_t k = 0; k < pieces; k++) {
          out.insert(out.end(), thinners[k].kept.begin(), thinners[k].kept.end());
          thinners[k].kept.clear();
        }
        for (const int32_t w : due) {
          slots[size_t(slotOf[size_t(w)])].clear();
          spare.push_back(slotOf[size_t(w)]);
          slotOf[size_t(w)] = -1;
          isDue[size_t(w)] = 0;
        }
        due.clear();
      });
  if (!whole) return {};
  return out;
}

std::vector<std::vector<int>> knots(int n, const std::vector<behind>& cs) {
  // Successors in constraint order, flat.
  std::vector<int> start(size_t(n) + 1, 0), succ(cs.size());
  for (const behind& c : cs) start[size_t(c.first) + 1]++;
  for (int v = 0; v < n; v++) start[size_t(v) + 1] += start[size_t(v)];
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (const behind& c : cs) succ[size_t(fill[size_t(c.first)]++)] = c.then;

  std::vector<int> index(size_t(n), -1), low(size_t(n), 0), stack;
  std::vector<char> onStack(size_t(n), 0);
  std::vector<std::pair<int, int>> frames;  // node, next successor position
  std::vector<std::vector<int>> out;
  int counter = 0;
  auto enter = [&](int v) {
    index[size_t(v)] = low[size_t(v)] = counter++;
    stack.push_back(v);
    onStack[size_t(v)] = 1;
    frames.push_back({v, start[size_t(v)]});
  };
  for (int s = 0; s < n; s++) {
    if (index[size_t(s)] >= 0) continue;
    enter(s);
    while (!frames.empty()) {
      auto& [v, pos] = frames.back();
      if (pos < start[size_t(v) + 1]) {
        const int w = succ[size_t(pos++)];
        if (index[size_t(w)] < 0)
          enter(w);
        else if (onStack[size_t(w)])
          low[size_t(v)] = std::min(low[size_t(v)], index[size_t(w)]);
        continue;
      }
      const int done = v;
      if (low[size_t(done)] == index[size_t(done)]) {
        std::vector<int> comp;
        int w;
        do {
          w = stack.back();
          stack.pop_back();
          onStack[size_t(w)] = 0;
          comp.push_back(w);
        } while (w != done);
        if (comp.size() >= 2) out.push_back(std::move(comp));
      }
      frames.pop_back();
      if (!frames.empty()) {
        const int parent = frames.back().first;
        low[size_t(parent)] = std::min(low[size_t(parent)], low[size_t(done)]);
      }
    }
  }
  return out;
}

float sharedArea(const patch& a, const patch& b) {
  const float w = std::min(right(a), right(b)) - std::max(left(a), left(b));
  const float h = std::min(bottom(a), bottom(b)) - std::max(top(a), top(b));
  if (!(w > 0) || !(h > 0)) return 0;
  return w * h;
}

std::vector<behind> untangle(const std::vector<patch>& ps, std::vector<behind> cs) {
  const int n = int(ps.size());
  std::vector<int> knotOf(ps.size());
  std::vector<char> drop;
  for (;;) {
    const std::vector<std::vector<int>> ks = knots(n, cs);
    if (ks.empty()) return cs;
    std::fill(knotOf.begin(), knotOf.end(), -1);
    for (size_t k = 0; k < ks.size(); k++)
      for (int v : ks[k]) knotOf[size_t(v)] = int(k);
    // Per knot, its weakest constraint: least shared area, first on ties.
    std::vector<int> weakest(ks.size(), -1);
    std::vector<float> least(ks.size(), 0);
    for (size_t c = 0; c < cs.size(); c++) {
      const int k = knotOf[size_t(cs[c].first)];
      if (k < 0 || knotOf[size_t(cs[c].then)] != k) continue;
      const float a = sharedArea(ps[size_t(cs[c].first)], ps[size_t(cs[c].then)]);
      if (weakest[size_t(k)] < 0 || a < least[size_t(k)]) weakest[size_t(k)] = int(c), least[size_t(k)] = a;
    }
    drop.assign(cs.size(), 0);
    for (int c : weakest)
      if (c >= 0) drop[size_t(c)] = 1;
    size_t kept = 0;
    for (size_t c = 0; c < cs.size(); c++)
      if (!drop[c]) cs[kept++] = cs[c];
    cs.resize(kept);
  }
}

std::vector<int> satisfy(int n, const std::vector<behind>& cs, const std::vector<int>& base) {
  std::vector<int> indeg(size_t(n), 0), start(size_t(n) + 1, 0), succ(cs.size());
  for (const behind& c : cs) indeg[size_t(c.then)]++, start[size_t(c.first) + 1]++;
  for (int v = 0; v < n; v++) start[size_t(v) + 1] += start[size_t(v)];
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (const behind& c : cs) succ[size_t(fill[size_t(c.first)]++)] = c.then;

  std::vector<int> rank(size_t(n), 0);
  for (size_t k = 0; k < base.size(); k++) rank[size_t(base[k])] = int(k);
  std::vector<int> heap;  // a min-heap on rank
  auto later = [&](int a, int b) { return rank[size_t(a)] > rank[size_t(b)]; };
  auto push = [&](int v) {
    heap.push_back(v);
    std::push_heap(heap.begin(), heap.end(), later);
  };
  for (int v = 0; v < n; v++)
    if (indeg[size_t(v)] == 0) push(v);

  std::vector<int> order;
  order.reserve(size_t(n));
  std::vector<char> placed(size_t(n), 0);
  size_t cursor = 0;
  while (int(order.size()) < n) {
    if (heap.empty()) {
      // Only cycles remain: the earliest unplaced patch of the base order
      // goes next, though constraints still point at it.
      while (cursor < base.size() && placed[size_t(base[cursor])]) cursor++;
      if (cursor == base.size()) break;
      push(base[cursor]);
    }
    std::pop_heap(heap.begin(), heap.end(), later);
    const int v = heap.back();
    heap.pop_back();
    if (placed[size_t(v)]) continue;
    placed[size_t(v)] = 1;
    order.push_back(v);
    for (int k = start[size_t(v)]; k < start[size_t(v) + 1]; k++) {
      const int w = succ[size_t(k)];
      if (--indeg[size_t(w)] == 0 && !placed[size_t(w)]) push(w);
    }
  }
  return order;
}

std::vector<int> orderPatches(const std::vector<patch>& ps, mesh::Vec3 eye, HiddenSurface mode,
                              const mesh::Vec3* along, std::stop_token stop) {
  if (mode == ByDistance) return byIslandThenDistance(ps);
  const std::vector<int> base = byFarthestCorner(ps);
  // On a very deep, noisy drawing the constraints outgrow the patches many
  // times (95 M for 1.9 M patches at 256 x 256 x 64): there only those no
  // shorter chain implies are kept. The order follows from which patches
  // reach which, and no constraint forward in the base order is ever broken
  // (a patch placed against its constraints is the base order's earliest
  // unplaced one), so it is the same; finding the chains costs about a
  // third more time, which smaller drawings are spared.
  constexpr size_t kManyPatches = size_t(1) << 20;
  if (mode != SteadyWhileMoving && ps.size() >= kManyPatches) {
    const std::vector<behind> few = essentialOcclusions(ps, eye, mode != ByOverlap, base, along, stop);
    if (stop.stop_requested()) return {};
    return satisfy(int(ps.size()), few, base);
  }
  std::vector<behind> cs = occlusions(ps, eye, mode != ByOverlap, along, stop);
  if (stop.stop_requested()) return {};
  if (mode == SteadyWhileMoving) cs = untangle(ps, std::move(cs));
  return satisfy(int(ps.size()), cs, base);
}

}  // namespace vector
