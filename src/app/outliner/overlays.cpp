// The layer stack's overlay: the layer menu.
#include "app/app.h"
#include "app/overlays.h"

namespace app {

constinit const overlayRow kLayerMenu[]{{.what = "the layer menu", .id = "layermenu",
    .open = openBy<&App::LayerMenuOpen>, .process = processBy<&App::processLayerMenu>}};

constinit const overlayGroup kOutlinerOverlays{kLayerMenu};

}  // namespace app
