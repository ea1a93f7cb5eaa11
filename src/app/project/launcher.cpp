// The recent projects and the launcher's side in the application: the list
// both the launcher and the Project pane show, opening the launcher, and
// carrying out what it asks for.
#include "app/app.h"
#include "fsbrowse/fsbrowse.h"
#include "i18n/i18n.h"
#include "project/folder.h"

namespace app {

void App::refreshRecents() {
  const std::vector<config::RecentProject>& list = cfg_.RecentProjects;
  recents_.resize(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    views::RecentEntry& e = recents_[i];
    e.Dir = list[i].Dir;
    e.Title = list[i].Title.empty() ? project::TitleFallback(list[i].Dir) : list[i].Title;
    e.Reachable = project::IsProject(list[i].Dir);
  }
}

void App::ShowLauncher() { launcher_.Open(!cfg_.LauncherAtStartup()); }

void App::ShowLauncherSaying(std::string why) {
  status_ = std::move(why);
  ShowLauncher();
}

void App::storeLauncherChoice() {
  const bool show = !launcher_.DontShow();
  if (show == cfg_.LauncherAtStartup()) return;
  cfg_.SetLauncherAtStartup(show);
  saveConfig();
}

void App::processLauncher(rl::Rectangle area) {
  const views::LauncherAction a = launcher_.Draw(ctx_, recents_, area, fsbrowse::URLOpenAvailable());
  if (a.OpenLangMenu) openLangMenu(a.LangMenuAt);
  if (!a.Open.empty()) {
    if (wouldLoseWork()) {
      // Stored before asking, as New project and Browse do: the open may
      // end through the dialog, and the box would be lost with it.
      storeLauncherChoice();
      askBeforeSwapping({2, a.Open});
      return;
    }
    if (auto st = OpenProject(a.Open); !st) return reportOpenFailure(a.Open, st.error());
    storeLauncherChoice();
    launcher_.Close();
  } else if (a.NewProject) {
    storeLauncherChoice();
    requestNewDocument();
  } else if (a.Browse) {
    storeLauncherChoice();
    requestBrowseForProject();
  } else if (a.OpenHome) {
    openHome();
  } else if (a.Dismiss) {
    storeLauncherChoice();
    launcher_.Close();
  }
}

}  // namespace app
