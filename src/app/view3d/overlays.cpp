// The 3D view's overlays: the camera preset, grid and model menus.
#include "app/app.h"
#include "app/overlays.h"

namespace app {
namespace {

constinit const overlayRow kMenus[]{
    {
        .what = "the preset menu",
        .id = "presetmenu",
        .open = [](const App& a) { return a.view3DMenuOpen("presetmenu"); },
        .process = [](App& a, rl::Rectangle) { a.processPresetMenu(); },
    },
    {
        .what = "the grid menu",
        .id = "gridmenu",
        .open = [](const App& a) { return a.view3DMenuOpen("gridmenu"); },
        .process = [](App& a, rl::Rectangle) { a.processGridMenu(); },
    },
    {
        .what = "the model menu",
        .id = "modelmenu",
        .open = [](const App& a) { return a.view3DMenuOpen("modelmenu"); },
        .process = [](App& a, rl::Rectangle) { a.processModelMenu(); },
    },
};

}  // namespace

constinit const overlayGroup kView3DOverlays{kMenus};

}  // namespace app
