#pragma once
// What app::App's members for glyphs and the font picker use (their members.h,
// spliced inside the class, cannot include).
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <span>

#include "config/config.h"
#include "glyph/glyph.h"
#include "glyph/scan.h"
#include "views/glyphs/fontpicker.h"
#include "views/tools/tools.h"
