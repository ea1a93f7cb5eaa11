// The 3D view's overlay: the camera preset menu.
#include "app/app.h"
#include "app/overlays.h"

namespace app {

constinit const overlayRow kMenus[]{{.what = "the preset menu", .id = "presetmenu",
    .open = [](const App& a) { return a.view3DMenuOpen("presetmenu"); }, .process = processBy<&App::processPresetMenu>}};

constinit const overlayGroup kView3DOverlays{kMenus};

}  // namespace app
