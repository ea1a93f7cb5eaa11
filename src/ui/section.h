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
// The same kept in frame scratch (valid until the next Context::Begin), or s
// itself when SectionCaps is off.
std::string_view HeadingCaseView(std::string_view s);
// A one-pixel Divider line across r at its truncated vertical middle.
void Rule(rl::Rectangle r);

// A vertical cursor: rows are placed one under the other in the free
// rectangle, each followed by the gap.
struct Stack {
  rl::Rectangle rect{};  // the space still free
  float gap = 0;         // put after every row
  float bottom = 0;      // the bottom edge of the last row placed

  // {x, y, width, h}; then the free space moves down by h + gap.
  rl::Rectangle Row(float h);
  // Moves down by h, without the gap.
  void Skip(float h);
  rl::Rectangle Remaining() const { return rect; }
  float Bottom() const { return bottom; }
};
// A stack over r inset by Pad on every side.
Stack NewStack(rl::Rectangle r);
// A stack over r itself, with the Gap metric.
Stack NewStackIn(rl::Rectangle r);

}  // namespace ui
