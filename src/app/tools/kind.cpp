// The Tools pane's kind.
#include "app/app.h"
#include "app/kindrow.h"
#include "i18n/i18n.h"

namespace app {

namespace {

void drawTools(App& a, views::ToolsState& ts, const paneCall& c) {
  ui::Clip(c.r, [&] {
    doc::Document& d = a.Doc();
    // The brush textures and the one in hand only with the Texture Brush
    // in hand: listing them allocates, and no other tool shows them.
    const bool texturing = d.Tool.Kind == doc::ToolKind::TextureBrush;
    const std::vector<media::Item> textures = texturing ? a.brushTextures() : std::vector<media::Item>{};
    const std::string texID = texturing ? a.chosenTextureID() : std::string();
    // The glyph model (and the font scan it starts) only with the stamp in hand.
    static const views::GlyphModel none;
    const views::GlyphModel& glyph = d.Tool.Kind == doc::ToolKind::GlyphStamp ? a.glyphModel() : none;
    a.applyTools(
        views::DrawToolsPane(a.Ctx(), c.id, c.r, d, textures, texID, a.MediaThumbs(), glyph, a.generateModel(), ts));
  });
}

}  // namespace

constinit const kindRow kToolsRow = rigFree(ordinaryRow(kKindTools, "tools", i18n::Mark("Tools"), ui::IconBrush,
    makeAs<views::ToolsState>, bodyAs<views::ToolsState, drawTools>, {620, 640, 0, 0.75f}, views::helpTools));

}  // namespace app
