#pragma once
// Small services of section and form rows: how much of a row's height is
// empty margin around its text or checkbox, heading case, and the rule.
#include <string>
#include <string_view>

#include "rl/core/types.h"

namespace ui {

// The margin above and below 13-pixel text centred in a row of height h.
inline float TextSlack(float h) { return (h - 13) * 0.5f; }
// The same for a checkbox row (the live WidgetH).
float CheckboxSlack();
// Upper case (Unicode) when the theme's SectionCaps is on, else s unchanged.
std::string HeadingCase(std::string_view s);
// A one-pixel Divider line across r at its truncated vertical middle.
void Rule(rl::Rectangle r);

}  // namespace ui
