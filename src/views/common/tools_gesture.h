#pragma once
// The Shapes gesture, free of any canvas: lines, rectangles and ellipses are
// dragged from corner to corner, a polygon is clicked out corner by corner.
// The 2D canvas feeds it one frame of input at a time, and so can any other
// view that draws shapes. The preview is the document's own cell sets.
#include <cstdint>
#include <functional>
#include <vector>

#include "doc/shape.h"
#include "doc/tool.h"
#include "doc/types.h"
#include "rl/core/types.h"

namespace views {

struct PrimGesture {
  bool Active = false;                       // a shape is being made
  doc::PrimKind Kind = doc::PrimKind::Line;  // fixed at the first press
  std::vector<doc::Point> Pts;  // the first corner, or the polygon's corners; storage reused
  doc::Point Cursor;            // the live end, or the last corner once finished
  bool Commit = false;          // true in the one frame the finished shape is drawn
  bool Closed = false;          // the finished polygon joins its last corner to its first

  // The shape to draw or preview.
  doc::Prim Shape(bool regular) const;
  // Empty and inactive, keeping the storage of the points.
  void Drop();
};

// One frame of input as the gesture sees it.
struct PrimInput {
  bool Pressed = false;   // the left button went down inside the canvas
  bool Held = false;      // the left button is down
  bool Released = false;  // the left button went up
  bool Double = false;    // the press is the second of a click streak
  doc::Point Cell;        // under the pointer
  doc::PrimKind Kind = doc::PrimKind::Line;  // the tool's shape kind now
  bool Finish = false;  // "prim.finish" fired
  bool Back = false;    // "prim.back" fired
  bool Cancel = false;  // "select.clear" fired
};

// Advances the gesture by one frame; its Commit is set only in the frame
// that finishes the shape.
PrimGesture primInput(PrimGesture g, const PrimInput& in);
// The polygon rules, called by primInput.
PrimGesture polyInput(PrimGesture g, const PrimInput& in);

// The end of an edge from a to b, held regular when asked: rectangles and
// ellipses become squares, lines and polygon edges snap to 45°.
doc::Point regularEnd(doc::PrimKind k, doc::Point a, doc::Point b, bool regular);
// The square with the larger side, toward b.
doc::Point squareOff(doc::Point a, doc::Point b);
// Horizontal, vertical or diagonal, switching near 22.6° and 67.4°.
doc::Point snap45(doc::Point a, doc::Point b);

// The preview of a shape, as cell runs [x0, x1] of row y in a colour, limited
// to clip: the interior in the first colour at alpha 110, then the outline at
// alpha 220 (in the second colour for a solid shape filled and outlined); an
// erasing outline colour (alpha 0) shows as fg.
void primPreview(const doc::Prim& p, doc::PrimFill mode, doc::Color first, doc::Color second, rl::Color fg,
                 doc::Rect clip, const std::function<void(int x0, int x1, int y, rl::Color c)>& run);

}  // namespace views
