// The outliner's pane kind.
#include "app/app.h"
#include "app/kindrow.h"
#include "i18n/i18n.h"

namespace app {

namespace {

// Draws one Outliner pane and applies the action it returns once drawing is done; with no model
// loaded, the pane gets an empty island list.
void drawOutliner(App& a, views::Outliner& o, const paneCall& c) {
  o.islandsGen = a.ModelGen();
  const mesh::Model* m = a.Model();
  const std::span<const doc::Island> islands = m ? std::span<const doc::Island>(m->Islands) : std::span<const doc::Island>();
  views::OutlinerAction act;
  ui::Clip(c.r, [&] { act = o.Draw(a.Ctx(), c.id, c.r, a.Doc(), islands); });
  a.applyOutliner(act);
}

}  // namespace

// The kind's row: built by views::NewOutliner, drawn by drawOutliner, with its help text and key
// context.
constinit const kindRow kOutlinerRow = ordinaryRow(kKindOutliner, "outliner", i18n::Mark("Outliner"), ui::IconOutliner,
    makeBy<views::NewOutliner>, bodyAs<views::Outliner, drawOutliner>,
    {460, 620, 0, 0.7f}, views::helpOutliner, keys::CtxOutliner);

}  // namespace app
