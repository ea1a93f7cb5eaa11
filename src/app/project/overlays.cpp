// The project's overlays: the unsaved-changes dialog and the launcher.
#include "app/app.h"
#include "app/overlays.h"

namespace app {

// Asked before the open document is put aside for another.
constinit const overlayRow kUnsaved[]{{.what = "the unsaved-changes dialog", .id = "unsaveddialog",
    .open = openBy<&App::UnsavedOpen>, .step = overlayStep::Modal, .process = processBy<&App::processUnsaved>}};

constinit const overlayRow kLauncher[]{{.what = "the launcher", .id = "launcher", .open = openBy<&App::LauncherOpen>,
    .step = overlayStep::Modal, .process = processBy<&App::processLauncher>}};

constinit const overlayGroup kUnsavedOverlays{kUnsaved}, kLauncherOverlays{kLauncher};

}  // namespace app
