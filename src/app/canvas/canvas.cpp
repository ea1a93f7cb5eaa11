// The application's side of the 2D canvas: the pane's inputs, and carrying
// out what a canvas frame asks for.
#include "app/app.h"
#include "doc/palette.h"
#include "i18n/i18n.h"

namespace app {

void App::drawCanvasPane(std::string_view id, views::Canvas& c, rl::Rectangle r) {
  views::CanvasInputs in;
  in.CanPaste = clip_ && !clip_->Empty();
  in.StampFont = StampFont();
  in.Generate = &generateModel();
  in.View = prefs();
  const views::CanvasAction a = c.Draw(ctx_, id, r, *doc_, surface_, in);
  openCanvasPopups(a);
  applyCanvas(a);
}

void App::applyCanvas(const views::CanvasAction& a) {
  if (a.Picked) status_ = i18n::Tf("picked %s", doc::HexA(a.PickedColour));
  if (a.OpenKnife) knifeAsked_ = true;
  // At most one request, in this order.
  if (a.Flextrude) {
    raiseFlextrude();
  } else if (a.Copy) {
    copySelection();
  } else if (a.Cut) {
    cutSelection();
  } else if (a.Paste) {
    pasteClip();
  } else if (a.PasteAsLayer) {
    pasteAsLayer();
  } else if (a.PlaceImage) {
    openImageImport(false);
  } else if (a.PlaceImageAsLayer) {
    openImageImport(true);
  } else if (a.DropFloat) {
    dropFloat();
  } else if (a.ClearSelection) {
    clearSelection();
  } else if (a.TurnFloat != 0) {
    doc_->TurnFloat(a.TurnFloat);
  } else if (a.FloatSelection) {
    floatSelection();
  }
}

}  // namespace app
