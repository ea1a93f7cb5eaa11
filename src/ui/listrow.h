#pragma once
// List rows and menu rows: their background and the menu's icon box.
#include "theme/theme.h"

namespace ui {

// The width of a menu row's icon box: 2 * Pad + 14.
inline float MenuIconW() { return 2 * theme::Pad + 14; }

}  // namespace ui
