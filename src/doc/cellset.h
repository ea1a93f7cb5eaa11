#pragma once
// A set of marked cells over a canvas-sized grid (Flextrude marks).
#include <memory>
#include <vector>

#include "doc/types.h"

namespace doc {

class CellSet {
 public:
  CellSet(int w, int h);

  int W() const { return w_; }
  int H() const { return h_; }
  // False outside the grid or when nothing changes.
  bool Set(int x, int y, bool on);
  bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_ && cells_[size_t(x + y * w_)]; }
  int Count() const { return count_; }
  bool Any() const { return count_ > 0; }
  bool Fits(int W, int H) const { return w_ == W && h_ == H; }
  // The tight bounding rectangle of the marks.
  Rect Bounds();
  template <class F>
  void Each(F&& visit) {
    Rect b = Bounds();
    for (int y = b.Min.Y; y < b.Max.Y; y++)
      for (int x = b.Min.X; x < b.Max.X; x++)
        if (cells_[size_t(x + y * w_)]) visit(x, y, x + y * w_);
  }
  void Clear();
  // A new set for a resized canvas: every mark moves by (dx, dy).
  std::unique_ptr<CellSet> Resized(int W, int H, int dx, int dy) const;

 private:
  int w_ = 0, h_ = 0;
  std::vector<bool> cells_;
  int count_ = 0;
  Rect bounds_;
  bool dirty_ = false;
};

std::unique_ptr<CellSet> NewCellSet(int w, int h);

}  // namespace doc
