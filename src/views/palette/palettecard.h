#pragma once
// The Palette pane's cards: a titled card whose rows have heights known
// before it is drawn, laid out by hand so that a frame drawing the same
// cards again allocates nothing. Looks like the toolkit's sections: the
// card body, a head of RowH with the title at the left and an optional
// readout at the right over a rule, then the rows GapRow apart, all inset
// by SectionPad.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "rl/core/types.h"
#include "ui/section.h"

namespace views {

struct paneCard {
  float x = 0, y = 0, w = 0;
  std::span<const float> rows;
  size_t at = 0;

  // The next row's rectangle (an empty one past the last row).
  rl::Rectangle next();
};

// Lays the content out as if the scroll lane were there, so that the lane
// coming or going (a frame after the content outgrows the pane) never moves
// what the pointer hits away from what was drawn.
void keepLane(ui::Stack& s, rl::Rectangle region);
// The height of a card with these rows.
float cardH(std::span<const float> rows);
// Reserves the card in s, draws its body and head; title is drawn as given.
paneCard beginCard(ui::Stack& s, std::string_view title, std::string_view readout, std::span<const float> rows);

// A text rebuilt only when its key (a hash of what it is made from) changes.
template <class Memo, class Make>
const std::string& memoText(Memo& m, uint64_t key, Make&& make) {
  if (m.key != key) {
    m.text = make();
    m.key = key;
  }
  return m.text;
}
inline uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ULL + 0x9e3779b97f4a7c15ULL; }
inline uint64_t hashOf(std::string_view s) { return std::hash<std::string_view>{}(s); }

}  // namespace views
