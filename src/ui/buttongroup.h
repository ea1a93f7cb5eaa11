#pragma once
// Rows of action buttons that wrap onto further lines when their column is
// narrow and share each line's spare width, each member carrying what to do
// when clicked; and the 3 x 3 anchor picker (Context::AnchorGrid, context.h).
//
// Like a section's rows, a group is described anew every frame and lives in
// frame scratch (ui/scratch.h): its texts are copied there, its functions
// are FrameFns, and it is valid until the next Context::Begin.
#include <span>
#include <string_view>

#include "rl/core/types.h"
#include "ui/buttons.h"
#include "ui/scratch.h"

namespace ui {

class Context;

struct groupButton {
  std::string_view key;    // last part of the widget id
  std::string_view label;  // already translated
  ui::ButtonOpts opts;
  FrameFn<void()> do_;  // may be empty
};

class ButtonGroup {
 public:
  std::string_view id;
  FrameVec<groupButton> members;

  // key, label and opts' texts are copied into frame scratch.
  ButtonGroup& Button(std::string_view key, std::string_view label, const ui::ButtonOpts& opts, FrameFn<void()> fn);
  // The height the group needs at width w.
  float HFor(float w) const;
  // One rectangle per member, laid out at r's width from its top-left; in
  // frame scratch.
  std::span<const rl::Rectangle> Rects(rl::Rectangle r) const;
  // Draws every member; a clicked member's function runs once the loop over
  // the members is over, so it may rebuild or drop the group's owner.
  void DrawIn(Context& ctx, rl::Rectangle r) const;
};

// id is copied into frame scratch.
ButtonGroup NewButtonGroup(std::string_view id);

// The grid's square box: cells of trunc(min(w, h) / 3) at r's left edge,
// centred vertically; and cell i (row by row from the top-left).
rl::Rectangle anchorGridBox(rl::Rectangle r);
rl::Rectangle anchorCellRect(rl::Rectangle box, int i);

}  // namespace ui
