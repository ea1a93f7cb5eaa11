// The Media pane's role menu: the kind of picture a filter shows, or the
// kind of one picture. It remembers the pane whose filter it writes into
// and finds it again at pick time; a pick whose pane is gone is dropped.
#include "app/app.h"
#include "app/failure.h"
#include "i18n/i18n.h"
#include "views/common/filterbar.h"

namespace app {

void App::openRoleMenu(std::string_view itemID, const userlib::Filter* f, rl::Rectangle at) {
  const auto names = views::RoleFilterNames();
  const std::vector<std::string> rows(names.begin(), names.end());
  mediaMenuFor_.assign(itemID);
  roleMenuFilter_ = f ? paneOfFilter(*f) : paneRef{};
  openMenuUnder(roleMenu_, "rolemenu", at, rows);
}

void App::processRoleMenu() {
  if (auto [i, picked] = roleMenu_.Process(ctx_); picked) {
    if (mediaMenuFor_.empty()) {
      if (userlib::Filter* f = filterOfPane(roleMenuFilter_)) f->Role = i;
    } else {
      setMediaRole(mediaMenuFor_, i);
      mediaMenuFor_.clear();
    }
  }
}

bool App::RoleMenuOpen() const { return roleMenu_.popup().IsOpen(); }

void App::setMediaRole(std::string_view id, int role) {
  if (base::Status st = media_->SetRole(id, media::Role(role)); !st) {
    status_ = i18n::Tf("could not change its kind: %s", userError(st.error()));
    return;
  }
  status_ = i18n::Tf("%s is a %s", id, media::Role(role).String());
}

}  // namespace app
