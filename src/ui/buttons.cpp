/*
 * Draws push buttons, icon keys, field surfaces and colour chips. Each button method runs ctlInput
 * for the state, picks that state's colours from a theme family, draws through drawKey and asks
 * showTip for the tooltip. The methods differ only in the colour family, the corner radius, the
 * painter and whether an on flag goes to ctlInput. Field surfaces choose fill, border and radius
 * by surface kind and by focus and disabled flags. Chips lay a checkerboard under colours that are
 * not opaque.
 */
#include "ui/buttons.h"

#include <algorithm>
#include <cmath>

#include "rl/rl.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/deco.h"
#include "ui/draw.h"
#include "ui/framedump.h"
#include "ui/text.h"

namespace ui {

// ---- painters and keys --------------------------------------------------------------

void labelIn::operator()(rl::Rectangle r, rl::Color c) const { TextCentered(r, label, c); }

// 40x30 gives trunc(15) = 15; 20x20 gives 10, raised to the floor of 14.
float glyphSize(rl::Rectangle r) { return std::max(14.0f, std::trunc(std::min(r.width, r.height) * 0.5f)); }

void glyphIn::operator()(rl::Rectangle r, rl::Color c) const { DrawIconSized(icon, r, glyphSize(r), c); }

rl::Color glowFor(const theme::Control& col, bool lit) { return theme::GlowOf(col.Bg, lit); }

// The content is painted last, so it sits on top of the fill and the frame.
void drawKey(rl::Color glow, const theme::Control& col, rl::Rectangle r, float radius, const painter& content) {
  GlowR(r, radius, glow);
  FillR(r, radius, col.Bg);
  StrokeR(r, radius, theme::shape.BorderW, col.Border);
  content(r, col.Glyph);
}

// ---- push buttons ---------------------------------------------------------------------

ctlSpec ButtonOpts::ctl() const { return {Disabled, {}, Tip, Why}; }

theme::Control ButtonOpts::colours(theme::State s) const {
  return Primary ? theme::ButtonPrimaryControl(s) : theme::ButtonControl(s);
}

// Primary buttons glow in every state but Inert; the others follow theme::Lit.
bool ButtonOpts::lit(theme::State s) const { return Primary ? s != theme::State::Inert : theme::Lit(s); }

float ButtonPadX() { return theme::Pad + 2; }

float ButtonWOpts(std::string_view label, const ButtonOpts& o) {
  // Small uses Pad on each side, others Pad + 2, so a small button is 4 pixels narrower for the
  // same label.
  return TextWidthAt(kTextSize, label) + 2 * (o.Small ? theme::Pad : ButtonPadX());
}

float ButtonW(std::string_view label) { return ButtonWOpts(label, {}); }
float ButtonH(const ButtonOpts& o) { return o.Small ? theme::WidgetHSmall : theme::WidgetH; }

bool Context::ButtonOpts(std::string_view id, rl::Rectangle r, std::string_view label, const ui::ButtonOpts& o) {
  const DumpAs dumpAs(Drawn::Button);
  // Push buttons always pass on = false to ctlInput, so they never show an on state.
  const ctlResult in = ctlInput(id, r, o.ctl(), false);
  const theme::Control col = o.colours(in.state);
  drawKey(glowFor(col, o.lit(in.state)), col, r, theme::shape.RadiusControl, labelIn{label});
  // Asked after drawing, unlike onKey, which asks before.
  showTip(id, in.tip);
  return in.clicked;
}

bool Context::Button(std::string_view id, rl::Rectangle r, std::string_view label) {
  return ButtonOpts(id, r, label, {});
}

// ---- icon buttons ------------------------------------------------------------------------

ctlSpec IconOpts::ctl() const { return {Disabled, Label, Tip, Why}; }

rl::Rectangle paneKey(rl::Rectangle r) {
  // 30x24 at (0, 0) gives s 20 and corner (5, 2); anything smaller than 20 on a side shrinks the
  // key to fit.
  const float s = std::min({r.width, r.height, 20.0f});
  return {std::trunc(r.x + (r.width - s) * 0.5f), std::trunc(r.y + (r.height - s) * 0.5f), s, s};
}

rl::Rectangle PaneKeyRow(rl::Rectangle r) {
  const float s = std::min({r.width, r.height, 20.0f});
  // Keeps r's x and width; only the height and vertical centre are taken from the key.
  return {r.x, std::trunc(r.y + (r.height - s) * 0.5f), r.width, s};
}

bool Context::iconKey(std::string_view id, rl::Rectangle r, const painter& content, const IconOpts& o) {
  const DumpAs dumpAs(Drawn::Button);
  const ctlResult in = ctlInput(id, r, o.ctl(), false);
  const theme::Control col = theme::IconControl(in.state);
  drawKey(glowFor(col, theme::Lit(in.state)), col, r, theme::shape.RadiusControl, content);
  showTip(id, in.tip);
  return in.clicked;
}

bool Context::IconActionOpts(std::string_view id, rl::Rectangle r, Icon icon, const IconOpts& o) {
  return iconKey(id, r, glyphIn{icon}, o);
}

bool Context::IconAction(std::string_view id, rl::Rectangle r, Icon icon) { return IconActionOpts(id, r, icon, {}); }

bool Context::MarkAction(std::string_view id, rl::Rectangle r, const painter& content, const IconOpts& o) {
  return iconKey(id, r, content, o);
}

// Keys that show the caller's on flag ask for their tooltip before drawing.
bool Context::onKey(std::string_view id, rl::Rectangle r, Icon icon, bool on, const IconOpts& o,
                    theme::Control (*family)(theme::State), float radius) {
  const DumpAs dumpAs(Drawn::Toggle);
  // The caller's on flag goes to ctlInput, and family turns the resulting state into colours.
  const ctlResult in = ctlInput(id, r, o.ctl(), on);
  showTip(id, in.tip);
  const theme::Control col = family(in.state);
  drawKey(glowFor(col, theme::Lit(in.state)), col, r, radius, glyphIn{icon});
  return in.clicked;
}

bool Context::ToolButton(std::string_view id, rl::Rectangle r, Icon icon, bool on, const IconOpts& o) {
  return onKey(id, r, icon, on, o, theme::IconControl, theme::shape.RadiusTool);
}

bool Context::IconToggleOpts(std::string_view id, rl::Rectangle r, Icon icon, bool on, const IconOpts& o) {
  return onKey(id, r, icon, on, o, theme::ToggleControl, theme::shape.RadiusControl);
}

bool Context::PaneButtonOpts(std::string_view id, rl::Rectangle r, Icon icon, rl::Color tint, const IconOpts& o) {
  const DumpAs dumpAs(Drawn::Button);
  const ctlResult in = ctlInput(id, r, o.ctl(), false);  // the whole slot takes the pointer
  const theme::Control col = theme::TintedControl(in.state, tint);
  // The key is drawn at paneKey(r), which is smaller than r, while input is read from the whole r.
  drawKey(glowFor(col, theme::Lit(in.state)), col, paneKey(r), theme::shape.RadiusKey, glyphIn{icon});
  showTip(id, in.tip);
  return in.clicked;
}

bool Context::PaneButton(std::string_view id, rl::Rectangle r, Icon icon, rl::Color tint) {
  return PaneButtonOpts(id, r, icon, tint, {});
}

// ---- field surfaces and chips ------------------------------------------------------------

theme::State FieldSurface::state(bool focused, bool disabled) const {
  // Disabled wins over focused.
  if (disabled) return theme::State::Inert;
  return focused ? theme::State::On : theme::State::Rest;
}

float FieldSurface::radius() const {
  // Any kind other than the input's gets the card radius.
  return kind == SurfaceInput.kind ? theme::shape.RadiusControl : theme::shape.RadiusCard;
}

float FieldSurface::borderW(bool focused, bool disabled) const {
  return focused && !disabled ? theme::shape.RingW : theme::shape.BorderW;
}

void FieldBody(rl::Rectangle r, FieldSurface s, bool focused, bool disabled) {
  rl::Color fill = theme::FieldControl(s.state(focused, disabled)).Bg;
  // An enabled tray uses TrayBg; a disabled tray keeps the field's inert fill.
  if (s.kind == SurfaceTray.kind && !disabled) fill = theme::TrayBg();
  FillR(r, s.radius(), fill);
}

void FieldFrame(rl::Rectangle r, FieldSurface s, bool focused, bool disabled) {
  // Inputs, and any disabled surface, take the field control's border; enabled previews and trays
  // use FieldEdge.
  const rl::Color edge = s.kind == SurfaceInput.kind || disabled ? theme::FieldControl(s.state(focused, disabled)).Border
                                                                 : theme::FieldEdge();
  StrokeR(r, s.radius(), s.borderW(focused, disabled), edge);
}

void Field(rl::Rectangle r, FieldSurface s, bool focused, bool disabled) {
  FieldBody(r, s, focused, disabled);
  FieldFrame(r, s, focused, disabled);
}

float FieldInset() { return 1 + theme::shape.BorderW; }
rl::Rectangle FieldInner(rl::Rectangle r) { return Inset(r, FieldInset()); }

void chipFill(rl::Rectangle r, rl::Color c) {
  // The checkerboard shows for any alpha below 255, and a fully transparent colour is not filled,
  // so only the checkerboard shows.
  if (c.a < 255) Checker(r, 4);
  if (c.a > 0) FillR(r, theme::shape.RadiusControl, c);
}

void Chip(rl::Rectangle r, rl::Color c, int ring) {
  chipFill(r, c);
  // RingQuiet gives a plain Dim outline; any other ring value goes to SelectionRing.
  if (ring == RingQuiet) {
    StrokeR(r, theme::shape.RadiusControl, theme::shape.BorderW, theme::Dim);
  } else {
    SelectionRing(ring, r, theme::shape.RadiusControl);
  }
}

}  // namespace ui
