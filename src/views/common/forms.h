#pragma once
// Small pieces every form-like pane shares: the dismiss test of floating
// panels and the label column width of form rows.
#include <string>
#include <string_view>
#include <vector>

#include "rl/core/types.h"

namespace ui {
class Context;
}

namespace views {

// The left button went down this frame with the pointer outside r (a held
// or released button does not count).
bool clickedAway(const ui::Context& ctx, rl::Rectangle r);
// The form labels of the application, translated.
std::vector<std::string> fieldLabels();
// The label column of every form row: at least 90, wider when a label in the
// current language needs it (text at 13 plus twice the pad).
float fieldLabelW();
// The same, measured once per language and kept (for rows drawn every
// frame: no allocation once measured).
float keptFieldLabelW();
// A form row: the label drawn in the label column (labelW wide, 13-pixel
// dim text centred vertically); answers the rest of the row, for the
// control.
rl::Rectangle labelledRow(rl::Rectangle r, std::string_view label, float labelW);

}  // namespace views
