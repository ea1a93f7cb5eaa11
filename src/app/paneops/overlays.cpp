// The pane header's overlay: the kind menu.
#include "app/app.h"
#include "app/overlays.h"

namespace app {

constinit const overlayRow kKindMenuRows[]{{.what = "the pane kind menu", .id = "kindmenu",
    .open = openBy<&App::KindMenuOpen>, .process = processBy<&App::processKindMenu>}};

constinit const overlayGroup kKindMenuOverlays{kKindMenuRows};

}  // namespace app
