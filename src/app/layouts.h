#pragma once
// The four layouts that come with the program, built afresh on every call.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "config/workspace.h"
#include "layout/layout.h"
#include "ui/tree.h"

namespace app {

std::vector<layout::Layout> builtinLayouts();
std::optional<layout::Layout> findBuiltin(std::string_view id);
std::array<std::string_view, 4> builtinIDs();
// A stored pane layout as a tree description, retired kinds migrated.
ui::Spec layoutToSpec(const config::PaneLayout& p);

}  // namespace app
