// The Swiss Army Knife's pass in the frame: after the menus, before the
// pending pane operations and the modal chain. It takes the canvas's
// one-shot request, decides whether the panel may be open, draws it with
// the six blades and carries out what they ask for.
#include "app/app.h"
#include "app/overlays.h"

namespace app {

std::span<palette::Item* const> App::knifePalettes() {
  // Refilled in place: a frame at rest reuses the list's storage.
  knifeLib_.clear();
  for (const auto& it : palettes_->All())
    if (it->Pal->OnKnife) knifeLib_.push_back(it.get());
  return knifeLib_;
}

void App::blades(views::KnifeBladeSet& out) {
  out.Point(knifePalettes(), palettes_->ActiveID(), doc_.get(), &knifeBlades_);
}

bool App::knifeAllowed() {
  // Every overlay that owns the keyboard (a text edit included) keeps the
  // knife shut, and closes it when it is open too. The knife's own row is
  // left out of the table here: an overlay below it in the table (a help
  // card, the palette installer) would otherwise hide behind it.
  const std::string_view owner =
      keyboardOwner(ctx_.EditingAny() ? std::string_view("edit") : std::string_view(), anyKeysCapturing(),
                    [this](const overlayRow& r) { return r.id != "knife" && r.open(*this); });
  return owner.empty();
}

void App::applyKnife(const views::BladeAction& a) {
  applyPalette(nullptr, a.Palette);
  applyTools(a.Tools);
  if (!a.Status.empty()) status_ = a.Status;
}

void App::processKnife(rl::Rectangle bounds) {
  const bool asked = knifeAsked_;
  knifeAsked_ = false;
  views::KnifeBladeSet set;
  blades(set);
  const std::array<views::Blade*, 6> list = set.list();
  const doc::ToolKind kind = doc_->Tool.Kind;
  const views::BladeAction a = knife_.Draw(ctx_, bounds, list, knifeAllowed(), asked);
  // The tool is not part of what the pane memos compare (the blend mode
  // says so in the status): the panes drawn before this pass are checked
  // again in the next frame, so the Tools pane and the canvas follow.
  if (doc_->Tool.Kind != kind) agePaneMemos(false);
  applyKnife(a);
}

void App::ShowKnife() {
  knife_.Show({0.25f * float(rl::GetScreenWidth()), float(rl::GetScreenHeight()) / 3});
}

}  // namespace app
