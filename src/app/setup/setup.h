#pragma once
// The setup panel's pieces outside the class: its key's tooltip and the
// stored layouts as the Layout pane and the panel show them.
#include <memory>
#include <string>
#include <vector>

#include "app/kinds.h"
#include "config/config.h"
#include "layout/layout.h"
#include "views/setup/layoutspane.h"
#include "views/setup/thumbs.h"

namespace app {

// The kinds of the SETUP menu group, in the setup panel's tile order
// (kSetupTiles): settings first.
std::vector<Kind> setupPanes();
// The footer's setup key's tooltip, with the "setup.open" key.
std::string setupTip();
// A stored pane tree as a thumbnail shape (null for none); retired and
// unknown kinds show no icon.
std::unique_ptr<views::LayoutShape> layoutShape(const config::PaneLayout* p);
// Leaf panes of a stored tree, and over every workspace of a set (0 for
// none).
int countLeaves(const config::PaneLayout* n);
int countPanes(const config::WorkspaceSet* set);
// A layout as the Layout pane lists it.
views::LayoutEntry layoutEntry(const layout::Layout& l);

}  // namespace app
