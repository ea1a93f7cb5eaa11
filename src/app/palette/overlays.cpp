// The palette family's overlay: the installer of the shipped palettes,
// with the palette writes and edits put off to the next frame.
#include "app/app.h"
#include "app/overlays.h"

namespace app {

constinit const overlayRow kInstaller[]{{.what = "the palette installer", .id = "paletteinstall",
    .open = openBy<&App::PaletteInstallOpen>, .process = processBy<&App::processPaletteInstall>,
    .flush = flushBy<&App::flushPaletteWrites>}};

constinit const overlayGroup kPaletteOverlays{kInstaller};

}  // namespace app
