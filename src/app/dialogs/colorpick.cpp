// The colour picker's side in the application: opening it on a drawing
// colour, the drawing slots' rows, and sending the colour it shows to its
// target through the target's row.
#include "app/app.h"
#include "app/dialogs/colorroute.h"
#include "doc/palette.h"
#include "doc/rlcolor.h"
#include "i18n/i18n.h"

namespace app {

void App::ShowColorWheel() {
  picker_.Open(views::ColorTarget::Paint, {float(rl::GetScreenWidth()) / 2, float(rl::GetScreenHeight()) / 2}, toRl(doc_->Primary));
}

void App::openSlotWheel(doc::Slot s, rl::Rectangle at) {
  picker_.Open(views::ColorForSlot(s), {at.x, at.y + at.height}, toRl(doc_->SlotColor(s)));
}

void App::colorIntoSlot(views::ColorTarget t, rl::Color c) {
  const std::optional<doc::Slot> slot = views::SlotOf(t);
  if (!slot) return;
  const doc::Color dc = doc::toDoc(c);
  if (doc_->SlotColor(*slot) == dc) return;
  doc_->SetSlot(*slot, dc);
  // Saved with the project without an undo step: quitting asks, and every
  // pane showing the slots redraws.
  doc_->TouchDisplay();
}

void App::colorKeptInSlot(views::ColorTarget, rl::Color c) {
  status_ = i18n::Tf("painting with %s", doc::HexA(doc::toDoc(c)));
}

// The drawing slots are set every frame the picker shows (a cancel brings
// the opening colour back), and said in the status line when kept.
constinit const colorRoute kPaintColorRoute{
    .target = views::ColorTarget::Paint,
    .title = i18n::Mark("THE COLOUR YOU PAINT WITH"),
    .every = &App::colorIntoSlot,
    .kept = &App::colorKeptInSlot,
};

constinit const colorRoute kSecondColorRoute{
    .target = views::ColorTarget::Second,
    .title = i18n::Mark("THE SECOND COLOUR"),
    .every = &App::colorIntoSlot,
    .kept = &App::colorKeptInSlot,
};

const colorRoute* colorRouteOf(views::ColorTarget t) {
  const int i = int(t);
  return i >= 0 && i < views::kColorTargets ? kColorRoutes[size_t(i)] : nullptr;
}

void App::processColorPicker(rl::Rectangle area) {
  if (!picker_.IsOpen()) return;
  const colorRoute* route = colorRouteOf(picker_.Target());
  if (!route) return;
  const views::ColorPickResult r = picker_.Draw(ctx_, area, i18n::TV(route->title));
  if (!r.Live) return;
  if (route->every) (this->*route->every)(r.Target, r.Color);
  if (r.Done && !r.Cancelled && route->kept) (this->*route->kept)(r.Target, r.Color);
  if (r.Done && r.Cancelled && route->cancelled) (this->*route->cancelled)(r.Target, r.Color);
}

}  // namespace app
