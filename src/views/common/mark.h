#pragma once
// The mark of the drawing tools: its size for the tool in hand, its change
// by a step, the colour a press applies, and the outlines of cell masks
// (brush footprints, glyph stencils) as unit edges with outward normals,
// which the 2D canvas and the 3D layer deck draw under the pointer. The
// Tools pane reads the same sizes and colour.
#include <utility>
#include <vector>

#include "doc/document.h"
#include "doc/sprite.h"
#include "doc/tool.h"

namespace glyph {
class Font;
}

namespace views {

// One unit edge, in cell-corner coordinates (corner (x, y) is the top-left
// corner of cell (x, y)); (NX, NY) points out of the mask.
struct cellEdge {
  int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  int NX = 0, NY = 0;
  friend bool operator==(const cellEdge&, const cellEdge&) = default;
};

// The bounds of the mark size of the tool in hand.
struct markBounds {
  int lo = 1, hi = 16;
};
markBounds markBoundsOf(const doc::Document& d);
// The larger of the canvas height and 4: the largest glyph or generator mark.
int maxStampSize(const doc::Document& d);
// The stored mark size of the tool in hand, within its bounds (the stored
// value is not rewritten).
int MarkSize(const doc::Document& d);
// Steps the stored size by delta within the bounds; false when that leaves
// it as it was.
bool ResizeMark(doc::Document& d, int delta);
// (size, shape) of the cursor's footprint: the Generator's is square.
std::pair<int, doc::BrushShape> cursorFootprint(const doc::Document& d);
// The letter height at which the glyph in hand fills the canvas's width and
// max(height, 4) without spilling over an edge; max(height, 4) without a
// font or a glyph.
int fitStampSize(const glyph::Font* font, const doc::Document& d);

// The colour a painting press applies: transparent while "mouse.erase" is
// armed (or without a document), the secondary colour while
// "mouse.secondColour" is armed, else the primary.
doc::Color brushColour(const doc::Document* d);

// Appends to *buf the outline of the cells of a w × h mask for which
// test(x, y) holds: rows in order, each cell's sides top, bottom, left,
// right, a side kept when its neighbour is outside the mask. test is never
// called outside the mask.
template <class Test>
void maskOutline(std::vector<cellEdge>* buf, int w, int h, Test&& test) {
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      if (!test(x, y)) continue;
      if (y == 0 || !test(x, y - 1)) buf->push_back({x, y, x + 1, y, 0, -1});
      if (y + 1 >= h || !test(x, y + 1)) buf->push_back({x, y + 1, x + 1, y + 1, 0, 1});
      if (x == 0 || !test(x - 1, y)) buf->push_back({x, y, x, y + 1, -1, 0});
      if (x + 1 >= w || !test(x + 1, y)) buf->push_back({x + 1, y, x + 1, y + 1, 1, 0});
    }
  }
}
// The outline of an n × n footprint (n below 1 counts as 1).
void footprintOutline(std::vector<cellEdge>* buf, int size, doc::BrushShape shape);
void stencilOutline(std::vector<cellEdge>* buf, const doc::Stencil& s);

}  // namespace views
