// The Media family's overlays: the role menu.
#include "app/app.h"
#include "app/overlays.h"

namespace app {

constinit const overlayRow kRoleMenu[]{{.what = "the role menu", .id = "rolemenu",
    .open = openBy<&App::RoleMenuOpen>, .process = processBy<&App::processRoleMenu>}};

constinit const overlayGroup kRoleMenuOverlays{kRoleMenu};

}  // namespace app
