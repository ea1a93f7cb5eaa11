// The bones pane's side of the shell: its model (the model's islands and the
// Delete key), its answer, the opener and the pane's Delete key.
#include "app/app.h"
#include "i18n/i18n.h"
#include "ui/draw.h"

namespace app {

namespace {

constexpr Kind kKindBones = 20;

}  // namespace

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
  // The reach popup comes with the posing tools; nothing asks for it yet.
  if (!a.Status.empty()) status_ = a.Status;
}

}  // namespace app
