/*
 * Paints a list row's background and draws a menu row's icon. The colour is the selection, else
 * the hover, else the stripe, else nothing is drawn.
 */
#include "ui/listrow.h"

#include "ui/context.h"
#include "ui/draw.h"

namespace ui {

void DrawMenuIcon(rl::Rectangle r, Icon icon, rl::Color c) {
  DrawIconSized(icon, {r.x + theme::Pad, r.y, 14, r.height}, 14, c);
}

void Context::ListRowBg(std::string_view id, rl::Rectangle r, bool selected, bool stripe) {
  rl::Color c{};
  if (selected) {
    c = theme::Selection;
  } else if (Hot(id)) {
    c = theme::RowHover();
  } else if (stripe) {
    c = theme::RowStripe();
  } else {
    return;
  }
  if (r.width > 0 && r.height > 0) FillR(r, theme::shape.RadiusControl, c);
}

}  // namespace ui
