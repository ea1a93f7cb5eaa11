#pragma once
// The pan and zoom of a pixel canvas shown inside a pane: how many screen
// pixels one cell covers and where the canvas's top-left corner sits from
// the area's top-left corner. The record holds no rectangle of its own:
// every operation takes the area first, so a resized pane keeps its pan.
// Shared by the 2D canvas and the bones pane.
#include <array>
#include <cstdint>
#include <string_view>

#include "doc/types.h"
#include "rl/core/types.h"

namespace ui {
class Context;
}

namespace views {

// The wheel's zoom ladder; a fit may give a zoom between two levels.
inline constexpr std::array<float, 12> kZoomLevels{1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64};

struct Viewport {
  float Zoom = 0;  // screen pixels per cell; 0 or less reads as 1
  rl::Vector2 Pan{};

  float zoom() const { return Zoom > 0 ? Zoom : 1; }
  rl::Vector2 Origin(rl::Rectangle r) const { return {r.x + Pan.x, r.y + Pan.y}; }
  // The screen point of a (fractional) cell point.
  rl::Vector2 ScreenAt(rl::Rectangle r, rl::Vector2 cell) const;
  // The cell under a screen point, floored. Clamped in floating point first,
  // so that an absurd pan never overflows the integer.
  doc::Point CellAt(rl::Rectangle r, rl::Vector2 p) const;
  // The fractional cell point under a screen point.
  rl::Vector2 CellPoint(rl::Rectangle r, rl::Vector2 p) const;
  rl::Rectangle CanvasRect(rl::Rectangle r, int w, int h) const;
  // The screen rectangle of a run of cells, measured from a canvas rectangle.
  rl::Rectangle CellRectFrom(rl::Rectangle canvas, doc::Rect q) const;
  void Center(rl::Rectangle r, int w, int h);
  // The largest whole zoom (at least 1) that shows w × h cells inside the
  // area less the theme's pad on each side, then centred. Nothing for an
  // empty canvas.
  void FitTo(rl::Rectangle r, int w, int h);
  // Zooms to z about the screen point p: the canvas point under p stays.
  // Nothing when z is 0 or less or already the zoom.
  void ZoomAt(rl::Rectangle r, rl::Vector2 p, float z);
};

// The growth shift of a document as a view last saw it.
struct GrowthSeen {
  int X = 0, Y = 0;
  bool Seen = false;
  uint64_t Serial = 0;  // the document the shift belongs to
};

// Moves the pan by half the change of the area's size since *last, so the
// drawing stays centred, and remembers the size. Nothing before the view
// is fitted or while the area is 1 pixel or less across.
void FollowResize(Viewport& v, bool fitted, rl::Rectangle area, rl::Vector2* last);
// Follows automatic canvas growth: the pan moves against the cells the
// content moved since *seen, so the artwork stays where it was on screen;
// those cells come back. A shift of another document (serial) is only
// recorded: the view does not move by the difference from the old one's.
doc::Point FollowGrowth(Viewport& v, GrowthSeen* seen, doc::Point shift, uint64_t serial);

// The next ladder level from zoom: for dir > 0 the first above it (64 at
// the top), else the last below it (1 at the bottom).
float nextZoom(float zoom, int dir);
// Whole wheel detents from a partial-turn accumulator and one frame's
// movement v: a reversal drops the partial turn, one event counts for at
// most one detent, the remainder stays in *acc.
int wheelDetents(float* acc, float v);
// A press of a mouse role as both canvas viewers count it. The toolkit never
// reports a press for a binding of a bare button (it arms nothing), yet the
// middle-button pan and the right-button quick panel are such bindings: a
// bare button's press counts.
bool rolePressed(const ui::Context& ctx, std::string_view role);
// A floor clamped to the int range in floating point.
int floorToInt(float v);

}  // namespace views
