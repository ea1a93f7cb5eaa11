#include "ui/section.h"

#include <cmath>

#include "base/textcase.h"
#include "theme/theme.h"
#include "ui/draw.h"

namespace ui {

float CheckboxSlack() { return TextSlack(theme::WidgetH); }

std::string HeadingCase(std::string_view s) {
  return theme::type.SectionCaps ? base::ToUpper(s) : std::string(s);
}

void Rule(rl::Rectangle r) {
  if (!(r.width > 0)) return;
  Fill({r.x, std::trunc(r.y + r.height / 2), r.width, 1}, theme::Divider);
}

// ---- the stack ------------------------------------------------------------------------

rl::Rectangle Stack::Row(float h) {
  const rl::Rectangle r{rect.x, rect.y, rect.width, h};
  bottom = rect.y + h;
  rect.y += h + gap;
  rect.height -= h + gap;
  return r;
}

void Stack::Skip(float h) {
  rect.y += h;
  rect.height -= h;
}

Stack NewStack(rl::Rectangle r) { return NewStackIn(Inset(r, theme::Pad)); }

Stack NewStackIn(rl::Rectangle r) { return {r, theme::Gap, r.y}; }

}  // namespace ui
