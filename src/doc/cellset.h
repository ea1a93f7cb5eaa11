#pragma once
// A set of marked cells over a canvas-sized grid (Flextrude marks).
#include <memory>
#include <vector>

#include "doc/types.h"

namespace doc {

class CellSet {
 public:
  CellSet(int w, int h);

  int W() const { return w; }
  int H() const { return h; }
  // False outside the grid or when nothing changes.
  bool Set(int x, int y, bool on);
  bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && cells[size_t(x + y * w)]; }
  int Count() const { return count; }
  bool Any() const { return count > 0; }
  bool Fits(int W, int H) const { return w == W && h == H; }
  // The tight bounding rectangle of the marks.
  Rect Bounds();
  template <class F>
  void Each(F&& visit) {
    Rect b = Bounds();
    for (int y = b.Min.Y; y < b.Max.Y; y++)
      for (int x = b.Min.X; x < b.Max.X; x++)
        if (cells[size_t(x + y * w)]) visit(x, y, x + y * w);
  }
  void Clear();
  // A new set for a resized canvas: every mark moves by (dx, dy).
  std::unique_ptr<CellSet> Resized(int W, int H, int dx, int dy) const;

 private:
  int w = 0, h = 0;
  std::vector<bool> cells;
  int count = 0;
  Rect bounds;
  bool dirty = false;
};

std::unique_ptr<CellSet> NewCellSet(int w, int h);

}  // namespace doc
