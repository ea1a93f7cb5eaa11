#include "ui/select.h"

#include "ui/icons.h"
#include "ui/text.h"

namespace ui {

float SelectW(std::string_view label, float leadW) {
  return leadW + 2 * ButtonPadX() + TextWidthAt(kTextSize, label) + 4 + kChevronBoxW;
}

selectParts selectLayout(rl::Rectangle r, float leadW) {
  const float p = ButtonPadX();
  selectParts s{};
  s.chevron = {r.x + r.width - p - kChevronBoxW, r.y, kChevronBoxW, r.height};
  float textX = r.x + p;
  if (leadW > 0) {
    s.lead = {r.x + p, r.y, leadW, r.height};
    textX += leadW;
  }
  s.text = {textX, r.y, s.chevron.x - 4 - textX, r.height};
  return s;
}

void SelectBody(std::string_view label, rl::Color c, const painter& lead, rl::Rectangle r, float leadW) {
  if (!lead) leadW = 0;
  const selectParts s = selectLayout(r, leadW);
  DrawIconSized(IconChevronDown, s.chevron, 14, c);
  if (leadW > 0) lead(s.lead, c);
  if (s.text.width > 0) {
    TextAtSize(s.text.x, r.y + (r.height - kTextSize) / 2, Ellipsize(label, s.text.width), kTextSize, c);
  }
}

}  // namespace ui
