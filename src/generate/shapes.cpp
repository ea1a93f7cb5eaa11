// Blade, blob, mask and ellipse form.
#include "generate/shapes.h"

#include <cmath>

namespace generate {

// One draw is made for sway, and only when sway > 0. One draw is always made for drift. For
// example, sway 1 and u = 0.5 halve the length.
blade newBlade(int w, int h, float lean, float curl, float taper, float sway, PCG& rng) {
  blade b;
  b.H = h;
  b.h = h;
  if (sway > 0) {
    const float u = rng.Float();
    b.h = toInt(float(h) * (1.0f - sway * u));
  }
  if (b.h < 1) b.h = 1;
  const float u = rng.Float();
  // drift is the offset at the tip when curl is 0: at most lean × (w + h)/2 either way.
  b.drift = (2.0f * u - 1.0f) * lean * float(w + h) * 0.5f;
  b.cx = float(w - 1) * 0.5f;
  b.half = float(w) * 0.5f;
  b.curl = curl;
  b.taper = taper;
  return b;
}

blade newBladeStyled(int w, int h, float lean, float curl, float taper, float sway, int style, PCG& rng) {
  blade b = newBlade(w, h, lean, curl, taper, sway, rng);
  b.style = style;
  if (style == 2) b.curl = 2.0f * curl + 0.4f;
  return b;
}

blade::Span blade::span(int i) const {
  const float tt = t(i);
  // The centre moves by drift·(t² + curl·t³), which is drift·(1 + curl) at the tip.
  const float c = cx + drift * (tt * tt + curl * tt * tt * tt);
  float hw;
  switch (style) {
    case 1:
      // Reed narrows with t³, losing up to 60 % × taper of its width at the tip.
      hw = half * (1.0f - 0.6f * taper * tt * tt * tt);
      break;
    case 2:
      // Sprout adds a bulge of up to 45 % through sin(πt), widest at mid-length.
      hw = half * (1.0f - taper * tt) * (1.0f + 0.45f * float(std::sin(3.14159265358979323846 * double(tt))));
      break;
    default:
      hw = half * (1.0f - taper * tt);
      break;
  }
  if (!(hw >= 0.5f)) hw = 0.5f;
  const int lo = toInt(c - hw + 0.5f);
  int hi = toInt(c + hw - 0.5f);
  // Every row gets at least one cell.
  if (hi < lo) hi = lo;
  return {lo, hi, c, hw};
}

blob newBlob(int w, int h, float rough, float flatten, float tilt, PCG& rng) {
  blob b;
  b.W = w;
  b.H = h;
  b.cx = float(w - 1) * 0.5f;
  b.rx = float(w) * 0.5f;
  // flatten 1 makes ry = h/1.2, so the ellipse extends below the sprite and the bottom row is
  // almost full width.
  b.ry = float(h) / (1.0f - 0.4f * flatten) * 0.5f;
  b.rough = rough;
  const float u = rng.Float();
  b.skew = (2.0f * u - 1.0f) * tilt * float(w) * 0.5f;
  // atLeast1 keeps the vectors non-empty even when h ≤ 0.
  b.jl.resize(size_t(atLeast1(h)));
  b.jr.resize(size_t(atLeast1(h)));
  for (int y = 0; y < h; ++y) {
    b.jl[size_t(y)] = 2.0f * rng.Float() - 1.0f;
    b.jr[size_t(y)] = 2.0f * rng.Float() - 1.0f;
  }
  return b;
}

blob newBlobStyled(int w, int h, float rough, float flatten, float tilt, int style, PCG& rng) {
  blob b = newBlob(w, h, rough, flatten, tilt, rng);
  if (style == 1 || style == 2) {
    // Rows share the jitter of their group's first row, read from the
    // undamped values (in place, Slab would damp rows 2–4 twice).
    const size_t keep = style == 1 ? ~size_t(1) : ~size_t(3);
    const float damp = style == 2 ? 0.4f : 1.0f;
    const std::vector<float> jl = b.jl, jr = b.jr;
    for (size_t y = 0; y < size_t(h); ++y) {
      b.jl[y] = damp * jl[y & keep];
      b.jr[y] = damp * jr[y & keep];
    }
  }
  return b;
}

blob::Span blob::span(int y) const {
  if (y < 0 || y >= H) return {0, 0, false};
  // dy is near −1 on the top row and 0 at row centre ry − 0.5.
  const float dy = (float(y) + 0.5f) / ry - 1.0f;
  const float s = 1.0f - dy * dy;
  if (!(s > 0)) return {0, 0, false};
  const float half = std::sqrt(s) * rx;
  // pos is 1 at the top, so skew moves the top most and leaves the bottom row in place.
  const float pos = H <= 1 ? 0.0f : float(H - y - 1) / float(H - 1);
  const float c = cx + pos * skew;
  // Each edge is pulled in independently by up to rough/2 of the half-width.
  const int lo = toInt(c - half * (1.0f - std::fabs(jl[size_t(y)]) * rough * 0.5f) + 0.5f);
  const int hi = toInt(c + half * (1.0f - std::fabs(jr[size_t(y)]) * rough * 0.5f) - 0.5f);
  return {lo, hi, hi >= lo};
}

mask newMask(int w, int h) {
  mask m;
  m.W = atLeast1(w);
  m.H = atLeast1(h);
  m.on.assign(size_t(m.W) * size_t(m.H), 0);
  return m;
}

form::Normal form::normalAt(float x, float y) const { return domeNormal((x - cx) / rx, (y - cy) / ry); }

form::Normal domeNormal(float nx, float ny) {
  const float r2 = nx * nx + ny * ny;
  // Points beyond the rim are scaled back onto it, where z becomes 0.
  if (r2 > 1.0f) {
    const float r = std::sqrt(r2);
    nx /= r;
    ny /= r;
  }
  const float z2 = 1.0f - nx * nx - ny * ny;
  return {nx, ny, std::sqrt(z2 > 0 ? z2 : 0.0f)};
}

const form& nearestForm(const std::vector<form>& forms, float x, float y) {
  // A strict < keeps the earlier form on a tie, and forms[0] requires a non-empty list.
  const form* best = &forms[0];
  float bd = best->dist2(x, y);
  for (size_t i = 1; i < forms.size(); ++i) {
    const float d = forms[i].dist2(x, y);
    if (d < bd) {
      bd = d;
      best = &forms[i];
    }
  }
  return *best;
}

}  // namespace generate
