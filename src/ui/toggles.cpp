/*
 * Draws row icon buttons, row toggles, checkboxes and switch rows, along with the size and split
 * helpers they are laid out with. Each control opens a DumpAs scope for its kind, passes its id,
 * rectangle and options to ctlInput, then draws from the returned state and reports the click.
 * Checkboxes and switch rows flip the caller's bool only on a click. Switch rows wrap the label
 * and an optional note in a column left of the switch, and SwitchRowHFor measures that same column
 * through SwitchRowLabelW, so the reserved height matches what is drawn.
 */
#include "ui/toggles.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "flex/flex.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/framedump.h"
#include "ui/icons.h"
#include "ui/ids.h"
#include "ui/scratch.h"
#include "ui/text.h"

namespace ui {

// Both option kinds map to the same control spec with an empty label slot, carrying the disabled
// flag, the tip and Why.
ctlSpec SwitchOpts::ctl() const { return {Disabled, {}, Tip, Why}; }
ctlSpec CheckboxOpts::ctl() const { return {Disabled, {}, Tip, Why}; }

// ---- sizes and helpers -----------------------------------------------------------------

float CheckboxW(std::string_view label) { return 15 + theme::Pad + TextWidthAt(13, label); }

// The row width minus the switch and three pads (before the label, between label and switch, and
// after the switch), never below 0.
float SwitchRowLabelW(float w) { return std::max(0.0f, w - kSwitchW - 3 * theme::Pad); }

float SwitchRowHFor(std::string_view label, std::string_view note, float w) {
  const float lw = SwitchRowLabelW(w);
  // A pad above and below, 16 pixels for each label line, and the note's lines straight after,
  // raised to kSwitchRowMinH.
  float h = 2 * theme::Pad + kLineH * float(BlockLines(label, lw));
  if (!note.empty()) h += kLineH * float(BlockLines(note, lw));
  return std::max(h, kSwitchRowMinH);
}

void switchWordsIn(rl::Rectangle r, std::string_view label, std::string_view note, rl::Color labelCol,
                   rl::Color noteCol) {
  const float pad = theme::Pad;
  const float lw = SwitchRowLabelW(r.width);
  // The label block may fill the row below the top pad; Block leaves out any lines that would
  // overflow.
  Block({r.x + pad, r.y + pad, lw, std::max(0.0f, r.height - pad)}, label, labelCol);
  if (note.empty()) return;
  // The note starts below the same number of label lines that SwitchRowHFor counted, so drawing
  // and measuring agree.
  const float ny = r.y + pad + kLineH * float(BlockLines(label, lw));
  Block({r.x + pad, ny, lw, std::max(0.0f, r.y + r.height - ny)}, note, noteCol);
}

rl::Rectangle switchTrack(rl::Rectangle r) {
  // Truncating the centred corner puts the track on whole pixels.
  return {std::trunc(r.x + (r.width - kSwitchW) / 2), std::trunc(r.y + (r.height - kSwitchH) / 2), kSwitchW,
          kSwitchH};
}

void drawSwitchStuck(bool on, rl::Rectangle r) {
  const rl::Rectangle t = switchTrack(r);
  FillR(t, 10, theme::WellInert());
  // The inert knob sits at a fixed 2 or 20 pixels from the track's left edge, with no easing.
  FillR({t.x + (on ? 20.0f : 2.0f), t.y + 2, 16, 16}, 8, theme::KnobInert());
}

void Label(std::string_view text, rl::Rectangle r) { Text(r, text, theme::Dim); }

std::span<const rl::Rectangle> SplitEven(int n, rl::Rectangle r) {
  // A count of 0 or less gives an empty span before the shared layout is touched.
  if (n <= 0) return {};
  // One tree, solver and layout for every split: once warm, no allocation.
  static flex::Node row;
  static flex::Solver solver;
  static flex::Layout lay;
  row.Dir = flex::DirRow;
  row.W = flex::Fixed(r.width);
  row.H = flex::Fixed(r.height);
  row.Gap = theme::Gap;
  row.Items = flex::AlignStretch;
  // Resizing reuses the existing children; their keys and grow weights are written again on each
  // call.
  row.Kids.resize(size_t(n));
  for (int i = 0; i < n; ++i) {
    IdBuf key;
    key.Add(i);
    row.Kids[size_t(i)].Key.assign(key.View());
    row.Kids[size_t(i)].W = flex::Grow(1);
  }
  solver.Solve(row, r.x, r.y, r.width, r.height, lay);
  // lay is overwritten by the next split, so the rectangles are copied into a FrameArray before
  // the span is returned.
  rl::Rectangle* out = FrameArray<rl::Rectangle>(size_t(n));
  for (int i = 0; i < n; ++i) {
    // A key missing from the layout yields a zero rectangle instead of failing.
    const flex::Rect k = lay.Rect(row.Kids[size_t(i)].Key).value_or(flex::Rect{});
    out[i] = {k.X, k.Y, k.W, k.H};
  }
  return {out, size_t(n)};
}

std::pair<rl::Rectangle, rl::Rectangle> SplitLeft(rl::Rectangle r, float w) {
  // w is not clamped: a w wider than r gives the right part a negative width.
  return {{r.x, r.y, w, r.height}, {r.x + w, r.y, r.width - w, r.height}};
}

std::pair<rl::Rectangle, rl::Rectangle> SplitRight(rl::Rectangle r, float w) {
  return {{r.x, r.y, r.width - w, r.height}, {r.x + r.width - w, r.y, w, r.height}};
}

// ---- row icon button and row toggle ----------------------------------------------------

bool Context::IconButtonOpts(std::string_view id, rl::Rectangle r, Icon icon, rl::Color hoverCol,
                             const ui::IconOpts& o) {
  const DumpAs dumpAs(Drawn::Button);
  const ctlResult in = ctlInput(id, r, {o.Disabled, o.Label, o.Tip, o.Why}, false);
  showTip(id, in.tip);
  // An inert button draws only its dimmed icon and returns false, whatever ctlInput reported.
  if (in.state == theme::State::Inert) {
    drawIcon(icon, r, 14, theme::TextInertGlyph());
    return false;
  }
  const bool lit = in.state == theme::State::Hover || in.state == theme::State::Held;
  if (lit) FillR(r, theme::shape.RadiusControl, theme::RowSelected());
  drawIcon(icon, r, 14, lit ? hoverCol : theme::TextLabel());
  return in.clicked;
}

bool Context::IconButton(std::string_view id, rl::Rectangle r, Icon icon, rl::Color hoverCol) {
  return IconButtonOpts(id, r, icon, hoverCol, {});
}

bool Context::RowToggle(std::string_view id, rl::Rectangle r, Icon icon, bool on, rl::Color c) {
  const DumpAs dumpAs(Drawn::Toggle);
  const ctlResult in = ctlInput(id, r, {}, on);
  // OnHover counts as lit, so a toggle that is on still shows the hover highlight.
  const bool lit =
      in.state == theme::State::Hover || in.state == theme::State::Held || in.state == theme::State::OnHover;
  const float radius = theme::shape.RadiusControl;
  // The on tint (the colour at alpha 60) is drawn first, so the hover highlight lies over it.
  if (on) FillR(r, radius, {c.r, c.g, c.b, 60});
  if (lit) FillR(r, radius, theme::RowSelected());
  const rl::Color glyph = on ? rl::Color{c.r, c.g, c.b, 255} : lit ? theme::TextPrimary() : theme::TextLabel();
  drawIcon(icon, r, 14, glyph);
  return in.clicked;
}

// ---- checkbox -----------------------------------------------------------------------

bool Context::CheckboxOpts(std::string_view id, rl::Rectangle r, std::string_view label, bool* value,
                           const ui::CheckboxOpts& o) {
  const DumpAs dumpAs(Drawn::Toggle);
  const ctlResult in = ctlInput(id, r, o.ctl(), *value);
  const theme::Control col = theme::ToggleControl(in.state);
  // The box sits at the left edge, centred vertically.
  const rl::Rectangle box{r.x, r.y + (r.height - kCheckBox) / 2, kCheckBox, kCheckBox};
  const glyphIn tick{IconCheck};
  drawKey(glowFor(col, theme::Lit(in.state)), col, box, theme::shape.RadiusMark,
          *value ? painter(tick) : painter());
  // TextSized adds its own pad after the 15-pixel box, which matches CheckboxW's 15 + pad + label
  // width.
  TextSized(13, SplitLeft(r, 15).second, label, labelColour(in.state));
  showTip(id, in.tip);
  // The value flips only after drawing, so the tick shown in this frame is the value from before
  // the click.
  if (!in.clicked) return false;
  *value = !*value;
  return true;
}

bool Context::Checkbox(std::string_view id, rl::Rectangle r, std::string_view label, bool* value) {
  return CheckboxOpts(id, r, label, value, {});
}

// ---- switch row -----------------------------------------------------------------------

void Context::drawSwitch(std::string_view id, bool on, rl::Rectangle r) {
  // t eases toward 1 when on and 0 when off, at rate 9, and drives the knob's position and
  // colours.
  const float t = ease(id, on ? 1.0f : 0.0f, 9);
  const rl::Rectangle tr = switchTrack(r);
  FillR(tr, kSwitchH / 2, theme::Bg);
  const bool hot = Hot(id);
  // While the switch is both pressed and hot, the knob shrinks from a radius of 6 to 5.
  const float kr = Active(id) && hot ? 5.0f : 6.0f;
  // The knob's centre travels from 9 to 29 pixels along the track as t goes from 0 to 1.
  const rl::Vector2 knob{tr.x + 9 + 20 * t, tr.y + 10};
  // The trace fills from the track's left edge up to the knob's centre, once t is past 0.01.
  if (t > 0.01f) FillR({tr.x + 1, tr.y + 1, knob.x - tr.x - 1, 18}, 9, theme::SwitchTrace());
  // The ring colour is used only while hot and mostly off; otherwise the outline follows t.
  StrokeR(tr, kSwitchH / 2, 1, hot && t < 0.5f ? theme::Ring() : theme::SwitchTrack(t));
  if (hot) rl::DrawRing(knob, kr + 2, kr + 3, 0, 360, 20, theme::SwitchHalo());
  rl::DrawCircleV(knob, kr, theme::SwitchKnob(t));
}

bool Context::SwitchRowOpts(std::string_view id, rl::Rectangle r, std::string_view label, std::string_view note,
                            bool* value, const SwitchOpts& o) {
  const DumpAs dumpAs(Drawn::Toggle);
  const ctlResult in = ctlInput(id, r, o.ctl(), *value);
  showTip(id, in.tip);
  if (in.state == theme::State::Hover || in.state == theme::State::OnHover) {
    FillR(r, theme::shape.RadiusControl, theme::RowHover());
  }
  // The switch column is kSwitchW wide, one pad in from the right edge, and spans the full height;
  // switchTrack centres the track within it.
  const rl::Rectangle sw{r.x + r.width - kSwitchW - theme::Pad, r.y, kSwitchW, r.height};
  if (in.state == theme::State::Inert) {
    switchWordsIn(r, label, note, theme::TextNote(), theme::TextNoteFaint());
    drawSwitchStuck(*value, sw);
    return false;
  }
  switchWordsIn(r, label, note, *value ? theme::TextPrimary() : theme::TextLabelBright(), theme::TextMuted());
  // Unlike the checkbox, the value flips before drawSwitch, so the ease target changes in the same
  // frame as the click.
  if (in.clicked) *value = !*value;
  drawSwitch(id, *value, sw);
  return in.clicked;
}

bool Context::SwitchRow(std::string_view id, rl::Rectangle r, std::string_view label, std::string_view note,
                        bool* value) {
  return SwitchRowOpts(id, r, label, note, value, {});
}

}  // namespace ui
