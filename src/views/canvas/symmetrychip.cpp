/*
 * Sizes the square mirror chip, steps the document's mirror axes and draws their glyph.
 * cycleMirror writes to the document and returns the text to show, while drawSymmetryAxes only
 * reads a doc::Symmetry.
 */
#include "views/canvas/symmetrychip.h"

#include <algorithm>

#include "doc/document.h"
#include "i18n/i18n.h"
#include "rl/rl.h"
#include "theme/theme.h"

namespace views {

float symmetryChipW() { return theme::RowH + theme::WidgetH; }

std::string cycleMirror(doc::Document& d) {
  d.Sym.Cycle();
  d.TouchDisplay();
  // The count is read after Cycle, so the text names the new state, with the singular form for one
  // axis.
  const int n = d.Sym.Count();
  return i18n::N("mirror: %d axis", "mirror: %d axes", n);
}

void drawSymmetryAxes(const doc::Symmetry& s, rl::Rectangle r) {
  const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  const float h = std::min(r.width, r.height) / 2 - theme::Pad;
  // With 0.72·h, a diagonal's end lies about 1.02·h from the centre, so all four lines look
  // equally long; for a 40×40 rectangle with a pad of 4, h is 16 and q is about 11.5.
  const float q = 0.72f * h;
  const rl::Color off = theme::TextInertGlyph();
  const auto axis = [&](doc::Axis a, rl::Vector2 from, rl::Vector2 to) {
    if (s.On[size_t(a)]) {
      rl::DrawLineEx(from, to, 1.6f, theme::Accent);
    } else {
      rl::DrawLineEx(from, to, 1, off);
    }
  };
  axis(doc::Axis::Vertical, {cx, cy - h}, {cx, cy + h});
  axis(doc::Axis::Horizontal, {cx - h, cy}, {cx + h, cy});
  axis(doc::Axis::Diagonal, {cx - q, cy - q}, {cx + q, cy + q});
  axis(doc::Axis::AntiDiagonal, {cx + q, cy - q}, {cx - q, cy + q});
}

}  // namespace views
