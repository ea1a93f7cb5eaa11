// The help cards in the application: which card is open, where it stands,
// and its frame (rebuilt, refitted to its content and anchor, drawn).
#include "app/app.h"
#include "app/dialogs/help.h"
#include "app/kindrow.h"
#include "views/dialogs/help.h"

namespace app {

// Example: anchor {100, 50, 20, 10} with a 60 x 40 card gives x = 100 + 20 - 60 = 60, and y = 10
// when above or y = 60 when below.
rl::Vector2 helpAnchor(rl::Rectangle anchor, bool above, float w, float h) {
  return {anchor.x + anchor.width - w, above ? anchor.y - h : anchor.y + anchor.height};
}

views::HelpContent App::helpContent() const {
  // -1 is the whole application's help, as ShowHelp sets it.
  if (helpKind_ == -1) return views::helpForApp();
  // A kind that is unknown or has no help function gets a card carrying only its name as the
  // title.
  const kindRow* row = knownKind(helpKind_) ? kindRowOf(helpKind_) : nullptr;
  if (row && row->help) return row->help();
  views::HelpContent c;
  c.Title = kindName(helpKind_);
  return c;
}

void App::openHelpCard() {
  const views::HelpContent c = helpContent();
  const rl::Vector2 sz = views::HelpCardSize(c);
  // helpPlace_ must already be set by openHelp or ShowHelp; it turns the size into the top-left
  // corner.
  const rl::Vector2 at = helpPlace_(sz.x, sz.y);
  helpCard_.Open("help", at.x, at.y, sz.x, sz.y, helpScreen_);
}

void App::openHelp(Kind k, rl::Rectangle anchor, bool above, rl::Rectangle screen) {
  helpKind_ = k;
  helpScreen_ = screen;
  // The anchor is captured by value, so the card stays beside where it was opened.
  helpPlace_ = [anchor, above](float w, float h) { return helpAnchor(anchor, above, w, h); };
  openHelpCard();
}

void App::ShowHelp() {
  helpKind_ = -1;
  helpScreen_ = screenRect();
  // Reads helpScreen_ each time it runs, centring the card in that rectangle.
  helpPlace_ = [this](float w, float h) {
    const rl::Rectangle s = helpScreen_;
    return rl::Vector2{s.x + (s.width - w) * 0.5f, s.y + (s.height - h) * 0.5f};
  };
  openHelpCard();
}

void App::refitHelp(const views::HelpContent& c) {
  if (!helpPlace_) return;
  const rl::Vector2 sz = views::HelpCardSize(c);
  const rl::Vector2 at = helpPlace_(sz.x, sz.y);
  helpCard_.Resize(at.x, at.y, sz.x, sz.y, helpScreen_);
}

void App::processHelp() {
  if (!helpCard_.IsOpen()) return;
  const views::HelpContent c = helpContent();
  // Refitted every frame, so the card's size and place follow the content.
  refitHelp(c);
  const auto [open, inner] = helpCard_.Begin();
  if (!open) return;
  views::DrawHelpCard(c, inner);
  helpCard_.End(ctx_);
}

}  // namespace app
