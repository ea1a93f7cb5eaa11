// The Export pane's kind.
#include "app/app.h"
#include "app/kindrow.h"
#include "i18n/i18n.h"

namespace app {

namespace {

// The pane model is built before drawing. Draw runs clipped to the pane's rectangle, and its
// action is applied only after the clip ends.
void drawExport(App& a, views::Export& ex, const paneCall& c) {
  const views::ExportModel m = a.exportModel();
  views::ExportAction act;
  ui::Clip(c.r, [&] { act = ex.Draw(a.Ctx(), c.id, c.r, a.Doc(), a.LastExport(), m); });
  a.applyExport(act);
}

}  // namespace

// The Export kind is registered under the slug "export", with a translated title, an icon, a
// constructor, the draw body above and help.
constinit const kindRow kExportRow = ordinaryRow(kKindExport, "export", i18n::Mark("Export"), ui::IconExport,
    makeBy<views::NewExport>, bodyAs<views::Export, drawExport>, {620, 520, 0, 0.7f}, views::helpExport);

}  // namespace app
