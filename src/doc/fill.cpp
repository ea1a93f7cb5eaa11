// The bucket: contiguous (4-connected, explicit stack) or global fill,
// bounded by the selection.
#include <algorithm>

#include "doc/document.h"
#include "doc/paint.h"

namespace doc {

// Refuses when there is no active layer, the point is off canvas, the pixel buffer does not match
// W*H, or the start lies outside an existing selection. Negative tolerance counts as 0, and
// recolouring to the same colour at tolerance 0 is a no-op. touchCells runs only when a cell
// changed.
bool Document::Fill(int x, int y, Color c) {
  const Layer* l = ActiveLayer();
  if (!l || !InBounds(x, y) || l->Pixels.size() != size_t(W) * size_t(H)) return false;
  if (HasSelection() && !Selected(x, y)) return false;
  Color target = l->Pixels[size_t(Index(x, y))];
  int tol = std::max(Tool.Tolerance, 0);
  if (c == target && tol == 0) return false;
  bool changed = Tool.Contiguous ? fillContiguous(x, y, target, c, tol) : fillEverywhere(target, c, tol);
  if (changed) touchCells();
  return changed;
}

// Depth-first flood fill using an explicit stack. A cell is marked visited when pushed, so each
// cell is tested once. Non-matching cells are popped but not expanded, which bounds the region.
// Neighbours outside the selection are never pushed.
bool Document::fillContiguous(int x, int y, Color target, Color c, int tol) {
  const bool sel = HasSelection();
  const std::vector<Color>& px = Layers[size_t(Active)]->Pixels;
  std::vector<bool> visited(px.size());
  std::vector<int> stack;
  stack.push_back(Index(x, y));
  visited[size_t(Index(x, y))] = true;
  bool changed = false;
  while (!stack.empty()) {
    int i = stack.back();
    stack.pop_back();
    if (!colorsMatch(px[size_t(i)], target, tol)) continue;
    if (writeCell(Active, i, c, false, 1)) changed = true;
    int cx = i % W, cy = i / W;
    const Point next[4] = {{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}};
    for (Point n : next) {
      if (!InBounds(n.X, n.Y) || (sel && !Selected(n.X, n.Y))) continue;
      int k = Index(n.X, n.Y);
      if (visited[size_t(k)]) continue;
      visited[size_t(k)] = true;
      stack.push_back(k);
    }
  }
  return changed;
}

// Scans every cell in row order and recolours each one inside the selection (when there is one)
// that matches target within tol, whether or not it touches the start.
bool Document::fillEverywhere(Color target, Color c, int tol) {
  const bool sel = HasSelection();
  const std::vector<Color>& px = Layers[size_t(Active)]->Pixels;
  bool changed = false;
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      int i = Index(x, y);
      if ((sel && !Selected(x, y)) || !colorsMatch(px[size_t(i)], target, tol)) continue;
      if (writeCell(Active, i, c, false, 1)) changed = true;
    }
  return changed;
}

}  // namespace doc
