// The canvas's pane kind.
#include "app/app.h"
#include "app/kindrow.h"
#include "i18n/i18n.h"

namespace app {

constinit const kindRow kCanvasRow = [] {
  kindRow r = rigFree(ordinaryRow(kKindCanvas, "canvas2d", i18n::Mark("2D Canvas"), ui::IconCanvas,
      makeBy<views::NewCanvas>, bodyAs<views::Canvas, &App::drawCanvasPane>,
      {1000, 700, 0.7f, 0.8f}, views::helpCanvas2D, keys::CtxCanvas2D));
  // The canvas row differs from an ordinary rig-free row only in being marked as the row that
  // shows the floating paste.
  r.showsThePaste = true;
  return r;
}();

}  // namespace app
