#include "doc/cellset.h"

#include <algorithm>

namespace doc {

CellSet::CellSet(int w_, int h_) : w(std::max(w_, 0)), h(std::max(h_, 0)), cells(size_t(w) * size_t(h)) {}

std::unique_ptr<CellSet> NewCellSet(int w, int h) { return std::make_unique<CellSet>(w, h); }

bool CellSet::Set(int x, int y, bool on) {
  if (x < 0 || y < 0 || x >= w || y >= h) return false;
  auto ref = cells[size_t(x + y * w)];
  if (bool(ref) == on) return false;
  ref = on;
  if (on) {
    bounds = count == 0 ? Rect::Of(x, y, x + 1, y + 1) : bounds.Union(Rect::Of(x, y, x + 1, y + 1));
    count++;
    return true;
  }
  count--;
  if (count == 0) {
    bounds = {};
    dirty = false;
  } else if (x == bounds.Min.X || x == bounds.Max.X - 1 || y == bounds.Min.Y || y == bounds.Max.Y - 1) {
    dirty = true;
  }
  return true;
}

Rect CellSet::Bounds() {
  if (count == 0) return {};
  if (dirty) {
    Rect r;
    for (int y = bounds.Min.Y; y < bounds.Max.Y; y++)
      for (int x = bounds.Min.X; x < bounds.Max.X; x++)
        if (cells[size_t(x + y * w)]) r = r.Union(Rect::Of(x, y, x + 1, y + 1));
    bounds = r;
    dirty = false;
  }
  return bounds;
}

void CellSet::Clear() {
  if (count == 0) return;
  std::fill(cells.begin(), cells.end(), false);
  count = 0;
  bounds = {};
  dirty = false;
}

std::unique_ptr<CellSet> CellSet::Resized(int W, int H, int dx, int dy) const {
  auto out = std::make_unique<CellSet>(W, H);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      if (!cells[size_t(x + y * w)]) continue;
      int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= out->w || ny >= out->h) continue;
      out->cells[size_t(nx + ny * out->w)] = true;
      out->count++;
    }
  if (out->count > 0) {
    out->bounds = Rect::Of(0, 0, out->w, out->h);
    out->dirty = true;
  }
  return out;
}

}  // namespace doc
