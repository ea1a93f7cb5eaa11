// The image editor's side panel: RESULT (the live preview, the output size,
// whether it follows the crop, smooth or hard pixels), CROP (the shape the
// crop is locked to, Fill the frame, Trim to the ink, Reset) and STRAIGHTEN
// (quarter turns, flips and the fine angle). Every control goes through the
// editor's operations, so the preview, the summary and the size stay in step.
#include <algorithm>
#include <cmath>

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/deco.h"
#include "ui/draw.h"
#include "ui/icons.h"
#include "ui/scratch.h"
#include "ui/section.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/toggles.h"
#include "views/imageedit/imageedit.h"
#include "views/media/mediathumbs.h"

namespace views {
namespace {

// Width of each square icon button in the crop and straighten bars; the buttons in those bars sit
// kIconW + 2 apart, so a change here moves every later control in the same row.
constexpr float kIconW = 26;

// A plain label-styled row; the text is drawn as given, so callers pass the heading without
// translating it.
void panelHeading(ui::Stack& st, std::string_view text) {
  ui::Text(st.Row(theme::RowH), text, theme::TextLabel());
}

void panelRule(ui::Stack& st) {
  // With the stack's own gap, 10 pixels above and below the line.
  const float space = std::max(0.0f, 10 - st.gap);
  st.Skip(space);
  ui::Rule(st.Row(1));
  st.Skip(space);
}

}  // namespace

// The three sections fill one stack in this order between panel.Begin and panel.End, with a rule
// between each pair, so the calling order here is the top-to-bottom order on screen.
void ImageEditor::drawPanel(ui::Context& ctx, rl::Rectangle r) {
  ctx.Surface(r, [&] {
    ui::Stack st = panel.Begin(r);
    drawResultSection(ctx, st);
    panelRule(st);
    drawCropSection(ctx, st);
    panelRule(st);
    drawTransformSection(ctx, st);
    panel.End(ctx, "imgeditor.panel", st);
  });
}

void ImageEditor::drawResultSection(ui::Context& ctx, ui::Stack& st) {
  panelHeading(st, "RESULT");
  drawResultPreview(st.Row(kEditPreviewRow));
  // maxSide() is read once and serves as the slider maximum, the cap test and the caption, so all
  // three agree within the frame.
  const int limit = maxSide();
  // Either side at or above the limit counts; with a limit of 4096, an output of 4096 x 2000 turns
  // the caption yellow and appends the limit note.
  const bool atCap = tr.OutW >= limit || tr.OutH >= limit;
  const int ow = tr.OutW, oh = tr.OutH;
  // The caption is built from copies of the size and cap state, which are also handed to KeptText
  // after the builder; for 640 x 480 below the cap it reads "640 x 480 px".
  const std::string_view size = ui::KeptText(
      [ow, oh, atCap, limit] {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%d x %d px", ow, oh);
        std::string s = buf;
        if (atCap) s += i18n::Tf("   (at the %d px limit)", limit);
        return s;
      },
      ow, oh, atCap, limit);
  ui::Text(st.Row(theme::RowH), ui::EllipsizeTail(size, st.rect.width), atCap ? theme::Yellow : theme::Fg);

  const std::string_view followLabel = i18n::TV("Size follows crop");
  const std::string_view fnote = followNote(followCrop, limit);
  // The switch edits a local copy; only a reported change is written back, and then syncOutput()
  // runs before touch().
  bool follow = followCrop;
  if (ctx.SwitchRow("imgeditor.follow", st.Row(ui::SwitchRowHFor(followLabel, fnote, st.rect.width)), followLabel,
                    fnote, &follow)) {
    followCrop = follow;
    syncOutput();
    touch();
  }
  ui::SliderOpts wo;
  wo.Tip = i18n::TV("how many pixels wide the result is — type into the number to be exact");
  const std::string_view wl = i18n::TV("Width");
  // Both sliders run from 1 to the limit and call setOutSize with the other side unchanged; they
  // differ only in the last argument, true here and false for height.
  int w = tr.OutW;
  if (ctx.SliderIntOpts("imgeditor.outw", st.Row(ui::SliderH(wl, st.rect.width)), wl, &w, 1, limit, wo))
    setOutSize(w, tr.OutH, true);
  ui::SliderOpts ho;
  ho.Tip = i18n::TV("how many pixels tall the result is");
  const std::string_view hl = i18n::TV("Height");
  int h = tr.OutH;
  if (ctx.SliderIntOpts("imgeditor.outh", st.Row(ui::SliderH(hl, st.rect.width)), hl, &h, 1, limit, ho))
    setOutSize(tr.OutW, h, false);

  const rl::Rectangle row = st.Row(theme::WidgetH);
  // The row splits at a floored half, with smooth taking the remainder; a 201-pixel row gives keep
  // shape 100 and smooth 101.
  const float half = std::floor(row.width / 2);
  ui::CheckboxOpts lo;
  lo.Tip = i18n::TV("ties the two sizes to the crop's shape, so dragging one scales instead of squashing");
  bool lock = sizeLock;
  if (ctx.CheckboxOpts("imgeditor.sizelock", {row.x, row.y, half, row.height}, i18n::TV("keep shape"), &lock, lo)) {
    sizeLock = lock;
    // Turning the lock on re-applies the current size through the same setOutSize call the width
    // slider makes; turning it off only clears the flag.
    if (sizeLock) setOutSize(tr.OutW, tr.OutH, true);
  }
  ui::CheckboxOpts so;
  so.Tip = i18n::TV("blends pixels when resizing — right for photographs, wrong for pixel art");
  bool smooth = tr.Smooth;
  if (ctx.CheckboxOpts("imgeditor.smooth", {row.x + half, row.y, row.width - half, row.height}, i18n::TV("smooth"),
                       &smooth, so)) {
    tr.Smooth = smooth;
    touch();
  }
}

void ImageEditor::drawResultPreview(rl::Rectangle r) {
  // The preview box is at most kEditPreviewRow wide and takes the row's full height; the notes use
  // whatever width is left beside it.
  const float side = std::min(r.width, kEditPreviewRow);
  const rl::Rectangle box{r.x, r.y, side, r.height};
  ui::Field(box, ui::SurfacePreview, false, false);
  // Only a texture with a nonzero id is drawn: a checker is clipped to the fitted rectangle first,
  // then the whole texture is stretched into the fit computed from prevW and prevH.
  if (preview.id) {
    const rl::Rectangle fit = previewFit(ui::FieldInner(box), float(prevW), float(prevH));
    ui::Clip(fit, [&] { ui::Checker(fit, 8); });
    rl::DrawTexturePro(preview, {0, 0, float(preview.width), float(preview.height)}, fit, {0, 0}, 0, rl::WHITE);
  }
  const float x = box.x + side + theme::Pad, w = r.x + r.width - x;
  // The notes column starts Pad right of the box and is skipped entirely when narrower than 90
  // pixels.
  if (w < 90) return;
  float y = r.y + theme::Pad;
  // Each note takes one RowH line and moves y down by RowH + 4 for the next.
  auto line = [&](std::string_view s) {
    ui::Text({x, y, w, theme::RowH}, ui::EllipsizeTail(s, w), theme::TextLabel());
    y += theme::RowH + 4;
  };
  line(i18n::TV("preview"));
  line(samplingNote(tr.Smooth));
  const int ow = tr.OutW;
  const double cw = tr.Crop.W;
  // The scale note is handed the output width and the crop width as KeptText's arguments.
  line(ui::KeptText([this] { return scaleNote(); }, ow, cw));
}

void ImageEditor::drawCropSection(ui::Context& ctx, ui::Stack& st) {
  panelHeading(st, "CROP");
  // Indices 0 to 5 are read, two rows of three, so the list must hold at least six entries.
  const auto list = editAspects();
  for (int rowN = 0; rowN < 2; rowN++) {
    const rl::Rectangle row = st.Row(theme::WidgetH);
    const float third = row.width / 3;
    for (int k = 0; k < 3; k++) {
      const int i = rowN * 3 + k;
      const std::string_view raw = list[size_t(i)].label;
      // Labels with a ratio above 1 are shown as stored; all others go through i18n::TV.
      const std::string_view label = list[size_t(i)].ratio > 1 ? raw : i18n::TV(raw);
      // Each toggle starts at a floored third and is 2 pixels narrower, never below zero; a
      // 300-wide row places them at +0, +100 and +200, each 98 wide.
      const rl::Rectangle b{std::floor(row.x + third * k), row.y, std::max(0.0f, third - 2), row.height};
      char id[24];
      // Ids run from "imgeditor.ar0" to "imgeditor.ar5"; the same id ties each toggle to its
      // tooltip.
      std::snprintf(id, sizeof id, "%s.ar%d", "imgeditor", i);
      // A toggle shows as on when aspectIdx equals its index, and a click hands that index to
      // pickAspect.
      if (ctx.Toggle(id, b, label, aspectIdx == i)) pickAspect(i);
      ctx.Tooltip(id, aspectTip(i));
    }
  }
  const double a = aspect;
  ui::Text(st.Row(theme::RowH), ui::KeptText([this] { return aspectNote(); }, a), theme::TextLabel());

  const rl::Rectangle bar = st.Row(theme::WidgetH);
  ui::IconOpts fo;
  fo.Label = i18n::TV("Fill the frame");
  fo.Tip = i18n::TV("grows the crop until it meets the picture, with no empty corner");
  if (ctx.IconActionOpts("imgeditor.fill", {bar.x, bar.y, kIconW, bar.height}, ui::IconFillFrame, fo)) fillCrop();
  ui::IconOpts to;
  to.Label = i18n::TV("Trim to the ink");
  to.Tip = i18n::TV("shrinks the crop to what is actually opaque, losing no pixel");
  if (ctx.IconActionOpts("imgeditor.trim", {bar.x + kIconW + 2, bar.y, kIconW, bar.height}, ui::IconCut, to))
    trimCrop();
  const std::string_view reset = i18n::TV("Reset");
  ui::ButtonOpts ro;
  ro.Tip = i18n::TV("back to the whole picture, unturned and unflipped");
  // The second icon ends at 2 * kIconW + 2, and Reset follows after a further gap of 2 * Gap.
  const float rx = bar.x + 2 * kIconW + 2 + theme::Gap * 2;
  if (ctx.ButtonOpts("imgeditor.reset", {rx, bar.y, ui::ButtonW(reset), bar.height}, reset, ro)) resetTransform();
}

void ImageEditor::drawTransformSection(ui::Context& ctx, ui::Stack& st) {
  panelHeading(st, "STRAIGHTEN");
  const rl::Rectangle bar = st.Row(theme::WidgetH);
  float x = bar.x;
  // Each call returns the next kIconW-wide slot and advances the shared x by kIconW + 2, so the
  // order of slot() calls is the order on screen; the separator code between them also moves x.
  auto slot = [&] {
    const rl::Rectangle r{x, bar.y, kIconW, bar.height};
    x += kIconW + 2;
    return r;
  };
  ui::IconOpts l;
  l.Label = i18n::TV("Turn left");
  l.Tip = i18n::TV("a quarter anticlockwise, taking the crop with it  ( Shift+R )");
  // -1 turns a quarter anticlockwise and 1 a quarter clockwise, as the two tooltips say.
  if (ctx.IconActionOpts("imgeditor.rotl", slot(), ui::IconTurnLeft, l)) rotateQuarter(-1);
  ui::IconOpts rr;
  rr.Label = i18n::TV("Turn right");
  rr.Tip = i18n::TV("a quarter clockwise, taking the crop with it  ( R )");
  if (ctx.IconActionOpts("imgeditor.rotr", slot(), ui::IconTurnRight, rr)) rotateQuarter(1);
  // The separator between the turns and the flips.
  x += theme::Gap;
  ui::Fill({x, bar.y + 4, 1, bar.height - 8}, theme::Divider);
  x += 1 + theme::Gap;
  ui::IconOpts h;
  h.Label = i18n::TV("Flip across");
  h.Tip = i18n::TV("mirror left to right  ( H )");
  // The toggle shows the current flag, and a click inverts it and then calls touch(); the vertical
  // flip works the same way.
  if (ctx.IconToggleOpts("imgeditor.fliph", slot(), ui::IconFlipAcross, tr.FlipH, h)) {
    tr.FlipH = !tr.FlipH;
    touch();
  }
  ui::IconOpts v;
  v.Label = i18n::TV("Flip over");
  v.Tip = i18n::TV("mirror top to bottom  ( V )");
  if (ctx.IconToggleOpts("imgeditor.flipv", slot(), ui::IconFlipOver, tr.FlipV, v)) {
    tr.FlipV = !tr.FlipV;
    touch();
  }
  const int q = quarter;
  const double f = fine;
  const std::string_view an = ui::KeptText([this] { return angleNote(); }, q, f);
  // The angle note gets whatever width remains after the flips, clamped at zero, and is ellipsized
  // to that same width.
  x += theme::Gap;
  ui::Text({x, bar.y, std::max(0.0f, bar.x + bar.width - x), bar.height},
           ui::EllipsizeTail(an, std::max(0.0f, bar.x + bar.width - x)), theme::TextLabel());

  ui::SliderOpts fo;
  fo.Tip = i18n::TV("straighten by degrees — the corners it opens up come out transparent, and Fill crops them away");
  const std::string_view label = i18n::TV("Angle");
  // The slider edits a float copy between -45 and 45; fine changes only through setFine, and only
  // when the slider reports a change.
  float value = float(fine);
  if (ctx.SliderOpts("imgeditor.fine", st.Row(ui::SliderH(label, st.rect.width)), label, &value, -45, 45, fo))
    setFine(double(value));
}

}  // namespace views
