// Folded paper: each outline straightened into a few clean cuts, the panel
// pleated into bands tilting toward and away from the key light, fold lines
// in the plain, mountain and valley conventions, and the straightened
// outline stroked.
#include <cmath>

#include "i18n/i18n.h"
#include "vector/styles.h"

namespace vector {

// Registers the style's key, translated name and description with the base `style`.
origami::origami()
    : style("origami", i18n::Mark("Origami"), i18n::Mark("folded paper: straight-cut panels, pleated and creased")) {}

// Straighten is a tolerance from 0 to 2. The fold count is read as a float and rounded in
// `Render`. The crease choice defaults to index 1, and `pleat` and `crease` compare that index
// against the crease constants.
std::vector<Param> origami::Params() const {
  const std::string g = i18n::T("THE FOLD");
  Param reverse{"foldReverse", i18n::T("Reverse side"), g, kColour, 0, 0, 0, {246, 242, 231, 255}, {}};
  return {sliderParam("foldStraighten", i18n::T("Straighten"), g, 0, 2, 0.34f),
          sliderParam("foldCount", i18n::T("Folds"), g, 0, 8, 3),
          sliderParam("foldRelief", i18n::T("Relief"), g, 0, 1, 0.72f),
          std::move(reverse),
          choiceParam("foldCreases", i18n::T("Creases"), g, 1,
                      {i18n::T("None"), i18n::T("Plain"), i18n::T("Mountain & valley")})};
}

// Perpendicular distance from the cross product over the length, for example p=(0,1), a=(0,0),
// b=(2,0) gives |0·0−1·2|/2 = 1. A zero-length segment falls back to the plain distance to `a`.
float pointLineDist(Pt p, Pt a, Pt b) {
  const Pt d{b.X - a.X, b.Y - a.Y};
  const float len = dist(a, b);
  if (!(d.X * d.X + d.Y * d.Y > 0)) return dist(a, p);
  const Pt q{p.X - a.X, p.Y - a.Y};
  return std::abs(q.X * d.Y - q.Y * d.X) / len;
}

std::vector<Pt> douglasPeucker(const std::vector<Pt>& pts, float tolerance) {
  if (pts.size() < 3) return pts;
  // The recursion keeps the two ends of every piece and splits at the
  // farthest point; marking the kept points from a stack of pieces gives
  // the same points, in order, at any length.
  std::vector<char> keep(pts.size(), 0);
  keep.front() = keep.back() = 1;
  std::vector<std::pair<size_t, size_t>> stack{{0, pts.size() - 1}};
  while (!stack.empty()) {
    const auto [a, b] = stack.back();
    stack.pop_back();
    // A piece with no interior point has nothing to split.
    if (b - a < 2) continue;
    size_t best = a + 1;
    float far = -1;
    for (size_t i = a + 1; i < b; i++)
      if (const float dd = pointLineDist(pts[i], pts[a], pts[b]); dd > far) far = dd, best = i;
    // Written as a negation, so a NaN distance also stops the split instead of marking a point.
    if (!(far > tolerance)) continue;
    keep[best] = 1;
    // Push order does not change the result, because the output is read from `keep` in index
    // order.
    stack.push_back({best, b});
    stack.push_back({a, best});
  }
  std::vector<Pt> out;
  for (size_t i = 0; i < pts.size(); i++)
    if (keep[i]) out.push_back(pts[i]);
  return out;
}

// Picks the extreme points along the wider axis, with ties keeping the first index. Empty input
// returns {0,0}, and a single repeated point also gives equal indices.
std::pair<size_t, size_t> farthestPair(const std::vector<Pt>& pts) {
  size_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  for (size_t i = 1; i < pts.size(); i++) {
    if (pts[i].X < pts[x0].X) x0 = i;
    if (pts[i].X > pts[x1].X) x1 = i;
    if (pts[i].Y < pts[y0].Y) y0 = i;
    if (pts[i].Y > pts[y1].Y) y1 = i;
  }
  if (pts.empty()) return {0, 0};
  if (pts[x1].X - pts[x0].X >= pts[y1].Y - pts[y0].Y) return {x0, x1};
  return {y0, y1};
}

// A closed loop has no natural ends, so it is cut at the farthest pair into two open runs that are
// simplified separately. With 10 points, i=2 and j=7, the runs are pts[2..7] and pts[7..9]
// followed by pts[0..2]. The result starts at pts[i].
std::vector<Pt> straightenRun(const std::vector<Pt>& pts, float tolerance, bool closed) {
  if (!(tolerance > 0) || pts.size() < 3) return pts;
  if (!closed) return douglasPeucker(pts, tolerance);
  auto [i, j] = farthestPair(pts);
  if (i == j) return pts;
  if (i > j) std::swap(i, j);
  std::vector<Pt> out = douglasPeucker({pts.begin() + ptrdiff_t(i), pts.begin() + ptrdiff_t(j) + 1}, tolerance);
  std::vector<Pt> back(pts.begin() + ptrdiff_t(j), pts.end());
  back.insert(back.end(), pts.begin(), pts.begin() + ptrdiff_t(i) + 1);
  const std::vector<Pt> rest = douglasPeucker(back, tolerance);
  // The second run's ends repeat pts[j] and pts[i], which are already in `out`, so they are
  // dropped.
  if (rest.size() > 2) out.insert(out.end(), rest.begin() + 1, rest.end() - 1);
  return out;
}

// The tolerance halves until a loop keeps at least 3 points. From 0.34 it tries 0.34, 0.17, 0.085,
// 0.0425, 0.02125 and 0.010625, and after that the loop is left unchanged.
Loops straightenLoops(const Loops& loops, float tolerance) {
  if (!(tolerance > 0)) return loops;
  Loops out;
  out.reserve(loops.size());
  for (const auto& loop : loops) {
    std::vector<Pt> kept = loop;
    for (float e = tolerance; e > 0.01f; e *= 0.5f) {
      std::vector<Pt> s = straightenRun(loop, e, true);
      if (s.size() >= 3) {
        kept = std::move(s);
        break;
      }
    }
    out.push_back(std::move(kept));
  }
  return out;
}

// Alpha comes from `a`. `t` is not clamped, but `clamp8` keeps every channel in range.
RGBA blend(RGBA a, RGBA b, float t) {
  auto ch = [t](uint8_t x, uint8_t y) { return clamp8(float(x) + (float(y) - float(x)) * t); };
  return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), a.a};
}

// The normal is tilted by 38°×relief, toward `d` on even bands and away on odd ones. The shade
// follows the change in lighting. Where the tilt darkens a facet, it is also mixed toward
// `reverse`, at most half way: weight relief·min(2(flat−lit),1)·0.5.
RGBA facetColour(RGBA ink, RGBA reverse, Pt d, float relief, int band, mesh::Vec3 n) {
  double tilt = 38 * double(relief) * M_PI / 180;
  if (band % 2) tilt = -tilt;
  const float c = float(std::cos(tilt)), s = float(std::sin(tilt));
  const mesh::Vec3 t{n.x * c + d.X * s, n.y * c - d.Y * s, n.z * c};
  const float lit = lambert(t), flat = lambert(n);
  const RGBA shaded = shade(ink, (lit - flat) * 0.85f);
  const float k = (flat - lit) * 2;
  if (k > 0) return blend(shaded, reverse, relief * std::min(k, 1.0f) * 0.5f);
  return shaded;
}

// Dashes 0.55 long with 0.22 gaps, and valley folds add a 0.07 dot in each gap. For 0…1 as a
// valley this gives [0,0.55] and [0.77,0.84]. As a mountain it gives [0,0.55] and [0.77,1].
std::vector<std::pair<float, float>> creaseSegments(float x0, float x1, bool valley) {
  std::vector<std::pair<float, float>> out;
  for (float a = x0; a < x1;) {
    const float b = std::min(a + 0.55f, x1);
    out.push_back({a, b});
    a = b + 0.22f;
    if (valley && a < x1) {
      const float c = std::min(a + 0.07f, x1);
      out.push_back({a, c});
      a = c + 0.22f;
    }
  }
  return out;
}

// Consecutive values in `xs` are taken as the ends of spans along `d` at offset `t` along `m`.
// Each span is inset by 0.16 at both ends, so spans of 0.32 or less are skipped. Odd-numbered
// folds get the valley pattern.
void origami::crease(Scene& s, const Loops& loops, Pt d, Pt m, float t, int creases, int fold, const Look& l) {
  std::vector<float> xs;
  crossings(xs, loops, d, m, t);
  auto at = [&](float x) { return Pt{d.X * x + m.X * t, d.Y * x + m.Y * t}; };
  auto line = [&](float a, float b) { s.Shapes.push_back({{{at(a), at(b)}}, {}, l.Stroke, l.Width, false}); };
  for (size_t k = 0; k + 1 < xs.size(); k += 2) {
    if (xs[k + 1] - xs[k] <= 0.32f) continue;
    const float x0 = xs[k] + 0.16f, x1 = xs[k + 1] - 0.16f;
    if (creases == kPlainCreases) {
      line(x0, x1);
    } else if (creases == kMountainValley) {
      for (const auto& [a, b] : creaseSegments(x0, x1, fold % 2 == 1)) line(a, b);
    }
  }
}

// With no folds or no relief, the panel is filled flat.
void origami::pleat(Scene& s, const Loops& loops, RGBA ink, float lay, float relief, const Region& region,
                    RGBA reverse, int folds, int creases, const Look& l) {
  if (ink.a == 0 || loops.empty()) return;
  if (folds <= 0 || !(relief > 0)) {
    emitLoops(s, l, loops, ink);
    return;
  }
  const markDir md = markAngle(lay + 90);
  const Pt d = md.d, m = md.m;
  const extent e = extentIn(loops, m, m);
  // A failed or empty extent leaves the region undrawn, which is different from the flat fill
  // taken above.
  if (!e.ok || !(e.lo1 < e.hi1)) return;
  // The extent is cut into folds+1 equal bands. For lo=0, hi=4 and 3 folds, the width is 1, the
  // bands are [−1,1], [1,2], [2,3] and [3,5], and the creases fall at 1, 2 and 3. The first and
  // last bands are widened by 1 so the cut reaches past the outline's ends.
  const float lo = e.lo1, width = (e.hi1 - e.lo1) / float(folds + 1);
  for (int i = 0; i <= folds; i++) {
    float a = lo + float(i) * width, b = a + width;
    if (i == 0) a -= 1;
    if (i == folds) b += 1;
    const Loops band = cutBand(loops, m, a, b);
    if (band.empty()) continue;
    emitLoops(s, l, band, facetColour(ink, reverse, d, relief, i, region.Normal));
  }
  if (creases != kNoCreases && strokes(l))
    for (int k = 1; k <= folds; k++) crease(s, loops, d, m, lo + float(k) * width, creases, k, l);
}

// Strokes each straightened loop as a closed shape. Loops under 3 points are skipped.
void origami::edges(Scene& s, const Loops& loops, const Look& l) {
  if (!strokes(l)) return;
  for (const auto& loop : loops)
    if (loop.size() >= 3) s.Shapes.push_back({{loop}, {}, l.Stroke, l.Width, true});
}

Scene origami::Render(const Request& r) const {
  Scene s = blankScene(r);
  const std::vector<Param> ps = Params();
  const float straighten = r.Values.Float(paramByKey(ps, "foldStraighten"));
  const float count = r.Values.Float(paramByKey(ps, "foldCount"));
  const int folds = int(count + 0.5f);  // the slider is clamped to 0 … 8
  const float relief = r.Values.Float(paramByKey(ps, "foldRelief"));
  const RGBA reverse = r.Values.Color(paramByKey(ps, "foldReverse"));
  const int creases = r.Values.Choice(paramByKey(ps, "foldCreases"));
  const Look& l = r.Look;
  const pageLayout pl = layout(r);
  for (const regionPage& p : pl.pages) {
    // The same straightened loops feed both the facets and the edges, so strokes follow the cut
    // panels.
    const Loops loops = straightenLoops(p.outline, straighten);
    pleat(s, loops, l.fillOf(*p.region), faceLay(*p.region, pl), relief, *p.region, reverse, folds, creases, l);
    edges(s, loops, l);
  }
  return s;
}

}  // namespace vector
