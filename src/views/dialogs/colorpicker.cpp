/*
 * Runs the colour picker as an immediate-mode dialog. Open records the target, the anchor point
 * and the opening colour, and seeds the HSV working value. Draw is then called once per frame: the
 * disc, the Light and Alpha sliders and the hex field all edit hsv_ in place, and each frame's
 * result carries that colour so the owner can apply it live. fresh_ lasts only for the first
 * frame, so the press that opened the dialog is not taken as a click outside.
 */
#include "views/dialogs/colorpicker.h"

#include "views/dialogs/modalkeys.h"

#include <algorithm>

#include "doc/palette.h"
#include "doc/rlcolor.h"
#include "i18n/i18n.h"
#include "keys/keys.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/editfield.h"
#include "ui/modal.h"
#include "ui/section.h"
#include "ui/slider.h"

namespace views {

// Only Secondary maps to Second; every other slot value maps to Paint.
ColorTarget ColorForSlot(doc::Slot s) { return s == doc::Slot::Secondary ? ColorTarget::Second : ColorTarget::Paint; }

// Only the two drawing targets have a slot, so callers get an empty result for Theme, Shader and
// the rest.
std::optional<doc::Slot> SlotOf(ColorTarget t) {
  if (t == ColorTarget::Paint) return doc::Slot::Primary;
  if (t == ColorTarget::Second) return doc::Slot::Secondary;
  return std::nullopt;
}

namespace {
constexpr const char* kHexID = "colorpick.hex";
}  // namespace

// Setting fresh_ makes the first Draw ignore a press outside the panel. hsv_ is derived from c
// here, so later edits never touch was_.
void ColorPicker::Open(ColorTarget target, rl::Vector2 at, rl::Color c) {
  open_ = true;
  fresh_ = true;
  target_ = target;
  at_ = at;
  was_ = c;
  hsv_ = ui::ToHSV(c);
}

// Fits the disc into the space left above the Light, Alpha and chip rows and their gaps. It is
// capped at the body width and never goes below 160; the test's 360 by 430 panel yields 223.
float colorDiscSize(float restW, float restH) {
  return std::max(160.0f, std::min(restH - 3 * theme::WidgetH - 3 * theme::Gap - 8, restW));
}

ColorPickResult ColorPicker::Draw(ui::Context& ctx, rl::Rectangle screen, std::string_view title) {
  if (!open_) return {};
  const std::string_view note = i18n::TV("any colour you like — no palette needed");
  ui::ModalSpec spec;
  spec.Title = title;
  spec.Note = note;
  spec.W = 360;
  spec.H = 430;
  spec.At = at_;
  spec.Anchored = true;
  auto [panel, body] = ui::BeginModal(ctx, screen, spec);
  auto [rest, buttons] = ui::ModalRow(body, theme::WidgetH);
  ui::Stack st = ui::NewStackIn(rest);

  const float side = colorDiscSize(rest.width, rest.height);
  const rl::Rectangle disc = st.Row(side);
  // The disc row spans the full width, so the square is centred in it by shifting it half the
  // spare width.
  ctx.ColorDisc("colorpick.disc", {disc.x + (disc.width - side) / 2, disc.y, side, side}, &hsv_);
  st.Skip(theme::Gap);

  ui::SliderOpts light;
  const std::string_view lightTip = i18n::TV("how bright the colour is, from black to full");
  light.Tip = lightTip;
  ctx.SliderOpts("colorpick.v", st.Row(theme::WidgetH), i18n::TV("Light"), &hsv_.V, 0, 1, light);
  ui::SliderOpts alpha;
  const std::string_view alphaTip = i18n::TV("how solid it is — all the way down is the eraser");
  alpha.Tip = alphaTip;
  // The slider works on 0..1, while alpha is stored as 0..255. The value is written back only when
  // the slider reports a change, so an untouched slider never re-rounds the stored alpha; for
  // example, 0.5 gives 127.5 + 0.5 = 128.
  float a = hsv_.A / 255.0f;
  if (ctx.SliderOpts("colorpick.a", st.Row(theme::WidgetH), i18n::TV("Alpha"), &a, 0, 1, alpha)) {
    hsv_.A = uint8_t(std::clamp(a, 0.0f, 1.0f) * 255 + 0.5f);
  }
  // c is read after both sliders, so the chip, the hex text and the result all show this frame's
  // edits.
  rl::Color c = hsv_.RGBA();
  st.Skip(theme::Gap);

  const rl::Rectangle row = st.Row(theme::WidgetH);
  const float w = theme::WidgetH;
  const rl::Rectangle wasChip{row.x, row.y, w, w};
  ui::Chip(wasChip, was_, 3);
  if (ctx.HoverArea("colorpick.was", wasChip)) ctx.Tooltip("colorpick.was", i18n::TV("the colour this opened on"));
  ui::Chip({row.x + w + theme::Pad, row.y, w, w}, c, 3);
  // The hex field gets the row width left after two chips and one Pad, clamped to zero on a narrow
  // row.
  const rl::Rectangle hexR{row.x + 2 * w + theme::Pad, row.y, std::max(0.0f, row.width - 2 * w - theme::Pad), w};
  // A key that ends the hex edit belongs to the field, not to the dialog.
  const bool hexWasEdited = ctx.Editing(kHexID);
  const std::string_view hint = i18n::TV("#RRGGBB or #RRGGBBAA");
  // The field is fed the hex of the live colour every frame. The returned text only matters when
  // committed is nonzero, and text that ParseHex rejects leaves the colour unchanged.
  auto [text, committed] = ctx.TextInputOpts(kHexID, hexR, doc::HexA(doc::toDoc(c)), hint, {});
  if (committed != 0) {
    if (auto parsed = doc::ParseHex(text)) {
      c = toRl(*parsed);
      hsv_ = ui::ToHSV(c);
    }
  }
  if (!ctx.Editing(kHexID) && ctx.HoverArea(kHexID, hexR)) {
    ctx.Tooltip(kHexID, i18n::TV("type a colour in, when you already know which one"));
  }

  // Each button takes half the row less 2, leaving a small gap before the second half.
  const float bw = buttons.width / 2 - 2;
  ui::ButtonOpts ok;
  ok.Primary = true;
  const std::string_view okTip = i18n::TV("keep this colour and close");
  ok.Tip = okTip;
  ui::ButtonOpts cancel;
  const std::string_view cancelTip = i18n::TV("put the colour back the way it was");
  cancel.Tip = cancelTip;
  const bool okClicked = ctx.ButtonOpts("colorpick.ok", {buttons.x, buttons.y, bw, buttons.height}, i18n::TV("Use it"), ok);
  const bool cancelClicked = ctx.ButtonOpts(
      "colorpick.cancel", {buttons.x + buttons.width / 2, buttons.y, bw, buttons.height}, i18n::TV("Cancel"), cancel);

  // Live is true because a closed picker returned earlier.
  ColorPickResult res{true, target_, c, false, false};
  // This uses the editing state captured before the field ran, so the Enter or Escape that ends
  // the hex edit this frame does not also accept or cancel the dialog.
  const bool keys = !hexWasEdited;
  if (okClicked || (keys && modalAccept(ctx))) {
    res.Done = true;
  } else if (cancelClicked || (keys && modalCancel(ctx)) ||
             (!fresh_ && ctx.MousePressed(1) && !ui::Inside(ctx.Mouse, panel))) {
    // The press that opened the dialog never closes it.
    res.Done = true;
    res.Cancelled = true;
    // All three cancel paths (button, cancel key, press outside) report the opening colour instead
    // of the live one.
    res.Color = was_;
  }
  if (res.Done) {
    open_ = false;
    // Ends a hex edit still in progress, so the field does not keep the keyboard after the dialog
    // is gone.
    if (ctx.Editing(kHexID)) ctx.StopEdit();
  }
  // This is cleared after every drawn frame, so only the first Draw after Open ignores a press
  // outside.
  fresh_ = false;
  return res;
}

}  // namespace views
