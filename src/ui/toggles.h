#pragma once
// The small two-state and one-shot controls of list, tree and form rows: the
// row icon button, the row toggle, the checkbox and the switch row; and the
// helpers that go with them: the plain label and splitting a rectangle side
// by side. Each control takes its state from Context::ctlInput, so a
// disabled one never flips and explains itself in its tooltip ("Tip — Why",
// or whichever is set). The Context members are declared in context.h.
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "rl/core/types.h"

namespace ui {

struct ctlSpec;

struct SwitchOpts {
  bool Disabled = false;
  std::string_view Tip;
  std::string_view Why;
  ctlSpec ctl() const;
};

struct CheckboxOpts {
  bool Disabled = false;
  std::string_view Tip;
  std::string_view Why;
  ctlSpec ctl() const;
};

inline constexpr float kSwitchW = 38, kSwitchH = 20;
inline constexpr float kSwitchRowMinH = 46;
inline constexpr float kCheckBox = 13;

// The width a checkbox and its label need: 15 + Pad + the label at size 13.
float CheckboxW(std::string_view label);
// The width left for a switch row's label and note.
float SwitchRowLabelW(float w);
// The height a switch row needs at a width; at least 46.
float SwitchRowHFor(std::string_view label, std::string_view note, float w);
// Label and note as wrapped blocks beside the switch.
void switchWordsIn(rl::Rectangle r, std::string_view label, std::string_view note, rl::Color labelCol,
                   rl::Color noteCol);
// The switch's 38 x 20 track centred in r, its corner on whole pixels.
rl::Rectangle switchTrack(rl::Rectangle r);
// The disabled switch: no easing, no outline.
void drawSwitchStuck(bool on, rl::Rectangle r);

// Text at size 13 in Dim, placed as Text places it.
void Label(std::string_view text, rl::Rectangle r);

// n columns of equal width with Gap between them, on whole pixels (a flex
// row), in frame scratch; none for n <= 0.
std::span<const rl::Rectangle> SplitEven(int n, rl::Rectangle r);
// Two parts side by side without a gap; w is not clamped.
std::pair<rl::Rectangle, rl::Rectangle> SplitLeft(rl::Rectangle r, float w);
std::pair<rl::Rectangle, rl::Rectangle> SplitRight(rl::Rectangle r, float w);

}  // namespace ui
