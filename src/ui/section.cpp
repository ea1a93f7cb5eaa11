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

}  // namespace ui
