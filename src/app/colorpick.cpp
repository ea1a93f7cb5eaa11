// The colour picker's side in the application: opening it on a drawing
// colour and putting its live colour into the target every frame.
#include "app/app.h"
#include "doc/palette.h"
#include "i18n/i18n.h"

namespace app {

namespace {
doc::Color toDoc(rl::Color c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

void App::ShowColorWheel() {
  const doc::Color c = doc_->Primary;
  picker_.Open(0, {float(rl::GetScreenWidth()) / 2, float(rl::GetScreenHeight()) / 2}, {c.r, c.g, c.b, c.a});
}

void App::processColorPicker(rl::Rectangle area) {
  const views::ColorPickResult r = picker_.Draw(ctx_, area);
  if (!r.Live) return;
  // The other targets (theme, shader, vector, recording, generator colours)
  // come with the panes that own them.
  if (r.Target == 0 || r.Target == 1) {
    const doc::Slot slot = r.Target == 0 ? doc::Slot::Primary : doc::Slot::Secondary;
    const doc::Color c = toDoc(r.Color);
    if (!(doc_->SlotColor(slot) == c)) {
      doc_->SetSlot(slot, c);
      // Saved with the project without an undo step: quitting asks.
      doc_->TouchDisplay();
    }
    if (r.Done && !r.Cancelled) status_ = i18n::Tf("painting with %s", doc::HexA(c));
  }
}

}  // namespace app
