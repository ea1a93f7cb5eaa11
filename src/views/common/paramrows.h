#pragma once
// What the panes that tune parameter tables (shaders, line art) share: rows
// grouped into one section per group, in order of first appearance, and
// the colour row — a swatch that opens the picker beside its label.
#include <string_view>
#include <utility>

#include "rl/core/types.h"

namespace ui {
class Context;
}

namespace views {

// fn(first) once per distinct group of rows, at the group's first row, in
// order; groupOf(row) gives a row's group.
template <class Rows, class GroupOf, class Fn>
void eachGroup(const Rows& rows, GroupOf groupOf, Fn fn) {
  for (size_t g = 0; g < rows.size(); ++g) {
    bool seen = false;
    for (size_t k = 0; k < g && !seen; ++k) seen = groupOf(rows[k]) == groupOf(rows[g]);
    if (!seen) fn(g);
  }
}

// A colour row in r: a swatch (x + 2, y + 2, 22 wide, h − 4 high) filled
// with c — over a 4-pixel checkerboard when checker — and the label 26
// pixels in, ellipsised; the swatch and the label show tip. Only the
// swatch clicks: whether it did, and its rectangle.
std::pair<bool, rl::Rectangle> swatchRow(ui::Context& ctx, std::string_view cid, rl::Rectangle r,
                                         std::string_view label, rl::Color c, std::string_view tip, bool checker);

}  // namespace views
