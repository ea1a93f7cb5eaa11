/*
 * Shared helpers for form panes: a click-outside test, the translated label set, its measured
 * column width with a per-language cache, and a row splitter that draws the label and hands back
 * the control area.
 */
#include "views/common/forms.h"

#include <algorithm>

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/text.h"

namespace views {

bool clickedAway(const ui::Context& ctx, rl::Rectangle r) {
  return ctx.MousePressed(1) && !ui::Inside(ctx.Mouse, r);
}

std::vector<std::string> fieldLabels() {
  return {i18n::T("Name"),
          i18n::T("Location"),
          i18n::T("Prefix"),
          i18n::T("New folder"),
          i18n::T("File name"),
          i18n::T("About"),
          i18n::T("Author"),
          i18n::T("Image size"),
          i18n::T("Shape"),
          i18n::T("Pivot"),
          i18n::T("Record"),
          i18n::T("Camera"),
          i18n::T("Size"),
          i18n::T("Sits on"),
          i18n::T("Video quality")};
}

float fieldLabelW() {
  float w = 90;
  for (const std::string& l : fieldLabels()) w = std::max(w, ui::TextWidthAt(13, l) + 2 * theme::Pad);
  return w;
}

float keptFieldLabelW() {
  static i18n::Lang lang;
  static float w = 0;
  // The cache is remeasured on a language change or while w is still 0, so the first call measures
  // whatever language is current.
  if (const i18n::Lang cur = i18n::Current(); cur != lang || w == 0) {
    lang = cur;
    w = fieldLabelW();
  }
  return w;
}

rl::Rectangle labelledRow(rl::Rectangle r, std::string_view label, float labelW) {
  constexpr int kSize = 13;
  ui::TextAtSize(r.x, r.y + (r.height - kSize) / 2, label, kSize, theme::Dim);
  // Capped at r.width, so a narrow row yields a zero-width control rather than a negative one.
  const float w = std::min(labelW, r.width);
  return {r.x + w, r.y, r.width - w, r.height};
}

}  // namespace views
