// The palette's pane kind.
#include "app/app.h"
#include "app/kindrow.h"
#include "i18n/i18n.h"

namespace app {

constinit const kindRow kPaletteRow{
    .kind = kKindPalette,
    .slug = "palette",
    .name = i18n::Mark("Palette"),
    .icon = ui::IconSwatches,
    .make = makeAs<views::PaletteState>,
    .body = bodyAs<views::PaletteState, &App::drawPalettePane>,
    .popout = {620, 560, 0, 0.8f},
    .help = views::helpPalette,
};

}  // namespace app
