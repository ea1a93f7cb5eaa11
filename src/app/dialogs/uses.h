#pragma once
// What app::App's members for the dialogs and cards use (their members.h,
// spliced inside the class, cannot include).
#include <array>
#include <functional>

#include "doc/tool.h"
#include "ui/popup.h"
#include "views/dialogs/colorpicker.h"
#include "views/dialogs/help.h"
#include "views/dialogs/quitdialog.h"
