// The project's pane kind.
#include "app/app.h"
#include "app/kindrow.h"
#include "i18n/i18n.h"

namespace app {

namespace {

// Drawing is clipped to the pane; the action Draw returns is carried out by applyProject.
void drawProject(App& a, views::Project& p, const paneCall& c) {
  ui::Clip(c.r, [&] { a.applyProject(p.Draw(a.Ctx(), c.id, c.r, a.Doc(), a.LastWrite(), a.projectModel())); });
}

}  // namespace

// Popped out, the panel is at least 720 by 620 and grows to 80% of the pane area's height.
constinit const kindRow kProjectRow = ordinaryRow(kKindProject, "project", i18n::Mark("Project"), ui::IconFolder,
    makeBy<views::NewProject>, bodyAs<views::Project, drawProject>, {720, 620, 0, 0.8f}, views::helpProject);

}  // namespace app
