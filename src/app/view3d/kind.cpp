// The 3D view's pane kind.
#include "app/app.h"
#include "app/kindrow.h"
#include "i18n/i18n.h"

namespace app {

constinit const kindRow kView3DRow{
    .kind = kKindView3D, .slug = "view3d", .name = i18n::Mark("3D View"), .icon = ui::IconCube,
    .make = makeBy<[] { return std::make_unique<views::Orbit>(views::NewOrbit(0)); }>,
    .body = bodyAs<views::Orbit,
                   [](App& a, views::Orbit& o, const paneCall& c) {
                     if (c.made) a.frameIfModel(o);  // a view chosen, split in or popped out shows the model at once
                     a.drawView3D(c.id, c.paneID, o, c.r);
                   }>,
    .popout = {1000, 700, 0.7f, 0.8f}, .live = kindLive::Picture, .camera = true,
    .sceneKey = [](const App& a, int paneID, const views::PaneState*) { return a.view3DSceneKey(paneID); },
    .help = views::helpView3D,
};

}  // namespace app
