// The project's overlays: the unsaved-changes dialog and the launcher.
#include "app/app.h"
#include "app/overlays.h"

namespace app {
namespace {

// Asked before the open document is put aside for another.
constinit const overlayRow kUnsaved[]{{
    .what = "the unsaved-changes dialog",
    .id = "unsaveddialog",
    .open = [](const App& a) { return a.UnsavedOpen(); },
    .step = overlayStep::Modal,
    .process = [](App& a, rl::Rectangle area) { a.processUnsaved(area); },
}};

constinit const overlayRow kLauncher[]{{
    .what = "the launcher",
    .id = "launcher",
    .open = [](const App& a) { return a.LauncherOpen(); },
    .step = overlayStep::Modal,
    .process = [](App& a, rl::Rectangle area) { a.processLauncher(area); },
}};

}  // namespace

constinit const overlayGroup kUnsavedOverlays{kUnsaved}, kLauncherOverlays{kLauncher};

}  // namespace app
