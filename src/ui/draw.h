#pragma once
// Rectangles, strokes, the nested clip and the draw target.
//
// Stateless drawing apart from two globals of the one window: the clip stack
// (one entry per Clip in progress, each already intersected with the one
// below) and the draw target (the height and scale of an off-screen target
// being drawn into, 0 while drawing goes to the window). Coordinates are
// window pixels, y down. Main thread only.
#include <utility>

#include "rl/core/types.h"

namespace ui {

// ---- rectangles -------------------------------------------------------------

void Fill(rl::Rectangle r, rl::Color c);
// Rounded corners of radius r; a radius not above 0 is a plain fill.
void FillR(rl::Rectangle rect, float radius, rl::Color c);
void Stroke(rl::Rectangle r, rl::Color c);                // 1 pixel
void StrokeW(rl::Rectangle r, float width, rl::Color c);  // inside r
// A width not above 0 counts as 1; a radius not above 0 is a square outline.
void StrokeR(rl::Rectangle rect, float radius, float width, rl::Color c);
// The roundness the rounded shapes take: radius over half the shorter side,
// clamped to 0..1; 0 for a box without area.
float Roundness(rl::Rectangle r, float radius);

inline rl::Rectangle Inset(rl::Rectangle r, float d) { return {r.x + d, r.y + d, r.width - 2 * d, r.height - 2 * d}; }
inline rl::Rectangle InsetX(rl::Rectangle r, float d) { return {r.x + d, r.y, r.width - 2 * d, r.height}; }
// The common part of two rectangles; disjoint ones give a zero-sized box at
// the larger corner, which nothing is inside.
rl::Rectangle Intersect(rl::Rectangle a, rl::Rectangle b);
// x >= left, x < right, y >= top, y < bottom.
inline bool Inside(rl::Vector2 p, rl::Rectangle r) {
  return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

// ---- clipping ---------------------------------------------------------------

// Pushes the rectangle (intersected with the innermost clip) and scissors to
// it; the destructor pops and restores the enclosing clip, so the clip is
// restored also when the code inside unwinds.
class ClipScope {
 public:
  explicit ClipScope(rl::Rectangle r);
  ~ClipScope();
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;
};

// Runs fn with drawing clipped to r and every enclosing clip.
template <class Fn>
void Clip(rl::Rectangle r, Fn&& fn) {
  ClipScope scope(r);
  fn();
}

// The visible part of r: r intersected with the innermost clip (r itself
// when none); visible when it has positive width and height.
std::pair<bool, rl::Rectangle> visible(rl::Rectangle r);

// How many clips are in force (for checks at frame end).
int ClipDepth();

// ---- the draw target --------------------------------------------------------

// Records an off-screen target of that height in pixels, drawn at scale 2;
// a height not above 0 changes nothing.
void SetDrawTarget(float height);
void ClearDrawTarget();
// The target's height while one is set, else the window's render height.
float targetH();
// 2 while a target is set, else renderScale.
float targetScale();
// 2 while a target is set, else 1: clip rectangles are multiplied by it.
float scissorScale();
// Render width over screen width when both are above 0, else 1.
float renderScale();

// ---- lists ------------------------------------------------------------------

inline float ListContent(int count, float rowH) { return float(count) * rowH; }

// Visits the rows of a scrolled list that overlap r: fn(i, row rectangle,
// i odd). Row i lies at r.y + i * rowH - scroll.
template <class Fn>
void ListWalk(rl::Rectangle r, int count, float rowH, float scroll, Fn&& fn) {
  for (int i = 0; i < count; ++i) {
    const rl::Rectangle row{r.x, r.y + float(i) * rowH - scroll, r.width, rowH};
    if (row.y + row.height <= r.y) continue;
    if (row.y >= r.y + r.height) {
      if (rowH > 0) break;  // every later row starts lower still
      continue;
    }
    fn(i, row, i % 2 == 1);
  }
}

}  // namespace ui
