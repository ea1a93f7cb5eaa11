// The bones pane's side of the shell: its model (the model's islands and the
// Delete key), its answer (the status and the reach popup), the opener, the
// pane's Delete key, and the rule that nothing a pane opened outlives it.
#include "app/app.h"
#include "i18n/i18n.h"
#include "ui/draw.h"

namespace app {

void App::ShowBones() { showPane(kKindBones, i18n::T("bones")); }

void App::takeBonesDelete() {
  int target = 0;
  if (popout_.IsOpen()) {
    if (popout_.Kind() == kKindBones) target = popout_.Node()->ID();
  } else {
    const ui::Tree& t = spaces_->All()[size_t(spaces_->ActiveIndex())].Tree;
    if (t.Focused && t.Focused->Kind == kKindBones) target = t.Focused->ID();
  }
  if (target == 0) return;
  bool taken = false;
  ctx_.InContext(keys::CtxBones, [&] { taken = ctx_.Take("rig.delete"); });
  if (taken) bonesDelete_ = target;
}

void App::drawBonesPane(std::string_view id, int paneID, views::Bones& b, rl::Rectangle r) {
  views::BonesModel m;
  if (const mesh::Model* model = Model()) m.Islands = model->Islands;
  m.Delete = bonesDelete_ == paneID;
  if (m.Delete) bonesDelete_ = 0;
  views::BonesAction a;
  ui::Clip(r, [&] { a = b.Draw(ctx_, id, r, *doc_, m); });
  applyBones(a);
}

void App::applyBones(const views::BonesAction& a) {
  if (!a.Status.empty()) status_ = a.Status;
  if (a.OpenReach) reach_.Open(a.ReachAt, ui::MenuBelow, a.ReachBone, screenRect());
}

void App::endUndrawnPaneEdits() {
  paneStates_.Each([&](int, Kind, views::PaneState* st) {
    auto* e = dynamic_cast<views::PaneEdits*>(st);
    if (e && !e->TakeDrawn()) e->EndEdits(ctx_, *doc_);
  });
}

void App::endPaneEdits(views::PaneState* st) {
  if (auto* e = dynamic_cast<views::PaneEdits*>(st); e && doc_) e->EndEdits(ctx_, *doc_);
}

}  // namespace app
