// The rig view's and the Animation pane's kinds.
#include "app/app.h"
#include "app/kindrow.h"
#include "i18n/i18n.h"

namespace app {

// The rig view's row: a live picture pane with a camera, whose body draws through
// App::drawRigView.
constinit const kindRow kRig3DRow{
    .kind = kKindRig3D, .slug = "rig3d", .name = i18n::Mark("Rig 3D"), .icon = ui::IconRig3D,
    .make = makeBy<views::NewRigView>,
    .body = bodyAs<views::RigView,
                   [](App& a, views::RigView& v, const paneCall& c) {
                     // Only on the frame that made the pane is its orbit framed.
                     if (c.made) a.frameIfModel(v.orbit);
                     a.drawRigView(c.id, c.paneID, v, c.r);
                   }>,
    .popout = {760, 640, 0.7f, 0.8f}, .live = kindLive::Picture, .camera = true,
    .sceneKey = [](const App& a, int, const views::PaneState* st) -> uint64_t {
      // A state of another kind casts to null and gives key 0, which livePictureDue takes as a
      // picture always due.
      const auto* v = dynamic_cast<const views::RigView*>(st);
      return v ? a.rigSceneKey(*v) : 0;
    },
    .help = views::helpRig3D,
};

// The Animation pane takes the ordinary row, drawn by App::drawAnimPane.
constinit const kindRow kAnimRow = ordinaryRow(kKindAnim, "animation", i18n::Mark("Animation"), ui::IconPlay,
    makeBy<views::NewAnim>, bodyAs<views::Anim, &App::drawAnimPane>, {820, 300, 0.8f, 0.7f}, views::helpAnimation);

}  // namespace app
