#pragma once
// What app::App's members for the Tools pane and the generator use (their
// members.h, spliced inside the class, cannot include).
#include "generate/generate.h"
#include "media/media.h"
#include "ui/groupmenu.h"
#include "views/dialogs/colorpicker.h"
#include "views/tools/tools.h"
