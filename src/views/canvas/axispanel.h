#pragma once
// The mirror-axes popup of the canvas toolbar's symmetry chip: a toggle per
// axis, a button that switches them all off, one that centres them, and
// arrows that move the vertical and horizontal axes cell by cell. Every
// change is saved with the project without an undo step: it raises the
// document's display revision.
#include <string_view>
#include <utility>

#include "doc/document.h"
#include "rl/core/types.h"
#include "ui/bar.h"
#include "ui/context.h"
#include "ui/popup.h"

namespace views {

struct AxisPanel : ui::Popup {
  rl::Rectangle anchor{};
  ui::MenuSide side = ui::MenuBelow;

  void Open(rl::Rectangle anchor, ui::MenuSide side, const doc::Document& d, rl::Rectangle bounds);
  // One frame of the open popup; nothing while it is closed.
  void Process(ui::Context& ctx, doc::Document& d, rl::Rectangle bounds);
};

// The fitted bar's width and solved height, each plus twice the pad.
std::pair<float, float> axisPanelSize(const doc::Document& d);
// The popup's bar; with a null context it only measures.
ui::Bar axisBar(ui::Context* ctx, std::string_view id, doc::Document& d);

}  // namespace views
