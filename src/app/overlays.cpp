#include "app/overlays.h"

#include "app/app.h"
#include "rl/rl.h"
#include "theme/theme.h"

namespace app {
namespace {

// Pointer only: the global shortcuts keep working over a popped-out pane.
constinit const overlayRow kPopout[]{{
    .what = "a popped-out pane",
    .id = "popout",
    .keyboard = false,
    .open = [](const App& a) { return a.Popout().IsOpen(); },
    .step = overlayStep::Popout,
    .process = [](App& a, rl::Rectangle area) { a.drawPopout(area); },
}};

constinit const overlayRow kLangMenu[]{{
    .what = "the language menu",
    .id = "langmenu",
    .open = [](const App& a) { return a.LangMenuOpen(); },
    .step = overlayStep::Last,
    .process = [](App& a, rl::Rectangle) { a.processLangMenu(); },
}};

}  // namespace

constinit const overlayGroup kPopoutOverlays{kPopout}, kLangMenuOverlays{kLangMenu};

rowOpen openIn(const App& a) {
  return [&a](const overlayRow& r) { return r.open(a); };
}

std::string_view ownerOf(const rowOpen& open, bool (*test)(const overlayRow&)) {
  const overlayRow* r = firstOverlay([&](const overlayRow& row) { return test(row) && open(row); });
  return r ? r->id : std::string_view{};
}

std::string_view pointerOwner(const rowOpen& open) {
  return ownerOf(open, [](const overlayRow& r) { return r.pointer; });
}

std::string_view keyboardOwner(std::string_view editing, bool keysCapturing, const rowOpen& open) {
  if (!editing.empty()) return editing;
  if (keysCapturing) return "keyspane.capture";
  return ownerOf(open, [](const overlayRow& r) { return r.keyboard; });
}

void App::flushOverlayWrites(bool now) {
  firstOverlay([this, now](const overlayRow& r) {
    if (r.flush) r.flush(*this, now);
    return false;
  });
}

void App::processOverlays(overlayStep step, rl::Rectangle area) {
  if (step == overlayStep::Modal) {
    // One modal a frame, the first open one: a dialog lower down is neither
    // drawn nor sees a key until the ones above it close, so one key never
    // reaches two dialogs.
    if (const overlayRow* r =
            firstOverlay([this](const overlayRow& row) { return row.step == overlayStep::Modal && row.open(*this); }))
      r->process(*this, area);
    return;
  }
  // The lowest in priority first: the one owning the input draws on top.
  for (size_t g = kOverlays.size(); g-- > 0;) {
    const overlayGroup& rows = *kOverlays[g];
    for (size_t i = rows.size(); i-- > 0;)
      if (rows[i].step == step) rows[i].process(*this, area);
  }
}

rl::Rectangle App::screenRect() const {
  return {0, 0, float(rl::GetScreenWidth()), float(rl::GetScreenHeight())};
}

rl::Vector2 App::menuCorner(rl::Rectangle at, std::span<const std::string> items) const {
  const float h = float(items.size()) * theme::RowH + 2 * theme::Pad;
  float y = at.y + at.height;
  if (y + h > float(rl::GetScreenHeight())) y = at.y - h;
  return {at.x, y};
}

}  // namespace app
