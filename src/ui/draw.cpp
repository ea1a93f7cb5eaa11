/*
 * Draws filled and outlined rectangles through rl calls, and keeps two pieces of state for the one
 * window. The first is a stack of clip rectangles: ClipScope pushes onto it and pops from it, and
 * always scissors to the innermost entry. The second is an off-screen draw target; while one is
 * set, its height and scale are used in place of the window's own. visible reads the top of the
 * clip stack without changing it, and ClipDepth reports how deep the stack is.
 */
#include "ui/draw.h"

#include <algorithm>
#include <vector>

#include "rl/rl.h"
#include "ui/device.h"

namespace ui {
namespace {

constexpr int kCornerSegments = 8;

// The stack is a function-local static built on first use. Room for 32 entries is reserved, so
// clips nested up to that depth do not reallocate.
std::vector<rl::Rectangle>& ClipStack() {
  static std::vector<rl::Rectangle> s = [] {
    std::vector<rl::Rectangle> v;
    v.reserve(32);
    return v;
  }();
  return s;
}

struct DrawTarget {
  float h = 0;
  float scale = 0;
};
// A height of 0 means no target is set. SetDrawTarget stores the height with scale 2, and
// ClearDrawTarget zeroes both fields.
DrawTarget target;

}  // namespace

void Fill(rl::Rectangle r, rl::Color c) { rl::DrawRectangleRec(r, c); }

float Roundness(rl::Rectangle r, float radius) {
  // Example: a 100x40 box with radius 10 gives half = 20 and roundness 0.5, while a radius of 30
  // is clamped to 1.
  const float half = std::min(r.width, r.height) / 2;
  if (half <= 0) return 0;
  return std::clamp(radius / half, 0.0f, 1.0f);
}

void FillR(rl::Rectangle rect, float radius, rl::Color c) {
  if (radius <= 0) return rl::DrawRectangleRec(rect, c);
  rl::DrawRectangleRounded(rect, Roundness(rect, radius), kCornerSegments, c);
}

void Stroke(rl::Rectangle r, rl::Color c) { rl::DrawRectangleLinesEx(r, 1, c); }
void StrokeW(rl::Rectangle r, float width, rl::Color c) { rl::DrawRectangleLinesEx(r, width, c); }

void StrokeR(rl::Rectangle rect, float radius, float width, rl::Color c) {
  if (width <= 0) width = 1;
  if (radius <= 0) return rl::DrawRectangleLinesEx(rect, width, c);
  rl::DrawRectangleRoundedLinesEx(rect, Roundness(rect, radius), kCornerSegments, width, c);
}

rl::Rectangle Intersect(rl::Rectangle a, rl::Rectangle b) {
  const float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  const float r = std::min(a.x + a.width, b.x + b.width), bt = std::min(a.y + a.height, b.y + b.height);
  // Example: {0,0,10,10} and {20,0,5,5} give x = 20 and right = 10, so the width is max(0, -10) =
  // 0.
  return {x, y, std::max(0.0f, r - x), std::max(0.0f, bt - y)};
}

ClipScope::ClipScope(rl::Rectangle r) {
  auto& s = ClipStack();
  // Each entry is already cut by the one below it, so it covers every enclosing clip, and popping
  // back restores exactly the enclosing clip.
  if (!s.empty()) r = Intersect(s.back(), r);
  s.push_back(r);
  platform.BeginScissor(r);
}

ClipScope::~ClipScope() {
  auto& s = ClipStack();
  if (!s.empty()) s.pop_back();
  // After the last pop the scissor is turned off; otherwise it is set again to the enclosing
  // entry.
  if (s.empty()) {
    platform.EndScissor();
  } else {
    platform.BeginScissor(s.back());
  }
}

std::pair<bool, rl::Rectangle> visible(rl::Rectangle r) {
  const auto& s = ClipStack();
  const rl::Rectangle v = s.empty() ? r : Intersect(s.back(), r);
  return {v.width > 0 && v.height > 0, v};
}

int ClipDepth() { return int(ClipStack().size()); }

void SetDrawTarget(float height) {
  if (height <= 0) return;
  target = {height, 2};
}

void ClearDrawTarget() { target = {}; }

float renderScale() {
  const int rw = rl::GetRenderWidth(), sw = rl::GetScreenWidth();
  // A size of 0 or less, for example before the window has any size, falls back to scale 1 instead
  // of dividing by zero.
  if (rw <= 0 || sw <= 0) return 1;
  return float(rw) / float(sw);
}

float targetH() { return target.h > 0 ? target.h : float(rl::GetRenderHeight()); }
float targetScale() { return target.h > 0 ? target.scale : renderScale(); }
float scissorScale() { return target.h > 0 ? target.scale : 1; }

}  // namespace ui
