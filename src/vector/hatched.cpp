// Ruled shading: flat fills ruled with parallels in the line colour, closer
// on faces turned from the key light, on one page-wide set of lines.
#include "i18n/i18n.h"
#include "vector/crew.h"
#include "vector/styles.h"

namespace vector {

hatched::hatched()
    : style("hatched", i18n::Mark("Hatched"), i18n::Mark("ruled shading, denser where a face turns away from the light")) {}

std::vector<Param> hatched::Params() const {
  const std::string g = i18n::T("HATCHING");
  return {sliderParam("hatchAngle", i18n::T("Angle"), g, 0, 180, 45),
          sliderParam("hatchSpacing", i18n::T("Spacing"), g, 0.05f, 8, 0.37f),
          sliderParam("hatchContrast", i18n::T("Contrast"), g, 0, 2, 2)};
}

float frontLambert() { return lambert({0, 0, 1}); }
float hatchTone(float contrast, float lam) { return 1 + 3 * contrast * (1 - lam); }

float spacingFor(float spacing, float contrast, mesh::Vec3 normal) {
  // The ratio first, so a face lit like a front face keeps the nominal
  // spacing exactly.
  return spacing * (hatchTone(contrast, frontLambert()) / hatchTone(contrast, lambert(normal)));
}

std::vector<std::array<Pt, 2>> hatch(const Loops& loops, float angle, float spacing) {
  std::vector<std::array<Pt, 2>> out;
  if (loops.empty() || !(spacing > 0)) return out;
  const markDir md = markAngle(angle);
  const extent e = extentIn(loops, md.m, md.m);
  if (!e.ok || !(e.lo1 < e.hi1)) return out;
  const float lo = e.lo1, hi = e.hi1;
  float step = spacing;
  if ((hi - lo) / spacing > 1200) step = (hi - lo) / 1200;
  eachRow(loops, md, lo, hi, step, 0, [&](float t, const std::vector<float>& xs) {
    for (size_t k = 0; k + 1 < xs.size(); k += 2) out.push_back({rowPoint(md, xs[k], t), rowPoint(md, xs[k + 1], t)});
  });
  return out;
}

Scene hatched::Render(const Request& r) const {
  Scene s = blankScene(r);
  const std::vector<Param> ps = Params();
  const float angle = r.Values.Float(paramByKey(ps, "hatchAngle"));
  const float spacing = r.Values.Float(paramByKey(ps, "hatchSpacing"));
  const float contrast = r.Values.Float(paramByKey(ps, "hatchContrast"));
  const Look& l = r.Look;
  pageLayout laid = layout(r);
  // Pages are drawn in runs, a big drawing's on a few threads, each run into
  // shapes of its own, joined in page order: the same shapes in the same
  // order whatever the threads.
  const size_t n = laid.pages.size();
  const int runs = n >= 4096 ? 64 : 1;
  std::vector<std::vector<Shape>> of;
  of.resize(size_t(runs));
  auto draw = [&](int k) {
    Scene part;
    for (size_t q = n * size_t(k) / size_t(runs), e = n * size_t(k + 1) / size_t(runs); q < e; q++) {
      regionPage& p = laid.pages[q];
      emitFill(part, p, l);
      if (strokes(l))
        for (const auto& seg : hatch(p.outline, angle, spacingFor(spacing, contrast, p.region->Normal)))
          part.Shapes.push_back({{{seg[0], seg[1]}}, {}, l.Stroke, l.Width, false});
      emitStroke(part, p, l);
      // Drawn: its points go back for the next shapes, so a big drawing
      // never holds its pages and its shapes whole at once.
      p = {};
    }
    of[size_t(k)] = std::move(part.Shapes);
  };
  const int threads = runs > 1 ? SpareThreads() : 0;
  RunPieces(threads, runs, draw);
  s.Shapes = Joined(of, threads);
  return s;
}

}  // namespace vector
