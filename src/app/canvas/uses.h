#pragma once
// What app::App's members for the canvas and its popups use (their members.h,
// spliced inside the class, cannot include).
#include <memory>

#include "doc/document.h"
#include "views/canvas/axispanel.h"
#include "views/canvas/canvas.h"
#include "views/canvas/canvaspopups.h"
#include "views/canvas/surface.h"
