// The command palette's overlay.
#include "app/app.h"
#include "app/overlays.h"

namespace app {

// The command palette as a modal overlay, shown while PaletteOpen holds and processed by
// processCommandPalette.
constinit const overlayRow kCommandPalette[]{{.what = "the command palette", .id = "cmdpalette",
    .open = openBy<&App::PaletteOpen>, .step = overlayStep::Modal, .process = processBy<&App::processCommandPalette>}};

constinit const overlayGroup kCommandOverlays{kCommandPalette};

}  // namespace app
