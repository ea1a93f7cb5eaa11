// Grids: cell assignment, track sizing, measuring and layout.
#include <algorithm>
#include <cstdint>

#include "flex/flex.h"
#include "flex/solver.h"

namespace flex {
namespace {

using detail::Box;
using detail::Cell;
using detail::kUnbounded;

// Occupied cells of one grid during assignment, row-major over a bitmap that
// grows as blocks are marked. Cells outside the bitmap are free.
class Occupancy {
 public:
  Occupancy(std::vector<uint8_t>& bits, int cols) : bits_(bits), cols_(cols) { bits_.clear(); }

  bool Free(int c, int r, int cs, int rs) const {
    for (int y = r; y < r + rs && y < rows_; ++y)
      for (int x = c; x < c + cs && x < cols_; ++x)
        if (bits_[size_t(y) * size_t(cols_) + size_t(x)]) return false;
    return true;
  }

  void Mark(int c, int r, int cs, int rs) {
    if (c + cs > cols_) Widen(c + cs);
    if (r + rs > rows_) {
      rows_ = r + rs;
      bits_.resize(size_t(rows_) * size_t(cols_), 0);
    }
    for (int y = r; y < r + rs; ++y)
      for (int x = c; x < c + cs; ++x) bits_[size_t(y) * size_t(cols_) + size_t(x)] = 1;
  }

 private:
  // Moves the rows apart in place, last row first, so the kept bitmap's
  // memory serves the next solve too.
  void Widen(int cols) {
    bits_.resize(size_t(rows_) * size_t(cols), 0);
    for (int y = rows_ - 1; y >= 0; --y) {
      const auto from = bits_.begin() + ptrdiff_t(size_t(y) * size_t(cols_));
      const auto to = bits_.begin() + ptrdiff_t(size_t(y) * size_t(cols));
      std::copy_backward(from, from + cols_, to + cols_);
      std::fill(to + cols_, to + cols, uint8_t(0));
    }
    cols_ = cols;
  }

  std::vector<uint8_t>& bits_;
  int cols_;
  int rows_ = 0;
};

float ItemLen(const Size& s, Align al, float fit, float cell) {
  if (s.Mode == SizeFixed) return s.Clamp(std::min(s.Val, cell));
  if (al == AlignAuto || al == AlignStretch) return s.Clamp(cell);
  return s.Clamp(std::min(fit, cell));
}

float Offset(Align al, float cell, float item) {
  if (al == AlignEnd) return cell - item;
  if (al == AlignCenter) return (cell - item) * 0.5f;
  return 0;
}

}  // namespace

// Assigns every child of grid box b its cell: explicit cells first, then
// auto-placement in flow order. The search is bounded: an item that can never
// be accepted (pinned to a column beyond the grid, to a row already passed or
// full, or too big for the lanes of column flow) goes to a new row (row flow)
// or a new column (column flow) after every occupied one.
void Solver::AssignCells(int b) {
  Box& bx = boxes_[b];
  const Grid& g = *bx.n->Grid;
  const int ncols = std::max(1, int(g.Cols.size()));
  const bool colFlow = (g.Flow & FlowColumn) != 0;
  const bool dense = (g.Flow & FlowDense) != 0;
  const int lanes = colFlow ? std::max(1, int(g.Rows.size())) : ncols;

  bx.cells = int(cells_.size());
  cells_.resize(cells_.size() + size_t(bx.count));
  Occupancy occ(occ_, ncols);
  int usedCols = 0, usedRows = 0;  // one past the last occupied column and row
  auto take = [&](int i, Cell c) {
    cells_[size_t(bx.cells + i)] = c;
    occ.Mark(c.col, c.row, c.cspan, c.rspan);
    usedCols = std::max(usedCols, c.col + c.cspan);
    usedRows = std::max(usedRows, c.row + c.rspan);
  };
  auto spans = [&](const Place& p, int& cs, int& rs) {
    cs = std::min(std::max(1, p.ColSpan), ncols);
    rs = std::max(1, p.RowSpan);
  };

  for (int i = 0; i < bx.count; ++i) {
    const Place& p = boxes_[bx.first + i].n->Place;
    if (p.Col > 0 && p.Row > 0) {
      int cs, rs;
      spans(p, cs, rs);
      take(i, Cell{std::min(p.Col - 1, ncols - cs), p.Row - 1, cs, rs});
    }
  }

  int64_t cursor = 0;
  int placeCols = ncols;  // column flow widens this when it adds a column
  for (int i = 0; i < bx.count; ++i) {
    const Place& p = boxes_[bx.first + i].n->Place;
    if (p.Col > 0 && p.Row > 0) continue;
    int cs, rs;
    spans(p, cs, rs);
    const int pinCol = p.Col > 0 ? p.Col - 1 : -1;
    const int pinRow = p.Row > 0 ? p.Row - 1 : -1;
    const int64_t start = dense ? 0 : cursor;
    // Beyond the limit no candidate can be accepted: in row flow every row
    // from usedRows on is empty, so one such row settles it; in column flow
    // columns past placeCols - cs are always rejected.
    int64_t limit;
    if (colFlow) {
      limit = int64_t(placeCols - cs + 1) * lanes;
    } else {
      const int64_t last = std::max({start / lanes, int64_t(usedRows), int64_t(pinRow)});
      limit = (last + 1) * lanes;
    }
    bool found = false;
    Cell c{0, 0, cs, rs};
    for (int64_t k = start; k < limit; ++k) {
      const int col = int(colFlow ? k / lanes : k % lanes);
      const int row = int(colFlow ? k % lanes : k / lanes);
      if (col + cs > placeCols) continue;
      if (colFlow && row + rs > lanes) continue;
      if (pinCol >= 0 && col != pinCol) continue;
      if (pinRow >= 0 && row != pinRow) continue;
      if (!occ.Free(col, row, cs, rs)) continue;
      c.col = col;
      c.row = row;
      found = true;
      break;
    }
    if (!found) {
      if (colFlow) {
        c.col = std::max(usedCols, pinCol);
        c.row = std::max(pinRow, 0);
        placeCols = std::max(placeCols, c.col + cs);
      } else {
        c.row = std::max(usedRows, pinRow);
        c.col = pinCol >= 0 ? std::min(pinCol, ncols - cs) : 0;
      }
    }
    take(i, c);
    cursor = colFlow ? int64_t(c.col) * lanes + c.row : int64_t(c.row) * lanes + c.col;
  }

  bx.cols = std::max({int(g.Cols.size()), usedCols, 1});
  bx.rows = std::max({int(g.Rows.size()), usedRows, 1});
}

void Solver::MeasureGrid(int b, float& cw, float& ch) {
  const Box& bx = boxes_[b];
  const Node& n = *bx.n;
  const size_t base = lens_.size();
  lens_.resize(base + size_t(bx.cols) + size_t(bx.rows), 0.f);
  const size_t rb = base + size_t(bx.cols);
  for (int i = 0; i < bx.count; ++i) {
    const Cell& c = cells_[size_t(bx.cells + i)];
    const Box& k = boxes_[bx.first + i];
    if (c.cspan == 1) lens_[base + c.col] = std::max(lens_[base + c.col], k.fitW);
    if (c.rspan == 1) lens_[rb + c.row] = std::max(lens_[rb + c.row], k.fitH);
  }
  cw = n.Gap * float(bx.cols - 1);
  ch = n.LineGap * float(bx.rows - 1);
  for (int k = 0; k < bx.cols; ++k) cw += lens_[base + k];
  for (int k = 0; k < bx.rows; ++k) ch += lens_[rb + k];
  lens_.resize(base);
}

// Sizes the columns (or rows) of grid box b into lens_[base, base + tracks).
// Row content needs each child's cell width, which the caller keeps in
// lens_[cellW + child].
void Solver::SizeTracks(int b, bool columns, float avail, float gap, int base) {
  const Box& bx = boxes_[b];
  const Grid& g = *bx.n->Grid;
  const int tracks = columns ? bx.cols : bx.rows;
  const std::vector<Size>& explicitRules = columns ? g.Cols : g.Rows;
  const Size& autoRule = columns ? g.AutoCols : g.AutoRows;
  auto rule = [&](int k) -> const Size& {
    return k < int(explicitRules.size()) ? explicitRules[size_t(k)] : autoRule;
  };
  const float room = avail >= 0 ? std::max(0.f, avail - gap * float(tracks - 1)) : -1.f;
  auto wantsContent = [&](const Size& s) {
    return !(s.Mode == SizeFixed || ((s.Mode == SizeFraction || s.Mode == SizeShare) && room >= 0));
  };

  // Content of single-span children, only for tracks that use it.
  for (int k = 0; k < tracks; ++k) lens_[size_t(base + k)] = 0;
  const size_t cellW = size_t(base + tracks);  // set by LayGrid for rows
  for (int i = 0; i < bx.count; ++i) {
    const Cell& c = cells_[size_t(bx.cells + i)];
    const int t = columns ? c.col : c.row;
    if ((columns ? c.cspan : c.rspan) != 1 || !wantsContent(rule(t))) continue;
    const float v = columns ? boxes_[bx.first + i].fitW : NaturalHeight(bx.first + i, lens_[cellW + size_t(i)]);
    lens_[size_t(base + t)] = std::max(lens_[size_t(base + t)], v);
  }

  float weight = 0;
  for (int k = 0; k < tracks; ++k) {
    const Size& s = rule(k);
    float& v = lens_[size_t(base + k)];
    if (s.Mode == SizeFixed) {
      v = s.Clamp(s.Val);
    } else if (s.Mode == SizeFraction && room >= 0) {
      v = s.Clamp(s.Val * room);
    } else if (s.Mode == SizeShare && room >= 0) {
      v = s.Clamp(s.Min);
      weight += s.Val;
    } else {
      v = s.Clamp(v);
    }
  }
  if (room < 0 || weight <= 0) return;
  float sum = 0;
  for (int k = 0; k < tracks; ++k) sum += lens_[size_t(base + k)];
  const float leftover = std::max(0.f, room - sum);
  for (int k = 0; k < tracks; ++k) {
    const Size& s = rule(k);
    if (s.Mode == SizeShare) lens_[size_t(base + k)] = s.Clamp(lens_[size_t(base + k)] + s.Val * leftover / weight);
  }
}

void Solver::LayGrid(int b, float w, float h, bool final) {
  const Node& n = *boxes_[b].n;
  const Grid& g = *n.Grid;
  const int cols = boxes_[b].cols, rows = boxes_[b].rows, cnt = boxes_[b].count, first = boxes_[b].first;
  const float innerW = std::max(0.f, w - n.Pad.L - n.Pad.R);
  const float innerH = h < 0 ? kUnbounded : std::max(0.f, h - n.Pad.T - n.Pad.B);

  // Scratch: column widths, then row heights, then each child's cell width.
  const size_t cb = lens_.size(), rb = cb + size_t(cols), wb = rb + size_t(rows);
  lens_.resize(wb + size_t(cnt));
  SizeTracks(b, true, innerW, n.Gap, int(cb));
  for (int i = 0; i < cnt; ++i) {
    const Cell& c = cells_[size_t(boxes_[b].cells + i)];
    const int end = std::min(c.col + c.cspan, cols);
    float cw = n.Gap * float(std::max(0, end - c.col - 1));
    for (int k = c.col; k < end; ++k) cw += lens_[cb + size_t(k)];
    lens_[wb + size_t(i)] = cw;
  }
  SizeTracks(b, false, innerH, n.LineGap, int(rb));

  if (h < 0) {
    float sum = n.LineGap * float(rows - 1) + n.Pad.T + n.Pad.B;
    for (int k = 0; k < rows; ++k) sum += lens_[rb + size_t(k)];
    h = n.H.Clamp(sum);
  }
  boxes_[b].w = w;
  boxes_[b].h = h;

  if (final) {
    for (int i = 0; i < cnt; ++i) {
      const Cell c = cells_[size_t(boxes_[b].cells + i)];
      float x = n.Pad.L, y = n.Pad.T;
      for (int k = 0; k < c.col && k < cols; ++k) x += lens_[cb + size_t(k)] + n.Gap;
      for (int k = 0; k < c.row && k < rows; ++k) y += lens_[rb + size_t(k)] + n.LineGap;
      const int rend = std::min(c.row + c.rspan, rows);
      float cellH = n.LineGap * float(std::max(0, rend - c.row - 1));
      for (int k = c.row; k < rend; ++k) cellH += lens_[rb + size_t(k)];
      const float cellW = lens_[wb + size_t(i)];

      Box& kb = boxes_[first + i];
      const Node& k = *kb.n;
      const Align va = k.Self != AlignAuto ? k.Self : g.Items;
      const float iw = ItemLen(k.W, g.Justify, kb.fitW, cellW);
      const float ih = ItemLen(k.H, va, kb.fitH, cellH);
      kb.x = x + Offset(g.Justify, cellW, iw);
      kb.y = y + Offset(va, cellH, ih);
      Lay(first + i, iw, ih, true);
    }
  }
  lens_.resize(cb);
}

}  // namespace flex
