// The knife's frame: the input rules first, then the scrim, the panel with
// its title band and one section card per blade.
#include <algorithm>

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/card.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/popup.h"
#include "ui/text.h"
#include "views/knife/knife.h"

namespace views {

// One blade's card: its title, a readout only when the spec has one, and a single row as tall as
// the box minus knifeCardChrome, clamped at zero for boxes smaller than the chrome. act is set
// only inside the row callback, so a row that is never drawn gives back an empty BladeAction.
BladeAction drawBlade(ui::Context& ctx, Blade& b, const BladeSpec& spec, rl::Rectangle r) {
  BladeAction act;
  ui::Section s = ui::NewSection(spec.Title);
  if (!spec.Readout.empty()) s.Readout(spec.Readout);
  const std::string_view prefix = ui::KeepFrameText("knife.", spec.Key);
  const float h = std::max(0.0f, r.height - knifeCardChrome());
  s.Row(h, [&](rl::Rectangle c) {
    ui::Clip(r, [&] { ctx.WithHitBox(r, [&] { act = b.Draw(ctx, prefix, c); }); });
  });
  s.Solve(r.width).Draw(r);
  return act;
}

BladeAction Knife::Draw(ui::Context& ctx, rl::Rectangle bounds, std::span<Blade* const> blades, bool allowed,
                        bool asked) {
  // Input is folded into the state before the Open check, so a request to open or close takes
  // effect in this same frame.
  st = knifeInput(st, gather(ctx, allowed, asked));
  if (!st.Open) return {};
  specs_.clear();
  for (Blade* b : blades) specs_.push_back(b->Spec());
  relayout(specs_, bounds);

  ui::Fill(bounds, theme::WithAlpha(theme::Bg, 60));
  ui::PanelBody(box, true);
  ui::PanelHead(box, i18n::TV("Swiss Army Knife"), theme::TitleBarH);
  BladeAction out;
  for (Blade* b : blades) {
    const BladeSpec spec = b->Spec();
    const auto at = std::find_if(boxes_.begin(), boxes_.end(), [&](const knifeBox& k) { return k.key == spec.Key; });
    // A blade whose key has no box in boxes_ is skipped.
    if (at == boxes_.end()) continue;
    BladeAction a = drawBlade(ctx, *b, spec, at->r);
    mergePalette(out.Palette, std::move(a.Palette));
    mergeTools(out.Tools, std::move(a.Tools));
    // When several blades report a status, the last in order wins; palettes and tools are merged
    // instead.
    if (!a.Status.empty()) out.Status = std::move(a.Status);
  }
  return out;
}

}  // namespace views
