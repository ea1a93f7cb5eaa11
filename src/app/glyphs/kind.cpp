// The Glyphs pane's kind.
#include "app/app.h"
#include "app/kindrow.h"
#include "i18n/i18n.h"
#include "views/glyphs/glyphspane.h"

namespace app {

namespace {

void drawGlyphs(App& a, views::GlyphsState& gs, const paneCall& c) {
  a.ensureFontScan();
  const views::GlyphModel& m = a.glyphModel();
  views::GlyphAction act;
  ui::Clip(c.r, [&] { act = views::DrawGlyphsPane(a.Ctx(), c.id, c.r, m, a.Doc(), gs); });
  a.applyGlyphs(act);
}

}  // namespace

constinit const kindRow kGlyphsRow{
    .kind = kKindGlyphs,
    .slug = "glyphs",
    .name = i18n::Mark("Glyphs"),
    .icon = ui::IconGlyphs,
    .make = makeAs<views::GlyphsState>,
    .body = bodyAs<views::GlyphsState, drawGlyphs>,
    .popout = {820, 680, 0.55f, 0.8f},
    .help = views::helpGlyphs,
};

}  // namespace app
