// The setup family's overlays: the setup panel, the theme role menu, the
// shader menu, with the writes their panes hold for a gesture, and the 3D
// panes' ground and material menus.
#include "app/app.h"
#include "app/overlays.h"

namespace app {
namespace {

constinit const overlayRow kSetupPanel[]{{
    .what = "the setup panel",
    .id = "setup",
    .open = [](const App& a) { return a.SetupOpen(); },
    .step = overlayStep::Modal,
    .process = [](App& a, rl::Rectangle area) { a.processSetupPanel(area); },
    .flush = [](App& a) { a.flushSettingsWrite(); },
}};

constinit const overlayRow kThemeRoleMenu[]{{
    .what = "the theme role menu",
    .id = "themerolemenu",
    .open = [](const App& a) { return a.ThemeRoleMenuOpen(); },
    .process = [](App& a, rl::Rectangle) { a.processThemeRoleMenu(); },
    .flush = [](App& a) { a.flushThemeWrites(); },
}};

constinit const overlayRow kShaderMenu[]{{
    .what = "the shader menu",
    .id = "shadermenu",
    .open = [](const App& a) { return a.shaderMenuOpen(); },
    .process = [](App& a, rl::Rectangle) { a.processShaderMenu(); },
    .flush = [](App& a) { a.flushShaderWrites(); },
}};

// The 3D panes' ground and material menus, next after the preset menu.
constinit const overlayRow kViewStyleMenus[]{
    {
        .what = "the grid menu",
        .id = "gridmenu",
        .open = [](const App& a) { return a.styleMenuOpen("gridmenu"); },
        .process = [](App& a, rl::Rectangle) { a.processGridMenu(); },
    },
    {
        .what = "the model menu",
        .id = "modelmenu",
        .open = [](const App& a) { return a.styleMenuOpen("modelmenu"); },
        .process = [](App& a, rl::Rectangle) { a.processModelMenu(); },
    },
};

}  // namespace

constinit const overlayGroup kSetupOverlays{kSetupPanel}, kThemeOverlays{kThemeRoleMenu}, kShaderOverlays{kShaderMenu},
    kViewStyleOverlays{kViewStyleMenus};

}  // namespace app
