#pragma once
// What app::App's members for the stored workspaces and the workspace strip
// use (their members.h, spliced inside the class, cannot include).
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "layout/layout.h"
#include "ui/popup.h"
