/*
 * Keeps a width-by-height grid of mark flags, a running count and a cached bounding box of the
 * marks. Set updates the count and box as it goes. Clearing a mark on the box's edge only flags
 * the box stale, and Bounds then rescans inside the old box, which still holds every mark. Resized
 * builds a new grid with the marks moved and leaves the box for Bounds to find.
 */
#include "doc/cellset.h"

#include <algorithm>

namespace doc {

CellSet::CellSet(int width, int height)
    : w_(std::max(width, 0)), h_(std::max(height, 0)), cells_(size_t(w_) * size_t(h_)) {}

std::unique_ptr<CellSet> NewCellSet(int w, int h) { return std::make_unique<CellSet>(w, h); }

bool CellSet::Set(int x, int y, bool on) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return false;
  // A vector<bool> element is a proxy, so assigning to ref writes into the grid.
  auto ref = cells_[size_t(x + y * w_)];
  if (bool(ref) == on) return false;
  ref = on;
  if (on) {
    bounds_ = count_ == 0 ? Rect::Of(x, y, x + 1, y + 1) : bounds_.Union(Rect::Of(x, y, x + 1, y + 1));
    count_++;
    return true;
  }
  count_--;
  if (count_ == 0) {
    bounds_ = {};
    dirty_ = false;
  } else if (x == bounds_.Min.X || x == bounds_.Max.X - 1 || y == bounds_.Min.Y || y == bounds_.Max.Y - 1) {
    dirty_ = true;
  }
  return true;
}

Rect CellSet::Bounds() {
  if (count_ == 0) return {};
  if (dirty_) {
    Rect r;
    for (int y = bounds_.Min.Y; y < bounds_.Max.Y; y++)
      for (int x = bounds_.Min.X; x < bounds_.Max.X; x++)
        if (cells_[size_t(x + y * w_)]) r = r.Union(Rect::Of(x, y, x + 1, y + 1));
    bounds_ = r;
    dirty_ = false;
  }
  return bounds_;
}

void CellSet::Clear() {
  if (count_ == 0) return;
  std::fill(cells_.begin(), cells_.end(), false);
  count_ = 0;
  bounds_ = {};
  dirty_ = false;
}

std::unique_ptr<CellSet> CellSet::Resized(int W, int H, int dx, int dy) const {
  auto out = std::make_unique<CellSet>(W, H);
  for (int y = 0; y < h_; y++)
    for (int x = 0; x < w_; x++) {
      if (!cells_[size_t(x + y * w_)]) continue;
      int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= out->w_ || ny >= out->h_) continue;
      out->cells_[size_t(nx + ny * out->w_)] = true;
      out->count_++;
    }
  if (out->count_ > 0) {
    // The whole grid as the box, marked stale, so the first Bounds call scans for the tight one.
    out->bounds_ = Rect::Of(0, 0, out->w_, out->h_);
    out->dirty_ = true;
  }
  return out;
}

}  // namespace doc
