/*
 * Rasterises a vector::Scene with raylib calls onto whatever target is active, mapping scene units
 * to pixels through onto. drawVectorShapes paints the paper, then for each shape its fill (a
 * triangle fan when the shape is one convex loop, else one-pixel rows from vector::Spans) followed
 * by its stroke as thick segments. vectorPageRect letterboxes the page, and DrawVectorScene puts
 * it over a checkerboard when the paper is not opaque. The spans and points buffers are statics
 * shared by every call.
 */
#include "views/vector/vectorpage.h"

#include <algorithm>
#include <cmath>

#include "doc/rlcolor.h"
#include "rl/rl.h"
#include "ui/deco.h"
#include "vector/marks.h"

namespace views {

namespace {

// Points with NaN or infinite coordinates are dropped before they reach raylib.
bool finite(rl::Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

vector::Camera CameraToVector(const rl::Camera3D& c) {
  vector::Camera v;
  v.Eye = {c.position.x, c.position.y, c.position.z};
  v.Target = {c.target.x, c.target.y, c.target.z};
  v.Up = {c.up.x, c.up.y, c.up.z};
  v.Ortho = false;
  return v;
}

bool convex(const std::vector<vector::Pt>& p) {
  const size_t n = p.size();
  if (n < 3) return false;
  int sign = 0;
  for (size_t i = 0; i < n; ++i) {
    const vector::Pt a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
    // t is the cross product of edges a→b and b→c; its sign is the turn direction at b.
    const float t = (b.X - a.X) * (c.Y - b.Y) - (b.Y - a.Y) * (c.X - b.X);
    const int s = t > 0 ? 1 : t < 0 ? -1 : 0;
    // Collinear triples are skipped, so a loop whose points all lie on one line still returns
    // true.
    if (s == 0) continue;
    if (sign == 0) sign = s;
    else if (s != sign) return false;
  }
  return true;
}

void cullSafeTriangle(rl::Vector2 a, rl::Vector2 b, rl::Vector2 c, rl::Color colr) {
  if (!finite(a) || !finite(b) || !finite(c)) return;
  const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  // When cross > 0, b and c are swapped, so raylib always receives the same winding whichever way
  // the caller ordered the corners.
  if (cross > 0) rl::DrawTriangle(a, c, b, colr);
  else rl::DrawTriangle(a, b, c, colr);
}

rowSpan shapeRows(const vector::Shape& sh) {
  rowSpan r;
  for (const auto& sp : sh.Subpaths)
    for (const vector::Pt& p : sp) {
      // The first point seeds both bounds; a shape with no points returns any false.
      if (!r.any) {
        r = {p.Y, p.Y, true};
        continue;
      }
      r.minY = std::min(r.minY, p.Y);
      r.maxY = std::max(r.maxY, p.Y);
    }
  return r;
}

void fillShape(std::vector<float>& spans, const vector::Shape& sh, const onto& o, std::vector<rl::Vector2>& points) {
  const rl::Color c = toRl(sh.Fill);
  if (sh.Subpaths.size() == 1 && convex(sh.Subpaths[0])) {
    points.clear();
    for (const vector::Pt& p : sh.Subpaths[0]) points.push_back(o.at(p));
    // A fan from points[0]: n corners give n-2 triangles, which cover the loop exactly only
    // because it is convex.
    for (size_t i = 1; i + 1 < points.size(); ++i) cullSafeTriangle(points[0], points[i], points[i + 1], c);
    return;
  }
  const rowSpan rows = shapeRows(sh);
  if (!rows.any) return;
  // Floor and ceil widen the range so that rows only partly covered are still sampled.
  const double top = std::floor(double(o.row(rows.minY))), end = std::ceil(double(o.row(rows.maxY)));
  if (!std::isfinite(top) || !std::isfinite(end)) return;
  // Rows off the page (the picture's edge, as an SVG viewer clips at its
  // view box) draw nothing: skip them.
  const double first = std::max(top, std::floor(double(o.clipTop))),
               last = std::min(end, std::ceil(double(o.clipBottom)));
  for (double ry = first; ry < last; ++ry) {
    const int py = int(ry);
    // Each pixel row is sampled at its centre; spans holds pairs of x crossings, and each pair
    // becomes one run converted back to pixels.
    vector::Spans(spans, sh.Subpaths, o.sceneY(py));
    for (size_t i = 0; i + 1 < spans.size(); i += 2) {
      const float sx0 = spans[i] * o.scale + o.x, sx1 = spans[i + 1] * o.scale + o.x;
      if (sx1 - sx0 > 0) rl::DrawRectangleRec({sx0, float(py), sx1 - sx0, 1}, c);
    }
  }
}

void strokeShape(const vector::Shape& sh, const onto& o, float width) {
  width = std::max(width, 1.0f);
  const rl::Color c = toRl(sh.Stroke);
  // A filled shape is stroked closed even when Closed is false, so the outline follows the fill's
  // closing edge.
  const bool close = sh.Closed || sh.Fill.a > 0;
  for (const auto& sp : sh.Subpaths) {
    if (sp.size() < 2) continue;
    for (size_t i = 0; i + 1 < sp.size(); ++i) {
      const rl::Vector2 a = o.at(sp[i]), b = o.at(sp[i + 1]);
      if (finite(a) && finite(b)) rl::DrawLineEx(a, b, width, c);
    }
    if (close) {
      const rl::Vector2 a = o.at(sp.back()), b = o.at(sp.front());
      if (finite(a) && finite(b)) rl::DrawLineEx(a, b, width, c);
    }
  }
}

void drawVectorPage(const vector::Scene& s, float x, float y, float w, float h) {
  drawVectorShapes(s, x, y, w, h, 0, s.Shapes.size());
}

void drawVectorShapes(const vector::Scene& s, float x, float y, float w, float h, size_t from, size_t to) {
  if (!(s.W > 0) || !(s.H > 0) || !(w > 0) || !(h > 0)) return;
  // The paper only with the first piece, so a page drawn in pieces paints it once.
  if (from == 0 && s.Paper.a > 0) rl::DrawRectangleRec({x, y, w, h}, toRl(s.Paper));
  // Only w sets the scale; the clip rows are the page's top and bottom edges.
  const onto o{x, y, w / s.W, y, y + h};
  // The page's two scratch buffers, kept between pages so that a page
  // redrawn every frame allocates nothing.
  static std::vector<float> spans;
  static std::vector<rl::Vector2> points;
  // to is clamped, and a from at or beyond it draws nothing.
  to = std::min(to, s.Shapes.size());
  for (size_t i = from; i < to; ++i) {
    const vector::Shape& sh = s.Shapes[i];
    if (sh.Fill.a > 0) fillShape(spans, sh, o, points);
    if (sh.Stroke.a > 0 && sh.Width > 0) strokeShape(sh, o, sh.Width * o.scale);
  }
}

rl::Rectangle vectorPageRect(const vector::Scene& s, float x, float y, float w, float h) {
  if (!(s.W > 0) || !(s.H > 0)) return {x, y, 0, 0};
  // For a 24 x 20 scene in 100 x 75: sc = min(4.17, 3.75) = 3.75, so pw = 90 and ph = 75, and x is
  // offset by 5.
  const float sc = std::min(w / s.W, h / s.H);
  const float pw = s.W * sc, ph = s.H * sc;
  return {x + (w - pw) * 0.5f, y + (h - ph) * 0.5f, pw, ph};
}

void DrawVectorScene(const vector::Scene& s, float x, float y, float w, float h) {
  if (!(s.W > 0) || !(s.H > 0) || !(w > 1) || !(h > 1)) return;
  const rl::Rectangle p = vectorPageRect(s, x, y, w, h);
  if (s.Paper.a < 255) ui::Checker(p, 8);
  drawVectorPage(s, p.x, p.y, p.width, p.height);
}

}  // namespace views
