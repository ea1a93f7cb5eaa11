#pragma once
// Working records of a solve (private to the package); flex::Solver in
// flex.h keeps them between solves.
#include <cstddef>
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
  int cells = -1;            // grid: index of the first child's cell in Solver::cells_
  int cols = 0, rows = 0;    // grid extent
  float natW = std::numeric_limits<float>::quiet_NaN(), natH = 0;  // last natural height and its width
};

struct Line {
  int from = 0, to = 0;  // half-open range of item indices
  float cross = 0;       // cross size
  float pos = 0;         // cross offset from the start of the content box
};

// A box waiting in Solver::Emit's pre-order walk, with its parent's
// unrounded origin.
struct Visit {
  int b;
  float ox, oy;
  int depth;
};

// One call of Solver::LayFlex: the values its phases share, in the order the
// phases run. The constructor takes the call's scratch (child main lengths at
// lens_[mb + i], cross lengths at lens_[cb + i], lines from lines_[lb]) and
// the destructor gives it back. Nested layout calls may move the solver's
// stacks, so the phases hold indices into them, never references across a
// call of Lay or NaturalHeight.
class FlexPass {
 public:
  FlexPass(Solver& s, int b, float w, float h);
  ~FlexPass();
  FlexPass(const FlexPass&) = delete;
  FlexPass& operator=(const FlexPass&) = delete;

  bool Row() const { return row_; }
  // Children of a column settle their width first: their height may depend on it.
  void ColumnWidths();
  // Hypothetical main lengths.
  void BaseLengths();
  // Breaks the items into lines.
  void BreakLines();
  // Grows or shrinks every line to its free space (bounded main axis only).
  void FitLines();
  // Cross lengths of a row's children: their heights at their widths.
  void RowHeights();
  // Sizes the lines across and stacks them with the line distribution.
  void StackLines();
  // The box's height when unbounded: padding plus its content.
  float ContentHeight() const;
  // Stretches children across their line where their rules allow.
  void StretchAcross();
  // Positions the children along the main axis, then across.
  void PlaceItems();
  // Final layout of every child at its settled lengths.
  void LayItems();

 private:
  const Node& Kid(int i) const;
  const Size& MainRule(int i) const;
  float& MainLen(int i) { return s_.lens_[mb_ + size_t(i)]; }
  float& CrossLen(int i) { return s_.lens_[cb_ + size_t(i)]; }
  Line& LineAt(int li) { return s_.lines_[lb_ + size_t(li)]; }
  // Items' main lengths plus the gaps between them.
  float Used(const Line& ln) const;
  void GrowLine(Line ln, float free);
  void ShrinkLine(Line ln, float over);

  Solver& s_;
  const Node& n_;
  const int first_, cnt_;
  const bool row_, wraps_;
  float m_ = 0;  // main available length, negative = unbounded
  float a_ = 0;  // cross available length
  size_t mb_ = 0, cb_ = 0, lb_ = 0;
  int nl_ = 0;            // number of lines
  float crossTotal_ = 0;  // lines' cross sizes plus line gaps
};

}  // namespace flex::detail
