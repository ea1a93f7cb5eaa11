/*
 * Lays out the Palette pane's cards by hand. cardH gives a card's full height from its row
 * heights, and beginCard reserves exactly that height in the stack, draws the body, the head and
 * its rule, and returns a paneCard cursor. The caller then calls next once for each row, in order,
 * to get that row's rectangle. keepLane narrows the stack in advance so its width stays the same
 * whether or not the scroll lane is showing.
 */
#include "views/palette/palettecard.h"

#include <algorithm>
#include <cmath>

#include "theme/theme.h"
#include "ui/card.h"
#include "ui/draw.h"
#include "ui/text.h"
#include "views/common/panescroll.h"

namespace views {

// Past the last row this returns a zero-height rectangle and does not move y.
rl::Rectangle paneCard::next() {
  if (at >= rows.size()) return {x, y, w, 0};
  const float h = rows[at++];
  const rl::Rectangle r{x, y, w, h};
  y += h + theme::GapRow;
  return r;
}

void keepLane(ui::Stack& s, rl::Rectangle region) {
  // The room left once the scroll lane and padding on both sides are taken off; it is clamped at
  // zero so a very narrow region never gives a negative width.
  const float most = region.width - PaneScroll::kLane - 2 * theme::Pad;
  if (s.rect.width > most) s.rect.width = std::max(0.0f, most);
}

float cardH(std::span<const float> rows) {
  // For example, rows {40, 20} give 2·SectionPad + RowH + 2·GapRow + 60; negative row heights
  // count as zero.
  float h = 2 * theme::SectionPad + theme::RowH;
  for (float r : rows) h += theme::GapRow + std::max(0.0f, r);
  return h;
}

paneCard beginCard(ui::Stack& s, std::string_view title, std::string_view readout, std::span<const float> rows) {
  const rl::Rectangle r = s.Row(cardH(rows));
  ui::CardBody(r);
  const float pad = theme::SectionPad;
  const rl::Rectangle head{r.x + pad, r.y + pad, std::max(0.0f, r.width - 2 * pad), theme::RowH};
  float titleW = head.width;
  if (!readout.empty()) {
    const float rw = std::min(ui::TextWidthAt(13, readout), head.width);
    ui::TextAtSize(head.x + head.width - rw, head.y + ui::TextSlack(head.height),
                   ui::EllipsizeTailAt(13, readout, rw), 13, theme::TextNote());
    // The readout is measured first, so the title gets what is left after the readout and one Pad.
    titleW = std::max(0.0f, head.width - rw - theme::Pad);
  }
  ui::TextAtSize(head.x, head.y + ui::TextSlack(head.height), ui::EllipsizeTailAt(13, title, titleW), 13,
                 theme::SectionTitle());
  // Rounding the rule's top to a whole pixel keeps the thin rule sharp.
  ui::Fill({head.x, std::ceil(head.y + head.height - 0.5f), head.width, theme::shape.RuleW}, theme::SectionRule());
  paneCard c;
  c.x = head.x;
  c.w = head.width;
  c.y = head.y + head.height + theme::GapRow;
  c.rows = rows;
  return c;
}

}  // namespace views
