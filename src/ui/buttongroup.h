#pragma once
// Rows of action buttons that wrap onto further lines when their column is
// narrow and share each line's spare width, each member carrying what to do
// when clicked; and the 3 x 3 anchor picker (Context::AnchorGrid, context.h).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "flex/flex.h"
#include "rl/core/types.h"
#include "ui/buttons.h"

namespace ui {

class Context;

struct groupButton {
  std::string key;    // layout key and last part of the widget id
  std::string label;  // already translated
  ui::ButtonOpts opts;
  std::function<void()> do_;  // may be empty
};

class ButtonGroup {
 public:
  std::string id;
  std::vector<groupButton> members;

  ButtonGroup& Button(std::string_view key, std::string_view label, const ui::ButtonOpts& opts,
                      std::function<void()> fn);
  // The height the group needs at width w.
  float HFor(float w) const;
  // One rectangle per member, laid out at r's width from its top-left.
  std::vector<rl::Rectangle> Rects(rl::Rectangle r) const;
  // Draws every member; a clicked member's function runs once the loop over
  // the members is over, so it may rebuild or drop the group's owner.
  void DrawIn(Context& ctx, rl::Rectangle r) const;

  flex::Node row(flex::Size w) const;
};

inline ButtonGroup NewButtonGroup(std::string_view id) {
  ButtonGroup g;
  g.id.assign(id);
  return g;
}

// The grid's square box: cells of trunc(min(w, h) / 3) at r's left edge,
// centred vertically; and cell i (row by row from the top-left).
rl::Rectangle anchorGridBox(rl::Rectangle r);
rl::Rectangle anchorCellRect(rl::Rectangle box, int i);

}  // namespace ui
