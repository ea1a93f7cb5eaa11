// The interface language from the status bar: the menu of the languages by
// their own names with their flags, and the switch, stored and written.
#include "app/app.h"
#include "i18n/i18n.h"
#include "views/common/langbutton.h"

namespace app {

void App::openLangMenu(rl::Rectangle anchor) {
  langMenuRows_ = views::LangMenuItems();
  langMenu_.Prefix = [](int row, rl::Rectangle r) { views::LangMenuFlag(row, r); };
  langMenu_.PrefixW = views::LangMenuPrefixW();
  langMenu_.OpenMenuAt("langmenu", anchor, ui::MenuAbove, langMenuRows_, screenRect());
}

void App::processLangMenu() {
  auto [row, picked] = langMenu_.Process(ctx_);
  if (!picked) return;
  const auto langs = i18n::Available();
  if (row >= 0 && row < int(langs.size())) setLanguage(langs[size_t(row)]);
}

void App::setLanguage(std::string_view lang) {
  if (lang == i18n::Current()) return;
  i18n::Set(lang);
  cfg_.SetLanguage(std::string(lang));
  saveConfig();
  status_ = i18n::T("language changed");
}

}  // namespace app
