// A wax crayon: a pale ground, then rows of back-and-forth scribble that may
// run past the outline, broken by the paper's tooth.
#include "i18n/i18n.h"
#include "vector/styles.h"

namespace vector {

crayon::crayon()
    : style("crayon", i18n::Mark("Crayon"),
            i18n::Mark("waxy scribble on a toothy sheet — drag Overshoot to colour outside the lines")) {}

std::vector<Param> crayon::Params() const {
  const std::string g = i18n::T("THE CRAYON");
  return {choiceParam("crayonWax", i18n::T("Wax"), g, 0, {i18n::T("Slabs"), i18n::T("Strokes")}),
          sliderParam("crayonPressure", i18n::T("Pressure"), g, 0, 1, 0.62f),
          sliderParam("crayonTooth", i18n::T("Tooth"), g, 0, 1, 0.55f),
          sliderParam("crayonOvershoot", i18n::T("Overshoot"), g, 0, 2, 0.7f),
          sliderParam("crayonAngle", i18n::T("Angle"), g, 0, 180, 62)};
}

crayonSettings crayonFrom(int wax, float pressure, float tooth, float overshoot) {
  // The last two values are derived: a width that grows with pressure, and 0.62 × tooth. For
  // example, pressure 0.62 gives 0.95 × (0.22 + 0.78 × 0.62) ≈ 0.67.
  return {wax, pressure, tooth, overshoot, 0.95f * (0.22f + 0.78f * pressure), 0.62f * tooth};
}

void slabRun(Scene& s, Pt a, Pt b, RGBA ink, const crayonSettings& c, float step, float width) {
  const float L = dist(a, b);
  // The negated tests also reject NaN, so a zero or undefined length or step draws nothing.
  if (!(L > 0) || !(step > 0)) return;
  const float q = L / step;
  // Refuses runs of a million steps or more, infinite ones included.
  if (!(q < 1e6f)) return;
  // Uses one more segment than whole steps, so no segment is longer than step: L = 10 and step = 3
  // give 4 segments of 2.5.
  const int n = int(q) + 1;
  for (int i = 0; i < n; i++) {
    const Pt p0 = lerpPt(a, b, float(i) / float(n)), p1 = lerpPt(a, b, float(i + 1) / float(n));
    const Pt mid = lerpPt(p0, p1, 0.5f);
    // With tooth 0, v is 1 everywhere. Otherwise v drops with the paper's tooth at the segment's
    // middle, and segments under 0.22 are skipped, leaving gaps.
    const float v = 1 - (1 - paperTooth(mid.X, mid.Y)) * c.tooth;
    if (v < 0.22f) continue;
    // Width and opacity both follow v. The fade factor runs from 0.45 up to 0.45 + 0.55 × pressure
    // where v is 1.
    markSeg(s, p0, p1, v * width, v * width, {ink.r, ink.g, ink.b, fade(ink.a, 0.55f * v * c.pressure + 0.45f)});
  }
}

void strokeRun(Scene& s, Pt a, Pt b, RGBA ink, const crayonSettings& c, float step, float width) {
  // Each piece dashRun hands back is filled as a ribbon outline with no stroke. Its fade factor
  // rises with the piece's mean, from 0.275 to 0.5.
  dashRun(a, b, width, step, c.threshold, 4.5f, 0.2f,
          [&](const std::vector<Pt>& pts, const std::vector<float>& ws, float mean) {
            std::vector<Pt> rib = ribbonRun(pts, ws);
            if (rib.empty()) return;
            const RGBA col{ink.r, ink.g, ink.b, fade(ink.a, 0.5f * (0.55f + 0.45f * mean))};
            s.Shapes.push_back({{std::move(rib)}, col, {}, 0, false});
          });
}

void layWax(Scene& s, Pt a, Pt b, RGBA ink, const crayonSettings& c, float step, float width) {
  // Wax choice 0 (Slabs) lays slab segments; any other value lays strokes.
  if (c.wax == 0)
    slabRun(s, a, b, ink, c, step, width);
  else
    strokeRun(s, a, b, ink, c, step, width);
}

void crayon::scribble(Scene& s, const Loops& loops, RGBA ink, const crayonSettings& c, float angle, int pass,
                      int passes) {
  if (ink.a == 0 || loops.empty()) return;
  const markDir md = markAngle(angle);
  const extent e = extentIn(loops, md.m, md.d);
  if (!e.ok || !(e.lo1 < e.hi1)) return;
  const float n = float(passes);
  const auto [sp, step] = markSteps(1.3f * c.w * n, e.hi1 - e.lo1, (e.hi2 - e.lo2) + 2 * c.overshoot);
  const float spacing = sp / n;
  if (!(spacing > 0)) return;
  // Spacing is widened by the pass count and then divided back. Each pass shifts its rows by pass
  // × spacing / n, so three passes start at 0, a third and two thirds of a row.
  const float offset = float(pass) * spacing / n;
  bool havePrev = false;
  Pt prev;
  uint32_t row = 0;
  eachRow(loops, md, e.lo1, e.hi1, spacing, offset, [&, step = step](float t, const std::vector<float>& xs) {
    // Each end of a row overshoots by its own factor, which depends only on the row number.
    const float e0 = 0.3f + 0.9f * hash2(row, 7), e1 = 0.3f + 0.9f * hash2(row, 19);
    // Crossings come in pairs, each pair a span inside the outline; an odd last crossing is
    // ignored.
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      const float x0 = xs[k], x1 = xs[k + 1];
      // Overshoot is capped at half the span's width.
      const float o = std::min(c.overshoot, (x1 - x0) * 0.5f);
      float a = x0 - o * e0, b = x1 + o * e1;
      if (!(a < b)) continue;
      if (row % 2) std::swap(a, b);  // back and forth, row by row
      const Pt pA = rowPoint(md, a, t), pB = rowPoint(md, b, t);
      // Neighbouring spans within 2.5 widths are joined by a thinner run, the turn of the
      // scribble; farther apart, the crayon lifts.
      if (havePrev && dist(prev, pA) <= 2.5f * c.w) layWax(s, prev, pA, ink, c, step, 0.7f * c.w);
      layWax(s, pA, pB, ink, c, step, c.w);
      prev = pB, havePrev = true;
    }
    row++;
  });
}

Scene crayon::Render(const Request& r) const {
  Scene s = blankScene(r);
  const std::vector<Param> ps = Params();
  const crayonSettings c = crayonFrom(r.Values.Choice(paramByKey(ps, "crayonWax")),
                                      r.Values.Float(paramByKey(ps, "crayonPressure")),
                                      r.Values.Float(paramByKey(ps, "crayonTooth")),
                                      r.Values.Float(paramByKey(ps, "crayonOvershoot")));
  const float angle = r.Values.Float(paramByKey(ps, "crayonAngle"));
  // Stroke wax lays three passes turned −7°, 0° and +7°, since k − passes/2 gives −1, 0 and 1.
  const int passes = c.wax == 0 ? 1 : 3;
  const Look& l = r.Look;
  for (const regionPage& p : layout(r).pages) {
    const RGBA ink = l.fillOf(*p.region);
    if (ink.a > 0) {
      // A ground in the fill colour goes under the scribble. Its shade factor falls from 0.5 at
      // pressure 0 to 0.16 at pressure 1.
      emitLoops(s, l, p.outline, shade(ink, 0.5f - 0.34f * c.pressure));
    }
    for (int k = 0; k < passes; k++) scribble(s, p.outline, ink, c, angle + float(k - passes / 2) * 7, k, passes);
    emitStroke(s, p, l);
  }
  return s;
}

}  // namespace vector
