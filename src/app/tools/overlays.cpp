// The Tools pane's overlay: the generator's choice menu, with the
// generator values held for a gesture.
#include "app/app.h"
#include "app/overlays.h"

namespace app {
namespace {

constinit const overlayRow kGenMenu[]{{
    .what = "the generator choice menu",
    .id = "genmenu",
    .open = [](const App& a) { return a.GenMenuOpen(); },
    .process = [](App& a, rl::Rectangle) { a.processGenMenu(); },
    .flush = [](App& a) { a.flushGeneratorWrite(); },
}};

}  // namespace

constinit const overlayGroup kToolsOverlays{kGenMenu};

}  // namespace app
