/*
 * Lays out and draws a help card: a title, wrapped paragraphs and, when keys are given, a
 * SHORTCUTS heading followed by one key hint and wrapped description per key. helpLayout alone
 * decides row positions, so HelpCardSize and DrawHelpCard agree, provided the draw rectangle's
 * width is the card width minus 2 Pad as used for sizing. Each row carries a numeric style that
 * DrawHelpCard maps to a colour, with 3 for shortcut rows.
 */
#include "views/dialogs/help.h"

#include <algorithm>

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/keyroles.h"
#include "ui/text.h"

namespace views {

// The card widens to fit the title but never beyond kHelpCardWKeys, which is also the starting
// width when there are keys.
float helpCardW(std::string_view title, std::span<const HelpKey> keys) {
  const float base = keys.empty() ? kHelpCardW : kHelpCardWKeys;
  return std::min(std::max(base, ui::TextWidth(title) + 2 * theme::Pad), kHelpCardWKeys);
}

float helpKeyColW(std::span<const HelpKey> keys, float innerW) {
  float w = 0;
  for (const HelpKey& k : keys) w = std::max(w, ui::KeyHintSegsW(k.Keys));
  // The widest hint plus Pad, capped at half the inner width so descriptions keep room.
  return std::min(w + theme::Pad, innerW * 0.5f);
}

std::pair<std::vector<helpRow>, float> helpLayout(std::string_view title, std::span<const std::string> paras,
                                                  std::span<const HelpKey> keys, float W) {
  std::vector<helpRow> rows;
  float y = 0;
  auto add = [&](float h, helpStyle s, std::string text) -> helpRow& {
    helpRow& r = rows.emplace_back();
    r.y = y;
    r.h = h;
    r.style = s;
    r.text = std::move(text);
    y += h;
    return r;
  };
  add(theme::RowH, 0, std::string(title));
  for (size_t i = 0; i < paras.size(); ++i) {
    if (i > 0) y += theme::Gap;
    for (std::string& line : ui::WrapText(paras[i], W)) add(helpLineH, 1, std::move(line));
  }
  if (keys.empty()) return {std::move(rows), y};
  y += theme::GapSection;
  add(theme::RowH, 2, i18n::T("SHORTCUTS"));
  const float K = helpKeyColW(keys, W);
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) y += theme::GapRow;
    std::vector<std::string> lines = ui::WrapText(keys[i].What, W - K);
    // A key with no description still gets one row, so its hint is drawn.
    if (lines.empty()) lines.emplace_back();
    for (size_t j = 0; j < lines.size(); ++j) {
      helpRow& r = add(j == 0 ? helpKeyRowH : helpLineH, 3, std::move(lines[j]));
      if (j == 0) r.keys = keys[i].Keys;
      // keyW is set on continuation lines too, so wrapped text stays indented under the first
      // line.
      r.keyW = K;
    }
  }
  return {std::move(rows), y};
}

rl::Vector2 HelpCardSize(std::string_view title, std::span<const std::string> paras, std::span<const HelpKey> keys) {
  const float w = helpCardW(title, keys);
  const float c = helpLayout(title, paras, keys, w - 2 * theme::Pad).second;
  // The layout height plus Pad above and below.
  return {w, c + 2 * theme::Pad};
}

void DrawHelpCard(std::string_view title, std::span<const std::string> paras, std::span<const HelpKey> keys,
                  rl::Rectangle R) {
  const auto [rows, height] = helpLayout(title, paras, keys, R.width);
  (void)height;
  for (const helpRow& row : rows) {
    // Text is centred vertically in each row's height.
    const float ty = R.y + row.y + (row.h - float(ui::kTextSize)) * 0.5f;
    switch (row.style) {
      case 0: ui::TextAt(R.x, ty, row.text, theme::Accent); break;
      case 1: ui::TextAt(R.x, ty, row.text, theme::Fg); break;
      case 2: ui::TextAt(R.x, ty, row.text, theme::Yellow); break;
      default:
        if (!row.keys.empty()) ui::KeyHintSegs(R.x, ty, row.keys, theme::Green);
        ui::TextAt(R.x + row.keyW, ty, row.text, theme::Fg);
    }
  }
}

}  // namespace views
