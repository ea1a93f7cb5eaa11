// The folder picker's overlay.
#include "app/app.h"
#include "app/overlays.h"

namespace app {

// While DirPickerOpen holds, processPicker runs its frame, taking the system dialog's answer and
// the picker's own.
constinit const overlayRow kFolderPicker[]{{.what = "the folder picker", .id = "dirpicker",
    .open = openBy<&App::DirPickerOpen>, .step = overlayStep::Modal, .process = processBy<&App::processPicker>}};

// Wraps the single row above as the folder picker's overlay group.
constinit const overlayGroup kFolderPickerOverlays{kFolderPicker};

}  // namespace app
