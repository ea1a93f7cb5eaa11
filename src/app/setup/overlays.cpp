// The setup family's overlays: the setup panel, the theme role menu and the
// shader menu, with the writes their panes hold for a gesture.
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

}  // namespace

constinit const overlayGroup kSetupOverlays{kSetupPanel}, kThemeOverlays{kThemeRoleMenu},
    kShaderOverlays{kShaderMenu};

}  // namespace app
