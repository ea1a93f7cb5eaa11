#pragma once
// Pieces every control shares: selection rings, the tooltip's shape and
// drawing, the colour swatch's corner wedge and the thin progress bar. The
// control input step (Context::ctlInput), the tooltip request and the swatch
// itself are Context members (context.h).
#include <string_view>

#include "rl/core/types.h"
#include "theme/theme.h"

namespace ui {

// Selection ring kinds.
inline constexpr int RingNone = 0;
inline constexpr int RingSelected = 1;  // Fg outside, Bg inside
inline constexpr int RingHot = 2;       // Accent at RingW
inline constexpr int RingQuiet = 3;     // "fieldEdge" at BorderW

void SelectionRing(int kind, rl::Rectangle r, float radius);
// 1 when selected, else 2 when hot, else 3 when framed, else 0.
int RingFor(bool selected, bool hot, bool framed);

// The measured layout of one tooltip.
struct tipShape {
  float w = 0;      // text column
  float nameH = 0;  // the name block; 0 without a name
  float bodyY = 0;  // the body block's offset from the box top
  float bodyH = 0;
  float h = 0;      // the whole box
};

inline constexpr float kTipMaxW = 460;
inline constexpr float kTipMinW = 7;

tipShape tipShapeOf(std::string_view name, std::string_view body, float maxW);
// Where a tooltip box of that size goes for a pointer on a screen.
rl::Rectangle tipBox(rl::Vector2 pointer, float boxW, float boxH, float screenW, float screenH);
void drawTip(rl::Rectangle box, const tipShape& s, std::string_view name, std::string_view body);

// "textInert" for Inert, else "textPrimary".
rl::Color labelColour(theme::State s);

// A wedge in the bottom-right corner: Fg with a two-pixel Bg edge.
void CornerWedge(rl::Rectangle r);
// The slider's well filled to the fraction (clamped to 0..1), no knob.
void ProgressBar(rl::Rectangle r, float fraction);

}  // namespace ui
