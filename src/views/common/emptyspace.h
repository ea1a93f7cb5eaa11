#pragma once
// The picture of a workspace without panes: a dotted backdrop and a centred
// card offering to pick a view, lit while a pane is dragged over it.
#include <string_view>

#include "rl/core/types.h"

namespace ui {
class Context;
}

namespace views {

inline constexpr float kEmptyCardW = 320, kEmptyCardH = 148;
// Below this the card is left out and only the dots show.
inline constexpr float kEmptyMinW = 360, kEmptyMinH = 188;

struct EmptyPick {
  bool picked = false;  // "Pick a view" was clicked
  float x = 0, y = 0;   // where the kind menu opens (the chip's bottom left)
};

// The card's rectangle centred in r.
rl::Rectangle emptyCardRect(rl::Rectangle r);

// Draws into r; glow t in [0, 1] (1 while a pane is dragged). The chip's id
// is id + ".pick".
EmptyPick DrawEmptyWorkspace(ui::Context& ctx, rl::Rectangle r, std::string_view id, float t);

}  // namespace views
