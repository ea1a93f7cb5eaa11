#pragma once
// The pane a split starts with: one card telling the user to pick the
// pane's view from the tab at its top left.
#include <string>
#include <string_view>

#include "rl/core/types.h"
#include "views/common/pane.h"
#include "views/common/panescroll.h"

namespace ui {
class Context;
}

namespace views {

std::string_view ChooseHint();

struct Choose : PaneState {
  PaneScroll scroll;
  void Draw(ui::Context& ctx, rl::Rectangle r, std::string_view id);
};

}  // namespace views
