// The Export pane's overlays: the image size and shot shape menus.
#include "app/app.h"
#include "app/overlays.h"

namespace app {

constinit const overlayRow kMenus[]{
    {.what = "the image size menu", .id = "imagesizemenu",
     .open = [](const App& a) { return a.exportMenuOpen("imagesizemenu"); },
     .process = processBy<&App::processImageSizeMenu>},
    {.what = "the shot shape menu", .id = "shotshapemenu",
     .open = [](const App& a) { return a.exportMenuOpen("shotshapemenu"); },
     .process = processBy<&App::processShotShapeMenu>},
};

constinit const overlayGroup kExportOverlays{kMenus};

}  // namespace app
