// Projection, framing and page layout.
#include "vector/layout.h"

#include <algorithm>
#include <cmath>

#include "vector/crew.h"
#include "vector/depthsort.h"

namespace vector {

mesh::Vec3 sub3(mesh::Vec3 a, mesh::Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float dot3(mesh::Vec3 a, mesh::Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
mesh::Vec3 cross3(mesh::Vec3 a, mesh::Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

namespace {

float length3(mesh::Vec3 v) { return std::sqrt(dot3(v, v)); }

// Sizes at or below 0 (or not numbers) read as 1, the margin is clamped to
// 0 … 0.45.
Frame sane(Frame f) {
  if (!(f.W > 0) || !std::isfinite(f.W)) f.W = 1;
  if (!(f.H > 0) || !std::isfinite(f.H)) f.H = 1;
  if (!(f.Margin > 0)) f.Margin = 0;
  if (f.Margin > 0.45f) f.Margin = 0.45f;
  return f;
}

}  // namespace

mesh::Vec3 normalise(mesh::Vec3 v) {
  const float l = length3(v);
  if (l < 1e-6f) return v;
  return {v.x / l, v.y / l, v.z / l};
}

projector newProjector(const Camera& c) {
  projector p;
  const mesh::Vec3 d = sub3(c.Target, c.Eye);
  p.fwd = length3(d) < 1e-6f ? mesh::Vec3{0, 0, -1} : normalise(d);
  const mesh::Vec3 up = c.Up == mesh::Vec3{} ? mesh::Vec3{0, 1, 0} : c.Up;
  const mesh::Vec3 r = cross3(p.fwd, up);
  p.right = length3(r) < 1e-6f ? mesh::Vec3{1, 0, 0} : normalise(r);
  p.up = cross3(p.right, p.fwd);
  p.eye = c.Eye;
  p.ortho = c.Ortho;
  return p;
}

std::tuple<float, float, float> projector::project(mesh::Vec3 p) const {
  const mesh::Vec3 d = sub3(p, eye);
  const float x = dot3(right, d), y = dot3(up, d), z = dot3(fwd, d);
  if (ortho) return {x, -y, z};
  const float s = z < 0.0001f ? 0.0001f : z;
  return {x / s, -y / s, z};
}

void bounds::add(Pt p) {
  if (!any) {
    lo = hi = p, any = true;
    return;
  }
  lo = {std::min(lo.X, p.X), std::min(lo.Y, p.Y)};
  hi = {std::max(hi.X, p.X), std::max(hi.Y, p.Y)};
}

void measure(patch& p, const projector& pr, bounds& b) {
  const Region& r = *p.region;
  const mesh::Vec3 n = r.Normal;
  p.axis = std::abs(n.x) > 0.5f ? 0 : std::abs(n.y) > 0.5f ? 1 : 2;
  p.plane = p.axis == 0 ? r.Centre.x : p.axis == 1 ? r.Centre.y : r.Centre.z;
  p.out.clear();
  bool first = true;
  for (const auto& loop : r.Outline) {
    std::vector<Pt>& page = p.out.emplace_back();
    page.reserve(loop.size());
    for (const mesh::Vec3& w : loop) {
      auto [x, y, z] = pr.project(w);
      page.push_back({x, y});
      b.add({x, y});
      if (first) {
        p.far = z, p.wlo = p.whi = w, p.slo = p.shi = {x, y}, first = false;
        continue;
      }
      p.far = std::max(p.far, z);
      p.wlo = {std::min(p.wlo.x, w.x), std::min(p.wlo.y, w.y), std::min(p.wlo.z, w.z)};
      p.whi = {std::max(p.whi.x, w.x), std::max(p.whi.y, w.y), std::max(p.whi.z, w.z)};
      p.slo = {std::min(p.slo.X, x), std::min(p.slo.Y, y)};
      p.shi = {std::max(p.shi.X, x), std::max(p.shi.Y, y)};
    }
  }
}

namespace {

bool facesEye(const Region& r, const projector& pr) {
  // In parallel projection every region is seen along fwd, so facing
  // follows the direction of view; testing against the eye point would
  // keep walls seen from behind and drop walls seen from the front
  // whenever the eye stands among the model's planes.
  const float facing = pr.ortho ? -dot3(r.Normal, pr.fwd) : dot3(r.Normal, sub3(pr.eye, r.Centre));
  return facing > 0;
}

// Points projected in order: every point goes to to(x, y).
template <class To>
void eachProjected(const std::vector<mesh::Vec3>& pts, const projector& pr, To&& to) {
  for (const mesh::Vec3& w : pts) {
    auto [x, y, z] = pr.project(w);
    to(x, y);
  }
}
template <class To>
void eachLinePoint(const std::vector<Polyline>& in, const projector& pr, To&& to) {
  for (const Polyline& l : in) eachProjected(l.Pts, pr, to);
}

constexpr size_t kManyRegions = 4096;

}  // namespace

std::vector<patch> projectPatches(const Surface& s, const projector& pr, bounds& b, int threads) {
  // Projected in contiguous pieces, each with bounds of its own, joined in
  // order: the same patches whatever the threads. Without a NaN the bounds of
  // the pieces' bounds, taken in order, are the bounds of every point (each
  // side keeps the first of equal values); with one they are taken again
  // point by point, as one pass over the points would.
  const size_t n = s.Regions.size();
  const split sp(n, threads, kManyRegions);
  std::vector<std::vector<patch>> of(size_t(sp.pieces));
  std::vector<bounds> within(size_t(sp.pieces));
  std::vector<char> odd(size_t(sp.pieces), 0);
  sp.Run([&](int k) {
    std::vector<patch>& to = of[size_t(k)];
    bounds& bk = within[size_t(k)];
    bool nan = false;
    auto add = [&](float x, float y) {
      nan |= std::isnan(x) || std::isnan(y);
      bk.add({x, y});
    };
    for (size_t i = sp.from(n, k), e = sp.from(n, k + 1); i < e; i++) {
      const Region& r = s.Regions[i];
      if (!facesEye(r, pr)) continue;
      if (to.empty()) to.reserve(e - i);  // the pieces past those facing the eye are never touched
      patch& p = to.emplace_back();
      p.region = &r;
      p.depth = dot3(pr.fwd, sub3(r.Centre, pr.eye));
      bounds outline;
      measure(p, pr, outline);
      // The outline's points, again, in the order one pass adds them.
      for (const auto& loop : p.out)
        for (const Pt& q : loop) add(q.X, q.Y);
      eachLinePoint(r.Edges, pr, add);
      eachLinePoint(r.Inner, pr, add);
    }
    odd[size_t(k)] = nan;
  });
  if (std::find(odd.begin(), odd.end(), 1) == odd.end()) {
    for (const bounds& bk : within)
      if (bk.any) b.add(bk.lo), b.add(bk.hi);
  } else {
    auto add = [&](float x, float y) { b.add({x, y}); };
    for (const std::vector<patch>& piece : of)
      for (const patch& p : piece) {
        for (const auto& loop : p.out)
          for (const Pt& q : loop) add(q.X, q.Y);
        eachLinePoint(p.region->Edges, pr, add);
        eachLinePoint(p.region->Inner, pr, add);
      }
  }
  return Joined(of, sp.threads);
}

placement fitInto(float w, float h, float margin, Pt lo, Pt hi) {
  const float pad = margin * std::min(w, h);
  const float cw = w - 2 * pad, ch = h - 2 * pad;
  const float bw = hi.X - lo.X, bh = hi.Y - lo.Y;
  float s = 1;
  if (bw > 0 && bh > 0)
    s = std::min(cw / bw, ch / bh);
  else if (bw > 0)
    s = cw / bw;
  else if (bh > 0)
    s = ch / bh;
  return {s, (cw - s * bw) * 0.5f + pad - s * lo.X, (ch - s * bh) * 0.5f + pad - s * lo.Y};
}

Frame FrameFor(int w, int h, float margin) { return sane({float(w), float(h), margin}); }

float ArtworkMargin(const mesh::Model* m, int w, int h) {
  if (!m || m->Islands.empty() || w <= 0 || h <= 0) return 0;
  bool any = false;
  int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const doc::Island& is : m->Islands) {
    if (is.Cells.empty()) continue;
    if (!any) x0 = is.MinX, y0 = is.MinY, x1 = is.MaxX, y1 = is.MaxY, any = true;
    x0 = std::min<int64_t>(x0, is.MinX), y0 = std::min<int64_t>(y0, is.MinY);
    x1 = std::max<int64_t>(x1, is.MaxX), y1 = std::max<int64_t>(y1, is.MaxY);
  }
  if (!any) return 0;
  const int64_t gap = std::max<int64_t>(0, std::min({x0, y0, int64_t(w) - 1 - x1, int64_t(h) - 1 - y1}));
  return float(gap) / float(std::min(w, h));
}

Frame FrameFrom(const Values& v, const mesh::Model* m, int w, int h) {
  float margin = v.Float(paramByKey(Common(), "margin"));
  if (MatchesCanvas(v)) margin = ArtworkMargin(m, w, h);
  return FrameFor(w, h, margin);
}

pageLayout layout(const Request& r, int threads) {
  pageLayout out;
  out.proj = newProjector(r.Camera);
  if (!r.Surface || r.Surface->Regions.empty()) return out;
  bounds b;
  std::vector<patch> patches = projectPatches(*r.Surface, out.proj, b, threads);
  if (!b.any) return out;
  const Frame f = sane(r.Frame);
  out.place = fitInto(f.W, f.H, f.Margin, b.lo, b.hi);
  if (r.Stop.stop_requested()) return out;
  const std::vector<int> order =
      orderPatches(patches, out.proj.eye, r.Hidden, out.proj.ortho ? &out.proj.fwd : nullptr, r.Stop);
  // Given up: no pages, so that a style asked to stop stops too.
  if (r.Stop.stop_requested()) return out;
  // Each page made from its patch and its region's lines, in pieces of the
  // order on the crew: the same pages whatever the threads. A patch's
  // outline moves to its page, so the two are never held whole at once.
  out.pages.resize(order.size());
  const split sp(order.size(), threads, kManyRegions);
  auto lines = [&](const std::vector<Polyline>& in, std::vector<linePage>& to) {
    to.reserve(in.size());
    for (const Polyline& l : in) {
      linePage& page = to.emplace_back();
      page.closed = l.Closed;
      page.pts.reserve(l.Pts.size());
      eachProjected(l.Pts, out.proj, [&](float x, float y) { page.pts.push_back(out.place.at({x, y})); });
    }
  };
  sp.Run([&](int k) {
    for (size_t q = sp.from(order.size(), k), e = sp.from(order.size(), k + 1); q < e; q++) {
      patch& p = patches[size_t(order[q])];
      regionPage& g = out.pages[q];
      g.region = p.region;
      g.depth = p.depth;
      g.outline = std::move(p.out);
      for (auto& loop : g.outline)
        for (Pt& pt : loop) pt = out.place.at(pt);
      lines(p.region->Edges, g.edges);
      lines(p.region->Inner, g.inner);
    }
  });
  return out;
}

}  // namespace vector
