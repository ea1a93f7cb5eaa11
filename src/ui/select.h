#pragma once
// The inside of a select chip (a choice shown with a down chevron), shared
// by the select button and the pane title chip. Stateless; main thread only.
#include <string_view>

#include "rl/core/types.h"
#include "ui/buttons.h"

namespace ui {

inline constexpr float kChevronBoxW = 14;

// The chip width for a label: lead width, the button insets, the label at
// size 13, 4 and the chevron box.
float SelectW(std::string_view label, float leadW);

// Where a chip's parts go: the chevron box at the right inset, the lead box
// (when leadW > 0) at the left inset, and the text between them, reaching to
// 4 short of the chevron.
struct selectParts {
  rl::Rectangle chevron;
  rl::Rectangle lead;  // zero when there is no lead
  rl::Rectangle text;
};
selectParts selectLayout(rl::Rectangle r, float leadW);

// Draws the chevron, the lead (when leadW > 0 and there is a lead painter)
// and the label shortened to its box, all in c.
void SelectBody(std::string_view label, rl::Color c, const painter& lead, rl::Rectangle r, float leadW);

}  // namespace ui
