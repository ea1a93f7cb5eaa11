// Painting order against depth, by sampling the page: wherever pages
// overlap, the page painted last must be the region nearest the eye along
// that sample's view ray (worked out here by intersecting the ray with each
// region's world plane). Held on every random model where the nearer-than
// relations between overlapping pages have no cycle and every overlapping
// pair lies on one side of one of its two planes; the test checks both
// conditions itself.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "vector/test_util.h"

namespace vector {
namespace {

double coord(mesh::Vec3 v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }

int axisOf(mesh::Vec3 n) {
  const double x = std::abs(n.x), y = std::abs(n.y), z = std::abs(n.z);
  return x >= y && x >= z ? 0 : y >= z ? 1 : 2;
}

bool inside(const std::vector<std::vector<Pt>>& loops, double x, double y) {
  bool in = false;
  for (const auto& l : loops)
    for (size_t i = 0, j = l.size() - 1; i < l.size(); j = i++) {
      const double xi = l[i].X, yi = l[i].Y, xj = l[j].X, yj = l[j].Y;
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
  return in;
}

double distToSegment(double px, double py, Pt a, Pt b) {
  const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y, l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((px - a.X) * dx + (py - a.Y) * dy) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.X + t * dx - px, ey = a.Y + t * dy - py;
  return std::sqrt(ex * ex + ey * ey);
}

// Whether every outline point of q lies on one side of p's plane.
bool oneSide(const Region& p, const Region& q) {
  const int a = axisOf(p.Normal);
  const double plane = coord(p.Centre, a);
  bool below = false, above = false;
  for (const auto& loop : q.Outline)
    for (const mesh::Vec3& w : loop) {
      const double d = coord(w, a) - plane;
      below = below || d < -1e-4, above = above || d > 1e-4;
    }
  return !(below && above);
}

bool hasCycle(int n, const std::set<std::pair<int, int>>& arcs) {
  std::vector<std::vector<int>> next(static_cast<size_t>(n));
  for (auto [a, b] : arcs) next[size_t(a)].push_back(b);
  std::vector<int> state(size_t(n), 0);  // 0 new, 1 on the path, 2 done
  for (int s = 0; s < n; s++) {
    if (state[size_t(s)]) continue;
    std::vector<std::pair<int, size_t>> stack{{s, 0}};
    state[size_t(s)] = 1;
    while (!stack.empty()) {
      auto& [v, k] = stack.back();
      if (k < next[size_t(v)].size()) {
        const int w = next[size_t(v)][k++];
        if (state[size_t(w)] == 1) return true;
        if (state[size_t(w)] == 0) state[size_t(w)] = 1, stack.push_back({w, 0});
        continue;
      }
      state[size_t(v)] = 2;
      stack.pop_back();
    }
  }
  return false;
}

struct verdict {
  bool qualifies = true;
  int overlaps = 0, wrong = 0;
};

verdict sample(const Request& r, const pageLayout& l) {
  verdict out;
  const auto& pages = l.pages;
  const int n = int(pages.size());
  std::vector<Pt> lo(pages.size()), hi(pages.size());
  for (int i = 0; i < n; i++) {
    lo[size_t(i)] = hi[size_t(i)] = pages[size_t(i)].outline[0][0];
    for (const auto& loop : pages[size_t(i)].outline)
      for (const Pt& p : loop) {
        lo[size_t(i)] = {std::min(lo[size_t(i)].X, p.X), std::min(lo[size_t(i)].Y, p.Y)};
        hi[size_t(i)] = {std::max(hi[size_t(i)].X, p.X), std::max(hi[size_t(i)].Y, p.Y)};
      }
  }
  const projector& pr = l.proj;
  std::set<std::pair<int, int>> nearer;  // (behind, in front)
  std::set<std::pair<int, int>> pairs;
  const int steps = 120;
  const double step = std::min(r.Frame.W, r.Frame.H) / steps;
  std::vector<int> cands, holding;
  for (double py = step * 0.5037; py < r.Frame.H; py += step)
    for (double px = step * 0.4981; px < r.Frame.W; px += step) {
      cands.clear(), holding.clear();
      for (int i = 0; i < n; i++)
        if (px >= lo[size_t(i)].X - 1e-3 && px <= hi[size_t(i)].X + 1e-3 && py >= lo[size_t(i)].Y - 1e-3 &&
            py <= hi[size_t(i)].Y + 1e-3)
          cands.push_back(i);
      bool nearOutline = false;
      for (int i : cands)
        for (const auto& loop : pages[size_t(i)].outline)
          for (size_t k = 0; k < loop.size() && !nearOutline; k++)
            nearOutline = distToSegment(px, py, loop[k], loop[(k + 1) % loop.size()]) < 1e-3;
      if (nearOutline) continue;
      for (int i : cands)
        if (inside(pages[size_t(i)].outline, px, py)) holding.push_back(i);
      if (holding.size() < 2) continue;
      out.overlaps++;
      // The view ray through this page point.
      const double X = (px - l.place.dx) / l.place.s, Y = (py - l.place.dy) / l.place.s;
      double o[3], d[3];
      for (int a = 0; a < 3; a++) {
        const double ra = coord(pr.right, a), ua = coord(pr.up, a), fa = coord(pr.fwd, a), ea = coord(pr.eye, a);
        if (pr.ortho)
          o[a] = ea + ra * X - ua * Y, d[a] = fa;
        else
          o[a] = ea, d[a] = ra * X - ua * Y + fa;
      }
      int best = -1;
      double bestT = 0;
      for (int i : holding) {
        const Region& g = *pages[size_t(i)].region;
        const int a = axisOf(g.Normal);
        const double t = (coord(g.Centre, a) - o[a]) / d[a];
        if (best < 0 || t < bestT) best = i, bestT = t;
      }
      for (size_t k = 0; k < holding.size(); k++) {
        if (holding[k] != best) nearer.insert({holding[k], best});
        for (size_t m = k + 1; m < holding.size(); m++) pairs.insert({holding[k], holding[m]});
      }
      if (holding.back() != best) out.wrong++;
    }
  out.qualifies = !hasCycle(n, nearer);
  for (auto [a, b] : pairs)
    if (!oneSide(*pages[size_t(a)].region, *pages[size_t(b)].region) &&
        !oneSide(*pages[size_t(b)].region, *pages[size_t(a)].region))
      out.qualifies = false;
  return out;
}

TEST(OrderProperty, PaintingOrderMatchesDepth) {
  std::mt19937 rng(4242);
  std::uniform_real_distribution<float> unit(-1, 1), dist(2, 5);
  int models = 0, qualified = 0, overlaps = 0;
  for (int trial = 0; trial < 60; trial++) {
    SCOPED_TRACE(trial);
    auto d = testing::randomDoc(rng, 10, 3);
    const mesh::Model m = mesh::Build(*d);
    auto surface = std::make_shared<Surface>(BuildSurface(&m));
    mesh::Vec3 dir{unit(rng), unit(rng), unit(rng)};
    const float far = dist(rng);
    const bool ortho = rng() % 2;
    if (surface->Regions.empty() || dot3(dir, dir) < 0.01f) continue;
    Request r;
    r.Surface = surface;
    r.Model = &m;
    r.Camera = testing::cameraAround(m, dir, far, ortho);
    r.Frame = FrameFor(d->W, d->H, 0.05f);
    models++;
    bool ok = true;
    for (HiddenSurface mode : {ByOutline, SteadyWhileMoving}) {
      r.Hidden = mode;
      const verdict v = sample(r, layout(r));
      ok = ok && v.qualifies;
      overlaps += v.overlaps;
      if (v.qualifies) {
        EXPECT_EQ(v.wrong, 0) << "mode " << mode << ", " << v.overlaps << " overlapping samples";
      }
    }
    qualified += ok;
  }
  std::printf("%d of %d models qualified, %d overlapping samples\n", qualified, models, overlaps);
  EXPECT_GE(2 * qualified, models);
  EXPECT_GT(overlaps, 0);
}

}  // namespace
}  // namespace vector

namespace vector {
namespace {

// Any camera, the eye inside the model or on the target, any up vector:
// every mode places each facing region exactly once.
TEST(OrderProperty, AnyCameraPlacesEveryFacingRegionOnce) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> coordinate(-3, 3);
  for (int trial = 0; trial < 80; trial++) {
    SCOPED_TRACE(trial);
    auto d = testing::randomDoc(rng, 12, 3);
    const mesh::Model m = mesh::Build(*d);
    Request r;
    r.Surface = std::make_shared<Surface>(BuildSurface(&m));
    const mesh::Vec3 eye{coordinate(rng), coordinate(rng), coordinate(rng)};
    const mesh::Vec3 target = trial % 5 == 0 ? eye : mesh::Vec3{coordinate(rng), coordinate(rng), coordinate(rng)};
    const mesh::Vec3 up = trial % 7 == 0 ? mesh::Vec3{} : trial % 7 == 1 ? sub3(target, eye) : mesh::Vec3{0, 1, 0};
    r.Camera = {eye, target, up, trial % 2 == 0};
    r.Frame = FrameFor(d->W, d->H, 0.1f);
    bounds b;
    const size_t facing = projectPatches(*r.Surface, newProjector(r.Camera), b).size();
    for (HiddenSurface mode : {ByDistance, ByOverlap, ByOutline, SteadyWhileMoving}) {
      r.Hidden = mode;
      const pageLayout l = layout(r);
      ASSERT_EQ(l.pages.size(), facing);
      std::set<const Region*> seen;
      for (const regionPage& p : l.pages) seen.insert(p.region);
      EXPECT_EQ(seen.size(), facing) << "mode " << mode;
    }
  }
}

}  // namespace
}  // namespace vector

#include "vector/order_reference.h"

namespace vector {
namespace {

// The occlusion pass finds exactly the constraints, in exactly the order,
// of the pass it replaced, on random drawings seen from random cameras; and
// on outlines big enough for their rows of edges (a region with many holes
// under many small patches), where the pair tests read only the edges near
// the shared box. The painting orders then agree in every mode.
TEST(OrderProperty, OcclusionsEqualThePassTheyReplaced) {
  std::mt19937 rng(8080);
  std::uniform_real_distribution<float> unit(-1, 1), dist(1.5f, 5);
  int pairs = 0;
  for (int trial = 0; trial < 120; trial++) {
    SCOPED_TRACE(trial);
    // Every fifth drawing is a sieve: one colour with holes, so that its
    // regions have hundreds of outline points.
    auto d = testing::randomDoc(rng, trial % 5 == 0 ? 40 : 16, 4);
    if (trial % 5 == 0)
      for (auto& l : d->Layers)
        for (size_t i = 0; i < l->Pixels.size(); i++)
          if (l->Pixels[i].a != 0) l->Pixels[i] = rng() % 3 ? doc::Color{90, 140, 200, 255} : doc::Color{};
    const mesh::Model m = mesh::Build(*d);
    const Surface s = BuildSurface(&m);
    mesh::Vec3 dir{unit(rng), unit(rng), unit(rng)};
    if (s.Regions.empty() || dot3(dir, dir) < 0.01f) continue;
    const projector pr = newProjector(testing::cameraAround(m, dir, dist(rng), trial % 3 == 0));
    bounds b;
    const std::vector<patch> ps = projectPatches(s, pr, b);
    const mesh::Vec3* along = pr.ortho ? &pr.fwd : nullptr;
    for (bool precise : {false, true}) {
      const std::vector<behind> want = reference::occlusions(ps, pr.eye, precise, along);
      ASSERT_EQ(occlusions(ps, pr.eye, precise, along), want) << (precise ? "by outline" : "by box");
      pairs += int(want.size());
    }
  }
  EXPECT_GT(pairs, 1000);
}

// The pair tests on their own: a big outline with rows of edges answers as
// the loops read edge by edge do, for boxes anywhere across it.
TEST(OrderProperty, PairTestsOnBigOutlinesEqualTheEdgeByEdgeOnes) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<float> at(-1, 41), size(0, 6);
  for (int trial = 0; trial < 40; trial++) {
    SCOPED_TRACE(trial);
    // A comb of teeth and holes: 200 and more points.
    loops big{{}};
    for (int k = 0; k < 40; k++) {
      const float x = float(k);
      big[0].push_back({x, 0});
      big[0].push_back({x + 0.5f, at(rng) / 2});
    }
    big[0].push_back({40, 40});
    big[0].push_back({0, 40});
    for (int h = 0; h < 12; h++) {
      const float x = at(rng), y = 22 + at(rng) / 3, w = size(rng) + 0.1f;
      big.push_back({{x, y}, {x, y + w}, {x + w, y + w}, {x + w, y}});
    }
    for (int q = 0; q < 50; q++) {
      const float x = at(rng), y = at(rng), w = size(rng), h = size(rng);
      const loops small{{{x, y}, {x + w, y + h / 3}, {x + w / 2, y + h}}};
      const rect box{x - 1, y - 1, x + w + 1, y + h + 1};
      const Pt p{x, y};
      EXPECT_EQ(insideLoops(big, p), reference::insideLoops(big, p));
      EXPECT_EQ(holdsAnyCorner(big, small, box), reference::holdsAnyCorner(big, small, box));
      EXPECT_EQ(holdsAnyCorner(small, big, box), reference::holdsAnyCorner(small, big, box));
      EXPECT_EQ(boundariesCross(big, small, box), reference::boundariesCross(big, small, box));
      EXPECT_EQ(loopsOverlap(small, big, box), reference::loopsOverlap(small, big, box));
    }
  }
}

}  // namespace
}  // namespace vector

namespace vector {
namespace {

// Which patches each patch reaches through the constraints, as rows of bits.
std::vector<std::vector<bool>> reach(int n, const std::vector<behind>& cs) {
  std::vector<std::vector<int>> next(static_cast<size_t>(n));
  for (const behind& c : cs) next[size_t(c.first)].push_back(c.then);
  std::vector<std::vector<bool>> out(size_t(n), std::vector<bool>(size_t(n), false));
  for (int s = 0; s < n; s++) {
    std::vector<int> stack{s};
    while (!stack.empty()) {
      const int v = stack.back();
      stack.pop_back();
      for (int w : next[size_t(v)]) {
        if (out[size_t(s)][size_t(w)]) continue;
        out[size_t(s)][size_t(w)] = true;
        stack.push_back(w);
      }
    }
  }
  return out;
}

// A deep noisy stack: up to 12 × 12 cells, 6 to 15 layers one cell apart,
// half their cells painted in colours of their own.
std::unique_ptr<doc::Document> noisyStack(std::mt19937& rng) {
  auto d = doc::New(1 + int(rng() % 12), 1 + int(rng() % 12));
  const int layers = 6 + int(rng() % 10);
  for (int k = 0; k < layers; k++) {
    doc::Layer& l = k == 0 ? *d->Layers[0] : d->AddLayer("layer", 2);
    l.ZOffset = k;
    for (auto& c : l.Pixels)
      if (rng() % 2) c = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 255};
  }
  return d;
}

// A drawing's patches seen from a random side (nothing when it shows none).
struct view {
  mesh::Model model;
  Surface surface;
  projector pr;
  std::vector<patch> ps;
};
std::unique_ptr<view> seenFromAnywhere(const doc::Document& d, std::mt19937& rng, bool ortho) {
  std::uniform_real_distribution<float> unit(-1, 1), dist(1.5f, 5);
  auto v = std::make_unique<view>();
  v->model = mesh::Build(d);
  v->surface = BuildSurface(&v->model);
  const mesh::Vec3 dir{unit(rng), unit(rng), unit(rng)};
  if (v->surface.Regions.empty() || dot3(dir, dir) < 0.01f) return nullptr;
  v->pr = newProjector(testing::cameraAround(v->model, dir, dist(rng), ortho));
  bounds b;
  v->ps = projectPatches(v->surface, v->pr, b);
  return v;
}

// Bit for bit: a NaN equals itself, 0 and −0 differ.
bool same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool same(Pt a, Pt b) { return same(a.X, b.X) && same(a.Y, b.Y); }
bool same(mesh::Vec3 a, mesh::Vec3 b) { return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z); }
bool same(const std::vector<Pt>& a, const std::vector<Pt>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (!same(a[i], b[i])) return false;
  return true;
}
bool same(const std::vector<std::vector<Pt>>& a, const std::vector<std::vector<Pt>>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (!same(a[i], b[i])) return false;
  return true;
}
bool same(const std::vector<linePage>& a, const std::vector<linePage>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (a[i].closed != b[i].closed || !same(a[i].pts, b[i].pts)) return false;
  return true;
}

// The patches and bounds of projectPatches, the base order and the pages of
// layout, made in pieces on threads, equal those of one pass, bit for bit: on random drawings
// and deep noisy stacks from random cameras, parallel and perspective, and on
// a surface with points that project to NaN and infinity (where the bounds
// of the pieces' bounds would differ from those of every point).
TEST(OrderProperty, ProjectedAndPagedInPiecesOnThreadsTheLayoutIsTheSame) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  auto check = [](const Surface& s, const Request& r) {
    const projector pr = newProjector(r.Camera);
    bounds b0;
    const std::vector<patch> want = projectPatches(s, pr, b0, 0);
    const pageLayout whole = layout(r, 0);
    for (int threads : {1, 3, 6}) {
      SCOPED_TRACE(::testing::Message() << threads << " threads");
      bounds b;
      const std::vector<patch> got = projectPatches(s, pr, b, threads);
      ASSERT_EQ(b.any, b0.any);
      EXPECT_TRUE(same(b.lo, b0.lo) && same(b.hi, b0.hi))
          << b.lo.X << " " << b.lo.Y << " " << b.hi.X << " " << b.hi.Y << " against " << b0.lo.X << " " << b0.lo.Y
          << " " << b0.hi.X << " " << b0.hi.Y;
      ASSERT_EQ(got.size(), want.size());
      for (size_t i = 0; i < got.size(); i++) {
        const patch &g = got[i], &w = want[i];
        ASSERT_TRUE(g.region == w.region && same(g.depth, w.depth) && same(g.far, w.far) && same(g.out, w.out) &&
                    g.axis == w.axis && same(g.plane, w.plane) && same(g.wlo, w.wlo) && same(g.whi, w.whi) &&
                    same(g.slo, w.slo) && same(g.shi, w.shi))
            << "patch " << i;
      }
      EXPECT_EQ(byFarthestCorner(got, threads), byFarthestCorner(want, 0));
      const pageLayout l = layout(r, threads);
      EXPECT_TRUE(same(l.place.s, whole.place.s) && same(l.place.dx, whole.place.dx) && same(l.place.dy, whole.place.dy));
      ASSERT_EQ(l.pages.size(), whole.pages.size());
      for (size_t i = 0; i < l.pages.size(); i++) {
        const regionPage &g = l.pages[i], &w = whole.pages[i];
        ASSERT_TRUE(g.region == w.region && same(g.depth, w.depth) && same(g.outline, w.outline) &&
                    same(g.edges, w.edges) && same(g.inner, w.inner))
            << "page " << i;
      }
    }
  };
  std::mt19937 rng(6607);
  std::uniform_real_distribution<float> unit(-1, 1), dist(1.5f, 5);
  int pages = 0;
  for (int trial = 0; trial < 24; trial++) {
    SCOPED_TRACE(trial);
    const auto d = trial % 2 == 0 ? noisyStack(rng) : testing::randomDoc(rng, 16, 4);
    const mesh::Model m = mesh::Build(*d);
    Request r;
    r.Surface = std::make_shared<Surface>(BuildSurface(&m));
    const mesh::Vec3 dir{unit(rng), unit(rng), unit(rng)};
    if (r.Surface->Regions.empty() || dot3(dir, dir) < 0.01f) continue;
    r.Camera = testing::cameraAround(m, dir, dist(rng), trial % 3 == 1);
    r.Frame = FrameFor(d->W, d->H, 0.05f);
    r.Hidden = trial % 4 == 3 ? SteadyWhileMoving : ByOutline;
    check(*r.Surface, r);
    pages += int(layout(r, 0).pages.size());
  }
  EXPECT_GT(pages, 2000);
  // Squares facing the eye in a row. Every square's first corner but the
  // first square's is not a number, so every piece but the first starts
  // with one; the farthest corners lie in the last squares, and some lie at
  // infinity or at −0.
  auto odd = std::make_shared<Surface>();
  for (int k = 0; k < 300; k++) {
    Region g;
    g.Normal = {0, 0, 1};
    g.Centre = {float(k), 0, 0};
    const float x = k == 299 ? -100 : k == 298 ? 100 : float(k % 37) - 9;
    const float y = k == 297 ? -80 : k == 296 ? 80 : float(k % 11) * (k % 2 == 0 ? 1.0f : -1.0f);
    std::vector<mesh::Vec3> loop{{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}};
    if (k > 0) loop[0].x = nan;
    if (k % 13 == 5) loop[2].y = nan;
    if (k % 17 == 3) loop[1].x = k % 2 == 0 ? inf : -inf;
    if (k % 19 == 0) loop[3] = {0.0f, -0.0f, 0};
    g.Outline = {loop};
    g.Edges = {{loop, true}};
    g.Inner = {{{loop[1], loop[2]}, false}};
    odd->Regions.push_back(std::move(g));
  }
  Request r;
  r.Surface = odd;
  r.Camera = {{3, 0, 40}, {3, 0, 0}, {0, 1, 0}, false};
  r.Frame = FrameFor(32, 32, 0.05f);
  r.Hidden = ByDistance;
  SCOPED_TRACE("points that are not numbers");
  check(*odd, r);
}

// Only constraints that others imply are left out: on random drawings (deep
// stacks of layers among them, where most constraints are implied) and
// random cameras, parallel and perspective, the kept ones are constraints of
// the whole pass, every patch reaches exactly the patches it reaches through
// all of them (cycles included), and the painting order equals the one all
// of them give, in both modes that use them.
TEST(OrderProperty, ImpliedConstraintsLeftOutChangeNoOrder) {
  std::mt19937 rng(6606);
  int knotted = 0, dropped = 0, kept = 0;
  for (int trial = 0; trial < 90; trial++) {
    SCOPED_TRACE(trial);
    const auto d = trial % 3 == 0 ? noisyStack(rng) : testing::randomDoc(rng, 14, 4);
    const auto v = seenFromAnywhere(*d, rng, trial % 4 == 1);
    if (!v) continue;
    const std::vector<patch>& ps = v->ps;
    const projector& pr = v->pr;
    const int n = int(ps.size());
    const mesh::Vec3* along = pr.ortho ? &pr.fwd : nullptr;
    const std::vector<int> base = byFarthestCorner(ps);
    for (bool precise : {false, true}) {
      SCOPED_TRACE(precise ? "by outline" : "by box");
      const std::vector<behind> all = occlusions(ps, pr.eye, precise, along);
      const std::vector<behind> few = essentialOcclusions(ps, pr.eye, precise, base, along);
      const std::set<std::pair<int, int>> whole = [&] {
        std::set<std::pair<int, int>> out;
        for (const behind& c : all) out.insert({c.first, c.then});
        return out;
      }();
      for (const behind& c : few) {
        ASSERT_TRUE(whole.count({c.first, c.then})) << c.first << " → " << c.then;
      }
      if (n <= 700) {
        ASSERT_TRUE(reach(n, few) == reach(n, all));
      }
      knotted += !knots(n, all).empty();
      dropped += int(all.size() - few.size()), kept += int(few.size());
      const std::vector<int> want = satisfy(n, all, base);
      EXPECT_EQ(orderPatches(ps, pr.eye, precise ? ByOutline : ByOverlap, along), want);
    }
  }
  std::printf("%d constraints kept, %d left out; %d orders with cycles\n", kept, dropped, knotted);
  EXPECT_GT(dropped, kept);
  EXPECT_GT(knotted, 0);
}

// The sweep cut into parts of bands on threads, handing pairs on a few
// places a step, gives the constraints of the pass it replaced, in the same
// order, and the kept constraints of one thread alone, whatever the threads,
// parts and steps: on random drawings and deep noisy stacks, seen from random
// cameras, parallel and perspective, by box and by outline.
TEST(OrderProperty, SweptInPartsOnThreadsTheConstraintsAreTheSame) {
  const sweepWork works[] = {{0, 8192}, {1, 1}, {2, 7}, {3, 64}, {6, 3}};
  std::mt19937 rng(6666);
  int made = 0, deep = 0;
  for (int trial = 0; trial < 60; trial++) {
    SCOPED_TRACE(trial);
    const auto d = trial % 2 == 0 ? noisyStack(rng) : testing::randomDoc(rng, 16, 4);
    const auto v = seenFromAnywhere(*d, rng, trial % 3 == 1);
    if (!v) continue;
    const projector& pr = v->pr;
    const mesh::Vec3* along = pr.ortho ? &pr.fwd : nullptr;
    const std::vector<int> base = byFarthestCorner(v->ps);
    deep += trial % 2 == 0;
    for (bool precise : {false, true}) {
      SCOPED_TRACE(precise ? "by outline" : "by box");
      const std::vector<behind> want = reference::occlusions(v->ps, pr.eye, precise, along);
      const std::vector<behind> few = essentialOcclusions(v->ps, pr.eye, precise, base, along, {}, {0, 8192});
      made += int(want.size());
      for (const sweepWork& w : works) {
        SCOPED_TRACE(::testing::Message() << w.threads << " threads, " << w.chunk << " places a step");
        ASSERT_EQ(occlusions(v->ps, pr.eye, precise, along, {}, w), want);
        ASSERT_EQ(essentialOcclusions(v->ps, pr.eye, precise, base, along, {}, w), few);
      }
    }
  }
  EXPECT_GT(made, 5000);
  EXPECT_GT(deep, 20);
}

}  // namespace
}  // namespace vector
