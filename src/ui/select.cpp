/*
 * Sizes, lays out and draws the select chip, and wraps it in the select button. selectLayout
 * places chevron, lead and text inside r; SelectBody draws them; SelectButtonOpts takes input
 * through ctlInput, fills the background, outlines it and draws the body. SelectIcon hands out
 * painters built on a fixed table of per-icon functors.
 */
#include "ui/select.h"

#include <array>

#include "ui/context.h"
#include "ui/draw.h"
#include "ui/framedump.h"
#include "ui/icons.h"
#include "ui/text.h"

namespace ui {

namespace {

// One lead painter per icon, alive for the whole run, so that a painter
// borrowed from it never dangles.
struct iconLead {
  Icon icon = 0;
  void operator()(rl::Rectangle r, rl::Color c) const {
    DrawIconSized(icon, {r.x, r.y, kIconSize, r.height}, kIconSize, c);
  }
};

// Built at compile time with entry i drawing icon i; SelectIcon never hands out entry 0.
constexpr std::array<iconLead, kIconCount + 1> kIconLeads = [] {
  std::array<iconLead, kIconCount + 1> a{};
  for (Icon i = 0; i <= kIconCount; ++i) a[size_t(i)].icon = i;
  return a;
}();

}  // namespace

float SelectW(std::string_view label, float leadW) {
  // Matches selectLayout: lead, both insets, the label, the 4-pixel gap and the chevron box.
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
  // The text width goes negative when r is too narrow; SelectBody then draws no label.
  s.text = {textX, r.y, s.chevron.x - 4 - textX, r.height};
  return s;
}

void SelectBody(std::string_view label, rl::Color c, const painter& lead, rl::Rectangle r, float leadW) {
  // Without a painter no space is kept for a lead.
  if (!lead) leadW = 0;
  const selectParts s = selectLayout(r, leadW);
  DrawIconSized(IconChevronDown, s.chevron, 14, c);
  if (leadW > 0) lead(s.lead, c);
  if (s.text.width > 0) {
    // A name is read from its start: shortened, it keeps its beginning.
    TextAtSize(s.text.x, r.y + (r.height - kTextSize) / 2, EllipsizeTail(label, s.text.width), kTextSize, c);
  }
}

painter SelectIcon(Icon icon) {
  if (icon < 1 || icon > kIconCount) return {};
  // Out-of-range numbers were refused above, so the index is within the table.
  return painter(kIconLeads[size_t(icon)]);
}

bool Context::SelectButtonOpts(std::string_view id, rl::Rectangle r, std::string_view label,
                               const ui::SelectOpts& o) {
  const DumpAs dumpAs(Drawn::Button);
  const ctlResult in = ctlInput(id, r, {o.Disabled, {}, o.Tip, o.Why}, false);
  showTip(id, in.tip);
  const theme::Control col = theme::ButtonControl(in.state);
  const float radius = theme::shape.RadiusControl;
  FillR(r, radius, col.Bg);
  // A theme without a button border still shows where the pointer is.
  if ((in.state == theme::State::Hover || in.state == theme::State::Held) && col.Border.a == 0) {
    StrokeR(r, radius, theme::shape.RingW, theme::RingSoft());
  } else {
    StrokeR(r, radius, theme::shape.BorderW, col.Border);
  }
  SelectBody(label, col.Glyph, o.Lead, r, o.LeadW);
  return in.clicked;
}

bool Context::SelectButton(std::string_view id, rl::Rectangle r, std::string_view label, const painter& lead,
                           float leadW) {
  // Positional fields: enabled, no tip, no reason, then the lead and its width.
  return SelectButtonOpts(id, r, label, {false, {}, {}, lead, leadW});
}

}  // namespace ui
