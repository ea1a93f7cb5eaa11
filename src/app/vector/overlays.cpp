// The Vector pane's overlay: its style menu, with the values the pane holds
// for a gesture.
#include "app/app.h"
#include "app/overlays.h"

namespace app {

constinit const overlayRow kVectorMenu[]{{.what = "the vector menu", .id = "vectormenu",
    .open = openBy<&App::vectorMenuOpen>, .process = processBy<&App::processVectorMenu>,
    .flush = flushBy<&App::flushVectorWrites>}};

constinit const overlayGroup kVectorOverlays{kVectorMenu};

}  // namespace app
