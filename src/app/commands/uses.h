#pragma once
// What app::App's members for the command palette's commands use (their
// members.h, spliced inside the class, cannot include).
#include <functional>
#include <string_view>
#include <vector>

#include "command/command.h"
