// The Vector pane's kind.
#include "app/app.h"
#include "app/kindrow.h"
#include "i18n/i18n.h"

namespace app {

namespace {

// A new pane shows the configured style: its record is made on its first
// draw, from the configuration.
bool drawVector(App& a, views::PaneState* st, const paneCall& c) {
  auto* v = dynamic_cast<views::Vector*>(st);
  if (!v)
    v = static_cast<views::Vector*>(
        a.PaneStates().Put(c.paneID, kKindVector, views::NewVectorWith(a.Config().VectorRendererID())));
  a.drawVectorPane(c.id, c.paneID, *v, c.r);
  return true;
}

}  // namespace

constinit const kindRow kVectorRow{
    .kind = kKindVector, .slug = "vector", .name = i18n::Mark("Vector"), .icon = ui::IconVector,
    .body = drawVector, .popout = {1000, 700, 0.7f, 0.8f}, .help = views::helpVector,
};

}  // namespace app
