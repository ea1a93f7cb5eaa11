#pragma once
// The rows a dialog card is stacked from: a height and what draws into the
// row's rectangle; a text row is one line of 13-pixel text a pad in from the
// left, centred in a RowH-high row. Rows, their texts and the answer buttons
// live in frame scratch (ui/scratch.h), like a section's.
#include <string_view>

#include "rl/core/types.h"
#include "theme/theme.h"
#include "ui/buttongroup.h"
#include "ui/column.h"
#include "ui/text.h"

namespace views {

struct cardRow {
  float h;
  ui::DrawFn draw;
};

using cardRows = ui::FrameVec<cardRow>;

// text is copied into frame scratch.
inline cardRow cardTextRow(std::string_view text, rl::Color c) {
  constexpr int kSize = 13;
  const std::string_view t = ui::KeepFrameText(text);
  return {theme::RowH, [t, c](rl::Rectangle r) {
            ui::TextAtSize(r.x + theme::Pad, r.y + (r.height - kSize) / 2, t, kSize, c);
          }};
}

// A row of height h that draws nothing.
inline cardRow cardGapRow(float h) { return {h, [](rl::Rectangle) {}}; }

// A dialog's row of answer buttons: a click sets *answer to the button's
// code.
class answerButtons {
 public:
  answerButtons(std::string_view id, int* answer) : group(ui::NewButtonGroup(id)), answer_(answer) {}
  void Add(std::string_view key, std::string_view label, std::string_view tip, bool primary, int code) {
    ui::ButtonOpts o;
    o.Primary = primary;
    o.Tip = tip;
    int* a = answer_;
    group.Button(key, label, o, [a, code] { *a = code; });
    if (primary) primary_ = code;
  }
  // The primary button's code, 0 when no button is primary.
  int Primary() const { return primary_; }
  ui::ButtonGroup group;

 private:
  int* answer_;
  int primary_ = 0;
};

}  // namespace views
