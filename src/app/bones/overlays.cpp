// The Bones pane's overlay: the reach panel.
#include "app/app.h"
#include "app/overlays.h"

namespace app {

constinit const overlayRow kReach[]{{.what = "the reach panel", .id = "reachpanel", .open = openBy<&App::ReachOpen>,
    .process = [](App& a, rl::Rectangle area) { a.Reach().Process(a.Ctx(), a.Doc(), area); }}};

constinit const overlayGroup kBonesOverlays{kReach};

}  // namespace app
