// The key actions that work everywhere, taken once per frame through the
// input router so nothing else sees the same press. Steps that act on
// overlays end the pass; the editing keys below them all run.
#include <array>

#include "app/app.h"
#include "app/overlays.h"
#include "app/kindrow.h"
#include "i18n/i18n.h"
#include "views/canvas/symmetrychip.h"
#include "views/common/pane.h"

namespace app {

keys::Context contextFor(Kind k) {
  const kindRow* row = kindRowOf(k);
  return row ? row->context : keys::Context(keys::CtxGlobal);
}

bool App::floatOwnsTheKeyboard() const {
  // A popped-out pane that does not show the drawing has the keyboard over
  // the paste.
  if (doc_->Floating() == nullptr) return false;
  if (!popout_.IsOpen()) return true;
  const kindRow* row = kindRowOf(popout_.Kind());
  return row && row->showsThePaste;
}

keys::Context App::paneContext() const {
  if (popout_.IsOpen()) return contextFor(popout_.Kind());
  const ui::Tree& t = spaces_->All()[size_t(spaces_->ActiveIndex())].Tree;
  return t.Focused ? contextFor(t.Focused->Kind) : keys::Context(0);
}

void App::cycleSymmetry() { status_ = views::cycleMirror(*doc_); }

void App::equipTool(doc::ToolKind k) {
  doc_->Tool.Kind = k;
  if (k == doc::ToolKind::Generator && doc_->Tool.GenSeed == 0) doc_->Tool.GenSeed = views::RollSeed();
  if (k == doc::ToolKind::TextureBrush) equipTexture();
  // The stamp and the generator start the font scan.
  if (k == doc::ToolKind::GlyphStamp || k == doc::ToolKind::Generator) ensureFontScan();
}

void App::handleKeys() {
  bonesDelete_ = 0;
  const std::string editing = ctx_.Edit().id;
  const std::string_view owner =
      keyboardOwner(editing, anyKeysCapturing(), openIn(*this));
  if (!owner.empty()) {
    // The quit key again dismisses the quit dialog, as its legend says.
    if (owner == "quitdialog" && ctx_.Take("app.quit")) quitting_.Close();
    return;
  }
  if (popoutCancelling()) {
    popout_.Close(paneStates_);
    return;
  }
  if (ctx_.Take("command.open")) {
    palette_.Open(ctx_);
    return;
  }
  if (ctx_.Take("setup.open")) {
    ShowSetup();
    return;
  }
  for (int i = 0; i < 9 && i < spaces_->Len(); ++i) {
    if (ctx_.Take("workspace." + std::to_string(i + 1))) {
      switchWorkspace(i);
      return;
    }
  }
  const bool undo = ctx_.Take("app.undo");
  const bool redo = ctx_.Take("app.redo");
  if ((undo || redo) && floatOwnsTheKeyboard()) cancelFloat();
  else if (undo) doc_->Undo();
  else if (redo || ctx_.Take("app.redoAlt")) doc_->Redo();
  if (ctx_.Take("tool.swapColours")) {
    doc_->SwapSlots();
    // The colours are saved in the project file; see cycleSymmetry.
    doc_->TouchDisplay();
  }
  static constexpr std::array<std::pair<std::string_view, doc::ToolKind>, 7> kTools{{
      {"tool.brush", doc::ToolKind::Brush},
      {"tool.bucket", doc::ToolKind::Bucket},
      {"tool.texture", doc::ToolKind::TextureBrush},
      {"tool.glyph", doc::ToolKind::GlyphStamp},
      {"tool.flextrude", doc::ToolKind::Flextrude},
      {"tool.primitive", doc::ToolKind::Shapes},
      {"tool.generate", doc::ToolKind::Generator},
  }};
  for (const auto& [action, kind] : kTools) {
    if (ctx_.Take(action)) {
      equipTool(kind);
      break;
    }
  }
  if (ctx_.Take("tool.brushBigger")) views::ResizeMark(*doc_, 1);
  if (ctx_.Take("tool.brushSmaller")) views::ResizeMark(*doc_, -1);
  if (ctx_.Take("app.save")) SaveProject();
  if (ctx_.Take("app.exportModel")) exportGLB();
  if (ctx_.Take("app.exportPNG")) exportPNG();
  if (ctx_.Take("app.quit")) requestQuit();
  if (ctx_.Take("tool.mirrorCycle")) cycleSymmetry();
  takeBonesDelete();
  handleClipboardKeys();
}

}  // namespace app
