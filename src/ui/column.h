#pragma once
// Columns: a pane's vertical list of rows, rebuilt every frame. Rows add
// themselves with a fixed height or a height for the column's inner width;
// a row whose ink is shorter than its height (13-pixel text in a 22-pixel
// row) hands its empty margins to the gap between rows, so rows pack as
// tightly as their ink allows while still drawing in their full height.
//
// A column is solved for a width into a plan (row rectangles relative to the
// column's origin and the total height), then drawn at an origin.
//
// Rows, their callables and plans live in frame scratch (ui/scratch.h):
// building, solving and drawing a column allocates nothing once warm, and a
// column and its plans are valid until the next Context::Begin.
#include <span>

#include "rl/core/types.h"
#include "ui/scratch.h"

namespace ui {

using DrawFn = FrameFn<void(rl::Rectangle)>;
using HeightFn = FrameFn<float(float)>;

struct columnRow {
  float h = 0;        // used when hFor is absent
  DrawFn draw;        // absent: a spacer
  HeightFn hFor;      // height at the inner width
  HeightFn slackFor;  // margin above and below the ink
};

struct ColumnPlan;

class Column {
 public:
  FrameVec<columnRow> rows;
  float pad = 0;

  Column& Row(float h, DrawFn draw);
  Column& RowFor(DrawFn draw, HeightFn hFor);
  Column& RowSlack(float h, DrawFn draw, HeightFn slackFor);
  Column& RowForSlack(DrawFn draw, HeightFn hFor, HeightFn slackFor);
  // A fixed row whose slack is TextSlack(h).
  Column& TextRow(float h, DrawFn draw);
  // A WidgetH row whose slack is CheckboxSlack().
  Column& CheckboxRow(DrawFn draw);
  // A spacer of max(0, h); callers pass differences such as GapSection -
  // GapRow to widen one gap (a section's own Gap subtracts GapRow itself).
  Column& Gap(float h);

  ColumnPlan Solve(float w) const;
};

// A column padded by the live Pad metric, or by pad.
Column NewColumn();
Column NewColumnPad(float pad);

struct ColumnPlan {
  std::span<const columnRow> rows;   // the rows as they were when solved
  std::span<const rl::Rectangle> rects;  // where each row draws, ink grown by its inset
  std::span<const rl::Rectangle> inked;  // each row's ink box
  float height = 0;

  float Height() const { return height; }
  // Draws every row with a draw function at its rectangle moved by origin's
  // x and y.
  void Draw(rl::Rectangle origin) const;
};

}  // namespace ui
