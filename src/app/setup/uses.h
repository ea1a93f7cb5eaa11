#pragma once
// What app::App's members for the setup panel and its panes use (their
// members.h, spliced inside the class, cannot include).
#include <functional>
#include <memory>
#include <optional>

#include "gpu/registry.h"
#include "keys/keys.h"
#include "layout/layout.h"
#include "ui/groupmenu.h"
#include "ui/popup.h"
#include "uitheme/library.h"
#include "views/common/prefs.h"
#include "views/dialogs/colorpicker.h"
#include "views/setup/keyspane.h"
#include "views/setup/layoutspane.h"
#include "views/setup/settingspane.h"
#include "views/setup/setup.h"
#include "views/setup/shaderpane.h"
#include "views/setup/themepane.h"
