// The canvas toolbar's popups: opened after a canvas frame asks for them,
// run once a frame in the menu pass.
#include "app/app.h"

namespace app {

void App::openCanvasPopups(const views::CanvasAction& a) {
  // Above the button, below it when there is no room, inside the pane area.
  const rl::Rectangle bounds = paneArea_;
  if (a.PickLayer) openLayerMenu(a.LayerMenuAt, bounds);
  if (a.OpenAxisMenu) axisPanel_.Open(a.AxisMenuAt, ui::MenuAbove, *doc_, bounds);
  if (a.OpenOptions) canvasOptions_.Open(a.OptionsAt, ui::MenuAbove, *doc_, bounds);
  if (a.OpenOpacity) opacityPanel_.Open(a.OpacityAt, ui::MenuAbove, bounds);
  if (a.OpenInsert) insertPanel_.Open(a.InsertAt, ui::MenuAbove, views::InsertKind(a.InsertKind), bounds);
}

void App::processInsertPanel(rl::Rectangle area) {
  const views::InsertChoice c = insertPanel_.Process(ctx_, area);
  if (c == views::InsertNothing) return;
  views::CanvasAction a;
  a.PasteAsLayer = c == views::InsertPasteAsLayer;
  a.PlaceImageAsLayer = c == views::InsertPlaceAsLayer;
  applyCanvas(a);
}

}  // namespace app
