// The library's overlays: the media tag field, the filter bar's sort and
// scope menus and the role menu.
#include "app/app.h"
#include "app/overlays.h"

namespace app {
namespace {

constinit const overlayRow kTagField[]{{
    .what = "the media tag field",
    .id = "mediatag",
    .open = [](const App& a) { return a.TagFieldOpen(); },
    .step = overlayStep::Modal,
    .process = [](App& a, rl::Rectangle area) { a.drawTagField(area); },
}};

constinit const overlayRow kFilterMenus[]{
    {
        .what = "the sort menu",
        .id = "sortmenu",
        .open = [](const App& a) { return a.libraryMenuOpen("sortmenu"); },
        .process = [](App& a, rl::Rectangle) { a.processSortMenu(); },
    },
    {
        .what = "the scope menu",
        .id = "scopemenu",
        .open = [](const App& a) { return a.libraryMenuOpen("scopemenu"); },
        .process = [](App& a, rl::Rectangle) { a.processScopeMenu(); },
    },
};

constinit const overlayRow kRoleMenu[]{{
    .what = "the role menu",
    .id = "rolemenu",
    .open = [](const App& a) { return a.libraryMenuOpen("rolemenu"); },
    .process = [](App& a, rl::Rectangle) { a.processRoleMenu(); },
}};

}  // namespace

constinit const overlayGroup kTagFieldOverlays{kTagField}, kFilterMenuOverlays{kFilterMenus},
    kRoleMenuOverlays{kRoleMenu};

}  // namespace app
