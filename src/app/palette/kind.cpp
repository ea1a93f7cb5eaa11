// The palette's pane kind.
#include "app/app.h"
#include "app/kindrow.h"
#include "i18n/i18n.h"

namespace app {

// Defines the palette pane's kind row. Its body draws a views::PaletteState through
// App::drawPalettePane, and rigFree wraps the row.
constinit const kindRow kPaletteRow = rigFree(ordinaryRow(kKindPalette, "palette", i18n::Mark("Palette"), ui::IconSwatches,
    makeAs<views::PaletteState>, bodyAs<views::PaletteState, &App::drawPalettePane>, {620, 560, 0, 0.8f}, views::helpPalette));

}  // namespace app
