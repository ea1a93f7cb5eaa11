#pragma once
// The popup menu whose items are sorted into named groups shown side by side
// as columns (a heading, then icon-and-label rows). The caller opens it with
// the groups and an anchor point and processes it once a frame until an item
// is picked (its id comes back once) or the popup is dismissed.
#include <string>
#include <utility>
#include <vector>

#include "flex/flex.h"
#include "rl/core/types.h"
#include "ui/icons.h"
#include "ui/popup.h"

namespace ui {

class Context;

struct MenuItem {
  std::string Label;
  int ID = 0;
  ui::Icon Icon = 0;
  bool Current = false;  // stands for the current choice
};

struct MenuGroup {
  std::string Name;
  std::vector<MenuItem> Items;
};

// A column's width: its name, or the widest icon box + label + Pad.
float groupColW(const MenuGroup& g);
// n rows of RowH with GapTight between, n = the most items + 1 (0 for none).
float groupHeight(const std::vector<MenuGroup>& groups);

class GroupMenu {
 public:
  Popup popup;
  std::vector<MenuGroup> groups;
  flex::Layout plan;

  // Opens under id at the point, sized to the columns, kept inside bounds.
  void OpenGroups(std::string_view id, rl::Vector2 at, std::vector<MenuGroup> g, rl::Rectangle bounds);
  // Draws the open menu and handles it: (id, true) in the frame of a pick
  // (the menu closes), else (0, false).
  std::pair<int, bool> Process(Context& ctx);
  // The columns solved in r.
  flex::Layout Rects(rl::Rectangle r) const;

  flex::Node tree() const;
};

}  // namespace ui
