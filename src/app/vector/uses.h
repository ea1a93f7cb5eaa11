#pragma once
// What app::App's members for the line art and the Vector pane use (their
// members.h, spliced inside the class, cannot include).
#include <map>
#include <memory>
#include <optional>

#include "ui/groupmenu.h"
#include "vector/renderer.h"
#include "vector/surface.h"
#include "views/dialogs/colorpicker.h"
#include "views/vector/vectorpane.h"
