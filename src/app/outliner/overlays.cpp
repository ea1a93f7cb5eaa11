// The layer stack's overlay: the layer menu.
#include "app/app.h"
#include "app/overlays.h"

namespace app {
namespace {

constinit const overlayRow kLayerMenu[]{{
    .what = "the layer menu",
    .id = "layermenu",
    .open = [](const App& a) { return a.LayerMenuOpen(); },
    .process = [](App& a, rl::Rectangle) { a.processLayerMenu(); },
}};

}  // namespace

constinit const overlayGroup kOutlinerOverlays{kLayerMenu};

}  // namespace app
