#pragma once
// The frame dump's line (ui/framedump.h) for a frame of the shell: the
// dialog open, the owners of the input, the panes on screen and the status
// line, with what the widgets drew.
#include <cstdint>
#include <span>

namespace ui {
class FrameDump;
struct Node;
}  // namespace ui

namespace app {

class App;

// What of the frame only the frame loop knows.
struct dumpedFrame {
  int64_t frame = 0;
  bool presented = true;
  std::span<ui::Node* const> leaves;
  int64_t taken = -1;  // frames of the running recording, -1 when none
};

void writeFrameDump(App& a, ui::FrameDump& d, const dumpedFrame& f);

}  // namespace app
