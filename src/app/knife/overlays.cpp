// The Swiss Army Knife's overlay. It runs every frame: its key opens it.
#include "app/app.h"
#include "app/overlays.h"

namespace app {
namespace {

constinit const overlayRow kKnife[]{{
    .what = "the knife",
    .id = "knife",
    .open = [](const App& a) { return a.KnifeOpen(); },
    .process = [](App& a, rl::Rectangle area) { a.processKnife(area); },
}};

}  // namespace

constinit const overlayGroup kKnifeOverlays{kKnife};

}  // namespace app
