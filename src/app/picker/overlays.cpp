// The folder picker's overlay.
#include "app/app.h"
#include "app/overlays.h"

namespace app {
namespace {

constinit const overlayRow kFolderPicker[]{{
    .what = "the folder picker",
    .id = "dirpicker",
    .open = [](const App& a) { return a.DirPickerOpen(); },
    .step = overlayStep::Modal,
    .process = [](App& a, rl::Rectangle area) { a.processPicker(area); },
}};

}  // namespace

constinit const overlayGroup kFolderPickerOverlays{kFolderPicker};

}  // namespace app
