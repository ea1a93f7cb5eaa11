// The library's overlays: the tag field and the filter bar's sort and scope
// menus, which the Palette and Media panes share.
#include "app/app.h"
#include "app/overlays.h"

namespace app {

constinit const overlayRow kTagField[]{{.what = "the media tag field", .id = "mediatag",
    .open = openBy<&App::TagFieldOpen>, .step = overlayStep::Modal, .process = processBy<&App::drawTagField>}};

constinit const overlayRow kFilterMenus[]{
    {.what = "the sort menu", .id = "sortmenu", .open = [](const App& a) { return a.libraryMenuOpen("sortmenu"); },
     .process = processBy<&App::processSortMenu>},
    {.what = "the scope menu", .id = "scopemenu", .open = [](const App& a) { return a.libraryMenuOpen("scopemenu"); },
     .process = processBy<&App::processScopeMenu>},
};

constinit const overlayGroup kTagFieldOverlays{kTagField}, kFilterMenuOverlays{kFilterMenus};

}  // namespace app
