#pragma once
// The reach popup of the bones pane: one integer slider "Reach" (1–6) that
// sets how many bones a drag on a bone's turn orb may turn while posing. The
// shell owns one panel, opens it at the toolbar's Reach button and runs it
// every frame; a slider drag is one undo step.
#include <cstdint>
#include <utility>

#include "rl/core/types.h"
#include "ui/popup.h"
#include "views/common/docedit.h"

namespace doc {
class Document;
}
namespace ui {
class Context;
}

namespace views {

struct ReachPanel : ui::Popup {
  rl::Rectangle anchor{};
  ui::MenuSide side = ui::MenuBelow;
  int bone = 0;
  DocEdit edit;

  // Remembers what it edits and opens the popup at the anchor within bounds.
  void Open(rl::Rectangle at, ui::MenuSide s, int boneID, rl::Rectangle bounds);
  // Draws and runs the open panel for a frame; settles its undo step every
  // frame, open or not.
  void Process(ui::Context& ctx, doc::Document& d, rl::Rectangle bounds);
};

// The panel's width and height in the current language and theme.
std::pair<float, float> reachPanelSize();

}  // namespace views
