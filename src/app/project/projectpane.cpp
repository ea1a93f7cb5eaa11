// The Project pane's side in the application: the model it draws from, the
// requests it answers, and resizing the canvas as one undo step.
#include "app/app.h"
#include "i18n/i18n.h"

namespace app {

// Builds a new model from the app's current state on each call, so the pane sees the read-only and
// open-elsewhere marks as of this frame.
views::ProjectModel App::projectModel() const {
  views::ProjectModel m;
  m.Dir = projectDir_;
  m.Dirty = doc_->Dirty();
  m.ReadOnly = ProjectReadOnly();
  m.OpenElsewhere = ProjectOpenElsewhere();
  m.Recents = recents_;
  return m;
}

// The pivot and orientation steps always apply; after them at most one further request runs, the
// first set in the order Save, SaveAs, NewDoc, OpenBrowse, Forget, Resize, Open.
void App::applyProject(const views::ProjectAction& a) {
  if (a.CyclePivot) {
    doc_->BeginStructural();
    // Steps through the three pivots and wraps, so three calls bring it back, e.g. 2 -> (2+1)%3 =
    // 0.
    doc_->Pivot = doc::Pivot((int(doc_->Pivot) + 1) % 3);
    doc_->Commit();
    doc_->Touch();
  }
  if (a.CycleOrientation) cycleOrientation();
  if (a.Save) {
    SaveProject();
  } else if (a.SaveAs) {
    SaveProjectAs();
  } else if (a.NewDoc) {
    requestNewDocument();
  } else if (a.OpenBrowse) {
    requestBrowseForProject();
  } else if (!a.Forget.empty()) {
    // A forgotten recent project is written to the configuration at once, and the pane's list is
    // rebuilt from it.
    cfg_.ForgetRecentProject(a.Forget);
    saveConfig();
    refreshRecents();
  } else if (a.ResizeW > 0 && a.ResizeH > 0) {
    resizeCanvas(a.ResizeW, a.ResizeH, a.ResizeAnchor);
  } else if (!a.Open.empty()) {
    requestOpenProject(a.Open);
  }
}

void App::resizeCanvas(int w, int h, doc::Anchor anchor) {
  const std::string before = std::to_string(doc_->W) + "x" + std::to_string(doc_->H);
  // Counted before the resize, while the cells that will be cropped still exist.
  const int64_t lost = doc_->PixelsLostBy(w, h, anchor);
  doc_->BeginStructural();
  const bool changed = doc_->ResizeAnchored(w, h, anchor);
  doc_->Commit();
  // An unchanged size sets no status.
  if (!changed) return;
  status_ = i18n::Tf("canvas %s -> %dx%d, %s", before, doc_->W, doc_->H, doc::String(anchor));
  if (lost > 0) status_ += i18n::Tf(" — %d painted pixels cropped, Ctrl+Z to undo", lost);
}

}  // namespace app
