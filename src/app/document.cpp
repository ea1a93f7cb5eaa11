// The open document is the shell's, and so are the two steps nearly every
// family takes on it: putting another document in its place (which ends
// what each family held of the old one) and landing a floating paste before
// anything reads or writes the document whole.
#include "app/app.h"
#include "i18n/i18n.h"

namespace app {

void App::adoptDocument(std::unique_ptr<doc::Document> d) {
  // A capture of the old document ends with it. The canvas keys its
  // picture by the document's serial, so it notices the new document by
  // itself.
  endRecordingForDocumentSwap();
  doc_ = std::move(d);
  useActivePalette();
  haveModel_ = false;  // the next sync builds the model whole, and frames it
  forgetCameraMoves();  // an empty one is framed by its first stroke
  // A side-wall stroke or outline of the old document means nothing now.
  rimHasHit_ = false;
  rimStroke_ = false;
}

void App::dropFloat() {
  if (!doc_->Floating()) return;
  // A paste that lies on the canvas is dropped even when every cell it
  // covers already holds its colour.
  const doc::Rect fp = doc_->FloatFootprint();
  const bool meets = !fp.Intersect(doc::Rect::Of(0, 0, doc_->W, doc_->H)).Empty();
  doc_->BeginFloatEdit();
  const bool changed = doc_->DropFloat();
  doc_->Commit();
  doc_->ClearSelectMode();
  status_ = changed || meets ? i18n::T("paste dropped") : i18n::T("the paste landed outside the canvas");
}

}  // namespace app
