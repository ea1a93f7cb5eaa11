// The Bones pane's kind.
#include "app/app.h"
#include "app/kindrow.h"
#include "i18n/i18n.h"

namespace app {

// Registers the Bones pane's kind: its number, name, title and icon, the state factory
// makeBy<views::NewBones>, drawing through App::drawBonesPane, help text and key context CtxBones.
constinit const kindRow kBonesRow = ordinaryRow(kKindBones, "bones", i18n::Mark("Bones"), ui::IconBones,
    makeBy<views::NewBones>, bodyAs<views::Bones, &App::drawBonesPane>,
    {820, 640, 0.7f, 0.8f}, views::helpBones, keys::CtxBones);

}  // namespace app
