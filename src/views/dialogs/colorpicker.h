#pragma once
// The colour picker: a small anchored dialog for choosing one colour freely
// (a hue and saturation disc, Light and Alpha sliders, the colour it opened
// on beside the current one, a hex field, "Use it" and "Cancel"). Its owner
// applies the live colour to the target every frame, so cancelling restores
// the target by returning the opening colour.
#include <optional>
#include <string>

#include "doc/tool.h"

#include "rl/core/types.h"
#include "ui/colorwheel.h"

namespace ui {
class Context;
}

namespace views {

// 0 the paint colour, 1 the second drawing colour, 2 a theme colour, 3 a
// shader's colour, 4 a vector style's colour, 5 the recording background,
// 6 a generator shelf colour.
using ColorTarget = int;

// The target of a drawing slot: 1 for the second colour, else 0.
ColorTarget ColorForSlot(doc::Slot s);
// The slot of targets 0 and 1; nothing for the others.
std::optional<doc::Slot> SlotOf(ColorTarget t);

struct ColorPickResult {
  bool Live = false;  // open this frame: apply Color to Target
  ColorTarget Target = 0;
  rl::Color Color{};  // the opening colour after a cancel
  bool Done = false;  // closed this frame
  bool Cancelled = false;
};

class ColorPicker {
 public:
  void Open(ColorTarget target, rl::Vector2 at, rl::Color c);
  bool IsOpen() const { return open_; }
  void Close() { open_ = false; }
  ColorTarget Target() const { return target_; }
  const ui::HSV& Value() const { return hsv_; }
  // One frame of the dialog over screen (the pane area); nothing when closed.
  ColorPickResult Draw(ui::Context& ctx, rl::Rectangle screen);

 private:
  bool open_ = false;
  bool fresh_ = false;  // the frame it opened in has not ended
  ColorTarget target_ = 0;
  rl::Vector2 at_{};
  ui::HSV hsv_{};
  rl::Color was_{};
};

// The dialog's title for a target, translated.
std::string_view colorPickerTitle(ColorTarget t);
// The disc's side in a body of that size.
float colorDiscSize(float restW, float restH);

}  // namespace views
