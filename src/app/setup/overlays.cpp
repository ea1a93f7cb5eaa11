// The setup family's overlays: the setup panel, the theme role menu, the
// shader menu, with the writes their panes hold for a gesture, and the 3D
// panes' ground and material menus.
#include "app/app.h"
#include "app/overlays.h"

namespace app {

constinit const overlayRow kSetupPanel[]{{.what = "the setup panel", .id = "setup", .open = openBy<&App::SetupOpen>,
    .step = overlayStep::Modal, .process = processBy<&App::processSetupPanel>, .flush = flushBy<&App::flushSettingsWrite>}};

constinit const overlayRow kThemeRoleMenu[]{{.what = "the theme role menu", .id = "themerolemenu",
    .open = openBy<&App::ThemeRoleMenuOpen>, .process = processBy<&App::processThemeRoleMenu>,
    .flush = flushBy<&App::flushThemeWrites>}};

constinit const overlayRow kShaderMenu[]{{.what = "the shader menu", .id = "shadermenu",
    .open = openBy<&App::shaderMenuOpen>, .process = processBy<&App::processShaderMenu>,
    .flush = flushBy<&App::flushShaderWrites>}};

// The 3D panes' ground and material menus, next after the preset menu.
constinit const overlayRow kViewStyleMenus[]{
    {.what = "the grid menu", .id = "gridmenu", .open = [](const App& a) { return a.styleMenuOpen("gridmenu"); },
     .process = processBy<&App::processGridMenu>},
    {.what = "the model menu", .id = "modelmenu", .open = [](const App& a) { return a.styleMenuOpen("modelmenu"); },
     .process = processBy<&App::processModelMenu>},
};

constinit const overlayGroup kSetupOverlays{kSetupPanel}, kThemeOverlays{kThemeRoleMenu}, kShaderOverlays{kShaderMenu},
    kViewStyleOverlays{kViewStyleMenus};

}  // namespace app
