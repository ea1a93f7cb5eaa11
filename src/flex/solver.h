#pragma once
// Working records of one solve (private to the package). The box tree is one
// flat array in breadth-first order, so the children of a box are the
// contiguous range [first, first + count) and every child comes after its
// parent. Per-container scratch (child lengths, lines, track sizes) lives on
// stacks owned by the solver; a layout call takes what it needs on top and
// gives it back on return, so nested calls never invalidate an index.
#include <cstdint>
#include <limits>
#include <vector>

#include "flex/flex.h"

namespace flex::detail {

inline constexpr float kUnbounded = -1;

// A grid child's assigned cell, 0-based.
struct Cell {
  int col = 0, row = 0, cspan = 1, rspan = 1;
};

struct Box {
  const Node* n = nullptr;
  int first = 0, count = 0;  // children
  float fitW = 0, fitH = 0;  // fit-content size from measuring
  float w = 0, h = 0;        // final size
  float x = 0, y = 0;        // relative to the parent's top-left corner, padding included
  int cells = -1;            // grid: index of the first child's cell in Solver::cells
  int cols = 0, rows = 0;    // grid extent
  float natW = std::numeric_limits<float>::quiet_NaN(), natH = 0;  // last natural height and its width
};

struct Line {
  int from = 0, to = 0;  // half-open range of item indices
  float cross = 0;       // cross size
  float pos = 0;         // cross offset from the start of the content box
};

class Solver {
 public:
  // Builds and measures the box tree of root.
  explicit Solver(const Node& root);

  float RootFitW() const { return boxes_[0].fitW; }
  Layout Run(float x, float y, float w, float h);

 private:
  void Measure(int b);
  // Lays box b out at width w and height h (kUnbounded or any negative
  // height: as tall as the content). With final false the call only settles
  // the box's own size and leaves its children's positions alone; the final
  // pass of every box comes after all of its measuring passes.
  void Lay(int b, float w, float h, bool final);
  // The height box b takes at width w when unbounded. It depends only on the
  // box's subtree and w, so the last answer is kept.
  float NaturalHeight(int b, float w) {
    if (boxes_[b].natW != w) {
      Lay(b, w, kUnbounded, false);
      boxes_[b].natW = w;
      boxes_[b].natH = boxes_[b].h;
    }
    return boxes_[b].natH;
  }
  void LayFlex(int b, float w, float h, bool final);

  // Grids (grid.cpp).
  void AssignCells(int b);
  void MeasureGrid(int b, float& cw, float& ch);
  void LayGrid(int b, float w, float h, bool final);
  // Sizes tracks [base, base + n) of tracks_ for the rules of grid g.
  void SizeTracks(int b, bool columns, float avail, float gap, int base);

  std::vector<Box> boxes_;
  std::vector<Cell> cells_;
  std::vector<float> lens_;     // scratch stack: child main and cross lengths, track sizes
  std::vector<Line> lines_;     // scratch stack: lines of containers being laid out
  std::vector<uint8_t> flags_;  // scratch stack: frozen flags while growing
  std::vector<uint8_t> occ_;    // occupied grid cells during assignment
};

}  // namespace flex::detail
