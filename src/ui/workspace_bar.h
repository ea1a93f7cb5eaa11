#pragma once
// The workspace bar: one numbered chip per workspace and a chip that adds
// one. It reports what was asked for; the shell switches, adds and opens the
// workspace menu. Main thread only.
#include <span>
#include <string>
#include <string_view>

#include "rl/core/types.h"

namespace ui {

class Context;

struct WorkspaceBarAnswer {
  int clicked = -1;   // the chip clicked with the left button
  bool add = false;   // the add chip was clicked while a workspace can be added
  int menu = -1;      // the chip the right button went down on
  rl::Vector2 at{};   // the pointer at that moment
};

// Chip ids are id + ".ws" + index and id + ".add"; each eases its light
// under its id + ".lit". dragTab is the chip under a pane drag (-2 the add
// chip, -1 none).
WorkspaceBarAnswer WorkspaceBar(Context& ctx, std::string_view id, rl::Rectangle bar,
                                std::span<const std::string> names, int active, bool canAdd, int dragTab);

// A chip's tooltip, translated: the name, or "Workspace" and its number.
std::string workspaceTip(int i, std::string_view name);

}  // namespace ui
