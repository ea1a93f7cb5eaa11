/*
 * Opens the reach popup and runs it each frame. Open records the anchor, side and bone id before
 * opening at reachPanelSize. Process re-fits the popup to that size, then edits the bone's Reach
 * through an integer slider held to 1–6. It settles the DocEdit step every frame, open or closed.
 */
#include "views/bones/reachpanel.h"

#include "doc/document.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/section.h"
#include "ui/slider.h"

namespace views {

namespace {

constexpr float kSliderW = 300;
// Inclusive slider bounds for Reach.
constexpr int kReachMin = 1, kReachMax = 6;

}  // namespace

std::pair<float, float> reachPanelSize() {
  // Width is the slider plus padding on both sides; height is the slider's height for the "Reach"
  // label at that width, plus the same padding.
  return {kSliderW + 2 * theme::Pad, ui::SliderH(i18n::TV("Reach"), kSliderW) + 2 * theme::Pad};
}

void ReachPanel::Open(rl::Rectangle at, ui::MenuSide s, int boneID, rl::Rectangle bounds) {
  anchor = at;
  side = s;
  bone = boneID;
  const auto [w, h] = reachPanelSize();
  OpenAt("reachpanel", at, s, w, h, bounds);
}

void ReachPanel::Process(ui::Context& ctx, doc::Document& d, rl::Rectangle bounds) {
  if (IsOpen()) {
    // A change of language or theme resizes it.
    const auto [w, h] = reachPanelSize();
    ResizeAt(anchor, side, w, h, bounds);
    if (auto [open, body] = Begin(); open) {
      // A missing rig or bone leaves the body empty, but End still runs.
      if (doc::Bone* b = d.Rig ? d.Rig->Bone(bone) : nullptr) {
        ui::Stack st = ui::NewStackIn(body);
        const std::string_view label = i18n::TV("Reach");
        const rl::Rectangle row = st.Row(ui::SliderH(label, body.width));
        int v = b->Links();
        if (ctx.SliderIntOpts("reachpanel.reach", row, label, &v, kReachMin, kReachMax, {})) {
          // ChangingRig is called before Reach is written, so the edit goes through DocEdit.
          edit.ChangingRig(d);
          b->Reach = v;
        }
        ctx.Tooltip("reachpanel.reach",
                    i18n::TV("how many bones dragging this one's far end may turn, counting itself — one turns it "
                             "alone, two bends the limb above it"));
      }
      End(ctx);
    }
  }
  // Runs even when closed, so a step begun while open can settle after the popup shuts.
  edit.Settle(ctx, d);
}

}  // namespace views
