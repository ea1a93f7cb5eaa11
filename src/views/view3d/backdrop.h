#pragma once
// What an exported picture or a recorded frame sits on: a solid colour
// (transparent when its alpha is 0) or a checker of two tones whose cells
// are aligned with the picture's top-left corner.
#include "rl/core/types.h"

namespace views {

struct Backdrop {
  rl::Color Tone{};   // the solid colour, or the first checker tone
  int Cell = 0;       // checker cell size in pixels; 0 or less: solid
  rl::Color Other{};  // the second checker tone

  bool Chequered() const { return Cell > 0; }
  // The backdrop's colour at pixel (x, y).
  rl::Color At(int x, int y) const {
    if (!Chequered()) return Tone;
    return (x / Cell + y / Cell) % 2 != 0 ? Other : Tone;
  }
  // What a render target is cleared to before drawing: transparent under a
  // checker (it is put under afterwards), else Tone.
  rl::Color clear() const { return Chequered() ? rl::Color{0, 0, 0, 0} : Tone; }
  // Every pixel of img becomes the backdrop.
  void fill(rl::Image& img) const;
  // The checker put under img's pixels (a solid backdrop was the clear
  // colour already); opaque pixels stay.
  void under(rl::Image* img) const;
};

// s over d, straight alpha, 8 bits, rounded.
rl::Color overFlat(rl::Color s, rl::Color d);
// Every pixel of img set to c: zeroed for alpha 0, else one row written and
// copied.
void fillNRGBA(rl::Image& img, rl::Color c);
// src blown up k times (k ≤ 0 counts as 1) into dst at (x0, y0) over the
// backdrop dst was filled with; transparent source pixels leave it, pixels
// outside dst are skipped.
void blitBlocks(rl::Image& dst, int x0, int y0, const rl::Image& src, int k, const Backdrop& bg);

}  // namespace views
