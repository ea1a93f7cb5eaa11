// The layer deck's pane kind.
#include "app/app.h"
#include "app/kindrow.h"
#include "i18n/i18n.h"

namespace app {

// The layer deck's pane kind: a new deck state per pane, drawn by drawDeckPane, always live, with
// a camera and its own help.
constinit const kindRow kDeckRow{
    .kind = kKindDeck, .slug = "layerdeck", .name = i18n::Mark("Layer Deck"), .icon = ui::IconLayerDeck,
    .make = makeBy<[] { return views::NewDeck(0); }>, .body = bodyAs<views::Deck, &App::drawDeckPane>,
    .popout = {1000, 700, 0.7f, 0.8f}, .live = kindLive::Always, .camera = true, .help = views::helpLayerDeck,
};

}  // namespace app
