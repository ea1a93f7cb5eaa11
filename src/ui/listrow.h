#pragma once
// List rows and menu rows: their background and the menu's icon box.
#include "rl/core/types.h"
#include "theme/theme.h"
#include "ui/icons.h"

namespace ui {

// The width of a menu row's icon box: 2 * Pad + 14.
inline float MenuIconW() { return 2 * theme::Pad + 14; }
// The icon at 14 pixels in a 14-wide box at r.x + Pad, over r's height.
void DrawMenuIcon(rl::Rectangle r, Icon icon, rl::Color c);

}  // namespace ui
