/*
 * Draws a colour row: a clickable swatch and an ellipsised label, both showing the same tooltip.
 * The label gets its own hover area under the id cid + ".label", so hovering it shows the tip
 * without making it clickable.
 */
#include "views/common/paramrows.h"

#include <algorithm>

#include "theme/theme.h"
#include "ui/context.h"
#include "ui/deco.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/section.h"
#include "ui/text.h"

namespace views {

std::pair<bool, rl::Rectangle> swatchRow(ui::Context& ctx, std::string_view cid, rl::Rectangle r,
                                         std::string_view label, rl::Color c, std::string_view tip, bool checker) {
  const rl::Rectangle sw{r.x + 2, r.y + 2, 22, r.height - 4};
  const bool clicked = ctx.Clicked(cid, sw);
  ui::IdBuf labelID(cid);
  labelID.Add(".label");
  // The label's hover area runs from the swatch's right edge to r's right edge.
  ctx.HoverArea(labelID, {sw.x + sw.width, r.y, r.width - (sw.x + sw.width - r.x), r.height});
  if (checker) ui::Checker(sw, 4);
  ui::FillR(sw, theme::shape.RadiusKey, c);
  ui::StrokeR(sw, theme::shape.RadiusKey, theme::shape.BorderW, theme::OutlineQuiet());
  // Room for the label after the 26-pixel indent and padding; it is floored at 0 for narrow rows.
  const float labelW = std::max(0.0f, r.width - 26 - 2 * theme::Pad);
  ui::TextAtSize(r.x + 26, r.y + ui::TextSlack(r.height), ui::Ellipsize(label, labelW), 13, theme::TextLabel());
  ctx.Tooltip(cid, tip);
  ctx.Tooltip(labelID, tip);
  return {clicked, sw};
}

}  // namespace views
