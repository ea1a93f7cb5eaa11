// The animation pane on the application's side: its opener, its pane row
// (the status it hands back) and the playback step of the frame, which
// advances the animation panes of the shown workspace and the popped-out
// one only.
#include "app/app.h"
#include "app/kindrow.h"
#include "i18n/i18n.h"
#include "ui/draw.h"
#include "views/anim/anim.h"

namespace app {

void App::ShowAnim() { showPane(kKindAnim, i18n::T("animation")); }

void App::stepAnim(double dt) {
  const auto visit = [&](ui::Node* n) {
    if (n->Kind != kKindAnim) return;
    if (auto* a = dynamic_cast<views::Anim*>(paneStates_.Find(n->ID(), kKindAnim))) a->Advance(*doc_, dt);
  };
  eachLeaf(spaces_->Panes().Root.get(), visit);
  if (ui::Node* n = popout_.Node()) visit(n);
}

const worldStamp& App::rigStamp(const ui::Node& n, const worldStamp& w) {
  // A kind whose views never read the rig keeps its picture while the pose
  // plays.
  if (const kindRow* row = kindRowOf(n.Kind); !row || row->readsTheRig) return w;
  rigStamp_ = w;
  rigStamp_.rigRev = doc_->Dirty() ? 1 : 0;
  return rigStamp_;
}

int64_t App::ShownPlayhead() {
  int64_t tick = -1;
  const auto visit = [&](ui::Node* n) {
    if (tick >= 0 || n->Kind != kKindAnim) return;
    if (auto* a = dynamic_cast<views::Anim*>(paneStates_.Find(n->ID(), kKindAnim))) tick = a->At;
  };
  if (ui::Node* n = popout_.Node()) visit(n);
  eachLeaf(spaces_->Panes().Root.get(), visit);
  return tick;
}

void App::drawAnimPane(std::string_view id, views::Anim& a, rl::Rectangle r) {
  views::AnimAction act;
  ui::Clip(r, [&] { act = a.Draw(ctx_, id, r, *doc_); });
  if (!act.Status.empty() && act.Status != status_) status_ = act.Status;
}

}  // namespace app
