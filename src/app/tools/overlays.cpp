// The Tools pane's overlay: the generator's choice menu, with the
// generator values held for a gesture.
#include "app/app.h"
#include "app/overlays.h"

namespace app {

constinit const overlayRow kGenMenu[]{{.what = "the generator choice menu", .id = "genmenu",
    .open = openBy<&App::GenMenuOpen>, .process = processBy<&App::processGenMenu>, .flush = flushBy<&App::flushGeneratorWrite>}};

constinit const overlayGroup kToolsOverlays{kGenMenu};

}  // namespace app
