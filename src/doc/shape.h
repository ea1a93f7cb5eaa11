#pragma once
// Shape primitives of the Shapes tool: lines, rectangles, ellipses and
// polygons, their outline cells and their interior runs.
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "doc/tool.h"
#include "doc/types.h"

namespace doc {

// Every kind but the line has an inside.
inline bool HasInside(PrimKind k) { return k != PrimKind::Line; }

// (outline, fill): the outline is drawn unless the mode is Filled, the fill
// unless the mode is Outline.
inline std::pair<bool, bool> Draws(PrimFill f) { return {f != PrimFill::Filled, f != PrimFill::Outline}; }

// A shape as the canvas hands it over. A line uses the first two points; a
// rectangle and an ellipse the bounding box of all points; a polygon all
// points in order, joined back to the first when Closed.
struct Prim {
  PrimKind Kind = PrimKind::Line;
  std::vector<Point> Pts;
  bool Closed = false;

  bool Empty() const { return Pts.empty(); }
  // The union of the cells of all points; empty without points.
  Rect Box() const;
  // A closed polygon of at least 3 points, a rectangle or an ellipse.
  bool Solid() const;

  // Calls visit(x, y) for every outline cell, or only for those inside clip.
  void Outline(const std::function<void(int, int)>& visit) const;
  void Outline(const std::function<void(int, int)>& visit, Rect clip) const;
  // Calls visit(x0, x1, y) for every run of interior cells (x0..x1
  // inclusive), or only for the parts of runs inside clip; nothing for a
  // shape that is not solid or has fewer than 2 points. Only the rows of
  // the clip are visited, so a huge shape costs no more than the clip.
  void Fill(const std::function<void(int, int, int)>& visit) const;
  void Fill(const std::function<void(int, int, int)>& visit, Rect clip) const;

  // The first and last cell of row y of a rectangle or an ellipse; none
  // outside the box's rows, on an empty ellipse row or for other kinds.
  std::optional<std::pair<int, int>> rowSpan(int y) const;
};

// Whether cell (i, j) of a w × h box lies in the inscribed ellipse: its
// centre satisfies (2i + 1 − w)²·h² + (2j + 1 − h)²·w² ≤ w²·h², in exact
// integer arithmetic.
bool ellipseHas(int64_t w, int64_t h, int64_t i, int64_t j);

}  // namespace doc
