// The pane header's overlay: the kind menu.
#include "app/app.h"
#include "app/overlays.h"

namespace app {
namespace {

constinit const overlayRow kKindMenuRows[]{{
    .what = "the pane kind menu",
    .id = "kindmenu",
    .open = [](const App& a) { return a.KindMenuOpen(); },
    .process = [](App& a, rl::Rectangle) { a.processKindMenu(); },
}};

}  // namespace

constinit const overlayGroup kKindMenuOverlays{kKindMenuRows};

}  // namespace app
