// The Keys pane on the application's side: its model from the key map
// (rebuilt only when the map or the language changes), what its answers do
// to the configuration, and the shell's part of a capture: the keyboard
// belongs to the capture, and a new map is installed at the start of the
// next frame, never under a frame that uses the old one.
#include "app/app.h"
#include "i18n/i18n.h"
#include "ui/draw.h"
#include "views/setup/keyspane.h"

namespace app {

const views::KeysModel& App::keysModel() {
  const std::string lang = i18n::Current();
  if (!keysModel_ || keysModelGen_ != keymapGen_ || keysModelLang_ != lang) {
    keysModel_ = std::make_unique<views::KeysModel>(views::buildKeysModel(keymap_));
    keysModelGen_ = keymapGen_;
    keysModelLang_.assign(lang);
  }
  return *keysModel_;
}

void App::ShowKeys() { showPane(kKindKeys, i18n::T("keys")); }

void App::drawKeysPane(std::string_view id, views::KeysState& st, rl::Rectangle r) {
  views::KeysAction act;
  const views::KeysModel& m = keysModel();
  ui::Clip(r, [&] { act = views::DrawKeysPane(ctx_, id, r, m, st); });
  applyKeys(act);
}

void App::applyKeys(const views::KeysAction& a) {
  if (a.ResetAll) {
    cfg_.ResetKeys();
    status_ = i18n::T("every shortcut is back to what it ships with");
  } else if (!a.Reset.empty()) {
    cfg_.ResetBinding(a.Reset, "linux");
  } else if (a.Bind && !a.On.empty()) {
    for (const keys::Action& v : a.TakeFrom) cfg_.SetBinding(v, {});
    cfg_.SetBinding(a.On, a.Chord);
  } else {
    return;
  }
  rebuildKeymap();
  saveConfig();
}

void App::rebuildKeymap() { pendingKeymap_ = std::make_unique<keys::Map>(cfg_.Keymap("linux")); }

void App::installPendingKeymap() {
  if (!pendingKeymap_) return;
  keymap_ = std::move(*pendingKeymap_);
  pendingKeymap_.reset();
  ++keymapGen_;
}

void App::keysBeginFrame() {
  eachPaneState<views::KeysState>(kKindKeys, [](views::KeysState& s) { s.BeginFrame(); });
  // A capture answers every key: nothing behind it sees one.
  if (anyKeysCapturing()) ui::router().TakeKeys();
}

bool App::anyKeysCapturing() {
  bool any = false;
  eachPaneState<views::KeysState>(kKindKeys, [&](views::KeysState& s) { any = any || s.Capturing(); });
  return any;
}

}  // namespace app
