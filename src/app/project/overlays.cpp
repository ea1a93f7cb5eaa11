// The project's overlays: the folder picker and the launcher.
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

constinit const overlayRow kLauncher[]{{
    .what = "the launcher",
    .id = "launcher",
    .open = [](const App& a) { return a.LauncherOpen(); },
    .step = overlayStep::Modal,
    .process = [](App& a, rl::Rectangle area) { a.processLauncher(area); },
}};

}  // namespace

constinit const overlayGroup kFolderPickerOverlays{kFolderPicker}, kLauncherOverlays{kLauncher};

}  // namespace app
