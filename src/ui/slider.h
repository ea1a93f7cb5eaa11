#pragma once
// Sliders and number boxes: a caption, a track with a knob, and a readout
// that turns into a text field when clicked. A press on the track jumps the
// value under the pointer; the drag then moves it by the pointer's travel
// from that anchor (one track width covers the range, a quarter with Shift,
// which also takes the fine quantum). Typed values go through the same
// quantum and clamp as dragged ones, and a text that is not wholly a finite
// number changes nothing. The Context members are declared in context.h.
#include <optional>
#include <string_view>

#include "rl/core/types.h"

namespace ui {

// The value range of one slider.
struct SliderRange {
  float Min = 0, Max = 1;
  float Step = 0.01f;   // the normal quantum
  float Fine = 0.001f;  // the quantum while Shift is held
  int Digits = 2;       // decimals of the readout
};
inline SliderRange FloatRange(float lo, float hi) { return {lo, hi, 0.01f, 0.001f, 2}; }
inline SliderRange IntRange(int lo, int hi) { return {float(lo), float(hi), 1, 1, 0}; }

struct SliderOpts {
  bool Disabled = false;
  std::string_view Tip;
  std::string_view Why;  // a disabled slider's tooltip
};

inline constexpr float kReadoutW = 56;
inline constexpr float kReadoutGap = 10;

// Rows narrower than 300 put the caption above the track.
inline bool SliderStacks(float w) { return w < 300; }
// The caption's width beside the track: min(0.38 w, 130).
float SliderCaptionW(float w);

struct sliderRow {
  rl::Rectangle caption, control, track, readout;
};
sliderRow sliderParts(rl::Rectangle r);
// Where the caption text is wrapped.
rl::Rectangle sliderLabelRect(rl::Rectangle r);
float SliderLabelW(float w);
// The row height of a caption at a width.
float SliderH(std::string_view label, float w);
// The margin around the knob in a side-by-side row; 0 when stacked.
float SliderSlack(float w);

// The knob's place along the track, 0..1; 0 when Min >= Max.
float sliderT(float v, const SliderRange& rg);
// v rounded to a multiple of step (halves away from zero) when step > 0,
// then held in [Min, Max] (Min wins when Min > Max; NaN gives Min).
float quantize(float v, float step, const SliderRange& rg);
// Well, fill to t and the knob disc.
void sliderBar(rl::Rectangle track, float t, rl::Color well, rl::Color fill, rl::Color knob);
// The value with digits decimals, right-aligned in r at size 13.
void drawSliderReadout(rl::Rectangle r, float v, int digits, rl::Color c);

// A typed number: the whole text, outer white space aside, in the C locale
// (an optional sign, digits, a point, an exponent), finite as a float32.
std::optional<float> ParseNumber(std::string_view text);
// Writes v into buf: with digits decimals (digits >= 0), or in the shortest
// form that reads back as v (digits < 0). Negative zero is written as zero.
std::string_view FormatNumber(char (&buf)[64], float v, int digits);

}  // namespace ui
