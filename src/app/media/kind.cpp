// The Media pane's kind.
#include "app/app.h"
#include "app/kindrow.h"
#include "i18n/i18n.h"

namespace app {

constinit const kindRow kMediaRow{
    .kind = kKindMedia,
    .slug = "media",
    .name = i18n::Mark("Media"),
    .icon = ui::IconPicture,
    .make = makeAs<views::MediaState>,
    .body = bodyAs<views::MediaState, &App::drawMediaPane>,
    .popout = {860, 640, 0.6f, 0.75f},
    .help = views::helpMedia,
};

}  // namespace app
