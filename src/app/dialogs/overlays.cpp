// The dialogs' overlays: the quit dialog, the colour picker and the help
// card.
#include "app/app.h"
#include "app/overlays.h"

namespace app {
namespace {

constinit const overlayRow kQuit[]{{
    .what = "the quit dialog",
    .id = "quitdialog",
    .open = [](const App& a) { return a.QuitOpen(); },
    .step = overlayStep::Modal,
    .process = [](App& a, rl::Rectangle area) { a.processQuit(area); },
}};

constinit const overlayRow kColorPick[]{{
    .what = "the colour picker",
    .id = "colorpick",
    .open = [](const App& a) { return a.PickerOpen(); },
    .step = overlayStep::Modal,
    .process = [](App& a, rl::Rectangle area) { a.processColorPicker(area); },
}};

constinit const overlayRow kHelp[]{{
    .what = "a help card",
    .id = "help",
    .open = [](const App& a) { return a.HelpOpen(); },
    .process = [](App& a, rl::Rectangle) { a.processHelp(); },
}};

}  // namespace

constinit const overlayGroup kQuitOverlays{kQuit}, kColorPickOverlays{kColorPick},
    kHelpOverlays{kHelp};

}  // namespace app
