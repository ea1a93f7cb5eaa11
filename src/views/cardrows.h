#pragma once
// The rows a dialog card is stacked from: a height and what draws into the
// row's rectangle; a text row is one line of 13-pixel text a pad in from the
// left, centred in a RowH-high row.
#include <functional>
#include <string>

#include "rl/core/types.h"
#include "theme/theme.h"
#include "ui/text.h"

namespace views {

struct cardRow {
  float h;
  std::function<void(rl::Rectangle)> draw;
};

inline cardRow cardTextRow(std::string text, rl::Color c) {
  constexpr int kSize = 13;
  return {theme::RowH, [text = std::move(text), c](rl::Rectangle r) {
            ui::TextAtSize(r.x + theme::Pad, r.y + (r.height - kSize) / 2, text, kSize, c);
          }};
}

}  // namespace views
