// The canvas's pane kind.
#include "app/app.h"
#include "app/kindrow.h"
#include "i18n/i18n.h"

namespace app {

constinit const kindRow kCanvasRow{
    .kind = kKindCanvas,
    .slug = "canvas2d",
    .name = i18n::Mark("2D Canvas"),
    .icon = ui::IconCanvas,
    .make = makeBy<views::NewCanvas>,
    .body = bodyAs<views::Canvas, &App::drawCanvasPane>,
    .popout = {1000, 700, 0.7f, 0.8f},
    .context = keys::CtxCanvas2D,
    .help = views::helpCanvas2D,
};

}  // namespace app
