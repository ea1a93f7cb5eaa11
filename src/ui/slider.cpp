/*
 * Row geometry, value mapping, drawing and input for sliders. sliderParts splits a row into
 * caption and control, side by side or stacked, then the control into track and readout; the size
 * helpers measure by the same rules. Context::slider drags the value from an origin kept by
 * SetDrag, with shift for a finer step and slower drag, and hands the readout to numberBox, which
 * stores typed text parsed and quantized. Integer sliders run through a float and round.
 */
#include "ui/slider.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/framedump.h"
#include "ui/device.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/text.h"

namespace ui {

// ---- geometry ------------------------------------------------------------------------

float SliderCaptionW(float w) { return std::min(0.38f * w, 130.0f); }

sliderRow sliderParts(rl::Rectangle r) {
  sliderRow p;
  const float wh = theme::WidgetH;
  if (SliderStacks(r.width)) {
    p.caption = {r.x, r.y, r.width, std::max(0.0f, r.height - wh)};
    p.control = {r.x, r.y + r.height - wh, r.width, wh};
  } else {
    // The caption takes 38% capped at 130: width 200 gives 76, width 400 gives 130.
    const float c = SliderCaptionW(r.width);
    p.caption = {r.x, r.y, c, r.height};
    p.control = {r.x + c, r.y, r.width - c, r.height};
  }
  const rl::Rectangle& k = p.control;
  p.readout = {k.x + k.width - kReadoutW, k.y, kReadoutW, k.height};
  // The readout keeps its fixed width at the right; the track gets what is left after the gap,
  // never below 0.
  p.track = {k.x, k.y, std::max(0.0f, k.width - kReadoutW - kReadoutGap), k.height};
  return p;
}

rl::Rectangle sliderLabelRect(rl::Rectangle r) {
  const rl::Rectangle c = sliderParts(r).caption;
  const float pad = theme::Pad;
  // Beside the control the caption ends at the readout gap; stacked, it gets a pad on both sides.
  const float right = SliderStacks(r.width) ? pad : kReadoutGap;
  return {c.x + pad, c.y, std::max(0.0f, c.width - pad - right), c.height};
}

float SliderLabelW(float w) {
  const float pad = theme::Pad;
  // Mirrors sliderLabelRect's width so the measured height agrees with the drawn label.
  if (SliderStacks(w)) return std::max(0.0f, w - 2 * pad);
  return std::max(0.0f, SliderCaptionW(w) - pad - kReadoutGap);
}

float SliderH(std::string_view label, float w) {
  const float text = kLineH * float(BlockLines(label, SliderLabelW(w)));
  // Stacked rows add a control row under the wrapped label; side-by-side rows are at least one
  // widget high.
  if (SliderStacks(w)) return text + theme::WidgetH;
  return std::max(text, theme::WidgetH);
}

float SliderSlack(float w) { return SliderStacks(w) ? 0 : (theme::WidgetH - 12) / 2; }

// ---- values --------------------------------------------------------------------------

float sliderT(float v, const SliderRange& rg) {
  if (!(rg.Min < rg.Max)) return 0;
  const float t = (v - rg.Min) / (rg.Max - rg.Min);
  return t > 0 ? std::min(t, 1.0f) : 0.0f;  // NaN reads as 0
}

float quantize(float v, float step, const SliderRange& rg) {
  // Steps count from 0, not Min: step 0.25 turns 0.3 into 0.25 before the bounds apply.
  if (step > 0) v = std::round(v / step) * step;
  // Not std::clamp: the bounds may come inverted, and then Min wins.
  return std::max(rg.Min, std::min(v, rg.Max));
}

std::optional<float> ParseNumber(std::string_view s) {
  constexpr std::string_view space = " \t\n\r\f\v";
  const size_t a = s.find_first_not_of(space);
  if (a == std::string_view::npos) return std::nullopt;
  s = s.substr(a, s.find_last_not_of(space) - a + 1);
  // from_chars takes a minus but no plus.
  if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  float v = 0;
  const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (err != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string_view FormatNumber(char (&buf)[64], float v, int digits) {
  v += 0.0f;  // -0 becomes 0
  // A negative digits gives the shortest form that reads back to the same float.
  const auto r = digits >= 0 ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, digits)
                             : std::to_chars(buf, buf + sizeof buf, v);
  if (r.ec != std::errc()) return {};
  std::string_view out(buf, size_t(r.ptr - buf));
  // A fixed form of all zeros loses its minus: -0.004 at two digits prints "-0.00" and shows as
  // "0.00".
  if (digits >= 0 && out.find_first_not_of("-0.") == std::string_view::npos && out[0] == '-') out.remove_prefix(1);
  return out;
}

// ---- drawing -------------------------------------------------------------------------

void sliderBar(rl::Rectangle track, float t, rl::Color well, rl::Color fill, rl::Color knob) {
  if (!(track.width > 0)) return;
  const float cy = track.y + track.height / 2;
  const float radius = theme::shape.Rounded() ? 3.0f : 0.0f;
  FillR({track.x, cy - 3, track.width, 6}, radius, well);
  if (t * track.width > 0) FillR({track.x, cy - 3, t * track.width, 6}, radius, fill);
  // The 12-pixel knob is centred on the fill's end, so at t 0 and 1 it overhangs the track by 6.
  FillR({track.x + t * track.width - 6, cy - 6, 12, 12}, 6, knob);
}

void drawSliderReadout(rl::Rectangle r, float v, int digits, rl::Color c) {
  char buf[64];
  const std::string_view s = FormatNumber(buf, v, digits);
  TextAtSize(r.x + r.width - TextWidth(s) - theme::Pad / 2, r.y + (r.height - 13) / 2, s, 13, c);
}

// ---- the slider ----------------------------------------------------------------------

bool Context::slider(std::string_view id, rl::Rectangle r, std::string_view label, float* value,
                     const SliderRange& rg, const ui::SliderOpts& o) {
  const sliderRow p = sliderParts(r);
  const rl::Rectangle cap = sliderLabelRect(r);
  NoteControl(*this, Drawn::Slider, id, r, false, o.Disabled);
  if (FrameDump* d = Dumping()) d->Value(*value);
  // Disabled: hover only to show the reason, inert colours, no input, never a change.
  if (o.Disabled) {
    hover(id, r);
    Tooltip(id, o.Why);
    BlockIn(cap, label, theme::TextNote(), false, true);
    sliderBar(p.track, sliderT(*value, rg), theme::WellInert(), theme::WellFillInert(), theme::KnobInert());
    drawSliderReadout(p.readout, *value, rg.Digits, theme::TextNote());
    return false;
  }
  BlockIn(cap, label, theme::TextMuted(), false, true);
  const bool fine = shiftDown();
  const float q = fine ? rg.Fine : rg.Step;
  // Fine mode shows one more decimal only when Fine is a smaller step than Step.
  const int digits = rg.Digits + (fine && rg.Step > rg.Fine ? 1 : 0);
  const rl::Rectangle tr = p.track;
  const bool held = press(id, tr);
  Tooltip(id, o.Tip);
  bool changed = false;
  if (held) {
    const bool moves = tr.width > 0 && rg.Min < rg.Max;
    if (MousePressed(1)) {
      // A press jumps to the pointed value and makes it the drag origin: range 0..100, track x 10,
      // width 200, pointer at 110 gives 50.
      const float at = moves ? rg.Min + (Mouse.x - tr.x) / tr.width * (rg.Max - rg.Min) : rg.Min;
      SetDrag(id, Mouse.x, Mouse.y, quantize(at, q, rg), fine);
    } else if (DragID() != id || dragFine_ != fine) {
      SetDrag(id, Mouse.x, Mouse.y, *value, fine);
    }
    float v = dragV_;
    // One track width of motion spans the range, a quarter of it in fine mode: range 100, width
    // 200, 40 pixels right adds 20, or 5.
    if (tr.width > 0) v += (fine ? 0.25f : 1.0f) * (rg.Max - rg.Min) * (Mouse.x - dragX_) / tr.width;
    v = quantize(v, q, rg);
    if (v != *value) {
      *value = v;
      changed = true;
    }
  }
  const theme::State ks = Hot(id) || held ? theme::State::Held : theme::State::Rest;
  sliderBar(tr, sliderT(*value, rg), theme::Well(), theme::WellFill(), theme::Knob(ks));
  IdBuf num(id);
  num.Add(".num");
  if (numberBox(num, p.readout, value, digits, rg)) changed = true;
  return changed;
}

bool Context::SliderOpts(std::string_view id, rl::Rectangle r, std::string_view label, float* value, float min,
                         float max, const ui::SliderOpts& o) {
  return slider(id, r, label, value, FloatRange(min, max), o);
}

bool Context::Slider(std::string_view id, rl::Rectangle r, std::string_view label, float* value, float min,
                     float max) {
  return SliderOpts(id, r, label, value, min, max, {});
}

bool Context::SliderIntOpts(std::string_view id, rl::Rectangle r, std::string_view label, int* value, int min,
                            int max, const ui::SliderOpts& o) {
  const SliderRange rg = IntRange(min, max);
  float f = float(*value);
  slider(id, r, label, &f, rg, o);
  // f is quantized and held in the integer bounds (or is the untouched value).
  const int n = int(std::round(f));
  // Reports a change only when the rounded integer differs, whatever slider returned.
  if (n == *value) return false;
  *value = n;
  return true;
}

bool Context::SliderInt(std::string_view id, rl::Rectangle r, std::string_view label, int* value, int min,
                        int max) {
  return SliderIntOpts(id, r, label, value, min, max, {});
}

// ---- the number box ------------------------------------------------------------------

bool Context::numberBox(std::string_view id, rl::Rectangle r, float* value, int digits, const SliderRange& rg) {
  if (Editing(id)) {
    FieldOpts fo;
    fo.Align = 1;
    const auto [text, out] = EditFieldOpts(id, r, fo);
    // Nothing changes until the field reports a nonzero out.
    if (out == 0) return false;
    const std::optional<float> typed = ParseNumber(text);
    if (!typed) return false;
    // Typed values take the normal step even with shift held, and are held to the range.
    const float v = quantize(*typed, rg.Step, rg);
    if (v == *value) return false;
    *value = v;
    return true;
  }
  const DumpAs dumpAs(Drawn::Field);
  const ctlResult in = ctlInput(id, r, {}, false);
  if (FrameDump* d = Dumping()) d->Value(*value);
  const float radius = theme::shape.RadiusControl;
  if (in.state == theme::State::Hover || in.state == theme::State::Held) {
    FillR(r, radius, theme::Raised);
    StrokeR(r, radius, theme::shape.RingW, theme::Ring());
  }
  drawSliderReadout(r, *value, digits, theme::Fg);
  if (in.clicked) {
    char buf[64];
    // Editing starts from the shortest form, not the readout's fixed digits, so no precision is
    // lost.
    StartEdit(id, FormatNumber(buf, *value, -1));
  }
  Tooltip(id, i18n::TV("click to type a value · drag with shift for a slower, finer drag"));
  return false;
}

}  // namespace ui
