#pragma once
// The colour picker: a small anchored dialog for choosing one colour freely
// (a hue and saturation disc, Light and Alpha sliders, the colour it opened
// on beside the current one, a hex field, "Use it" and "Cancel"). Its owner
// applies the live colour to the target every frame, so cancelling restores
// the target by returning the opening colour.
#include <optional>
#include <string_view>

#include "doc/tool.h"

#include "rl/core/types.h"
#include "ui/colorwheel.h"

namespace ui {
class Context;
}

namespace views {

// What the picker edits. Each target is written by its name: the owner
// routes a target's colour by one row per target (where it goes, what is
// kept, what a cancel restores, the title), and the kinds test refuses a
// target written as a number anywhere but here.
enum class ColorTarget {
  Paint,   // the paint colour
  Second,  // the second drawing colour
  Theme,   // a colour of the interface theme
  Shader,  // a shader's colour
  Vector,  // a vector style's colour
  Record,  // what a recording sits on
  Shelf,   // a generator shelf colour
  Count,   // how many there are: a new target goes before it
};
inline constexpr int kColorTargets = int(ColorTarget::Count);

// The target of a drawing slot: Second for the second colour, else Paint.
ColorTarget ColorForSlot(doc::Slot s);
// The slot of Paint and Second; nothing for the others.
std::optional<doc::Slot> SlotOf(ColorTarget t);

struct ColorPickResult {
  bool Live = false;  // open this frame: apply Color to Target
  ColorTarget Target{};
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
  // Open on target t.
  bool Edits(ColorTarget t) const { return open_ && target_ == t; }
  const ui::HSV& Value() const { return hsv_; }
  // One frame of the dialog over screen (the pane area), under its title
  // (translated, from the target's row); nothing when closed.
  ColorPickResult Draw(ui::Context& ctx, rl::Rectangle screen, std::string_view title);

 private:
  bool open_ = false;
  bool fresh_ = false;  // the frame it opened in has not ended
  ColorTarget target_{};
  rl::Vector2 at_{};
  ui::HSV hsv_{};
  rl::Color was_{};
};

// The disc's side in a body of that size.
float colorDiscSize(float restW, float restH);

}  // namespace views
