#pragma once
// What app::App's members for palettes and the Palette pane use (their
// members.h, spliced inside the class, cannot include).
#include <map>
#include <optional>
#include <span>

#include "palette/library.h"
#include "userlib/filter.h"
#include "userlib/meta.h"
#include "views/palette/paletteinstall.h"
#include "views/palette/palettepane.h"
