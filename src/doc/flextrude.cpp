// Flextrude: marking cells, raising them into a layer of their own, and the
// rules of which cells and layers are live.
#include "doc/document.h"
#include "doc/paint.h"

namespace doc {

namespace {

// Some layer that shows has a filled cell at index i.
bool aliveAt(const Document& d, size_t i, bool solo) {
  // Any layer that shows under the current solo state and has nonzero alpha at i makes the cell
  // alive; a layer whose grid is too short for i is passed over.
  for (const auto& l : d.Layers)
    if (l->shows(solo) && i < l->Pixels.size() && l->Pixels[i].a > 0) return true;
  return false;
}

}  // namespace

bool Document::Alive(int x, int y) const { return InBounds(x, y) && aliveAt(*this, size_t(Index(x, y)), AnySolo()); }

bool Document::MarkFlex(int x, int y, bool on) {
  // Unmarking with no set yet has nothing to clear, so no set is created for it.
  if (!on && !FlexCells) return false;
  // A set built for another canvas size is replaced by an empty W × H one, and its marks are lost.
  if (!FlexCells || !FlexCells->Fits(W, H)) FlexCells = NewCellSet(W, H);
  bool solo = AnySolo();
  bool changed = false;
  BrushCells(x, y, [&](int cx, int cy, int i) {
    // Only alive cells can be marked. Unmarking skips this check, so a cell erased since it was
    // marked can still be cleared.
    if (on && !aliveAt(*this, size_t(i), solo)) return;
    if (FlexCells->Set(cx, cy, on)) changed = true;
  });
  return changed;
}

bool Document::MarkFlexLine(int x0, int y0, int x1, int y1, bool on) {
  return walkLine(x0, y0, x1, y1, [&](int x, int y) { return MarkFlex(x, y, on); });
}

void Document::ClearFlex() {
  if (FlexCells) FlexCells->Clear();
}

bool Document::Flextrude(CellSet* cells, int depth) {
  if (depth <= 0 || !cells || !cells->Any() || !cells->Fits(W, H) || float_) return false;
  size_t n = size_t(W) * size_t(H);
  std::vector<Color> grid(n);
  bool solo = AnySolo();
  bool any = false;
  int front = 0;
  // A later layer in DepthOrder overwrites an earlier one's colour at a shared cell. front ends up
  // as the Front of the last layer that put ink under a mark.
  for (int li : DepthOrder()) {
    const Layer& l = *Layers[size_t(li)];
    if (!l.shows(solo) || l.Pixels.size() != n) continue;
    bool contributed = false;
    cells->Each([&](int, int, int i) {
      Color c = l.Pixels[size_t(i)];
      if (c.a == 0) return;
      grid[size_t(i)] = c;
      contributed = true;
    });
    if (contributed) {
      front = l.Front();
      any = true;
    }
  }
  if (!any) return false;
  Layer& raised = AddLayer("raised", depth);
  // In the tests, front 4 and depth 4 give ZOffset floor((4 + 4) / 2) = 4, so the raised slab
  // touches that layer's face.
  raised.ZOffset = slabBackAt(front, depth);
  raised.Pixels = std::move(grid);
  stampLayer(raised);
  return true;
}

std::vector<bool> Document::LiveLayers(int mode) const {
  // Mode 1 ignores solo, so visibility alone decides; otherwise any solo makes only the soloed
  // layers live.
  bool solo = mode != 1 && AnySolo();
  std::vector<bool> live(Layers.size());
  for (size_t i = 0; i < Layers.size(); i++) live[i] = solo ? Layers[i]->Solo : Layers[i]->Visible;
  return live;
}

}  // namespace doc
