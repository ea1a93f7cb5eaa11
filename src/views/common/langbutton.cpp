/*
 * Draws language flags from filled rectangles, thick lines and a circle, and builds the
 * interface-language select button and the language menu around them. The button's label comes
 * from buttonLabel, which keeps the endonym per language through ui::KeptText. The lead callback
 * draws the flag at a fixed size, centred vertically. Menu rows index i18n::Available() for both
 * their labels and their flags, so the two stay in the same order.
 */
#include "views/common/langbutton.h"

#include <cmath>

#include "i18n/i18n.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/scratch.h"
#include "ui/select.h"

namespace views {
namespace {

// Unpacks 0xRRGGBB into an opaque colour; the uint8_t casts drop every bit above the byte each
// channel needs.
constexpr rl::Color rgb(uint32_t v) { return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255}; }

// Falls back to the language code itself when i18n has no endonym for it.
std::string labelOf(std::string_view lang) {
  std::string e = i18n::Endonym(lang);
  return e.empty() ? std::string(lang) : e;
}

}  // namespace

void drawUnionFlag(rl::Rectangle r) {
  ui::Fill(r, rgb(0x012169));
  const rl::Color white = rgb(0xFFFFFF), red = rgb(0xC8102E);
  // Thick lines through the corners would spill past r, so the diagonals are clipped. The wider
  // white lines are drawn first so the red ones sit on a white fringe.
  ui::Clip(r, [&] {
    const rl::Vector2 tl{r.x, r.y}, br{r.x + r.width, r.y + r.height};
    const rl::Vector2 bl{r.x, r.y + r.height}, tr{r.x + r.width, r.y};
    rl::DrawLineEx(tl, br, 0.3f * r.height, white);
    rl::DrawLineEx(bl, tr, 0.3f * r.height, white);
    rl::DrawLineEx(tl, br, 0.14f * r.height, red);
    rl::DrawLineEx(bl, tr, 0.14f * r.height, red);
  });
  // A centred vertical band fw of the width and a horizontal band fh of the height.
  auto cross = [&](float fw, float fh, rl::Color c) {
    ui::Fill({r.x + (r.width - fw * r.width) / 2, r.y, fw * r.width, r.height}, c);
    ui::Fill({r.x, r.y + (r.height - fh * r.height) / 2, r.width, fh * r.height}, c);
  };
  // The narrower red cross over the white one leaves a white border around it.
  cross(0.22f, 0.32f, white);
  cross(0.12f, 0.18f, red);
}

void DrawFlag(std::string_view lang, rl::Rectangle r) {
  const float x = r.x, y = r.y, w = r.width, h = r.height;
  if (lang == "de") {
    ui::Fill({x, y, w, h / 3}, rgb(0x141414));
    ui::Fill({x, y + h / 3, w, h / 3}, rgb(0xDD0000));
    ui::Fill({x, y + 2 * h / 3, w, h / 3}, rgb(0xFFCE00));
  } else if (lang == "es") {
    ui::Fill(r, rgb(0xC60B1E));
    ui::Fill({x, y + h / 4, w, h / 2}, rgb(0xFFC400));
    ui::Fill({x, y + 3 * h / 4, w, h / 4}, rgb(0xC60B1E));
  } else if (lang == "pl") {
    ui::Fill({x, y, w, h / 2}, rgb(0xFFFFFF));
    ui::Fill({x, y + h / 2, w, h / 2}, rgb(0xDC143C));
  } else if (lang == "pt") {
    ui::Fill({x, y, 0.4f * w, h}, rgb(0x006647));
    ui::Fill({x + 0.4f * w, y, 0.6f * w, h}, rgb(0xDA291C));
    // The circle is centred on the boundary between the two colours, with a radius of 0.28 of the
    // height.
    rl::DrawCircleLines(int(std::trunc(x + 0.4f * w)), int(std::trunc(y + h / 2)), 0.28f * h, rgb(0xFFCE00));
  } else {
    drawUnionFlag(r);
  }
  // A one-pixel divider outline around every flag, whatever its code.
  ui::StrokeR(r, 0, 1, theme::Divider);
}

// The button's label, kept between frames (the endonym is made once).
std::string_view buttonLabel(std::string_view lang, bool compact) {
  if (compact) return {};
  return ui::KeptText([&] { return labelOf(lang); }, lang);
}

float LangButtonWOpts(std::string_view lang, bool compact) { return ui::SelectW(buttonLabel(lang, compact), kLangLeadW); }

bool LangButtonOpts(ui::Context& ctx, std::string_view id, rl::Rectangle r, std::string_view lang, bool compact,
                    std::string_view tip) {
  const std::string_view label = buttonLabel(lang, compact);
  // An empty tip falls back to the translated default.
  if (tip.empty()) tip = i18n::TV("Interface language");
  // The flag keeps its own colours: the colour offered for the lead is unused.
  const auto lead = [&](rl::Rectangle s, rl::Color) {
    // Truncating the top keeps the flag on whole pixel rows.
    DrawFlag(lang, {s.x, std::trunc(s.y + (s.height - kFlagH) / 2), kFlagW, kFlagH});
  };
  return ctx.SelectButtonOpts(id, r, label, {false, tip, {}, lead, kLangLeadW});
}

void LangMenuFlag(int index, rl::Rectangle row) {
  const auto langs = i18n::Available();
  // An index outside the list draws nothing.
  if (index < 0 || index >= int(langs.size())) return;
  DrawFlag(langs[size_t(index)], {row.x + theme::Pad, std::trunc(row.y + (row.height - kFlagH) / 2), kFlagW, kFlagH});
}

// 18 matches kFlagW, plus padding on both sides.
float LangMenuPrefixW() { return 18 + 2 * theme::Pad; }

std::vector<std::string> LangMenuItems() {
  std::vector<std::string> out;
  for (const auto& l : i18n::Available()) out.push_back(labelOf(l));
  return out;
}

}  // namespace views
