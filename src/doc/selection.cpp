// The cell selection: a rectangle, optionally narrowed by a lasso mask.
#include <algorithm>
#include <cmath>

#include "doc/document.h"
#include "doc/paint.h"

namespace doc {

bool Document::Selected(int x, int y) const {
  if (!Sel.Contains(x, y)) return false;
  // The rectangle is checked first, so Index is reached only for cells inside Sel, which Select
  // clamps to the canvas. A mask that maskValid rejects leaves the plain rectangle.
  return !maskValid() || SelMask[size_t(Index(x, y))];
}

void Document::Select(Rect r) {
  // Canon orders reversed corners, so Of(6, 5, 2, 1) becomes (2, 1, 6, 5). Clipping to the canvas
  // treats a negative size as 0. The mask is dropped, so the result is a plain rectangle.
  Sel = r.Canon().Intersect(Rect::Of(0, 0, std::max(W, 0), std::max(H, 0)));
  SelMask.clear();
}

void Document::SelectAll() {
  // Picks the active layer's painted bounds, or the whole canvas when that layer is blank, out of
  // range or mis-sized.
  if (auto b = ContentBounds(Active))
    Select(*b);
  else
    Select(Rect::Of(0, 0, W, H));
}

void Document::ClearSelection() {
  Sel = {};
  SelMask.clear();
}

std::optional<Rect> Document::ContentBounds(int layer) const {
  if (layer < 0 || layer >= int(Layers.size())) return std::nullopt;
  const Layer& l = *Layers[size_t(layer)];
  // A pixel buffer of the wrong length is rejected so that the row pointers below never run past
  // it.
  if (l.Pixels.size() != size_t(std::max(W, 0)) * size_t(std::max(H, 0))) return std::nullopt;
  int x0 = W, y0 = H, x1 = -1, y1 = -1;
  for (int y = 0; y < H; y++) {
    const Color* row = l.Pixels.data() + size_t(y) * size_t(W);
    for (int x = 0; x < W; x++) {
      if (row[x].a == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      // Rows are visited in increasing order, so the last painted row seen is the largest.
      y1 = y;
    }
  }
  if (x1 < 0) return std::nullopt;
  return Rect::Of(x0, y0, x1 + 1, y1 + 1);
}

// Fills the polygon, closed from its last point back to its first, by scanlines through cell
// centres. Crossings are paired by the even-odd rule.
void fillPolygon(const std::vector<Point>& pts, int w, int h, const std::function<void(int, int)>& set) {
  if (pts.empty() || w <= 0 || h <= 0) return;
  int minY = pts[0].Y, maxY = pts[0].Y;
  for (Point p : pts) {
    minY = std::min(minY, p.Y);
    maxY = std::max(maxY, p.Y);
  }
  std::vector<double> xs;
  size_t n = pts.size();
  for (int y = std::max(minY, 0); y <= std::min(maxY, h - 1); y++) {
    double cy = y + 0.5;
    xs.clear();
    for (size_t i = 0; i < n; i++) {
      Point a = pts[i], b = pts[(i + 1) % n];
      double ay = a.Y + 0.5, by = b.Y + 0.5;
      // An edge counts only when its ends lie on opposite sides of the centre line. Horizontal
      // edges are dropped, and a shared vertex is counted once.
      if ((ay > cy) == (by > cy)) continue;
      double t = (cy - ay) / (by - ay);
      double ax = a.X + 0.5, bx = b.X + 0.5;
      xs.push_back(ax + t * (bx - ax));
    }
    if (xs.size() < 2) continue;
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      double xa = xs[k], xb = xs[k + 1];
      double fa = std::trunc(xa), fb = std::trunc(xb);
      // Crossings may lie far outside the canvas: clamp before converting.
      fa = std::clamp(fa, -1.0, double(w));
      fb = std::clamp(fb, -1.0, double(w));
      // first is the first cell whose centre is at or after xa: xa 2.3 gives 2, xa 2.7 gives 3.
      // Likewise, xb 5.3 gives a last of 4.
      int first = int(fa) + (xa > fa + 0.5 ? 1 : 0);
      int last = int(fb) - (fb + 0.5 > xb ? 1 : 0);
      first = std::max(first, 0);
      last = std::min(last, w - 1);
      for (int x = first; x <= last; x++) set(x, y);
    }
  }
}

void Document::SelectPath(const std::vector<Point>& points) {
  if (points.size() < 3) {
    ClearSelection();
    return;
  }
  // The mask covers the whole canvas, indexed like the layer pixels.
  std::vector<bool> mask(size_t(std::max(W, 0)) * size_t(std::max(H, 0)));
  Rect bounds;
  auto set = [&](int x, int y) {
    if (!InBounds(x, y)) return;
    mask[size_t(Index(x, y))] = true;
    bounds = bounds.Union(Rect::Of(x, y, x + 1, y + 1));
  };
  fillPolygon(points, W, H, set);
  // Traces the outline as well, so that edge cells missed by the centre-sampled fill are also
  // selected.
  for (size_t i = 0; i < points.size(); i++) {
    Point a = points[i], b = points[(i + 1) % points.size()];
    walkLine(a.X, a.Y, b.X, b.Y, [&](int x, int y) {
      set(x, y);
      return false;
    });
  }
  if (bounds.Empty()) {
    ClearSelection();
    return;
  }
  // Sel is the tight box of the marked cells, and the mask narrows it to the lasso shape.
  Sel = bounds;
  SelMask = std::move(mask);
}

void Document::SetSelectMode(bool on) {
  // Select and lasso modes exclude each other. Switching either one off drops the selection.
  Tool.Select = on;
  if (on)
    Tool.Lasso = false;
  else
    ClearSelection();
}

void Document::SetLassoMode(bool on) {
  Tool.Lasso = on;
  if (on)
    Tool.Select = false;
  else
    ClearSelection();
}

void Document::ClearSelectMode() {
  Tool.Select = Tool.Lasso = false;
  ClearSelection();
}

}  // namespace doc
