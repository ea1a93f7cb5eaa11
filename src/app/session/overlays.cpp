// The workspace strip's overlay: its menu.
#include "app/app.h"
#include "app/overlays.h"

namespace app {
namespace {

constinit const overlayRow kWorkspaceMenu[]{{
    .what = "the workspace menu",
    .id = "wsmenu",
    .open = [](const App& a) { return a.WorkspaceMenuOpen(); },
    .process = [](App& a, rl::Rectangle) { a.processWorkspaceMenu(); },
}};

}  // namespace

constinit const overlayGroup kSessionOverlays{kWorkspaceMenu};

}  // namespace app
