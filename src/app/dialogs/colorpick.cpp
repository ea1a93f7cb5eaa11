// The colour picker's side in the application: opening it on a drawing
// colour and sending the colour it shows to its target, one row per target.
#include <array>

#include "app/app.h"
#include "doc/palette.h"
#include "doc/rlcolor.h"
#include "i18n/i18n.h"

namespace app {

namespace {
doc::Color toDoc(rl::Color c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

void App::ShowColorWheel() {
  picker_.Open(0, {float(rl::GetScreenWidth()) / 2, float(rl::GetScreenHeight()) / 2}, toRl(doc_->Primary));
}

void App::openSlotWheel(doc::Slot s, rl::Rectangle at) {
  picker_.Open(views::ColorForSlot(s), {at.x, at.y + at.height}, toRl(doc_->SlotColor(s)));
}

void App::colorIntoSlot(views::ColorTarget t, rl::Color c) {
  const std::optional<doc::Slot> slot = views::SlotOf(t);
  if (!slot) return;
  const doc::Color dc = toDoc(c);
  if (doc_->SlotColor(*slot) == dc) return;
  doc_->SetSlot(*slot, dc);
  // Saved with the project without an undo step: quitting asks, and every
  // pane showing the slots redraws.
  doc_->TouchDisplay();
}

void App::colorKeptInSlot(views::ColorTarget, rl::Color c) {
  status_ = i18n::Tf("painting with %s", doc::HexA(toDoc(c)));
}

// Where the colour of each target goes: every frame the picker shows (so a
// cancel puts the opening colour back), once more when it is kept, and when
// it is cancelled. A theme colour (target 2) is edited live and written
// once the picker closes; a cancel has put the opening colour back by then.
// The recording background (5) is held in memory while the wheel is open
// and written once it closes; a cancel puts back the key it opened on. The
// vector colour (4) gets its row with the pane that owns its setter; until
// then nothing opens the picker on it. The generator's shelf (6) takes a
// colour only when kept.
const std::array<App::colorRoute, 7>& App::colorRoutes() {
  static const std::array<colorRoute, 7> routes = {{
      {&App::colorIntoSlot, &App::colorKeptInSlot},
      {&App::colorIntoSlot, &App::colorKeptInSlot},
      {&App::colorIntoTheme, &App::colorDoneInTheme, &App::colorDoneInTheme},
      {&App::colorIntoShader, &App::colorKeptInShader, &App::colorCancelledInShader},
      {&App::colorIntoVector, &App::colorKeptInVector, &App::colorCancelledInVector},
      {&App::colorIntoRecord, &App::colorKeptInRecord, &App::colorCancelledInRecord},
      {nullptr, &App::colorKeptInShelf},
  }};
  return routes;
}

void App::processColorPicker(rl::Rectangle area) {
  const views::ColorPickResult r = picker_.Draw(ctx_, area);
  if (!r.Live || r.Target < 0 || r.Target >= int(colorRoutes().size())) return;
  const colorRoute& route = colorRoutes()[size_t(r.Target)];
  if (route.every) (this->*route.every)(r.Target, r.Color);
  if (r.Done && !r.Cancelled && route.kept) (this->*route.kept)(r.Target, r.Color);
  if (r.Done && r.Cancelled && route.cancelled) (this->*route.cancelled)(r.Target, r.Color);
}

}  // namespace app
