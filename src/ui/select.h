#pragma once
// The select chip (a choice shown with a down chevron): its inside, shared
// by the select button and the pane title chip, and the button's options.
// The button itself is a Context member (context.h); the menu a click opens
// is the caller's. Stateless; main thread only.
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

// The zero value is an enabled button without a tooltip or lead. The texts
// and the lead are borrowed for the length of the button's call.
struct SelectOpts {
  bool Disabled = false;
  std::string_view Tip;
  std::string_view Why;  // why it is disabled, joined to Tip
  painter Lead;          // a small glyph before the label, or empty
  float LeadW = 0;       // the width kept for it
};

// A lead that draws the icon at 14 pixels at the left of the lead box,
// centred vertically; empty for icon 0 (or any number that is no icon).
painter SelectIcon(Icon icon);

}  // namespace ui
