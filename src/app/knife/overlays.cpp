// The Swiss Army Knife's overlay. It runs every frame: its key opens it.
#include "app/app.h"
#include "app/overlays.h"

namespace app {

constinit const overlayRow kKnife[]{{.what = "the knife", .id = "knife", .open = openBy<&App::KnifeOpen>,
    .process = processBy<&App::processKnife>}};

constinit const overlayGroup kKnifeOverlays{kKnife};

}  // namespace app
