#pragma once
// A grid of equal cells (swatches, thumbnails, glyphs). Edges are rounded
// rather than sizes, so the gaps between neighbours stay even.
#include "rl/core/types.h"

namespace views {

struct CellGrid {
  float step = 0;  // a cell's size plus the gap
  float gap = 0;

  // max(1, floor(width / step)).
  int Cols(float width) const;
  // 0 for no items, else ceil(n / Cols(width)).
  int Rows(int n, float width) const;
  // 0 for no rows, else rows * step - gap.
  float Height(int n, float width) const;
  // Cell i of a grid of cols columns (cols > 0) whose top-left is (x, y).
  rl::Rectangle CellAt(int i, int cols, float x, float y) const;
};

}  // namespace views
