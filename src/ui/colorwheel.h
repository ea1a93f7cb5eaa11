#pragma once
// The hue and saturation disc of the colour picker, and the conversions
// between 8-bit RGBA and hue / saturation / value.
//
// The disc's angle is the hue (red at the left of the centre, growing
// clockwise on screen, y down) and its distance from the centre the
// saturation. A small fragment program draws it in one quad; when that
// program does not build, one warning goes to the trace log and the disc is
// drawn as 48 hue wedges by 8 saturation rings for the rest of the run.
// Main thread only.
#include <cstdint>
#include <string_view>

#include "rl/core/types.h"

namespace ui {

class Context;

struct HSV {
  float H = 0;  // hue in turns, 0..1 (taken modulo 1)
  float S = 0;  // saturation 0..1
  float V = 0;  // value 0..1
  uint8_t A = 255;
  // Channels rounded half up; a part that is not a number reads as 0.
  rl::Color RGBA() const;
};

HSV ToHSV(rl::Color c);

// The disc's geometry: centre and radius min(w, h) / 2 of a rectangle, the
// hue (turns) and saturation of a point.
struct discGeom {
  rl::Vector2 c{};
  float r = 0;
  float hueAt(rl::Vector2 p) const;
  float satAt(rl::Vector2 p) const;
};
discGeom discOf(rl::Rectangle r);

// Draws the disc at value v; nothing for a rectangle without area.
void drawColorDisc(rl::Rectangle r, float v);
// The fallback: 48 wedges by 8 rings.
void cpuColorDisc(rl::Rectangle r, float v);
// Builds the program on first use; whether it is usable.
bool ensureWheel();
// Releases the program; later discs take the bands.
void UnloadColorWheel();

// The warning written once when the program does not build.
inline constexpr std::string_view kWheelWarning =
    "UI: the colour wheel shader did not compile; the disc will be drawn in bands";

// Tests only: the fragment source the next build uses (empty: the real one),
// and forgetting the build state.
void SetWheelSourceForTest(std::string_view src);
void ResetColorWheelForTest();

}  // namespace ui
