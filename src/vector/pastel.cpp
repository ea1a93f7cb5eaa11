// Soft chalk: a pale ground, then three layers of strokes along the face
// that break on the paper's tooth, each stroke a little warmer or cooler.
#include "i18n/i18n.h"
#include "vector/styles.h"

namespace vector {

// The id, name and note are catalog keys; the name and note are translated on every call to Name
// and Note.
pastel::pastel()
    : style("pastel", i18n::Mark("Pastel"),
            i18n::Mark("soft strokes in broken colour — set a Paper colour to let the ground show")) {}

// The group label is translated once per call and shared by the four sliders.
std::vector<Param> pastel::Params() const {
  const std::string g = i18n::T("THE PASTEL");
  return {sliderParam("pastelBreadth", i18n::T("Breadth"), g, 0.1f, 2.5f, 0.62f),
          sliderParam("pastelTooth", i18n::T("Tooth"), g, 0, 1, 0.62f),
          sliderParam("pastelBloom", i18n::T("Bloom"), g, 0, 1, 0.45f),
          sliderParam("pastelAngle", i18n::T("Angle"), g, 0, 180, 20)};
}

// A bloom of zero, below zero or NaN fails the test and returns the colour unchanged. Otherwise
// the colour is shaded by a jitter of the point, then red rises and blue falls by the same amount
// h: with h 10, r 100 becomes 110 and b 50 becomes 40. clamp8 holds both within 0 … 255.
RGBA brokenColour(RGBA c, Pt p, float bloom) {
  if (!(bloom > 0)) return c;
  const RGBA s = shade(c, jitter(p, 3) * bloom * 0.22f);
  const float h = jitter(p, 11) * bloom * 26;
  return {clamp8(float(s.r) + h), s.g, clamp8(float(s.b) - h), s.a};
}

void pastel::lay(Scene& s, const Loops& loops, RGBA ink, float breadth, float tooth, float bloom, float angle,
                 int layer) {
  // Clear ink has nothing to lay, which is what happens under LineArt on a clear paper.
  if (ink.a == 0 || loops.empty()) return;
  const markDir md = markAngle(angle);
  const extent e = extentIn(loops, md.m, md.d);
  // The negated test also rejects a NaN extent.
  if (!e.ok || !(e.lo1 < e.hi1)) return;
  // Marks are three times the breadth wide, and rows are a third of that apart, so neighbouring
  // strokes overlap. Each layer shifts its rows by a further third of the spacing: 0, spacing/3
  // and 2·spacing/3 for layers 0, 1 and 2.
  const auto [w, step] = markSteps(3 * breadth, e.hi1 - e.lo1, e.hi2 - e.lo2);
  const float spacing = w / 3;
  // Rejects a zero, negative or NaN spacing before rows are stepped by it.
  if (!(spacing > 0)) return;
  const float offset = float(layer) * spacing / 3;
  // Each dash becomes a filled, unstroked ribbon. Its alpha is ink.a faded by 0.55·(0.6 +
  // 0.4·mean), from 0.33 when mean is 0 up to 0.55 when mean is 1.
  auto emit = [&](const std::vector<Pt>& pts, const std::vector<float>& ws, float mean) {
    std::vector<Pt> rib = ribbonRun(pts, ws);
    if (rib.empty()) return;
    RGBA c = brokenColour(ink, pts.front(), bloom);
    c.a = fade(ink.a, 0.55f * (0.6f + 0.4f * mean));
    s.Shapes.push_back({{std::move(rib)}, c, {}, 0, false});
  };
  // The crossings come in pairs that bound the spans inside the loops, and a trailing odd crossing
  // is skipped.
  eachRow(loops, md, e.lo1, e.hi1, spacing, offset, [&, step = step](float t, const std::vector<float>& xs) {
    for (size_t k = 0; k + 1 < xs.size(); k += 2)
      dashRun(rowPoint(md, xs[k], t), rowPoint(md, xs[k + 1], t), breadth, step, 0.62f * tooth, 2.2f, 0, emit);
  });
}

// Reads the four sliders clamped to their ranges, then for each page lays the ground, three layers
// of strokes and finally the page's stroke.
Scene pastel::Render(const Request& r) const {
  Scene s = blankScene(r);
  const std::vector<Param> ps = Params();
  const float breadth = r.Values.Float(paramByKey(ps, "pastelBreadth"));
  const float tooth = r.Values.Float(paramByKey(ps, "pastelTooth"));
  const float bloom = r.Values.Float(paramByKey(ps, "pastelBloom"));
  const float angle = r.Values.Float(paramByKey(ps, "pastelAngle"));
  const Look& l = r.Look;
  const pageLayout pl = layout(r);
  for (const regionPage& p : pl.pages) {
    // Under LineArt this is the paper, so with a clear paper both the ground and the strokes are
    // skipped.
    const RGBA ink = l.fillOf(*p.region);
    if (ink.a > 0) {
      // The ground is the ink shaded by 0.34, laid under the strokes.
      emitLoops(s, l, p.outline, shade(ink, 0.34f));
    }
    const float base = faceLay(*p.region, pl) + angle;
    // k − 1 gives −19°, 0° and +19° about the base; with a face lay of 0 and angle 20, the layers
    // run at 1°, 20° and 39°.
    for (int k = 0; k < 3; k++) lay(s, p.outline, ink, breadth, tooth, bloom, base + float(k - 1) * 19, k);
    emitStroke(s, p, l);
  }
  return s;
}

}  // namespace vector
