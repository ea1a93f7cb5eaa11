#pragma once
// What app::App's members for the pane operations use (their members.h,
// spliced inside the class, cannot include).
#include <optional>
#include <string_view>
#include <vector>

#include "ui/groupmenu.h"
#include "ui/header.h"
#include "ui/workspaces.h"
