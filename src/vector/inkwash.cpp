// A brush's look: wobbled, rounded outlines, a pale halo pooling outside,
// a slightly transparent wash, and contours drawn with the same brush.
#include <cmath>

#include "i18n/i18n.h"
#include "vector/styles.h"

namespace vector {

inkwash::inkwash()
    : style("inkwash", i18n::Mark("Ink Wash"),
            i18n::Mark("softened contours and pooling washes — drag Softness to load the brush")) {}

std::vector<Param> inkwash::Params() const {
  const std::string g = i18n::T("THE BRUSH");
  return {sliderParam("washSoftness", i18n::T("Softness"), g, 0, 1, 0.66f),
          sliderParam("washWobble", i18n::T("Wobble"), g, 0, 0.5f, 0),
          sliderParam("washBleed", i18n::T("Bleed"), g, 0, 1, 0.43f)};
}

// Each point moves along the unit normal of the chord between its two neighbours, by its own
// jitter times amount. Offsets are read from pts and written to out, so a moved point never shifts
// its neighbours. Fewer than three points, or an amount that is zero, negative or NaN, returns the
// input unchanged.
std::vector<Pt> wobblePts(const std::vector<Pt>& pts, float amount, bool closed) {
  const size_t n = pts.size();
  if (!(amount > 0) || n < 3) return pts;
  std::vector<Pt> out = pts;
  for (size_t i = 0; i < n; i++) {
    if (!closed && (i == 0 || i == n - 1)) continue;
    // The modulo wraps only for closed loops; the ends of an open run were skipped above.
    const Pt a = pts[(i + n - 1) % n], b = pts[(i + 1) % n];
    const Pt d{b.X - a.X, b.Y - a.Y};
    const float L = dist(a, b);
    // Neighbours that coincide leave no direction, so the point stays where it is.
    if (!(L > 0)) continue;
    // Jitter of the unmoved point: the result depends only on the input.
    const float j = jitter(pts[i], int(i)) * amount;
    out[i] = {pts[i].X + (-d.Y / L) * j, pts[i].Y + (d.X / L) * j};
  }
  return out;
}

// Each edge, including the closing one, becomes two points at t and 1 − t along it, and the
// original corners are dropped. A 4-point square becomes 8 points.
std::vector<Pt> chaikinClosed(const std::vector<Pt>& pts, float t) {
  const size_t n = pts.size();
  if (n < 3) return pts;
  std::vector<Pt> out;
  out.reserve(2 * n);
  for (size_t i = 0; i < n; i++) {
    const Pt a = pts[i], b = pts[(i + 1) % n];
    out.push_back(lerpPt(a, b, t)), out.push_back(lerpPt(a, b, 1 - t));
  }
  return out;
}

// Both ends are kept, so n points become 2(n − 1) + 2 = 2n, and the run still starts and ends
// where it did.
std::vector<Pt> chaikinOpen(const std::vector<Pt>& pts, float t) {
  const size_t n = pts.size();
  if (n < 3) return pts;
  std::vector<Pt> out;
  out.reserve(2 * n);
  out.push_back(pts.front());
  for (size_t i = 0; i + 1 < n; i++) out.push_back(lerpPt(pts[i], pts[i + 1], t)), out.push_back(lerpPt(pts[i], pts[i + 1], 1 - t));
  out.push_back(pts.back());
  return out;
}

namespace {

std::vector<Pt> brush(const std::vector<Pt>& pts, float softness, float wobble, bool closed) {
  std::vector<Pt> p = wobblePts(pts, wobble, closed);
  // Softness 1 gives quarter cuts; the default 0.66 gives t = 0.165. Two rounds make four times as
  // many points.
  const float t = 0.25f * softness;
  if (!(t > 0)) return p;
  for (int round = 0; round < 2; round++) p = closed ? chaikinClosed(p, t) : chaikinOpen(p, t);
  return p;
}

}  // namespace

std::vector<Pt> brushLoop(const std::vector<Pt>& pts, float softness, float wobble) {
  return brush(pts, softness, wobble, true);
}
std::vector<Pt> brushRun(const std::vector<Pt>& pts, float softness, float wobble) {
  return brush(pts, softness, wobble, false);
}

// This is the mean of the vertices, not the area centroid, so points are weighted by how densely
// they lie. An outline with no points gives the origin.
Pt loopsCentroid(const Loops& loops) {
  float sx = 0, sy = 0;
  size_t n = 0;
  for (const auto& loop : loops)
    for (const Pt& p : loop) sx += p.X, sy += p.Y, n++;
  if (n == 0) return {};
  return {sx / float(n), sy / float(n)};
}

std::vector<Pt> scaleAbout(const std::vector<Pt>& pts, Pt c, float factor) {
  std::vector<Pt> out;
  out.reserve(pts.size());
  for (const Pt& p : pts) out.push_back({c.X + (p.X - c.X) * factor, c.Y + (p.Y - c.Y) * factor});
  return out;
}

void inkwash::rim(Scene& s, const Look& l, const regionPage& p, float softness, float wobble) {
  if (!strokes(l)) return;
  for (const linePage* e : strokeLines(p, l)) {
    if (e->pts.size() < 2) continue;
    std::vector<Pt> pts = e->closed ? brushLoop(e->pts, softness, wobble) : brushRun(e->pts, softness, wobble);
    s.Shapes.push_back({{std::move(pts)}, {}, l.strokeOf(), l.Width, e->closed});
  }
}

Scene inkwash::Render(const Request& r) const {
  Scene s = blankScene(r);
  const std::vector<Param> ps = Params();
  const float softness = r.Values.Float(paramByKey(ps, "washSoftness"));
  const float wobble = r.Values.Float(paramByKey(ps, "washWobble"));
  const float bleed = r.Values.Float(paramByKey(ps, "washBleed"));
  const Look& l = r.Look;
  // With all three sliders at zero the page is drawn as a plain fill and stroke, with no brushing.
  const bool flat = softness == 0 && wobble == 0 && bleed == 0;
  for (const regionPage& p : layout(r).pages) {
    if (flat) {
      emitFill(s, p, l);
      emitStroke(s, p, l);
      continue;
    }
    Loops loops;
    for (const auto& loop : p.outline) loops.push_back(brushLoop(loop, softness, wobble));
    const RGBA ink = l.fillOf(*p.region);
    // The halo is the brushed outline enlarged about the vertex mean. Bleed 0.43 scales by 1.0516
    // with alpha 41. It is pushed before the fill, so only the part outside the outline stays
    // visible.
    if (bleed > 0 && ink.a > 0) {
      const Pt c = loopsCentroid(loops);
      Loops halo;
      for (const auto& loop : loops) halo.push_back(scaleAbout(loop, c, 1 + 0.12f * bleed));
      s.Shapes.push_back({std::move(halo), {ink.r, ink.g, ink.b, uint8_t(96 * bleed)}, {}, 0, false});
    }
    // Paper is laid under the wash because the wash alpha is capped at 216. Paper, not halo, then
    // shows through it.
    if (l.Paper.a > 0) emitLoops(s, l, loops, l.Paper);
    if (ink.a > 0) emitLoops(s, l, loops, {ink.r, ink.g, ink.b, std::min<uint8_t>(ink.a, 216)});
    // The brushed contours come last, above the wash, using the same softness and wobble.
    rim(s, l, p, softness, wobble);
  }
  return s;
}

}  // namespace vector
