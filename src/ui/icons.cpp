/*
 * Draws a fixed table of small vector icons, numbered from 1 to kIconCount, into a rectangle at
 * any pixel size and colour. drawIcon rejects bad input, builds one iconPen whose unit u is size /
 * 14, centres that square in the rectangle, and hands the pen to drawLow for icons up to 58 or to
 * drawHigh for the rest. Each case in those switches composes pen primitives given in a 14-unit
 * grid, plus a few shared shapes that build arcs, dashes and curves from short segments. The pen
 * is passed by const reference and keeps nothing between calls. Strokes are scaled by u and kept
 * at least one pixel wide, so glyphs still show at small sizes.
 */
#include "ui/icons.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "rl/rl.h"

namespace ui {

using V = rl::Vector2;

// ---- the vocabulary ---------------------------------------------------------------

float iconPen::W(float w) const { return std::max(w * u, 1.0f); }

// Takes pixel points, not grid points, because no P is applied. dashedBox and dashedLoop pass
// coordinates they have already mapped. At u == 1 the plain one-pixel line call is used; otherwise
// the stroke is u pixels wide and never thinner than one.
void iconPen::unitLine(V a, V b, rl::Color col) const {
  if (u == 1) {
    rl::DrawLineV(a, b, col);
  } else {
    rl::DrawLineEx(a, b, std::max(u, 1.0f), col);
  }
}

// Joins each point to the next, so a closed shape must repeat its first point at the end, as the
// file outline does. prev points into the initializer list, which lives for the whole call. A list
// with fewer than two points draws nothing.
void iconPen::chain(std::initializer_list<V> pts) const {
  const V* prev = nullptr;
  for (const V& p : pts) {
    if (prev) line(*prev, p);
    prev = &p;
  }
}

// thick takes its width in grid units, turned into pixels by W with a floor of one pixel. thickIn
// below takes a width already in pixels and its own colour. The curve builders use thickIn after
// working out their own minimum widths.
void iconPen::thick(float w, V a, V b) const { rl::DrawLineEx(P(a), P(b), W(w), c); }
void iconPen::thickIn(float widthPx, V a, V b, rl::Color col) const { rl::DrawLineEx(P(a), P(b), widthPx, col); }

// The top-left corner goes through P and the size is scaled by u. The border stays at least one
// pixel thick, so the frame survives below size 14.
void iconPen::outline(float gx, float gy, float gw, float gh) const {
  const V p = P(gx, gy);
  rl::DrawRectangleLinesEx({p.x, p.y, gw * u, gh * u}, std::max(u, 1.0f), c);
}

// Uses the colour it is given instead of the pen's, which lets icons lay translucent p.A(...)
// blocks under their strokes.
void iconPen::fillA(float gx, float gy, float gw, float gh, rl::Color col) const {
  const V p = P(gx, gy);
  rl::DrawRectangleRec({p.x, p.y, gw * u, gh * u}, col);
}

// These take the colour explicitly or use c, and scale the disc or circle radius by u. The centre
// stays fractional, unlike circleI below.
void iconPen::triA(V a, V b, V cc, rl::Color col) const { rl::DrawTriangle(P(a), P(b), P(cc), col); }
void iconPen::discA(float gx, float gy, float r, rl::Color col) const { rl::DrawCircleV(P(gx, gy), r * u, col); }
void iconPen::circle(float gx, float gy, float r) const { rl::DrawCircleLinesV(P(gx, gy), r * u, c); }

// The underlying call takes whole-pixel centres, so trunc drops the fraction toward zero. For
// example, a centre mapped to 20.9 px is drawn at 20. The radius stays fractional.
void iconPen::circleI(float gx, float gy, float r) const {
  const V p = P(gx, gy);
  rl::DrawCircleLines(int(std::trunc(p.x)), int(std::trunc(p.y)), r * u, c);
}

// Truncates the centre the same way as circleI, and scales both radii by u.
void iconPen::ellipseI(float gx, float gy, float rx, float ry) const {
  const V p = P(gx, gy);
  rl::DrawEllipseLines(int(std::trunc(p.x)), int(std::trunc(p.y)), rx * u, ry * u, c);
}

// Draws a filled pie from a0 to a1 degrees in n segments. With y growing downward, IconOpacity's
// 90 to 270 covers the left half.
void iconPen::sector(float gx, float gy, float r, float a0, float a1, int n) const {
  rl::DrawCircleSector(P(gx, gy), r * u, a0, a1, n, c);
}

// Fills the band between radii r1 and r2, both scaled by u, over the given angle range.
void iconPen::ring(float gx, float gy, float r1, float r2, float a0, float a1, int n) const {
  rl::DrawRing(P(gx, gy), r1 * u, r2 * u, a0, a1, n, c);
}

void iconPen::ringLines(float gx, float gy, float r1, float r2, float a0, float a1, int n) const {
  rl::DrawRingLines(P(gx, gy), r1 * u, r2 * u, a0, a1, n, c);
}

// ---- shared shapes --------------------------------------------------------------------

arcXY arcPoint(double cx, double cy, double r, double deg) {
  // Converts degrees to radians and returns the point on the circle in double precision. For
  // example, arcPoint(7, 9, 4.2, 0) gives (11.2, 9).
  const double a = deg * std::numbers::pi / 180;
  return {cx + r * std::cos(a), cy + r * std::sin(a)};
}

// The sine term is zero at t = 0, 0.5 and 1, so the curve passes through those points unchanged.
// It bends away elsewhere: with k = 0.34 at t = 0.25 it gives 0.25 - 0.34 = -0.09, which toneCurve
// clamps to 0.
double blendSCurve(double t, double k) { return t - k * std::sin(2 * std::numbers::pi * t); }

namespace {

// Narrows a double arc point to the float vector the pen takes.
V toV(arcXY p) { return {float(p.x), float(p.y)}; }

}  // namespace

// Two thick strokes meet at b. triangleLines adds the third side to close the shape.
void iconPen::chevron(V a, V b, V cc, float w) const {
  thick(w, a, b);
  thick(w, b, cc);
}

void iconPen::triangleLines(V a, V b, V cc, float w) const {
  thick(w, a, b);
  thick(w, b, cc);
  thick(w, cc, a);
}

// Works in pixel space: both ends go through P, then the length is walked in steps of 4u with
// dashes 2u long. At size 28 (u = 2), the vertical flip axis is 28 px long, so dashes start at 0,
// 8, 16 and 24, each 4 px long.
void iconPen::dashes(V a, V b) const {
  const V pa = P(a), pb = P(b);
  const double dx = double(pb.x) - pa.x, dy = double(pb.y) - pa.y;
  const double len = std::hypot(dx, dy);
  // The negated test also returns on NaN, not just on a zero length.
  if (!(len > 0)) return;
  const double step = 4.0 * u, dash = 2.0 * u;
  if (!(step > 0)) return;  // a unit that is not positive would never end
  const float w = std::max(u, 1.0f);
  for (double t = 0; t < len; t += step) {
    // The last dash is clipped so it never runs past the far end.
    const double e = std::min(t + dash, len);
    const V s{float(pa.x + dx * t / len), float(pa.y + dy * t / len)};
    const V f{float(pa.x + dx * e / len), float(pa.y + dy * e / len)};
    rl::DrawLineEx(s, f, w, c);
  }
}

// Draws 3u dashes every 6u along the mapped box edges, horizontal runs on top and bottom and
// vertical runs on left and right. At u = 2 a 12-unit edge is 24 px, so dashes start at 0 and 12
// and are each 6 px long.
void iconPen::dashedBox(float gx, float gy, float gw, float gh) const {
  const V tl = P(gx, gy);
  const float left = tl.x, top = tl.y, right = tl.x + gw * u, bottom = tl.y + gh * u;
  const float dash = 3 * u, pitch = 6 * u;
  if (!(pitch > 0)) return;
  // Each start is counted from the edge rather than added up, so that a box
  // far from the origin (where a step can be lost to rounding) still ends.
  for (int k = 0;; ++k) {
    const float x = left + float(k) * pitch;
    // The negated test also breaks if x is NaN.
    if (!(x < right)) break;
    // Clips the last dash to the corner.
    const float e = std::min(x + dash, right);
    unitLine({x, top}, {e, top}, c);
    unitLine({x, bottom}, {e, bottom}, c);
  }
  for (int k = 0;; ++k) {
    const float y = top + float(k) * pitch;
    if (!(y < bottom)) break;
    const float e = std::min(y + dash, bottom);
    unitLine({left, y}, {left, e}, c);
    unitLine({right, y}, {right, e}, c);
  }
}

// Samples 16 points round the ellipse in grid units and maps each through P. It draws only the
// chords 0–1, 2–3 and so on up to 14–15, giving eight dashes. at(16) lands on the same angle as
// at(0).
void iconPen::dashedLoop(float cx, float cy, float rx, float ry) const {
  const auto at = [&](int k) {
    const double a = 2 * std::numbers::pi * k / 16;
    return P(float(cx + rx * std::cos(a)), float(cy + ry * std::sin(a)));
  };
  for (int k = 0; k < 16; k += 2) unitLine(at(k), at(k + 1), c);
}

// Draws the board outline plus a filled tab across its top edge. IconPaste and IconPasteLayer
// share it.
void iconPen::clipboard() const {
  outline(1, 2, 12, 12);
  fill(4, 0, 6, 4);
}

// Every feature is placed as a fraction of the frame, so IconPicture and IconPictureAdd can draw
// it at different sizes. The sun's radius is 0.1 fw in pixels, never under one. The two triangles
// overlap as ridges.
void iconPen::picture(float fx, float fy, float fw, float fh) const {
  outline(fx, fy, fw, fh);
  rl::DrawCircleV(P(fx + 0.33f * fw, fy + 0.32f * fh), std::max(0.1f * fw * u, 1.0f), c);
  tri({fx + 0.86f * fw, fy + 0.82f * fh}, {fx + 0.58f * fw, fy + 0.40f * fh}, {fx + 0.30f * fw, fy + 0.82f * fh});
  tri({fx + 0.60f * fw, fy + 0.82f * fh}, {fx + 0.36f * fw, fy + 0.55f * fh}, {fx + 0.12f * fw, fy + 0.82f * fh});
}

// Traces 16 segments on a radius-4.2 arc around (7, 9), starting at 340° and sweeping 220° to
// 560°, which is the same angle as 200°. TurnLeft and TurnRight share this arc and add their
// arrowheads at opposite ends.
void iconPen::rotateRing() const {
  const float w = std::max(u, 1.0f);
  V prev = toV(arcPoint(7, 9, 4.2, 340));
  for (int i = 1; i <= 16; ++i) {
    const V p = toV(arcPoint(7, 9, 4.2, 340 + 220.0 * i / 16));
    thickIn(w, prev, p, c);
    prev = p;
  }
}

// Draws the hook as 14 segments sweeping 250° from 155°. The stem then continues from the hook's
// last point down to (7, 9.5), and a separate dot sits at (7, 12.3). Stroke width and dot radius
// never fall below 1.5 and 1.1 px.
void iconPen::question() const {
  const float w = std::max(1.5f * u, 1.5f);
  V prev = toV(arcPoint(7, 4.6, 3.3, 155));
  for (int i = 1; i <= 14; ++i) {
    const V p = toV(arcPoint(7, 4.6, 3.3, 155 + 250.0 * i / 14));
    thickIn(w, prev, p, c);
    prev = p;
  }
  thickIn(w, prev, {7, 9.5f}, c);
  rl::DrawCircleV(P(7, 12.3f), std::max(1.1f * u, 1.1f), c);
}

// Draws a 110° arc from 215° on a radius-5.4 circle about (7, 11.1), in 12 segments, plus two
// filled triangles. m swaps x and y when transposed, so IconSwingPitch is IconSwingYaw mirrored
// across the diagonal.
void iconPen::swing(bool transposed) const {
  const auto m = [&](double a, double b) { return transposed ? V{float(b), float(a)} : V{float(a), float(b)}; };
  const float w = std::max(1.5f * u, 1.5f);
  const auto arc = [&](int i) {
    const double th = (215 + 110.0 * i / 12) * std::numbers::pi / 180;
    return m(7 + 5.4 * std::cos(th), 11.1 + 5.4 * std::sin(th));
  };
  for (int i = 0; i < 12; ++i) thickIn(w, arc(i), arc(i + 1), c);
  // Exchanging x and y mirrors the picture, which reverses each triangle's
  // winding: the second and third vertex trade places to keep it drawable.
  V t[2][3] = {{m(0.11, 11.52), m(4.63, 9.44), m(0.53, 6.56)}, {m(13.89, 11.52), m(13.47, 6.56), m(9.37, 9.44)}};
  for (auto& v : t) {
    if (transposed) std::swap(v[1], v[2]);
    tri(v[0], v[1], v[2]);
  }
}

// Draws dim axes along x = 1.5 and y = 12.5 and a straight reference line from Y(0) to Y(1). It
// then samples f at 17 points across 11 units and draws the result with a thicker stroke.
void iconPen::toneCurve(double (*f)(double)) const {
  const float w1 = std::max(u, 1.0f), w15 = std::max(1.5f * u, 1.5f);
  thickIn(w1, {1.5f, 0.5f}, {1.5f, 12.5f}, A(70));
  thickIn(w1, {1.5f, 12.5f}, {13.5f, 12.5f}, A(70));
  // Clamps f to [0, 1] and maps 0 to y = 12.5 and 1 to y = 1.5, so larger outputs are drawn
  // higher.
  const auto Y = [&](double t) { return float(12.5 - 11 * std::clamp(f(t), 0.0, 1.0)); };
  thickIn(w1, {1.5f, Y(0)}, {12.5f, Y(1)}, A(85));
  V prev{1.5f, Y(0)};
  for (int i = 1; i <= 16; ++i) {
    const double t = i / 16.0;
    const V p{float(1.5 + 11 * t), Y(t)};
    thickIn(w15, prev, p, c);
    prev = p;
  }
}

// Four translucent bars frame the square from (4, 4) to (10, 10). Only the multiply icon fills
// that square solidly.
void iconPen::blendOverlap(bool solid) const {
  fillA(1, 1, 9, 3, A(130));
  fillA(1, 4, 3, 6, A(130));
  if (solid) fill(4, 4, 6, 6);
  fillA(10, 4, 3, 6, A(130));
  fillA(4, 10, 9, 3, A(130));
}

// A solid disc on the left and a translucent one on the right. The bar under one of them marks
// which side is picked: left for darken, right for lighten.
void iconPen::blendPick(bool left) const {
  disc(3.6f, 5.5f, 2.8f);
  discA(10.4f, 5.5f, 2.8f, A(105));
  if (left) {
    fill(1, 11, 6, 2);
  } else {
    fill(7, 11, 6, 2);
  }
}

}  // namespace ui

// ---- the icons ------------------------------------------------------------------------

namespace ui {

namespace {

// Passed to toneCurve by pointer. Overlay uses a stronger S than soft light (k = 0.34 against
// 0.16). Hard light is a slope-4 line through (0.5, 0.5), clamped so it reaches 0 at t = 0.375 and
// 1 at t = 0.625.
double overlayCurve(double t) { return blendSCurve(t, 0.34); }
double hardLightCurve(double t) { return std::clamp((t - 0.5) * 4 + 0.5, 0.0, 1.0); }
double softLightCurve(double t) { return blendSCurve(t, 0.16); }

// The outline of icon 49, shared by 52.
void folder(const iconPen& p) { p.chain({{1, 12}, {1, 2}, {5.5f, 2}, {7, 3.5f}, {13, 3.5f}, {13, 12}, {1, 12}}); }

// Cases of one half of the table each, so that neither switch grows long.
bool drawLow(const iconPen& p, Icon icon);
bool drawHigh(const iconPen& p, Icon icon);

}  // namespace

// Both public calls funnel into drawIcon, one at kIconSize and one at the caller's size.
void DrawIcon(Icon icon, rl::Rectangle r, rl::Color c) { drawIcon(icon, r, kIconSize, c); }
void DrawIconSized(Icon icon, rl::Rectangle r, float size, rl::Color c) { drawIcon(icon, r, size, c); }

void drawIcon(Icon icon, rl::Rectangle r, float size, rl::Color c) {
  // A size that is not positive and finite draws nothing: with a negative
  // unit the dash loops would step away from their end and never stop.
  if (icon < 1 || icon > kIconCount || !(size > 0) || !std::isfinite(size)) return;
  // Sets u = size / 14 so the 14-unit grid spans size pixels. The square is centred in r and its
  // origin is truncated to a whole pixel. For example, r = {0, 0, 40, 40} at size 28 gives u = 2
  // and x0 = y0 = 6.
  iconPen p;
  p.u = size / 14;
  p.x0 = std::trunc(r.x + (r.width - size) * 0.5f);
  p.y0 = std::trunc(r.y + (r.height - size) * 0.5f);
  p.c = c;
  // Icons 1 to 58 go to drawLow and the rest to drawHigh.
  if (icon <= 58) {
    drawLow(p, icon);
  } else {
    drawHigh(p, icon);
  }
}

namespace {

// Each case builds one icon from pen calls in grid units. A value no case handles returns false
// and draws nothing.
bool drawLow(const iconPen& p, Icon icon) {
  switch (icon) {
    case IconSelectRect:
      p.dashedBox(1, 1, 12, 12);
      break;
    case IconLasso:
      // The dashed loop is centred at (7, 6), with a short tail running down toward the bottom
      // edge.
      p.dashedLoop(7, 6, 6, 5);
      p.line({6, 11}, {8, 13});
      break;
    case IconCopy:
      p.chain({{4, 0}, {13, 0}, {13, 9}});
      p.outline(0, 4, 11, 10);
      break;
    case IconCut:
      p.line({2.5f, 1}, {9.5f, 9});
      p.line({11.5f, 1}, {4.5f, 9});
      p.circle(3.5f, 11, 2.2f);
      p.circle(10.5f, 11, 2.2f);
      break;
    case IconPaste:
      p.clipboard();
      break;
    case IconPasteLayer:
      p.clipboard();
      p.line({4, 9}, {10, 9});
      p.line({7, 6}, {7, 12});
      break;
    case IconDrop:
      p.line({7, 0}, {7, 8});
      p.tri({7, 12}, {11, 6}, {3, 6});
      p.line({2, 13}, {12, 13});
      break;
    case IconClose:
      p.thick(1.6f, {3.5f, 3.5f}, {10.5f, 10.5f});
      p.thick(1.6f, {10.5f, 3.5f}, {3.5f, 10.5f});
      break;
    case IconOverwrite:
      p.outline(0.5f, 0.5f, 8, 8);
      p.fill(5, 5, 8.5f, 8.5f);
      break;
    case IconSolo:
      p.circle(7, 7, 6);
      p.disc(7, 7, 2.4f);
      break;
    case IconOpacity:
      p.circle(7, 7, 6);
      // A full outline with the left half filled.
      p.sector(7, 7, 6, 90, 270, 24);
      break;
    case IconChevronUp:
      p.chevron({3, 9}, {7, 5}, {11, 9}, 1.6f);
      break;
    case IconChevronDown:
      p.chevron({3, 5}, {7, 9}, {11, 5}, 1.6f);
      break;
    case IconChevronLeft:
      p.chevron({9, 3}, {5, 7}, {9, 11}, 1.6f);
      break;
    case IconChevronRight:
      p.chevron({5, 3}, {9, 7}, {5, 11}, 1.6f);
      break;
    case IconDoubleUp:
      p.chevron({3, 7}, {7, 3}, {11, 7}, 1.4f);
      p.chevron({3, 12}, {7, 8}, {11, 12}, 1.4f);
      break;
    case IconDoubleDown:
      p.chevron({3, 2}, {7, 6}, {11, 2}, 1.4f);
      p.chevron({3, 7}, {7, 11}, {11, 7}, 1.4f);
      break;
    case IconDoubleLeft:
      p.chevron({7, 3}, {3, 7}, {7, 11}, 1.4f);
      p.chevron({12, 3}, {8, 7}, {12, 11}, 1.4f);
      break;
    case IconDoubleRight:
      p.chevron({2, 3}, {6, 7}, {2, 11}, 1.4f);
      p.chevron({7, 3}, {11, 7}, {7, 11}, 1.4f);
      break;
    case IconHelp:
      p.question();
      break;
    case IconCollapsed:
      p.tri({10.5f, 7}, {4, 3}, {4, 11});
      break;
    case IconExpanded:
      p.tri({7, 10.5f}, {11, 4}, {3, 4});
      break;
    case IconSplitSideBySide:
      p.outline(1, 2, 12, 10);
      p.fillA(8, 3, 4, 8, p.A(70));
      p.thick(1.4f, {7, 2}, {7, 12});
      break;
    case IconSplitStacked:
      p.outline(1, 2, 12, 10);
      p.fillA(2, 8, 10, 3, p.A(70));
      p.thick(1.4f, {1, 7}, {13, 7});
      break;
    case IconSliders: {
      // Three tracks at y = 2, 7 and 12, each with a knob placed at its own x: 9, 4 and 10.
      const float ys[] = {2, 7, 12}, xs[] = {9, 4, 10};
      for (int i = 0; i < 3; ++i) {
        p.line({1, ys[i]}, {13, ys[i]});
        p.disc(xs[i], ys[i], 2);
      }
      break;
    }
    case IconBrush:
      p.thick(1.6f, {13, 1}, {8, 6});
      // Draws a thin handle, a thicker stroke at its end, then a filled triangle toward the
      // lower-left corner.
      p.thick(3.2f, {8, 6}, {6.5f, 7.5f});
      p.tri({1, 13}, {7.5f, 11}, {5, 6.5f});
      break;
    case IconBucket:
      // The two triangles fill the band from y = 7 to 12 inside the tapered outline, which starts
      // at y = 4. A handle arc and a disc sit outside it.
      p.tri({2, 7}, {10, 12}, {12, 7});
      p.tri({2, 7}, {4, 12}, {10, 12});
      p.line({2, 4}, {12, 4});
      p.line({2, 4}, {4, 12});
      p.line({12, 4}, {10, 12});
      p.line({4, 12}, {10, 12});
      p.chain({{3.5f, 4}, {7, 1}, {10.5f, 4}});
      p.disc(12.5f, 10.5f, 1.4f);
      break;
    case IconTextureBrush:
      p.outline(1, 1, 12, 12);
      for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
          // Fills only the cells where row + col is even, which is five of the nine.
          if ((row + col) % 2 == 0) p.fill(2 + 3.5f * float(col), 2 + 3.5f * float(row), 3.5f, 3.5f);
        }
      }
      break;
    case IconFlextrude:
      p.outline(0.5f, 9.5f, 13, 3.5f);
      p.fill(4.5f, 4.5f, 5, 5);
      p.line({7, 4}, {7, 0.5f});
      p.line({5, 2.5f}, {7, 0.5f});
      p.line({9, 2.5f}, {7, 0.5f});
      break;
    case IconShapes:
      p.outline(1, 1, 8, 8);
      p.circleI(8.5f, 8.5f, 4.5f);
      break;
    case IconGenerator:
      p.line({2, 13}, {12, 13});
      p.line({4, 13}, {2.5f, 6});
      p.line({7, 13}, {7.5f, 3});
      p.line({10, 13}, {12, 7});
      break;
    case IconGrass:
      p.line({2, 13}, {12, 13});
      p.line({4, 13}, {3, 7});
      p.line({7, 13}, {7.5f, 3});
      p.line({10, 13}, {11.5f, 6});
      break;
    case IconToonGrass:
      p.thick(1, {4, 13}, {8.5f, 2});
      p.thick(1, {8, 13}, {9.5f, 2.5f});
      p.line({4, 13}, {8, 13});
      p.line({6, 11}, {8.2f, 5});
      break;
    case IconRock:
      p.sector(7, 11, 5, 180, 360, 16);
      p.line({2, 11}, {12, 11});
      break;
    case IconToonRock:
      p.ringLines(7, 11, 4.6f, 5, 180, 360, 16);
      p.line({2.2f, 11}, {11.8f, 11});
      p.disc(5.4f, 8.4f, 1.2f);
      break;
    case IconMushroom:
      p.sector(7, 8, 5.5f, 180, 360, 16);
      p.line({1.5f, 8}, {12.5f, 8});
      p.outline(5.5f, 8, 3, 5);
      break;
    case IconCelestial:
      p.disc(7, 7, 3.7f);
      p.thick(1.2f, {0.8f, 10.4f}, {13.2f, 3.6f});
      break;
    case IconLine:
      p.line({2, 12}, {12, 2});
      p.disc(2, 12, 1.6f);
      p.disc(12, 2, 1.6f);
      break;
    case IconRectangle:
      p.outline(1.5f, 3, 11, 8);
      break;
    case IconEllipse:
      p.ellipseI(7, 7, 5.5f, 4);
      break;
    case IconPolygon: {
      const V pts[] = {{2, 5}, {7, 1.5f}, {12.5f, 6}, {9, 12.5f}, {3, 11}};
      // The modulo index closes the outline, taking vertex 4 back to vertex 0, and a dot marks
      // each vertex.
      for (int i = 0; i < 5; ++i) p.line(pts[i], pts[(i + 1) % 5]);
      for (const V& q : pts) p.disc(q.x, q.y, 1.3f);
      break;
    }
    case IconFillOutline:
      p.outline(1.5f, 1.5f, 11, 11);
      break;
    case IconFillSolid:
      p.fill(1.5f, 1.5f, 11, 11);
      break;
    case IconFillBoth:
      p.outline(1.5f, 1.5f, 11, 11);
      p.fill(4.5f, 4.5f, 5, 5);
      break;
    case IconEye:
      p.ellipseI(7, 7, 6.5f, 4.5f);
      p.disc(7, 7, 2.2f);
      break;
    case IconPerson:
      p.circle(7, 4.5f, 3.2f);
      // The shoulders form one trapezoid, drawn as two triangles that share the edge from (1.5,
      // 13) to (10.5, 9.5).
      p.tri({1.5f, 13}, {12.5f, 13}, {10.5f, 9.5f});
      p.tri({1.5f, 13}, {10.5f, 9.5f}, {3.5f, 9.5f});
      break;
    case IconDrive:
      p.outline(1, 3.5f, 12, 7);
      p.line({3, 6}, {11, 6});
      p.disc(3.5f, 8.5f, 1.1f);
      break;
    case IconClock:
      p.circle(7, 7, 5.6f);
      p.line({7, 7}, {7, 3.5f});
      p.line({7, 7}, {10, 8.5f});
      break;
    case IconFolder:
      folder(p);
      break;
    case IconFile:
      p.chain({{2.5f, 1}, {9, 1}, {11.5f, 3.5f}, {11.5f, 13}, {2.5f, 13}, {2.5f, 1}});
      p.chain({{9, 1}, {9, 3.5f}, {11.5f, 3.5f}});
      break;
    case IconUp:
      p.line({1.5f, 6}, {5.5f, 2});
      p.line({9.5f, 6}, {5.5f, 2});
      p.chain({{5.5f, 2}, {5.5f, 11}, {12, 11}});
      break;
    case IconNewFolder:
      folder(p);
      p.line({7, 5.6f}, {7, 10});
      p.line({4.8f, 7.8f}, {9.2f, 7.8f});
      break;
    case IconWindow:
      p.outline(1, 2, 12, 10);
      p.line({1, 5}, {13, 5});
      p.fill(3, 3, 1, 1);
      p.fill(5, 3, 1, 1);
      break;
    case IconSearch:
      p.circle(6, 6, 4.2f);
      p.thick(1.6f, {9.2f, 9.2f}, {13, 13});
      break;
    case IconTriangleUp:
      p.tri({7, 3.5f}, {3, 10}, {11, 10});
      break;
    case IconTurnLeft:
      p.rotateRing();
      // The arc starts at 340°, which is right of centre, and ends at 200°, which is left.
      // TurnLeft therefore puts its head at the left end, and TurnRight below puts its head at the
      // right end.
      p.tri({5.8f, 7}, {5.8f, 2}, {1.5f, 4.5f});
      break;
    case IconTurnRight:
      p.rotateRing();
      p.tri({8.2f, 2}, {8.2f, 7}, {12.5f, 4.5f});
      break;
    case IconFlipAcross:
      // A dashed vertical axis at x = 7 with a solid triangle on one side and its outlined mirror
      // on the other. IconFlipOver repeats this about a horizontal axis.
      p.dashes({7, 0}, {7, 14});
      p.tri({1, 3}, {1, 11}, {6, 7});
      p.triangleLines({13, 3}, {13, 11}, {8, 7}, 1);
      break;
    default:
      return false;
  }
  return true;
}


// Same scheme as drawLow for the higher half of the table.
bool drawHigh(const iconPen& p, Icon icon) {
  switch (icon) {
    case IconFlipOver:
      p.dashes({0, 7}, {14, 7});
      p.tri({11, 1}, {3, 1}, {7, 6});
      p.triangleLines({3, 13}, {11, 13}, {7, 8}, 1);
      break;
    case IconCrop:
      p.chain({{3, 0}, {3, 11}, {14, 11}});
      p.chain({{0, 3}, {11, 3}, {11, 14}});
      break;
    case IconFillFrame:
      p.outline(1, 1, 12, 12);
      p.line({5, 5}, {2.5f, 2.5f});
      p.line({9, 5}, {11.5f, 2.5f});
      p.line({5, 9}, {2.5f, 11.5f});
      p.line({9, 9}, {11.5f, 11.5f});
      break;
    case IconPicture:
      p.picture(0.5f, 2, 13, 10);
      break;
    case IconPictureAdd:
      p.picture(0, 1, 10.5f, 8);
      p.line({11.5f, 8}, {11.5f, 13});
      p.line({9, 10.5f}, {14, 10.5f});
      break;
    case IconPlus:
      p.fill(6.2f, 2.5f, 1.6f, 9);
      p.fill(2.5f, 6.2f, 9, 1.6f);
      break;
    case IconMinus:
      p.fill(2.5f, 6.2f, 9, 1.6f);
      break;
    case IconCheck:
      p.thick(2, {2.5f, 7.5f}, {6, 11});
      p.thick(2, {6, 11}, {11.5f, 3.5f});
      break;
    case IconCanvas:
      p.outline(1, 1, 12, 12);
      p.fillA(5, 5, 4, 4, p.A(100));
      p.line({5, 1}, {5, 13});
      p.line({9, 1}, {9, 13});
      p.line({1, 5}, {13, 5});
      p.line({1, 9}, {13, 9});
      break;
    case IconCube:
      p.triA({7, 1}, {1, 4.5f}, {7, 8}, p.A(80));
      p.triA({7, 1}, {7, 8}, {13, 4.5f}, p.A(80));
      p.line({7, 1}, {1, 4.5f});
      p.line({7, 1}, {13, 4.5f});
      p.line({1, 4.5f}, {1, 9.5f});
      p.line({13, 4.5f}, {13, 9.5f});
      p.line({1, 9.5f}, {7, 13});
      p.line({13, 9.5f}, {7, 13});
      p.line({1, 4.5f}, {7, 8});
      p.line({13, 4.5f}, {7, 8});
      p.line({7, 8}, {7, 13});
      break;
    case IconOutliner:
      p.fill(1, 1.5f, 12, 1.8f);
      p.line({2.5f, 3.3f}, {2.5f, 11.9f});
      p.fill(5.5f, 6, 7.5f, 1.6f);
      p.line({2.5f, 6.8f}, {5.5f, 6.8f});
      p.fill(5.5f, 10.5f, 7.5f, 1.6f);
      p.line({2.5f, 11.3f}, {5.5f, 11.3f});
      break;
    case IconSwatches:
      p.fill(1, 1, 5.5f, 5.5f);
      p.fillA(7.5f, 1, 5.5f, 5.5f, p.A(105));
      p.fillA(1, 7.5f, 5.5f, 5.5f, p.A(165));
      p.fillA(7.5f, 7.5f, 5.5f, 5.5f, p.A(65));
      break;
    case IconContrast: {
      // The radius is in pixels and never below one, so the disc survives
      // at the smallest sizes.
      const float r = std::max(6 * p.u, 1.0f);
      // Drawn with direct calls so the pixel radius can be floored. The 180° to 360° sector is the
      // upper half, since y grows downward, and it is translucent under a full outline.
      rl::DrawCircleSector(p.P(7, 7), r, 180, 360, 24, p.A(190));
      rl::DrawCircleLinesV(p.P(7, 7), r, p.c);
      break;
    }
    case IconLayerDeck:
      p.outline(0.5f, 5.5f, 9, 7.5f);
      p.chain({{2.5f, 3.5f}, {11.5f, 3.5f}, {11.5f, 11}});
      p.line({2.5f, 3.5f}, {2.5f, 5.5f});
      p.chain({{4.5f, 1.5f}, {13.5f, 1.5f}, {13.5f, 9}});
      p.line({4.5f, 1.5f}, {4.5f, 3.5f});
      break;
    case IconAxes:
      p.line({4.5f, 9.5f}, {13, 9.5f});
      p.line({4.5f, 9.5f}, {4.5f, 1});
      p.line({4.5f, 9.5f}, {1, 13});
      p.fill(12, 8.5f, 2, 2);
      p.fill(3.5f, 0, 2, 2);
      p.fill(0, 12, 2, 2);
      break;
    case IconFitView: {
      const V corners[] = {{1, 1}, {13, 1}, {1, 13}, {13, 13}};
      for (const V& k : corners) {
        // Each corner's two arms reach 4 units toward the centre, with the direction chosen by
        // which side of 7 the corner lies on. For example, (13, 1) gets dx = -4 and dy = +4.
        const float dx = k.x > 7 ? -4.0f : 4.0f, dy = k.y > 7 ? -4.0f : 4.0f;
        p.line(k, {k.x + dx, k.y});
        p.line(k, {k.x, k.y + dy});
      }
      p.disc(7, 7, 1.9f);
      break;
    }
    case IconCrosshair:
      p.line({7, 1.5f}, {7, 4});
      p.line({7, 10}, {7, 12.5f});
      p.line({1.5f, 7}, {4, 7});
      p.line({10, 7}, {12.5f, 7});
      p.disc(7, 7, 1.15f);
      break;
    case IconRimPaint:
      p.tri({0.5f, 4}, {13.5f, 0.5f}, {4.5f, 0.5f});
      p.tri({0.5f, 4}, {9.5f, 4}, {13.5f, 0.5f});
      p.tri({9.5f, 4}, {13.5f, 9.5f}, {13.5f, 0.5f});
      p.tri({9.5f, 4}, {9.5f, 13}, {13.5f, 9.5f});
      {
        // The four triangles fill a top band and a right band. The 9 × 9 square from (0.5, 4) is
        // outlined in a translucent colour with a border of at least one pixel.
        const V o = p.P(0.5f, 4);
        rl::DrawRectangleLinesEx({o.x, o.y, 9 * p.u, 9 * p.u}, std::max(p.u, 1.0f), p.A(150));
      }
      break;
    case IconStackUp:
      p.fill(1, 10, 12, 3);
      p.fill(3, 6, 8, 3);
      p.fill(5, 2, 4, 3);
      break;
    case IconCamera:
      p.outline(0.5f, 3.5f, 13, 10);
      p.chain({{4, 3.5f}, {5, 1.5f}, {8, 1.5f}, {9, 3.5f}});
      p.circle(7, 8.5f, 3);
      break;
    case IconFilm:
      p.outline(1, 2, 12, 10);
      p.line({4, 2}, {4, 12});
      p.line({10, 2}, {10, 12});
      for (float y : {3.4f, 6.4f, 9.4f}) {
        p.fill(2.1f, y, 1.8f, 1.6f);
        p.fill(10.1f, y, 1.8f, 1.6f);
      }
      break;
    case IconSwingYaw:
      p.swing(false);
      break;
    case IconSwingPitch:
      p.swing(true);
      break;
    case IconReach:
      p.line({1, 3.5f}, {1, 10.5f});
      p.line({13, 3.5f}, {13, 10.5f});
      p.line({1, 7}, {13, 7});
      p.tri({2, 7}, {5, 9}, {5, 5});
      p.tri({12, 7}, {9, 5}, {9, 9});
      break;
    case IconKeys:
      // Keycaps keep one-pixel outlines at every size.
      for (const V k : {V{0.5f, 1}, V{5, 7}}) {
        const V o = p.P(k);
        // Under each outline, a one-pixel bar sits 2 px above the bottom edge, inset by one pixel
        // on each side.
        rl::DrawRectangleLinesEx({o.x, o.y, 9 * p.u, 6.5f * p.u}, 1, p.c);
        rl::DrawRectangleRec({o.x + 1, o.y + 6.5f * p.u - 2, 9 * p.u - 2, 1}, p.c);
      }
      break;
    case IconGlyphStamp:
      p.chain({{3, 11}, {7, 2}, {11, 11}});
      p.line({4.6f, 8}, {9.4f, 8});
      p.fill(1.5f, 12.5f, 11, 1.5f);
      break;
    case IconGlyphs:
      p.outline(0.5f, 0.5f, 9, 9);
      p.chain({{2.5f, 7.5f}, {5, 2.5f}, {7.5f, 7.5f}});
      p.line({3.6f, 5.8f}, {6.4f, 5.8f});
      p.outline(11, 0.5f, 2.5f, 9);
      p.outline(0.5f, 11, 9, 2.5f);
      break;
    case IconFloat:
      p.dashedBox(0.5f, 4.5f, 9, 9);
      p.outline(4.5f, 0.5f, 9, 9);
      break;
    case IconSelectAll:
      for (int i = 0; i < 3; ++i) p.fill(0.5f, 2.5f + 4 * float(i), 7, 1.5f);
      p.chain({{9.5f, 7.5f}, {11, 9.5f}, {13.5f, 4.5f}});
      break;
    case IconSquash:
      p.fill(2.5f, 0.5f, 9, 1.5f);
      p.fill(2.5f, 6, 9, 1.5f);
      p.fill(1, 9, 12, 3.5f);
      break;
    case IconPack:
      p.tri({7, 3}, {10, 0.5f}, {4, 0.5f});
      for (float y : {4.0f, 6.25f, 8.5f}) p.fill(2.5f, y, 9, 1.5f);
      p.tri({7, 11}, {4, 13.5f}, {10, 13.5f});
      break;
    case IconEraser:
      p.chain({{2, 9}, {9, 2}, {13, 6}, {6, 13}, {2, 9}});
      p.line({6.67f, 4.33f}, {10.67f, 8.33f});
      break;
    case IconSun:
      p.disc(7, 7, 3.1f);
      p.thick(1.4f, {11.4f, 7}, {13.4f, 7});
      p.thick(1.4f, {10.11f, 10.11f}, {11.53f, 11.53f});
      p.thick(1.4f, {7, 11.4f}, {7, 13.4f});
      p.thick(1.4f, {3.89f, 10.11f}, {2.47f, 11.53f});
      p.thick(1.4f, {2.6f, 7}, {0.6f, 7});
      p.thick(1.4f, {3.89f, 3.89f}, {2.47f, 2.47f});
      p.thick(1.4f, {7, 2.6f}, {7, 0.6f});
      p.thick(1.4f, {10.11f, 3.89f}, {11.53f, 2.47f});
      break;
    case IconExport:
      p.chain({{6.5f, 1.5f}, {1.5f, 1.5f}, {1.5f, 12.5f}, {6.5f, 12.5f}});
      p.fill(4, 6.3f, 6, 1.4f);
      p.tri({13, 7}, {9.5f, 4}, {9.5f, 10});
      break;
    case IconHeart:
      p.disc(4.6f, 5.2f, 3.1f);
      p.disc(9.4f, 5.2f, 3.1f);
      p.tri({1.5f, 6}, {7, 12.8f}, {12.5f, 6});
      break;
    case IconMenu:
      for (float y : {2.0f, 6.0f, 10.0f}) p.fill(1, y, 12, 2);
      break;
    case IconVector:
      p.chain({{3, 11}, {5.5f, 6.7f}, {8.5f, 4.3f}, {11, 3}});
      p.outline(1.5f, 9.5f, 3, 3);
      p.outline(9.5f, 1.5f, 3, 3);
      break;
    case IconBlendNormal:
      p.fill(2, 2, 10, 10);
      break;
    case IconBlendMultiply:
      p.blendOverlap(true);
      break;
    case IconBlendScreen:
      p.blendOverlap(false);
      break;
    case IconBlendDarken:
      p.blendPick(true);
      break;
    case IconBlendLighten:
      p.blendPick(false);
      break;
    case IconBlendOverlay:
      p.toneCurve(overlayCurve);
      break;
    case IconBlendHardLight:
      p.toneCurve(hardLightCurve);
      break;
    case IconBlendSoftLight:
      p.toneCurve(softLightCurve);
      break;
    case IconHeartSmall:
      p.disc(4.8f, 5.4f, 2.9f);
      p.disc(9.2f, 5.4f, 2.9f);
      p.tri({2, 5.9f}, {7, 12.2f}, {12, 5.9f});
      break;
    case IconGear:
      p.ring(7, 7, 2.2f, 4.6f, 0, 360, 24);
      for (int k = 0; k < 8; ++k) {
        // Eight teeth, one every 45°, at radius 5.5 around a ring spanning radii 2.2 to 4.6.
        const arcXY q = arcPoint(7, 7, 5.5, 45.0 * k);
        p.disc(float(q.x), float(q.y), 1.25f);
      }
      break;
    case IconRecord:
      p.disc(7, 7, 4.6f);
      break;
    case IconPause:
      p.fill(3.5f, 2.5f, 2.6f, 9);
      p.fill(8, 2.5f, 2.6f, 9);
      break;
    case IconStop:
      p.fill(3.5f, 3.5f, 7, 7);
      break;
    case IconPlay:
      p.tri({4, 2.6f}, {4, 11.4f}, {11.6f, 7});
      break;
    case IconBones:
      p.thick(1.7f, {3.2f, 3.6f}, {6.8f, 10.2f});
      p.thick(1.7f, {6.8f, 10.2f}, {11.4f, 4.6f});
      p.disc(3.2f, 3.6f, 2.1f);
      p.disc(6.8f, 10.2f, 2.1f);
      p.disc(11.4f, 4.6f, 2.1f);
      break;
    case IconBlobs:
      p.disc(4.4f, 5, 2.9f);
      p.disc(9.6f, 4.4f, 2.1f);
      p.disc(7.6f, 10.2f, 2.5f);
      break;
    case IconBind:
    case IconUnbind:
      // Bind and Unbind share the filled block and the circle. They differ only in the link drawn
      // between them.
      p.fill(1.5f, 8.5f, 4, 4);
      p.circle(10.5f, 4, 2.6f);
      if (icon == IconBind) {
        p.line({4.8f, 8.6f}, {8.8f, 5.6f});
      } else {  // the link broken and struck through
        p.line({4.8f, 8.6f}, {6, 7.7f});
        p.line({7.6f, 6.5f}, {8.8f, 5.6f});
        p.line({5.6f, 5.9f}, {8, 8.3f});
      }
      break;
    case IconTrash:
      p.line({2.6f, 4}, {11.4f, 4});
      p.line({5.6f, 4}, {5.6f, 2.4f});
      p.line({8.4f, 4}, {8.4f, 2.4f});
      p.line({5.6f, 2.4f}, {8.4f, 2.4f});
      p.line({3.8f, 4.4f}, {4.4f, 11.6f});
      p.line({10.2f, 4.4f}, {9.6f, 11.6f});
      p.line({4.4f, 11.6f}, {9.6f, 11.6f});
      p.line({6.2f, 5.6f}, {6.4f, 10.2f});
      p.line({7.8f, 5.6f}, {7.6f, 10.2f});
      break;
    case IconTurnLimit:
      // With y growing downward, 200° to 340° is an arc over the top of the centre. A disc marks
      // the centre and two more sit on either side.
      p.ring(7, 9.5f, 4.6f, 6, 200, 340, 24);
      p.disc(7, 9.5f, 1.5f);
      p.disc(2.7f, 8, 1.4f);
      p.disc(11.3f, 8, 1.4f);
      break;
    case IconRig3D:
      // Draws a thick stroke from the disc to the corner of the filled block.
      p.thick(1.7f, {3.4f, 4.2f}, {7.4f, 8.2f});
      p.disc(3.4f, 4.2f, 2.1f);
      p.fill(6.6f, 7.4f, 5.6f, 5.2f);
      break;
    default:
      return false;
  }
  return true;
}

}  // namespace

}  // namespace ui
