// Shared page drawing: the fill and lines of a region page, the on-page
// direction of a face, and cutting outline loops along lines.
#include <algorithm>
#include <cmath>

#include "vector/marks.h"

namespace vector {

// Riso looks fill with bars cut on the grid instead of the whole loops.
Loops Look::fillSubpaths(const Loops& loops) const { return Riso ? risoBars(loops, RisoGrid) : loops; }

// A line is drawn only with a visible colour and a positive width.
bool strokes(const Look& l) { return l.Stroke.a > 0 && l.Width > 0; }

void emitFill(Scene& s, const regionPage& p, const Look& l) {
  const RGBA c = l.fillOf(*p.region);
  if (c.a > 0) emitLoops(s, l, p.outline, c);
}

void emitLoops(Scene& s, const Look& l, const Loops& loops, RGBA c) {
  Loops sub = l.fillSubpaths(loops);
  // If riso leaves no bars (the region is too thin), no fill shape is added at all.
  if (!sub.empty()) s.Shapes.push_back({std::move(sub), c, {}, 0, false});
}

std::vector<const linePage*> strokeLines(const regionPage& p, const Look& l) {
  std::vector<const linePage*> out;
  for (const linePage& e : p.edges) out.push_back(&e);
  if (l.Inner)
    for (const linePage& e : p.inner) out.push_back(&e);
  return out;
}

void emitStroke(Scene& s, const regionPage& p, const Look& l) {
  if (!strokes(l)) return;
  for (const linePage* e : strokeLines(p, l))
    if (e->pts.size() >= 2) s.Shapes.push_back({{e->pts}, {}, l.strokeOf(), l.Width, e->closed});
}

float faceLay(const Region& r, const pageLayout& l) {
  const mesh::Vec3 n = r.Normal;
  const float ax = std::abs(n.x), ay = std::abs(n.y), az = std::abs(n.z);
  // Picks the axis least aligned with the normal, taking x before y before z on ties. Removing its
  // normal part leaves a direction lying in the face; for example, (0.6, 0.8, 0) picks z.
  const mesh::Vec3 a = ax <= ay && ax <= az ? mesh::Vec3{1, 0, 0} : ay <= az ? mesh::Vec3{0, 1, 0} : mesh::Vec3{0, 0, 1};
  const float an = dot3(a, n);
  const mesh::Vec3 t{a.x - n.x * an, a.y - n.y * an, a.z - n.z * an};
  auto page = [&](mesh::Vec3 w) {
    auto [x, y, z] = l.proj.project(w);
    return l.place.at({x, y});
  };
  const mesh::Vec3 c = r.Centre;
  const Pt p0 = page(c), p1 = page({c.x + t.x, c.y + t.y, c.z + t.z});
  const float dx = p1.X - p0.X, dy = p1.Y - p0.Y;
  // A direction seen end-on projects to a single point, and its angle is reported as 0.
  if (dx == 0 && dy == 0) return 0;
  return float(std::atan2(double(dy), double(dx)) * 180 / M_PI);
}

Pt crossAt(Pt p, Pt q, Pt n, float c) {
  const float dp = dotPt(n, p) - c, dq = dotPt(n, q) - c;
  // Both ends at the same signed distance give no crossing, so p is returned.
  if (dp == dq) return p;
  // For example, dp = −1 and dq = 1 give t = 0.5, the midpoint.
  const float t = dp / (dp - dq);
  return {p.X + (q.X - p.X) * t, p.Y + (q.Y - p.Y) * t};
}

Loops cutLoop(const std::vector<Pt>& loop, Pt n, float c) {
  const size_t N = loop.size();
  if (N < 3) return {};
  std::vector<char> inside(N);
  size_t count = 0;
  // A point exactly on the line counts as inside.
  for (size_t k = 0; k < N; k++) count += (inside[k] = dotPt(n, loop[k]) <= c);
  if (count == N) return {loop};
  if (count == 0) return {};
  size_t start = N;
  for (size_t k = 0; k < N && start == N; k++)
    if (inside[k] && !inside[(k + N - 1) % N]) start = k;
  if (start == N) return {loop};

  struct chain {
    std::vector<Pt> pts;
    float entry = 0, exit = 0;
  };
  // u measures position along the cut line, so crossings can be ordered along it.
  auto u = [n](Pt p) { return -n.Y * p.X + n.X * p.Y; };
  std::vector<chain> chains;
  chain cur;
  // The walk starts on the outside point just before an entry. Each inside run becomes a chain
  // that opens with its entry crossing and closes with its exit crossing.
  for (size_t s = 0; s < N; s++) {
    const size_t i = (start + s + N - 1) % N, j = (i + 1) % N;
    if (inside[i]) cur.pts.push_back(loop[i]);
    if (inside[i] == inside[j]) continue;
    const Pt x = crossAt(loop[i], loop[j], n, c);
    cur.pts.push_back(x);
    if (inside[i]) {
      cur.exit = u(x);
      chains.push_back(std::move(cur));
      cur = chain{};
    } else {
      cur.entry = u(x);
    }
  }
  if (chains.empty()) return {};

  struct endpoint {
    float u;
    size_t chain;
    bool exit;
  };
  std::vector<endpoint> ends;
  ends.reserve(2 * chains.size());
  for (size_t k = 0; k < chains.size(); k++) {
    ends.push_back({chains[k].entry, k, false});
    ends.push_back({chains[k].exit, k, true});
  }
  // Endpoints are sorted along the line; at equal u, an exit sorts before an entry.
  std::stable_sort(ends.begin(), ends.end(), [](const endpoint& a, const endpoint& b) {
    if (a.u != b.u) return a.u < b.u;
    return a.exit && !b.exit;
  });
  constexpr size_t none = SIZE_MAX;
  std::vector<size_t> next(chains.size(), none);
  for (size_t k = 0; k + 1 < ends.size(); k += 2) {
    const endpoint &a = ends[k], &b = ends[k + 1];
    // Each pair of neighbours along the line must be one exit and one entry, joined by the stretch
    // of line between them. Any other pairing means the loop cannot be cut, so it comes back
    // whole.
    if (a.exit == b.exit) return {loop};
    // The exiting chain links on to the chain entering beside it along the line.
    next[a.exit ? a.chain : b.chain] = a.exit ? b.chain : a.chain;
  }
  Loops out;
  std::vector<char> used(chains.size(), 0);
  for (size_t k = 0; k < chains.size(); k++) {
    if (used[k]) continue;
    std::vector<Pt> joined;
    for (size_t at = k; at != none && !used[at]; at = next[at]) {
      used[at] = 1;
      joined.insert(joined.end(), chains[at].pts.begin(), chains[at].pts.end());
    }
    // Pieces of fewer than three points are dropped.
    if (joined.size() >= 3) out.push_back(std::move(joined));
  }
  return out;
}

Loops cutLoops(const Loops& loops, Pt n, float c) {
  Loops out;
  for (const auto& loop : loops)
    for (auto& piece : cutLoop(loop, n, c)) out.push_back(std::move(piece));
  return out;
}

Loops cutBand(const Loops& loops, Pt n, float a, float b) {
  // Keeps points with a ≤ n·p ≤ b. The first cut keeps n·p ≤ b, and the second uses the flipped
  // normal to keep −n·p ≤ −a.
  return cutLoops(cutLoops(loops, n, b), {-n.X, -n.Y}, -a);
}

}  // namespace vector
