// The Bones pane's kind.
#include "app/app.h"
#include "app/kindrow.h"
#include "i18n/i18n.h"

namespace app {

constinit const kindRow kBonesRow{
    .kind = kKindBones,
    .slug = "bones",
    .name = i18n::Mark("Bones"),
    .icon = ui::IconBones,
    .make = makeBy<views::NewBones>,
    .body = bodyAs<views::Bones, &App::drawBonesPane>,
    .popout = {820, 640, 0.7f, 0.8f},
    .context = keys::CtxBones,
    .help = views::helpBones,
};

}  // namespace app
