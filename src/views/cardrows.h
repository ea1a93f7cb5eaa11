#pragma once
// The rows a dialog card is stacked from: a height and what draws into the
// row's rectangle; a text row is one line of 13-pixel text a pad in from the
// left, centred in a RowH-high row.
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "rl/core/types.h"
#include "theme/theme.h"
#include "ui/buttongroup.h"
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

// A dialog's row of answer buttons: a click sets *answer to the button's
// code. The group keeps its labels; the tips it only views live here.
class answerButtons {
 public:
  answerButtons(std::string_view id, int* answer) : group(ui::NewButtonGroup(id)), answer_(answer) {}
  void Add(std::string_view key, std::string label, std::string tip, bool primary, int code) {
    tips_.push_back(std::move(tip));
    ui::ButtonOpts o;
    o.Primary = primary;
    o.Tip = tips_.back();
    int* a = answer_;
    group.Button(key, label, o, [a, code] { *a = code; });
  }
  ui::ButtonGroup group;

 private:
  int* answer_;
  std::deque<std::string> tips_;  // a deque: adding never moves the ones viewed
};

}  // namespace views
