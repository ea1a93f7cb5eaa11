// Ray casting against the model's quads.
#include <cmath>
#include <limits>

#include "mesh/internal.h"
#include "mesh/model.h"
#include "rl/core/rmath.h"

namespace mesh {

// This is the Möller–Trumbore test. t is measured in multiples of dir's length. The sign of det is
// never checked, so either side of the triangle counts as a hit.
std::pair<float, bool> rayTriangle(Vec3 origin, Vec3 dir, Vec3 a, Vec3 b, Vec3 c) {
  constexpr float eps = 1e-7f;
  const Vec3 e1 = rl::Vector3Subtract(b, a), e2 = rl::Vector3Subtract(c, a);
  const Vec3 p = rl::Vector3CrossProduct(dir, e2);
  const float det = rl::Vector3DotProduct(e1, p);
  // A det near zero means the ray runs parallel to the triangle's plane.
  if (det > -eps && det < eps) return {0, false};
  const Vec3 s = rl::Vector3Subtract(origin, a);
  // Barycentric bounds with a little slack: a ray through the diagonal two
  // triangles of a quad share must not slip between them by rounding.
  constexpr float slack = 1e-5f;
  const float u = rl::Vector3DotProduct(s, p) / det;
  if (u < -slack || u > 1 + slack) return {0, false};
  const Vec3 q = rl::Vector3CrossProduct(s, e1);
  const float v = rl::Vector3DotProduct(dir, q) / det;
  if (v < -slack || u + v > 1 + slack) return {0, false};
  const float t = rl::Vector3DotProduct(e2, q) / det;
  // The negated comparison also rejects NaN. Hits at or behind the origin are refused.
  if (!(t > eps)) return {0, false};
  return {t, true};
}

// The quad is split along the diagonal c[0]–c[2]. The nearer hit wins, a tie goes to the first
// triangle, and a miss returns infinity.
std::pair<float, bool> RayQuad(Vec3 origin, Vec3 dir, const std::array<Vec3, 4>& c) {
  auto [t1, h1] = rayTriangle(origin, dir, c[0], c[1], c[2]);
  auto [t2, h2] = rayTriangle(origin, dir, c[0], c[2], c[3]);
  if (h1 && (!h2 || t1 <= t2)) return {t1, true};
  if (h2) return {t2, true};
  return {std::numeric_limits<float>::infinity(), false};
}

// With nothing found, the result has an infinite Distance and the rest of Hit at its defaults.
std::pair<Hit, bool> Model::Pick(const QuadFilter& keep, Vec3 origin, Vec3 dir) const {
  Hit best;
  best.Distance = std::numeric_limits<float>::infinity();
  bool found = false;
  for (size_t i = 0; i < Quads.size(); i++) {
    const Quad& q = Quads[i];
    if (keep && !keep(q)) continue;
    const mesh::Corners c = Corners(q);
    // Quads facing away from the ray are skipped. So are edge-on quads, whose dot product is zero.
    if (rl::Vector3DotProduct(c.N, dir) >= 0) continue;
    const std::array<std::array<int, 3>, 2> tris{{{0, 1, 2}, {0, 2, 3}}};
    for (const auto& t : tris) {
      auto [d, hit] = rayTriangle(origin, dir, c.P[size_t(t[0])], c.P[size_t(t[1])], c.P[size_t(t[2])]);
      // The strict comparison keeps the earlier quad when distances tie.
      if (!hit || !(d < best.Distance)) continue;
      best.Distance = d;
      best.Point = rl::Vector3Add(origin, rl::Vector3Scale(dir, d));
      doc::Point cell = cellOf(*this, q, best.Point);
      best.X = cell.X, best.Y = cell.Y;
      best.Quad = int(i);
      best.Face = q.Face;
      best.Layer = q.Layer;
      found = true;
    }
  }
  return {best, found};
}

doc::Point cellOf(const Model& m, const Quad& q, Vec3 p) {
  const mesh::Place pl = m.Place();
  doc::Point c = pl.Cell(pl.Upright(p));
  // A hit on a quad's far boundary can floor into the next cell. For example, world y −6 in the
  // pick tests floors to row 6 and is clamped back to row 5.
  c.X = std::clamp(c.X, q.X0, q.X1);
  c.Y = std::clamp(c.Y, q.Y0, q.Y1);
  return c;
}

Quad Model::CellQuad(int i, int x, int y) const {
  // An out-of-range index narrows a default Quad instead.
  Quad q = i >= 0 && size_t(i) < Quads.size() ? Quads[size_t(i)] : Quad{};
  q.X0 = q.X1 = x;
  q.Y0 = q.Y1 = y;
  return q;
}

}  // namespace mesh
