/*
 * Lays out equal cells in rows that wrap at a given width: Cols feeds Rows, Rows feeds Height, and
 * CellAt places one cell from its index.
 */
#include "views/common/cellgrid.h"

#include <algorithm>
#include <cmath>

namespace views {

int CellGrid::Cols(float width) const {
  // A zero, negative or NaN step gives one column rather than a division by it.
  if (!(step > 0)) return 1;
  float c = std::floor(width / step);
  return c >= 1 ? static_cast<int>(std::min(c, 1e6f)) : 1;
}

int CellGrid::Rows(int n, float width) const {
  if (n <= 0) return 0;
  int c = Cols(width);
  return (n + c - 1) / c;
}

float CellGrid::Height(int n, float width) const {
  int r = Rows(n, width);
  return r == 0 ? 0 : r * step - gap;
}

rl::Rectangle CellGrid::CellAt(int i, int cols, float x, float y) const {
  int col = i % cols, row = i / cols;
  float left = std::round(x + col * step), top = std::round(y + row * step);
  float right = std::round(x + col * step + step - gap), bottom = std::round(y + row * step + step - gap);
  return {left, top, right - left, bottom - top};
}

}  // namespace views
