// The dialogs' overlays: the quit dialog, the colour picker and the help
// card.
#include "app/app.h"
#include "app/overlays.h"

namespace app {

constinit const overlayRow kHelp[]{{.what = "a help card", .id = "help", .open = openBy<&App::HelpOpen>,
    .process = processBy<&App::processHelp>}};

constinit const overlayRow kQuit[]{{.what = "the quit dialog", .id = "quitdialog", .open = openBy<&App::QuitOpen>,
    .step = overlayStep::Modal, .process = processBy<&App::processQuit>}};

constinit const overlayRow kColorPick[]{{.what = "the colour picker", .id = "colorpick",
    .open = openBy<&App::PickerOpen>, .step = overlayStep::Modal, .process = processBy<&App::processColorPicker>}};

constinit const overlayGroup kHelpOverlays{kHelp}, kQuitOverlays{kQuit}, kColorPickOverlays{kColorPick};

}  // namespace app
