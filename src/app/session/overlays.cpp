// The workspace strip's overlay: its menu.
#include "app/app.h"
#include "app/overlays.h"

namespace app {

constinit const overlayRow kWorkspaceMenu[]{{.what = "the workspace menu", .id = "wsmenu",
    .open = openBy<&App::WorkspaceMenuOpen>, .process = processBy<&App::processWorkspaceMenu>}};

constinit const overlayGroup kSessionOverlays{kWorkspaceMenu};

}  // namespace app
