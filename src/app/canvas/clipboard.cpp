// The selection, the copy buffer and the floating paste: what the canvas's
// buttons and the clipboard keys do. Every refusal says why in the status
// line; landing and deleting a paste are one undo step each, moving it none.
#include <fmt/format.h>

#include "app/app.h"
#include "i18n/i18n.h"

namespace app {

namespace {
// Returns the suffix appended to status messages for a clip marked Full. It is empty otherwise.
std::string overwriteNote(const doc::Clip& c) { return c.Full ? i18n::T(" (overwrite)") : std::string(); }
// A clip counts as usable when it exists, is not Empty and is not Blank.
bool usable(const std::shared_ptr<doc::Clip>& c) { return c && !c->Empty() && !c->Blank(); }
}  // namespace

// Copies from the floating paste when there is one, otherwise from the document. On refusal, clip_
// keeps whatever it held before.
void App::copySelection() {
  std::shared_ptr<doc::Clip> c = doc_->Floating() ? doc_->CopyFloat() : doc_->Copy();
  if (!usable(c)) {
    status_ = i18n::T("nothing to copy — this layer is empty");
    return;
  }
  clip_ = std::move(c);
  // For example, a 2x2 clip with 3 opaque pixels and no Full flag reads "copied 2x2, 3 pixels".
  status_ = i18n::Tf("copied %dx%d, %d pixels%s", clip_->W, clip_->H, clip_->Opaque(), overwriteNote(*clip_));
}

void App::cutSelection() {
  std::shared_ptr<doc::Clip> c;
  // With a float, the clip is taken from it before it is deleted. The delete is one float-edit
  // step.
  if (doc_->Floating()) {
    c = doc_->CopyFloat();
    if (!usable(c)) {
      status_ = i18n::T("nothing to cut — there is nothing painted in the selection");
      return;
    }
    // A lifted paste leaves its source erased; a pasted one changes nothing.
    doc_->BeginFloatEdit();
    doc_->DeleteFloat();
    doc_->Commit();
  } else {
    // With no selection, the whole layer is cut.
    if (!doc_->HasSelection()) doc_->SelectAll();
    doc_->BeginStroke();
    c = doc_->CutSelection();
    // Commit runs before the null check, so the stroke begun above is always closed, even when
    // nothing was cut.
    doc_->Commit();
    if (!c) {
      status_ = i18n::T("nothing to cut — there is nothing painted in the selection");
      return;
    }
  }
  clip_ = std::move(c);
  doc_->ClearSelectMode();
  status_ = i18n::Tf("cut %dx%d, %d pixels%s — it is in the copy buffer", clip_->W, clip_->H, clip_->Opaque(),
                     overwriteNote(*clip_));
}

void App::floatSelection() {
  // Status is written only when a float was made. A refusal stays silent.
  if (std::shared_ptr<doc::Clip> c = doc_->FloatSelection())
    status_ = i18n::Tf("floating %dx%d — drag it, turn it by the handle above it, then Enter to drop it", c->W, c->H);
}

void App::pasteClip() {
  // Only an absent or Empty buffer is refused here. A Blank clip still pastes.
  if (!clip_ || clip_->Empty()) {
    status_ = i18n::T("the copy buffer is empty");
    return;
  }
  // dropFloat runs first, so a paste already in flight is dealt with before the new one begins.
  dropFloat();
  if (doc_->BeginPaste(clip_)) status_ = i18n::T("drag the paste into place, then Enter to drop it (Esc cancels)");
}

void App::pasteAsLayer() {
  if (!clip_ || clip_->Empty()) {
    status_ = i18n::T("the copy buffer is empty");
    return;
  }
  dropFloat();
  const doc::Layer* a = doc_->ActiveLayer();
  // The new layer takes the active layer's depth, or 2 when there is no active layer.
  const int depth = a ? a->Depth : 2;
  // Layer names of this kind are not translated.
  std::string name = fmt::format("layer_{}", doc_->Layers.size() + 1);
  doc_->BeginStructural();
  const bool added = doc_->AddLayerFromClip(name, depth, clip_.get()) != nullptr;
  doc_->Commit();
  // If adding the layer failed, no paste starts and the status is left as it was.
  if (!added) return;
  // The pixels come with the drop, a step of their own.
  if (doc_->BeginPaste(clip_)) status_ = i18n::Tf("new layer %q — drag the paste into place, then Enter", name);
}

void App::cancelFloat() {
  const doc::Float* f = doc_->Floating();
  if (!f) return;
  // FromLayer is read before CancelFloat, so the message can tell a lifted selection from a paste.
  const bool lifted = f->FromLayer();
  doc_->CancelFloat();
  status_ = lifted ? i18n::T("selection put back") : i18n::T("paste cancelled");
}

void App::clearSelection() {
  // A float takes precedence: Clear cancels it and leaves any selection underneath alone.
  if (doc_->Floating()) {
    cancelFloat();
    return;
  }
  if (!doc_->HasSelection()) return;
  doc_->ClearSelection();
  status_ = i18n::T("selection cleared");
}

void App::deleteFloat() {
  const doc::Float* f = doc_->Floating();
  if (!f) return;
  const bool lifted = f->FromLayer();
  // The delete sits between BeginFloatEdit and Commit, making it one undo step.
  doc_->BeginFloatEdit();
  doc_->DeleteFloat();
  doc_->Commit();
  status_ = lifted ? i18n::T("selection deleted") : i18n::T("paste thrown away");
}

void App::deleteSelection() {
  // The stroke is committed whether or not anything was erased.
  doc_->BeginStroke();
  const bool erased = doc_->DeleteSelection();
  doc_->Commit();
  status_ = erased ? i18n::T("selection deleted") : i18n::T("nothing to delete — there is nothing painted in the selection");
}

void App::handleClipboardKeys() {
  // While a float owns the keyboard, only the floating context's keys are taken. The early return
  // also skips the pane keys and select.clear.
  if (floatOwnsTheKeyboard()) {
    ctx_.InContext(keys::CtxFloating, [&] {
      // Holding Shift moves the float 8 pixels per key instead of 1.
      const int step = ctx_.Frame().Mods.Has(keys::ModShift) ? 8 : 1;
      // The else-if chain takes at most one of these keys per frame.
      if (ctx_.Take("float.left")) doc_->MoveFloat(-step, 0);
      else if (ctx_.Take("float.right")) doc_->MoveFloat(step, 0);
      else if (ctx_.Take("float.up")) doc_->MoveFloat(0, -step);
      else if (ctx_.Take("float.down")) doc_->MoveFloat(0, step);
      else if (ctx_.Take("float.drop") || ctx_.Take("float.dropAlt")) dropFloat();
      else if (ctx_.Take("float.cancel")) cancelFloat();
      else if (ctx_.Take("float.delete")) deleteFloat();
      // This is a separate if, so paste-again can run in the same frame as a move, drop, cancel or
      // delete.
      if (ctx_.Take("float.pasteAgain")) pasteClip();
    });
    return;
  }
  // Which keys are taken depends on the focused pane's context: layer deletion in the outliner,
  // the selection keys on the 2D canvas.
  const keys::Context pc = paneContext();
  if (pc.v == keys::CtxOutliner) {
    ctx_.InContext(pc, [&] {
      if (ctx_.Take("layer.delete")) deleteSelectedLayers();
    });
  } else if (pc.v == keys::CtxCanvas2D) {
    ctx_.InContext(pc, [&] {
      if (ctx_.Take("select.delete")) deleteSelection();
      // Select-all turns select mode on and reports the new selection's size and corner.
      if (ctx_.Take("select.all")) {
        doc_->SetSelectMode(true);
        doc_->SelectAll();
        status_ = i18n::Tf("selected %dx%d at (%d, %d)", doc_->Sel.Dx(), doc_->Sel.Dy(), doc_->Sel.Min.X,
                           doc_->Sel.Min.Y);
      }
      if (ctx_.Take("select.copy")) copySelection();
      if (ctx_.Take("select.cut")) cutSelection();
      // When both paste keys fire in one frame, paste-as-layer wins.
      if (ctx_.Take("select.pasteAsLayer")) pasteAsLayer();
      else if (ctx_.Take("select.paste")) pasteClip();
    });
  }
  // Taken outside any pane context, so it works whichever pane has focus.
  if (ctx_.Take("select.clear")) doc_->ClearSelectMode();
}

}  // namespace app
