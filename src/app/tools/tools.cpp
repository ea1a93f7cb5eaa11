// The Tools pane's requests: the raise of the marked Flextrude cells and
// the hand-offs to the media library, the glyph stamp and the generators.
#include <string>

#include "app/app.h"
#include "doc/document.h"
#include "i18n/i18n.h"
#include "views/tools/tools.h"

namespace app {

void App::applyTools(const views::ToolsAction& a) {
  doc::Document& d = *doc_;
  if (a.AddTexture) {
    openTextureImport();
  } else if (!a.RemoveTexture.empty()) {
    removeTexture(a.RemoveTexture);
  } else if (a.ManageMedia) {
    openMediaPane();
  } else if (a.Flextrude) {
    raiseFlextrude();
  } else if (a.ClearFlexCells) {
    d.ClearFlex();
  }
  if (!a.PickTexture.empty()) pickMedia(a.PickTexture);
  if (a.Glyph != views::GlyphAction{}) applyGlyphs(a.Glyph);
  applyGenerate(a.Generate);
  // A colour chip's click stands apart from the requests above.
  if (a.OpenWheel) openSlotWheel(a.WheelSlot, a.WheelAt);
}

bool App::raiseFlextrude() {
  doc::Document& d = *doc_;
  d.BeginStructural();
  const bool raised = d.Flextrude(d.FlexCells.get(), d.Tool.FlexDepth);
  d.Commit();
  if (!raised) return false;
  const int n = d.FlexCells ? d.FlexCells->Count() : 0;
  status_ = i18n::Tf("raised %s by %d px", i18n::N("%d pixel", "%d pixels", n, n), d.Tool.FlexDepth);
  if (d.Tool.FlexInstant) d.ClearFlex();
  return true;
}

// The hand-offs below are filled in with the media library's pane, the
// glyph scan and the generators; until then they record what was asked.


}  // namespace app
