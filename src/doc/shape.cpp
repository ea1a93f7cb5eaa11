// Shape primitives and the shape stroke: outline cells, interior runs, and
// drawing a shape onto the active layer through the cell writer and the
// brush.
#include "doc/shape.h"

#include <algorithm>
#include <climits>

#include "doc/document.h"
#include "doc/paint.h"

namespace doc {

namespace {

__extension__ typedef unsigned __int128 u128;

const Rect kEverywhere = Rect::Of(INT_MIN, INT_MIN, INT_MAX, INT_MAX);

// Row y's span of a rectangle or an ellipse whose box is b.
std::optional<std::pair<int, int>> spanOf(PrimKind kind, const Rect& b, int y) {
  if (b.Empty() || y < b.Min.Y || y >= b.Max.Y) return std::nullopt;
  if (kind == PrimKind::Rectangle) return std::pair{b.Min.X, b.Max.X - 1};
  if (kind != PrimKind::Ellipse) return std::nullopt;
  int64_t w = int64_t(b.Max.X) - b.Min.X, h = int64_t(b.Max.Y) - b.Min.Y, j = int64_t(y) - b.Min.Y;
  int64_t mid = (w - 1) / 2;
  if (!ellipseHas(w, h, mid, j)) return std::nullopt;
  // Columns 0..mid are inside from the first inside one on.
  int64_t lo = 0, hi = mid;
  while (lo < hi) {
    int64_t m = lo + (hi - lo) / 2;
    if (ellipseHas(w, h, m, j))
      hi = m;
    else
      lo = m + 1;
  }
  return std::pair{int(b.Min.X + lo), int(b.Max.X - 1 - lo)};
}

// Visits the cells x0..x1 of row y that lie inside clip.
template <class F>
void clippedRun(int x0, int x1, int y, const Rect& clip, F&& visit) {
  if (y < clip.Min.Y || y >= clip.Max.Y) return;
  x0 = std::max(x0, clip.Min.X);
  x1 = std::min<int64_t>(x1, int64_t(clip.Max.X) - 1);
  if (x0 <= x1) visit(x0, x1, y);
}

// The rim of a rectangle's or an ellipse's rows: where a row is wider than
// its neighbours, the part that sticks out, so that the outline stays
// closed where the span changes by several cells between rows.
void walkRim(PrimKind kind, const Rect& b, const Rect& clip, const std::function<void(int, int)>& visit) {
  int y0 = std::max(b.Min.Y, clip.Min.Y), y1 = std::min(b.Max.Y, clip.Max.Y);
  auto cells = [&](int x0, int x1, int y) {
    clippedRun(x0, x1, y, clip, [&](int a, int c, int row) {
      for (int x = a; x <= c; x++) visit(x, row);
    });
  };
  for (int y = y0; y < y1; y++) {
    auto span = spanOf(kind, b, y);
    if (!span) continue;
    auto [lo, hi] = *span;
    auto above = spanOf(kind, b, y - 1), below = spanOf(kind, b, y + 1);
    if (!above || !below) {
      cells(lo, hi, y);
      continue;
    }
    int innerLo = std::max({lo, above->first, below->first});
    int innerHi = std::min({hi, above->second, below->second});
    cells(lo, innerLo, y);
    cells(std::max(innerHi, innerLo + 1), hi, y);
  }
}

// Bresenham segments through the points; the first cell of every segment
// after the first is skipped so that shared corners are visited once.
void walkSegments(const std::vector<Point>& pts, bool closed, const std::function<void(int, int)>& visit) {
  size_t n = pts.size();
  auto segment = [&](Point a, Point b, bool skipFirst) {
    walkLine(a.X, a.Y, b.X, b.Y, [&](int x, int y) {
      if (skipFirst) {
        skipFirst = false;
        return false;
      }
      visit(x, y);
      return false;
    });
  };
  for (size_t i = 0; i + 1 < n; i++) segment(pts[i], pts[i + 1], i > 0);
  if (closed && n > 1) segment(pts[n - 1], pts[0], true);
}

}  // namespace

bool ellipseHas(int64_t w, int64_t h, int64_t i, int64_t j) {
  if (w <= 0 || h <= 0 || i < 0 || j < 0 || i >= w || j >= h) return false;
  // |a| < w and |b| < h, so every term fits below w²·h² < 2^128.
  u128 a = u128(i < (w - 1 - i) ? w - 1 - 2 * i : 2 * i + 1 - w);
  u128 b = u128(j < (h - 1 - j) ? h - 1 - 2 * j : 2 * j + 1 - h);
  u128 W2 = u128(w) * u128(w), H2 = u128(h) * u128(h);
  u128 all = W2 * H2, ta = a * a * H2;
  if (ta > all) return false;
  return b * b * W2 <= all - ta;
}

Rect Prim::Box() const {
  if (Pts.empty()) return {};
  int x0 = Pts[0].X, y0 = Pts[0].Y, x1 = x0, y1 = y0;
  for (Point p : Pts) {
    x0 = std::min(x0, p.X);
    y0 = std::min(y0, p.Y);
    x1 = std::max(x1, p.X);
    y1 = std::max(y1, p.Y);
  }
  return Rect::Of(x0, y0, x1 + 1, y1 + 1);
}

bool Prim::Solid() const {
  switch (Kind) {
    case PrimKind::Rectangle:
    case PrimKind::Ellipse:
      return true;
    case PrimKind::Polygon:
      return Closed && Pts.size() >= 3;
    default:
      return false;
  }
}

std::optional<std::pair<int, int>> Prim::rowSpan(int y) const { return spanOf(Kind, Box(), y); }

void Prim::Outline(const std::function<void(int, int)>& visit) const { Outline(visit, kEverywhere); }

void Prim::Outline(const std::function<void(int, int)>& visit, Rect clip) const {
  auto inside = [&](int x, int y) {
    if (clip.Contains(x, y)) visit(x, y);
  };
  if (Pts.empty()) return;
  if (Pts.size() == 1) {
    inside(Pts[0].X, Pts[0].Y);
    return;
  }
  switch (Kind) {
    case PrimKind::Line:
      walkLine(Pts[0].X, Pts[0].Y, Pts[1].X, Pts[1].Y, [&](int x, int y) {
        inside(x, y);
        return false;
      });
      break;
    case PrimKind::Polygon:
      walkSegments(Pts, Closed, inside);
      break;
    case PrimKind::Rectangle:
    case PrimKind::Ellipse:
      walkRim(Kind, Box(), clip, visit);
      break;
  }
}

void Prim::Fill(const std::function<void(int, int, int)>& visit) const { Fill(visit, kEverywhere); }

void Prim::Fill(const std::function<void(int, int, int)>& visit, Rect clip) const {
  if (!Solid() || Pts.size() < 2) return;
  Rect b = Box();
  if (Kind != PrimKind::Polygon) {
    for (int y = std::max(b.Min.Y, clip.Min.Y); y < std::min(b.Max.Y, clip.Max.Y); y++)
      if (auto span = spanOf(Kind, b, y)) clippedRun(span->first, span->second, y, clip, visit);
    return;
  }
  // Scanlines through the cell centres, even-odd, over the clipped box;
  // the points are moved so that its corner is the origin.
  Rect r = b.Intersect(clip);
  if (r.Empty()) return;
  std::vector<Point> local(Pts);
  for (Point& p : local) p = {p.X - r.Min.X, p.Y - r.Min.Y};
  int runY = 0, runX0 = 0, runX1 = -2;
  auto flush = [&] {
    if (runX1 >= runX0) visit(runX0 + r.Min.X, runX1 + r.Min.X, runY + r.Min.Y);
  };
  fillPolygon(local, r.Dx(), r.Dy(), [&](int x, int y) {
    if (y == runY && x == runX1 + 1) {
      runX1 = x;
      return;
    }
    flush();
    runY = y;
    runX0 = runX1 = x;
  });
  flush();
  // The edges always belong to the filled polygon.
  Outline([&](int x, int y) { visit(x, x, y); }, clip);
}

// ---- drawing a shape -----------------------------------------------------

namespace {

// The rectangle of cells that are on the canvas or mirror onto it.
Rect mirrorReach(const Document& d) {
  int w = std::max(d.W, 0), h = std::max(d.H, 0);
  if (w == 0 || h == 0) return {};
  std::vector<Point> buf;
  for (Point c : {Point{0, 0}, Point{w - 1, 0}, Point{0, h - 1}, Point{w - 1, h - 1}}) d.Sym.Mirrors(c.X, c.Y, buf);
  Rect r;
  for (Point p : buf) r = r.Union(Rect::Of(p.X, p.Y, p.X + 1, p.Y + 1));
  return r.Union(Rect::Of(0, 0, w, h));
}

}  // namespace

// Writes the interior with the cell writer on the active layer, each cell
// with its mirror images inside the canvas. The caller has made the stamp
// marks ready when the colour blends.
bool Document::fillPrim(const Prim& p, Color c) {
  bool mix = Tool.Blend != BlendMode::Normal && c.a > 0;
  float amount = mix ? Tool.Intensity : 1;
  if (!(amount > 0)) return false;
  int layer = Active;
  bool changed = false;
  std::vector<Point> images;
  p.Fill(
      [&](int x0, int x1, int y) {
        for (int x = x0; x <= x1; x++) {
          images.clear();
          Sym.Mirrors(x, y, images);
          for (Point q : images)
            if (InBounds(q.X, q.Y) && writeCell(layer, Index(q.X, q.Y), c, mix, amount)) changed = true;
        }
      },
      mirrorReach(*this));
  return changed;
}

// Grows the canvas to hold the shape's box with the footprint it is drawn
// with; the shape comes back moved by the growth.
Prim Document::growForPrim(Prim p, bool outline, Color outlineColor, bool fill, Color fillColor) {
  if (!AutoGrow || Tool.Blend != BlendMode::Normal) return p;
  if (!(fill && fillColor.a > 0) && !(outline && outlineColor.a > 0)) return p;
  auto [size, half] = outline ? Tool.BrushFootprint() : std::pair{1, 0};
  Rect b = p.Box();
  if (b.Empty()) return p;
  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  for (Point c : {Point{b.Min.X, b.Min.Y}, Point{b.Max.X - 1, b.Min.Y}, Point{b.Min.X, b.Max.Y - 1},
                  Point{b.Max.X - 1, b.Max.Y - 1}}) {
    Rect s = strokeBounds(c.X, c.Y, size, half);  // inclusive corners
    minX = std::min(minX, s.Min.X);
    minY = std::min(minY, s.Min.Y);
    maxX = std::max(maxX, s.Max.X);
    maxY = std::max(maxY, s.Max.Y);
  }
  Growth g = growFor(minX, minY, maxX, maxY);
  if (!g.grew) return p;
  for (Point& q : p.Pts) q = {q.X + g.dx, q.Y + g.dy};
  return p;
}

bool Document::StrokePrim(const Prim& prim, doc::PrimFill mode, Color primary, Color secondary) {
  if (!ActiveLayer() || prim.Empty()) return false;
  auto [outline, fill] = Draws(mode);
  Color outlineColor = mode == doc::PrimFill::FilledOutline ? secondary : primary;
  Color fillColor = primary;
  if (!prim.Solid()) {
    outline = true;
    fill = false;
    outlineColor = primary;
  }
  Prim p = growForPrim(prim, outline, outlineColor, fill, fillColor);
  if (!ActiveLayer()) return false;
  bool changed = false;
  if (fill) {
    if (Tool.Blend != BlendMode::Normal && fillColor.a > 0) ensureStampSeen();
    changed = fillPrim(p, fillColor);
  }
  if (outline) {
    if (fill) beginStampPass();
    // Outline cells off the canvas still reach it with the brush.
    int reach = Tool.BrushFootprint().first;
    Rect r = mirrorReach(*this);
    Rect clip = Rect::Of(r.Min.X - reach, r.Min.Y - reach, r.Max.X + reach, r.Max.Y + reach);
    std::vector<Point> cells;
    p.Outline([&](int x, int y) { cells.push_back({x, y}); }, clip);
    Point moved{0, 0};
    for (Point c : cells) {
      Point before = Shift();
      if (Paint(c.X + moved.X, c.Y + moved.Y, outlineColor)) changed = true;
      moved.X += Shift().X - before.X;
      moved.Y += Shift().Y - before.Y;
    }
  }
  if (changed) touchCells();
  return changed;
}

}  // namespace doc
