// The Media pane's kind.
#include "app/app.h"
#include "app/kindrow.h"
#include "i18n/i18n.h"

namespace app {

// The Media pane's row: key "media", a translatable title, the picture icon, and state made and
// drawn as views::MediaState.
constinit const kindRow kMediaRow = rigFree(ordinaryRow(kKindMedia, "media", i18n::Mark("Media"), ui::IconPicture,
    makeAs<views::MediaState>, bodyAs<views::MediaState, &App::drawMediaPane>, {860, 640, 0.6f, 0.75f}, views::helpMedia));

}  // namespace app
