// The installer of the shipped palettes.
#include "app/app.h"
#include "app/failure.h"
#include "i18n/i18n.h"

namespace app {

void App::processPaletteInstall(rl::Rectangle area) {
  if (!paletteInstall_.IsOpen()) return;
  installCat_ = palettes_->Catalogue();
  const auto [installID, restoreID] = paletteInstall_.Draw(ctx_, area, installCat_);
  if (!installID.empty()) {
    const base::Result<palette::Item*> r = palettes_->Install(installID);
    status_ = r ? i18n::Tf("%q is in your library", (*r)->Name) : i18n::Tf("could not install it: %s", userError(r.error()));
  } else if (!restoreID.empty()) {
    // As the Palette pane's own Restore: the palette in use counts as a
    // change of the project, and every pane shows the shipped colours.
    restorePalette(restoreID);
  }
}

}  // namespace app
