#pragma once
// A pane's scroller: a tall column of cards that scrolls by the wheel and a
// scrollbar. The content height is measured at the end of a frame and used
// at the start of the next, so a pane whose content grows shows its bar one
// frame later. The zero value is ready; keep one per scrolled pane.
#include <string_view>
#include <utility>

#include "rl/core/types.h"
#include "ui/section.h"

namespace ui {
class Context;
}

namespace views {

struct PaneScroll {
  float off = 0;       // scroll offset in pixels, 0 at the top
  float contentH = 0;  // content height measured at the end of the last frame
  float docTop = 0;    // y at which this frame's content starts (region top - off)
  float pad = 0;       // the stack's top inset, measured this frame
  rl::Rectangle region{};

  // The lane the scrollbar takes at the right when the content is taller.
  static constexpr float kLane = 12;

  // Starts the frame's content: a stack inset by the theme's Pad.
  ui::Stack Begin(rl::Rectangle region);
  // The same without the inset; also the content rectangle (the region less
  // the lane when the bar shows).
  std::pair<ui::Stack, rl::Rectangle> BeginIn(rl::Rectangle region);
  // Measures the content, applies the wheel (step 3 tree rows) and draws the
  // bar with the id id + ".sb".
  void End(ui::Context& ctx, std::string_view id, const ui::Stack& st);

 private:
  rl::Rectangle begin(rl::Rectangle r);
  void settle(const ui::Stack& st);
};

}  // namespace views
