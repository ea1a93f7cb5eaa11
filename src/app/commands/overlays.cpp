// The command palette's overlay.
#include "app/app.h"
#include "app/overlays.h"

namespace app {
namespace {

constinit const overlayRow kCommandPalette[]{{
    .what = "the command palette",
    .id = "cmdpalette",
    .open = [](const App& a) { return a.PaletteOpen(); },
    .step = overlayStep::Modal,
    .process = [](App& a, rl::Rectangle area) { a.processCommandPalette(area); },
}};

}  // namespace

constinit const overlayGroup kCommandOverlays{kCommandPalette};

}  // namespace app
