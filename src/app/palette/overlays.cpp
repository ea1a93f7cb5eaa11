// The palette family's overlay: the installer of the shipped palettes,
// with the palette writes and edits put off to the next frame.
#include "app/app.h"
#include "app/overlays.h"

namespace app {
namespace {

constinit const overlayRow kInstaller[]{{
    .what = "the palette installer",
    .id = "paletteinstall",
    .open = [](const App& a) { return a.PaletteInstallOpen(); },
    .process = [](App& a, rl::Rectangle area) { a.processPaletteInstall(area); },
    .flush = [](App& a) { a.flushPaletteWrites(); },
}};

}  // namespace

constinit const overlayGroup kPaletteOverlays{kInstaller};

}  // namespace app
