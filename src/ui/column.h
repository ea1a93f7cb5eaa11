#pragma once
// Columns: a pane's vertical list of rows, rebuilt every frame. Rows add
// themselves with a fixed height or a height for the column's inner width;
// a row whose ink is shorter than its height (13-pixel text in a 22-pixel
// row) hands its empty margins to the gap between rows, so rows pack as
// tightly as their ink allows while still drawing in their full height.
//
// A column is solved for a width into a plan (row rectangles relative to the
// column's origin and the total height), then drawn at an origin.
#include <functional>
#include <vector>

#include "rl/core/types.h"

namespace ui {

struct columnRow {
  float h = 0;                                // used when hFor is absent
  std::function<void(rl::Rectangle)> draw;    // absent: a spacer
  std::function<float(float)> hFor;           // height at the inner width
  std::function<float(float)> slackFor;       // margin above and below the ink
};

struct ColumnPlan;

class Column {
 public:
  std::vector<columnRow> rows;
  float pad = 0;

  Column& Row(float h, std::function<void(rl::Rectangle)> draw);
  Column& RowFor(std::function<void(rl::Rectangle)> draw, std::function<float(float)> hFor);
  Column& RowSlack(float h, std::function<void(rl::Rectangle)> draw, std::function<float(float)> slackFor);
  Column& RowForSlack(std::function<void(rl::Rectangle)> draw, std::function<float(float)> hFor,
                      std::function<float(float)> slackFor);
  // A fixed row whose slack is TextSlack(h).
  Column& TextRow(float h, std::function<void(rl::Rectangle)> draw);
  // A WidgetH row whose slack is CheckboxSlack().
  Column& CheckboxRow(std::function<void(rl::Rectangle)> draw);
  // A spacer of max(0, h); callers pass differences such as GapSection -
  // GapRow to widen one gap (a section's own Gap subtracts GapRow itself).
  Column& Gap(float h);

  ColumnPlan Solve(float w) const;
};

// A column padded by the live Pad metric, or by pad.
Column NewColumn();
Column NewColumnPad(float pad);

struct ColumnPlan {
  Column col;
  std::vector<rl::Rectangle> rects;  // where each row draws, ink grown by its inset
  std::vector<rl::Rectangle> inked;  // each row's ink box
  float height = 0;

  float Height() const { return height; }
  // Draws every row with a draw function at its rectangle moved by origin's
  // x and y.
  void Draw(rl::Rectangle origin) const;
};

}  // namespace ui
