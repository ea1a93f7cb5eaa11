#pragma once
// Depth columns: per canvas cell, the non-overlapping depth spans of every
// built layer. Where the slabs of two layers overlap, the layer with the
// nearer front owns the shared depths (with equal fronts, the higher index).
//
// A cell's spans depend only on which built layers are painted there, so
// the columns hold one span list per combination that occurs (a class) and
// one class per cell.
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "doc/document.h"
#include "mesh/geom.h"

namespace mesh {

struct Columns {
  int W = 0, H = 0;
  // Per cell (x + y·W): its span class. Cells of one class hold equal span
  // lists; class 0 is the empty list and is held by empty cells only.
  std::vector<int32_t> Class;

  // The spans of cell i, sorted by ZMin, never overlapping; touching spans
  // stay separate entries.
  std::span<const Span> Spans(int i) const { return ClassSpans(Class[size_t(i)]); }
  std::span<const Span> ClassSpans(int32_t k) const {
    return {lists_.data() + start_[size_t(k)], size_t(start_[size_t(k) + 1] - start_[size_t(k)])};
  }
  int32_t Classes() const { return int32_t(start_.size()) - 1; }
  // How many cells hold class k (0 for a class no cell holds any more).
  int32_t ClassCells(int32_t k) const { return count_[size_t(k)]; }
  bool Solid(int x, int y) const;
  // Whether some span of the cell holds the half-cell slice starting at z;
  // false outside the grid.
  bool Occupied(int x, int y, int z) const;
  // Whether UpdateColumns can build d's columns from these: the same canvas
  // size, built layers and slabs, and columns made by classes.
  bool Fits(const doc::Document& d, int mode) const;
  // Calls fn(std::span<const Span>) once per run of cell i (a maximal
  // sequence of touching spans), in ascending depth.
  template <class F>
  void EachRun(int i, F&& fn) const {
    EachClassRun(Class[size_t(i)], std::forward<F>(fn));
  }
  template <class F>
  void EachClassRun(int32_t k, F&& fn) const;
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

  // One built layer's slab, in the back-to-front order the spans are
  // resolved in.
  struct slab {
    int32_t lo, hi, layer;
    friend bool operator==(const slab&, const slab&) = default;
  };
  // The cells whose class differs from before's, as UpdateColumns reports
  // them.
  struct change {
    std::vector<int32_t> cells;   // ascending
    std::vector<int32_t> before;  // their classes in the old columns
  };

 private:
  friend Columns BuildColumns(const doc::Document& d, int mode);
  friend Columns ColumnsOf(int w, int h, const std::vector<std::vector<Span>>& cells);
  friend bool UpdateColumns(const Columns& before, const doc::Document& d, int mode, Columns& out, change& ch);

  std::vector<Span> lists_;     // the span lists of every class, back to back
  std::vector<int32_t> start_;  // per class: where its list starts; one more at the end
  std::vector<int32_t> count_;  // per class: the cells holding it
  // Per class: which entries of order_ are painted (kept up to 64 built
  // layers; more are resolved cell by cell into a class each).
  std::vector<uint64_t> masks_;
  std::vector<slab> order_;
  std::vector<int32_t> table_;  // mask → class for up to 10 built layers, −1 unseen
  std::unordered_map<uint64_t, int32_t> index_;  // the same for 11 to 64

  int32_t classOf(uint64_t mask);
  // Class and count_ of every cell, by the painted masks of px (one entry
  // per built layer, Mask wide enough for them).
  template <class Mask>
  static void classRows(Columns& c, const std::vector<const doc::Color*>& px);
  // The same for out, made from before's classes: the cells whose class
  // changed go to ch.
  template <class Mask>
  static void updateRows(Columns& out, const Columns& before, const std::vector<const doc::Color*>& px, change& ch);
  void resolve(uint64_t mask, std::vector<Span>& out) const;
};

// The depth stage of a build: mode 0 builds the layers live under the solo
// rules, mode 1 every visible layer (doc::Document::LiveLayers). A layer
// whose cell count is not W·H is left out.
Columns BuildColumns(const doc::Document& d, int mode);
// Columns of w × h cells holding the given span lists (one per cell, each
// sorted and without overlaps; missing cells are empty), for readers of
// columns tested without a document.
Columns ColumnsOf(int w, int h, const std::vector<std::vector<Span>>& cells);
// The columns of d built the way before was, reusing before's classes:
// false (out unspecified) when the built layers, their slabs or the canvas
// size differ from before's, or before was made cell by cell. ch receives
// the cells whose class changed.
bool UpdateColumns(const Columns& before, const doc::Document& d, int mode, Columns& out, Columns::change& ch);

template <class F>
void Columns::EachClassRun(int32_t k, F&& fn) const {
  std::span<const Span> s = ClassSpans(k);
  size_t a = 0;
  for (size_t j = 1; j <= s.size(); j++) {
    if (j == s.size() || s[j].ZMin != s[j - 1].ZMax) {
      fn(s.subspan(a, j - a));
      a = j;
    }
  }
}

}  // namespace mesh
