#pragma once
// The demo drawings' brush.
#include "doc/document.h"

namespace app {

// Paints the disc of radius r around (cx, cy), one Paint per cell (the
// brush size and the mirror axes apply), inside the caller's open stroke.
void disc(doc::Document& d, int cx, int cy, int r, doc::Color c);

}  // namespace app
