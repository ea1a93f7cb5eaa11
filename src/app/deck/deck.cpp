// The layer deck on the application's side: its pane row (the place its
// cards stand in, the view preferences, the stamp font), a staged move asked
// for by the demonstration seeding, and what its answers do (the camera
// preset and ground menus, packing the layers, the status).
#include "app/app.h"
#include "ui/draw.h"

namespace app {

mesh::Place App::deckPlace() const {
  if (haveModel_) return model_.CentredPlace();
  return {doc_->PixelsPerUnit, float(doc_->W) / 2, float(doc_->H) / 2, 0, doc::Orientation::Extruded};
}

void App::drawDeckPane(std::string_view id, int paneID, views::Deck& dk, rl::Rectangle r) {
  livePaneOnScreen_ = true;
  dk.orbit.Prefs = prefs();
  setWhyNoShot(dk.orbit);
  views::DeckAction a;
  ui::Clip(r, [&] { a = dk.Draw(ctx_, id, r, *doc_, deckPlace(), StampFont()); });
  if (DeckDrag()) {
    dk.SeedDrag(*doc_, doc_->Active, 14);
    ClearDeckDrag();
  }
  if (dk.orbit.Dragging() || dk.GestureOpen()) liveMoving_ = true;
  applyOrbitAction(paneID, dk.orbit, a.View, a.Orbit);
  applyDeck(a);
}

void App::applyDeck(const views::DeckAction& a) {
  if (a.PackLayers) {
    packLayers();  // its own message is the status
    return;
  }
  if (!a.Status.empty()) status_ = a.Status;
}

}  // namespace app
