// The Vector pane's overlay: its style menu, with the values the pane holds
// for a gesture.
#include "app/app.h"
#include "app/overlays.h"

namespace app {
namespace {

constinit const overlayRow kVectorMenu[]{{
    .what = "the vector menu",
    .id = "vectormenu",
    .open = [](const App& a) { return a.vectorMenuOpen(); },
    .process = [](App& a, rl::Rectangle) { a.processVectorMenu(); },
    .flush = [](App& a) { a.flushVectorWrites(); },
}};

}  // namespace

constinit const overlayGroup kVectorOverlays{kVectorMenu};

}  // namespace app
