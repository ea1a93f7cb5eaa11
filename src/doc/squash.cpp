// Squashing the selected layers into the back-most of them.
#include <algorithm>

#include "doc/document.h"

namespace doc {

bool Document::Squashable(int i) const {
  if (!LayerSelected(i)) return false;
  const Layer& l = *Layers[size_t(i)];
  return l.Visible && l.Opacity > 0;
}

std::vector<int> Document::SquashableLayers() const {
  std::vector<int> out;
  for (int i = 0; i < int(Layers.size()); i++)
    if (Squashable(i)) out.push_back(i);
  return out;
}

bool Document::SquashLayers() {
  std::vector<int> list = SquashableLayers();
  if (list.size() < 2) return false;
  // Back to front: nearer layers overwrite what lies behind them.
  std::vector<int> order;
  for (int li : DepthOrder())
    if (std::find(list.begin(), list.end(), li) != list.end()) order.push_back(li);
  size_t n = size_t(std::max(W, 0)) * size_t(std::max(H, 0));
  std::vector<Color> cells(n), sides(n);
  for (int li : order) {
    const Layer& l = *Layers[size_t(li)];
    size_t m = std::min(n, l.Pixels.size());
    for (size_t i = 0; i < m; i++) {
      if (l.Pixels[i].a == 0) continue;
      cells[i] = l.Pixels[i];
      sides[i] = l.SideAt(int(i));
    }
  }
  Layer& kept = *Layers[size_t(order.front())];
  int keptID = kept.ID;
  kept.Pixels = std::move(cells);
  stampLayer(kept);
  if (std::any_of(sides.begin(), sides.end(), [](Color c) { return c.a > 0; }))
    kept.SideColors = std::move(sides);
  else
    kept.SideColors.clear();
  // The floating paste follows the kept layer rather than going with a
  // removed one.
  std::unique_ptr<doc::Float> floating = std::move(float_);
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (Layers[size_t(*it)]->ID != keptID) RemoveLayer(*it);
  int k = indexOfID(keptID);
  Active = k;
  layerSel_.clear();
  selAnchor_ = keptID;
  if (floating) {
    floating->LayerID = keptID;
    float_ = std::move(floating);
    dropOrphanFloat();
  }
  Touch();
  return true;
}

}  // namespace doc
