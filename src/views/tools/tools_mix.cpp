// The mixing card: the blend mode, intensity, build up and its speed, each
// live only where the tool in hand can use it.
#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

#include "doc/document.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/ids.h"
#include "ui/text.h"
#include "ui/slider.h"
#include "ui/toggles.h"
#include "views/tools/tools_cards.h"

namespace views {

namespace {

using K = doc::ToolKind;

// Only the eight values 0..7 count as known modes, one for each slot of the icon table. Any other
// value falls back to Normal's icon.
bool knownMode(doc::BlendMode m) { return int(m) >= 0 && int(m) < 8; }

// A slider over a stored value: drawn within lo .. hi (not a number reads
// as lo), disabled with the reason why when there is one, and the stored
// value written only when the user changes it.
void storedSlider(ui::Context& ctx, std::string_view id, rl::Rectangle r, std::string_view label, std::string_view tip,
                  std::string_view why, float* value, float lo, float hi) {
  ui::SliderOpts o;
  o.Disabled = !why.empty();
  o.Tip = tip;
  o.Why = why;
  // NaN reads as lo, and other values are clamped only for display. A stored 1.5 on a 0..1 slider
  // shows as 1 but stays 1.5 until the user drags it.
  float v = std::isnan(*value) ? lo : std::clamp(*value, lo, hi);
  // A disabled slider never writes back, even if SliderOpts reports a change.
  if (ctx.SliderOpts(id, r, label, &v, lo, hi, o) && why.empty()) *value = v;
}


}  // namespace

ui::Icon blendIcon(doc::BlendMode m) {
  // The table is indexed by the enum's integer value, so its order has to follow BlendMode's.
  static constexpr ui::Icon kIcons[8] = {ui::IconBlendNormal,  ui::IconBlendMultiply, ui::IconBlendScreen,
                                         ui::IconBlendDarken,  ui::IconBlendLighten,  ui::IconBlendOverlay,
                                         ui::IconBlendHardLight, ui::IconBlendSoftLight};
  return knownMode(m) ? kIcons[int(m)] : ui::IconBlendNormal;
}

std::string_view blendNote(doc::BlendMode m) {
  switch (m) {
    case doc::BlendMode::Multiply: return i18n::TV("always darkens, never lightens");
    case doc::BlendMode::Screen: return i18n::TV("always lightens, never darkens");
    case doc::BlendMode::Darken: return i18n::TV("keeps whichever is darker");
    case doc::BlendMode::Lighten: return i18n::TV("keeps whichever is lighter");
    case doc::BlendMode::Overlay: return i18n::TV("keeps the artwork's own shading");
    case doc::BlendMode::HardLight: return i18n::TV("its darks and lights win outright");
    case doc::BlendMode::SoftLight: return i18n::TV("a gentle shift towards it");
    // The default branch covers Normal and any unknown value.
    default: return i18n::TV("replaces the colour outright");
  }
}

std::string_view intensityLabel() { return i18n::TV("Intensity"); }
std::string_view buildUpLabel() { return i18n::TV("Build up"); }
std::string_view buildUpRateLabel() { return i18n::TV("Speed"); }

std::string_view buildUpNote(bool on) {
  return on ? i18n::TV("lingering deepens it, like an airbrush") : i18n::TV("one pass per pixel per stroke");
}

// This is the height of two widget rows with one gap between them, matching the 2×4 grid that
// drawBlendModes lays out.
float blendModesH() { return 2 * theme::WidgetH + theme::Gap; }

// The bucket and Flextrude never blend. Every other kind does.
bool toolMixes(doc::ToolKind k) { return k != K::Bucket && k != K::Flextrude; }

// The texture brush keeps the mixing controls live even in Normal. Any other mixing tool needs a
// blend mode other than Normal.
bool mixControlsLive(const doc::Tool& t) {
  return toolMixes(t.Kind) && (t.Kind == K::TextureBrush || t.Blend != doc::BlendMode::Normal);
}

// The stamp and the generator can mix but land only once, so build up is never live for them.
bool buildUpLive(const doc::Tool& t) {
  return mixControlsLive(t) && t.Kind != K::GlyphStamp && t.Kind != K::Generator;
}

bool buildUpRateLive(const doc::Tool& t) { return buildUpLive(t) && t.BuildUp; }

std::string_view mixOnlyTip() { return i18n::TV("only a mixing mode uses this — Normal replaces the colour outright"); }

// The reasons are checked from most specific to least: the bucket, then Flextrude, then the plain
// "Normal replaces" tip.
std::string_view mixStuckTip(const doc::Tool& t) {
  if (t.Kind == K::Bucket) return i18n::TV("a flood replaces the colour outright — no blend mode changes it");
  if (t.Kind == K::Flextrude) return i18n::TV("the wash only marks cells for raising, so no blend applies");
  return mixOnlyTip();
}

std::string_view buildUpStuckTip(const doc::Tool& t) {
  if (t.Kind == K::GlyphStamp) return i18n::TV("a stamp lands once, so there is no second pass to deepen");
  if (t.Kind == K::Generator) return i18n::TV("each grown item lands once, so there is no second pass to deepen");
  return mixStuckTip(t);
}

// An empty result means the rate slider is live. Otherwise the first reason that applies is
// returned.
std::string_view buildUpRateWhy(const doc::Tool& t) {
  if (!buildUpLive(t)) return buildUpStuckTip(t);
  if (!t.BuildUp) return i18n::TV("build up is off, so every pass over a pixel is the first one");
  return {};
}

void drawBlendModes(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d) {
  // The mode grid depends only on whether the tool mixes, not on the current mode. This lets the
  // user leave Normal from within it.
  const bool live = toolMixes(d.Tool.Kind);
  const std::string_view why = live ? std::string_view() : mixStuckTip(d.Tool);
  for (int row = 0; row < 2; row++) {
    const rl::Rectangle line{r.x, r.y + float(row) * (theme::WidgetH + theme::Gap), r.width, theme::WidgetH};
    const std::span<const rl::Rectangle> cols = ui::SplitEven(4, line);
    // The column count is checked against what SplitEven returned before indexing.
    for (int c = 0; c < 4 && c < int(cols.size()); c++) {
      // Cell c of row row shows kBlendGrid[c + 4 * row], so the grid reads left to right, top to
      // bottom.
      const doc::BlendMode m = kBlendGrid[c + 4 * row];
      const std::string_view name = doc::StringV(m), note = blendNote(m);
      ui::IconOpts o;
      o.Disabled = !live;
      o.Label = name;
      o.Tip = note;
      o.Why = why;
      ui::IdBuf kid(id);
      kid.Add(".blend").Add(int(m));
      // A tool that cannot mix shows no mode as on, and its clicks are ignored.
      if (ctx.IconToggleOpts(kid, cols[size_t(c)], blendIcon(m), live && d.Tool.Blend == m, o) && live) {
        d.Tool.Blend = m;
      }
    }
  }
}

void drawIntensity(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d) {
  const std::string_view tip = i18n::TV("how much of the blend one stroke takes — 0 leaves the artwork alone");
  const std::string_view why = mixControlsLive(d.Tool) ? std::string_view() : mixStuckTip(d.Tool);
  storedSlider(ctx, subID(id, ".intensity"), r, intensityLabel(), tip, why, &d.Tool.Intensity, 0, 1);
}

void drawBuildUp(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d) {
  const std::string_view tip = i18n::TV(
      "each pass over a pixel blends again, so lingering deepens the mark — off, a stroke comes out the same "
      "however fast it was drawn");
  const bool live = buildUpLive(d.Tool);
  const std::string_view why = live ? std::string_view() : buildUpStuckTip(d.Tool);
  ui::SwitchOpts o;
  o.Disabled = !live;
  o.Tip = tip;
  o.Why = why;
  bool v = d.Tool.BuildUp;
  // The switch edits a copy, and the tool changes only when build up is live.
  if (ctx.SwitchRowOpts(subID(id, ".buildup"), r, buildUpLabel(), buildUpNote(v), &v, o) && live) d.Tool.BuildUp = v;
}

void drawBuildUpRate(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d) {
  const std::string_view tip = i18n::TV(
      "how much each pass adds — left is a slow wash you can stop anywhere, right saturates in a few pixels of "
      "travel");
  // The rate's lower bound of 0.02 keeps every pass adding something.
  storedSlider(ctx, subID(id, ".buildrate"), r, buildUpRateLabel(), tip, buildUpRateWhy(d.Tool), &d.Tool.BuildUpRate,
               0.02f, 1);
}

// Rows are added in display order, and the section is returned undrawn for the caller to place.
ui::Section mixingCard(ui::Context& ctx, std::string_view id, doc::Document& d, std::string_view warn) {
  ui::Section s = ui::NewSection(i18n::TV("MIXING"));
  s.SliderRow(intensityLabel(), [&ctx, id, &d](rl::Rectangle r) { drawIntensity(ctx, id, r, d); });
  s.Row(blendModesH(), [&ctx, id, &d](rl::Rectangle r) { drawBlendModes(ctx, id, r, d); });
  s.Note(ui::KeepFrameText(doc::StringV(d.Tool.Blend), " — ", blendNote(d.Tool.Blend)));
  // The warning row is added only when a warning is given and the mode is not Normal.
  if (!warn.empty() && d.Tool.Blend != doc::BlendMode::Normal) {
    const std::string_view w = ui::KeepFrameText(warn);
    s.Row(theme::RowH, [w](rl::Rectangle r) { warnLine(r, w); });
  }
  s.SwitchRow(buildUpLabel(), buildUpNote(d.Tool.BuildUp),
              [&ctx, id, &d](rl::Rectangle r) { drawBuildUp(ctx, id, r, d); });
  s.SliderRow(buildUpRateLabel(), [&ctx, id, &d](rl::Rectangle r) { drawBuildUpRate(ctx, id, r, d); });
  return s;
}

}  // namespace views
