// Every visible cell of every quad as its own small square: the artwork's
// every painted pixel, and a much larger scene.
#include <algorithm>

#include "i18n/i18n.h"
#include "vector/styles.h"

namespace vector {

cells::cells()
    : style("cells", i18n::Mark("Cells"),
            i18n::Mark("every painted pixel as its own square — detailed, and a much larger file")) {}

Scene cells::Render(const Request& r) const {
  Scene s = blankScene(r);
  if (!r.Model || r.Model->Quads.empty()) return s;
  // Fitted as the regions of the surface are; without them at scale 1.
  const pageLayout l = layout(r);
  if (r.Stop.stop_requested()) return s;
  const projector& pr = l.proj;
  const mesh::Place P = r.Model->Place();
  std::vector<face> faces;
  for (const mesh::Quad& q : r.Model->Quads) {
    const mesh::Vec3 normal = P.World(mesh::FaceNormal(q.Face));
    const quadBox b = quadExtent(q);
    for (int64_t v = b.v0; v <= b.v1; v++)
      for (int64_t u = b.u0; u <= b.u1; u++) {
        const mesh::Vec3 c[4] = {cornerWorld(P, b.key.face, b.key.plane, u, v),
                                 cornerWorld(P, b.key.face, b.key.plane, u + 1, v),
                                 cornerWorld(P, b.key.face, b.key.plane, u + 1, v + 1),
                                 cornerWorld(P, b.key.face, b.key.plane, u, v + 1)};
        const mesh::Vec3 centre{0.5f * (c[0].x + c[2].x), 0.5f * (c[0].y + c[2].y), 0.5f * (c[0].z + c[2].z)};
        // As for regions, a parallel view decides facing by its direction,
        // so cells never vanish when the eye point stands among them.
        const float facing = pr.ortho ? -dot3(normal, pr.fwd) : dot3(normal, sub3(pr.eye, centre));
        if (!(facing > 0)) continue;
        face f;
        f.depth = dot3(pr.fwd, sub3(centre, pr.eye));
        f.fill = cellColor(*r.Model, q, b.key.plane, u, v);
        for (int k = 0; k < 4; k++) {
          auto [x, y, z] = pr.project(c[k]);
          f.corners[size_t(k)] = l.place.at({x, y});
        }
        faces.push_back(f);
      }
  }
  if (r.Stop.stop_requested()) return s;
  std::stable_sort(faces.begin(), faces.end(), [](const face& a, const face& b) { return a.depth > b.depth; });
  const bool lines = strokes(r.Look);
  for (const face& f : faces) {
    const std::vector<Pt> loop(f.corners.begin(), f.corners.end());
    if (const RGBA c = r.Look.fillOf(f.fill); c.a > 0) emitLoops(s, r.Look, {loop}, c);
    if (lines) s.Shapes.push_back({{loop}, {}, r.Look.Stroke, r.Look.Width, true});
  }
  return s;
}

}  // namespace vector
