#pragma once
// Depth columns: per canvas cell, the non-overlapping depth spans of every
// built layer. Where the slabs of two layers overlap, the layer with the
// nearer front owns the shared depths (with equal fronts, the higher index).
#include <cstdint>
#include <span>
#include <vector>

#include "doc/document.h"
#include "mesh/geom.h"

namespace mesh {

struct Columns {
  int W = 0, H = 0;
  // The spans of every cell, cell after cell; cell i owns
  // Data[Start[i] .. Start[i+1]). Each cell's spans are sorted by ZMin and
  // never overlap; touching spans stay separate entries.
  std::vector<Span> Data;
  std::vector<int32_t> Start;  // W·H + 1 offsets
  // Per cell: 0 when empty; cells sharing a class above 0 hold equal span
  // lists; −1 when unknown. Lets neighbours be compared without reading
  // their spans.
  std::vector<int32_t> Class;

  // The spans of cell i (x + y·W).
  std::span<const Span> Spans(int i) const {
    return {Data.data() + Start[size_t(i)], size_t(Start[size_t(i) + 1] - Start[size_t(i)])};
  }
  bool Solid(int x, int y) const;
  // Whether some span of the cell holds the half-cell slice starting at z;
  // false outside the grid.
  bool Occupied(int x, int y, int z) const;
  // Calls fn(std::span<const Span>) once per run of cell i (a maximal
  // sequence of touching spans), in ascending depth.
  template <class F>
  void EachRun(int i, F&& fn) const;
  // The cell a wall of (x, y) faces, or −1 at the canvas border and for caps.
  int neighbourOf(int x, int y, int32_t face) const {
    switch (face) {
      case Right: return x + 1 < W ? x + 1 + y * W : -1;
      case Left: return x > 0 ? x - 1 + y * W : -1;
      case Top: return y > 0 ? x + (y - 1) * W : -1;
      case Bottom: return y + 1 < H ? x + (y + 1) * W : -1;
      default: return -1;
    }
  }
  // The pieces of [lo, hi) that no span of the cell covers, appended to out
  // as (ZMin, ZMax) pairs with Layer unset.
  void Subtract(int cell, int32_t lo, int32_t hi, std::vector<Span>& out) const;
};

// The depth stage of a build: mode 0 builds the layers live under the solo
// rules, mode 1 every visible layer (doc::Document::LiveLayers). A layer
// whose cell count is not W·H is left out.
Columns BuildColumns(const doc::Document& d, int mode);

template <class F>
void Columns::EachRun(int i, F&& fn) const {
  std::span<const Span> s = Spans(i);
  size_t a = 0;
  for (size_t k = 1; k <= s.size(); k++) {
    if (k == s.size() || s[k].ZMin != s[k - 1].ZMax) {
      fn(s.subspan(a, k - a));
      a = k;
    }
  }
}

}  // namespace mesh
