/*
 * Draws the placeholder for a workspace with no panes: it fills r, lays a dot field whose colour
 * follows the drag glow t, and, when r is large enough, centres a card with an icon, a heading, a
 * pick chip and a hint. The only result is whether the chip was clicked this frame and where its
 * menu should open.
 */
#include "views/common/emptyspace.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/context.h"
#include "ui/deco.h"
#include "ui/draw.h"
#include "ui/icons.h"
#include "ui/select.h"
#include "ui/text.h"

namespace views {
namespace {

constexpr int kTextSize = 13;
constexpr ui::Icon kIconCanvas = 67;

void centredText(float cx, float y, std::string_view s, rl::Color c) {
  ui::TextAtSize(cx - ui::TextWidthAt(kTextSize, s) / 2, y, s, kTextSize, c);
}

}  // namespace

rl::Rectangle emptyCardRect(rl::Rectangle r) {
  return {r.x + (r.width - kEmptyCardW) / 2, r.y + (r.height - kEmptyCardH) / 2, kEmptyCardW, kEmptyCardH};
}

EmptyPick DrawEmptyWorkspace(ui::Context& ctx, rl::Rectangle r, std::string_view id, float t) {
  EmptyPick out;
  // Written as !(x > 0) so that a NaN size also returns the empty pick before anything is drawn.
  if (!(r.width > 0) || !(r.height > 0)) return out;
  t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
  ui::Fill(r, theme::Bg);
  // While lit, the dot alpha runs from 90 toward 180; t = 0.5 gives 135.
  const rl::Color dots = t > 0 ? theme::WithAlpha(theme::Accent, uint8_t(90 + 90 * t))
                               : theme::GripDots(theme::State::Inert);
  ui::DotField(r, 16, dots);
  if (r.width < kEmptyMinW || r.height < kEmptyMinH) return out;
  const rl::Rectangle card = emptyCardRect(r);
  const rl::Color glow = theme::WithAlpha(theme::Accent, uint8_t(255 * t));
  if (t > 0) ui::GlowR(card, 0, glow);
  ui::CardBody(card);
  if (t > 0) ui::StrokeR(card, 0, 1, glow);

  const float pad = theme::Pad;
  const float x0 = card.x + 2 * pad, w0 = kEmptyCardW - 4 * pad, y0 = card.y + 2 * pad;
  const float cx = x0 + w0 / 2;
  const rl::Color label = theme::TextLabel();
  ui::DrawIconSized(kIconCanvas, {cx - 7, y0, 14, 14}, 14, label);
  centredText(cx, y0 + 14 + pad + 2, i18n::T("This workspace is empty"), theme::Fg);

  const std::string pick = i18n::T("Pick a view");
  const float cw = ui::SelectW(pick, 0), ch = theme::RowH + 4;
  // The chip sits below the 14-pixel icon, a pad, the heading line at kTextSize and 6 more pixels.
  const rl::Rectangle chip{cx - cw / 2, y0 + 14 + 2 * pad + kTextSize + 6, cw, ch};
  std::string chipID(id);
  chipID += ".pick";
  if (ctx.SelectButton(chipID, chip, pick)) out = {true, chip.x, chip.y + chip.height};
  centredText(cx, chip.y + chip.height + pad, i18n::T("or drag a pane in here"), label);
  return out;
}

}  // namespace views
