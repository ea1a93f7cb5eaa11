#pragma once
// The glyph of the mirror axes: four short lines through the middle of a
// rectangle, each lit when its axis is on. It shows which axes are on, not
// where they lie. The toolbar's mirror button, the mirror popup and the
// quick panel's mirror blade draw it.
#include <string>

#include "doc/symmetry.h"
#include "rl/core/types.h"

namespace doc {
class Document;
}

namespace views {

// The side of a square mirror chip in a panel: RowH + WidgetH.
float symmetryChipW();
// Steps the mirror axes (off, one, two, all four, off) and returns the
// status text "mirror: %d axes". Saved with the project without an undo
// step: the display revision rises, so quitting asks.
std::string cycleMirror(doc::Document& d);

// Vertical, horizontal, diagonal (top left to bottom right), anti-diagonal
// (top right to bottom left): an axis that is on in the accent at 1.6 px,
// one that is off in "textInertGlyph" at 1 px. Half length: half the
// smaller side less the theme's pad; the diagonals reach 0.72 of it.
void drawSymmetryAxes(const doc::Symmetry& s, rl::Rectangle r);

}  // namespace views
