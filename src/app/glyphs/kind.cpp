// The Glyphs pane's kind.
#include "app/app.h"
#include "app/kindrow.h"
#include "i18n/i18n.h"
#include "views/glyphs/glyphspane.h"

namespace app {

namespace {

// Each frame starts the font scan if it has not begun, draws the pane inside its clip, then
// applies the returned action after the clip has ended.
void drawGlyphs(App& a, views::GlyphsState& gs, const paneCall& c) {
  a.ensureFontScan();
  const views::GlyphModel& m = a.glyphModel();
  views::GlyphAction act;
  ui::Clip(c.r, [&] { act = views::DrawGlyphsPane(a.Ctx(), c.id, c.r, m, a.Doc(), gs); });
  a.applyGlyphs(act);
}

}  // namespace

// The pane kind's row: each Glyphs pane holds its own GlyphsState, made by makeAs and drawn
// through drawGlyphs.
constinit const kindRow kGlyphsRow = rigFree(ordinaryRow(kKindGlyphs, "glyphs", i18n::Mark("Glyphs"), ui::IconGlyphs,
    makeAs<views::GlyphsState>, bodyAs<views::GlyphsState, drawGlyphs>, {820, 680, 0.55f, 0.8f}, views::helpGlyphs));

}  // namespace app
