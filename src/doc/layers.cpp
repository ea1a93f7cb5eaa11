// Layer list operations, depth ordering and the outliner's multi-layer
// selection.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "doc/document.h"

namespace doc {

Layer* Document::ActiveLayer() {
  return Active >= 0 && Active < int(Layers.size()) ? Layers[size_t(Active)].get() : nullptr;
}

const Layer* Document::ActiveLayer() const {
  return Active >= 0 && Active < int(Layers.size()) ? Layers[size_t(Active)].get() : nullptr;
}

// Linear scan by ID, giving -1 when no layer carries it; SelectLayerRange uses that to spot an
// anchor whose layer is gone.
int Document::indexOfID(int id) const {
  for (size_t i = 0; i < Layers.size(); i++)
    if (Layers[i]->ID == id) return int(i);
  return -1;
}

Layer& Document::AddLayer(std::string name, int depth) {
  Layers.push_back(newLayer(std::move(name), depth));
  Active = int(Layers.size()) - 1;
  // The new layer is the active one: a paste in flight lands there, as on
  // any layer chosen while it floats.
  if (float_) float_->LayerID = Layers.back()->ID;
  Touch();
  return *Layers.back();
}

// Refuses to remove the only layer or an index outside the list, so this call never leaves the
// document without a layer.
bool Document::RemoveLayer(int i) {
  int n = int(Layers.size());
  if (n <= 1 || i < 0 || i >= n) return false;
  int id = Layers[size_t(i)]->ID;
  forgetLayerSelection(id);
  if (selAnchor_ == id) selAnchor_ = Active >= 0 && Active < n ? Layers[size_t(Active)]->ID : 0;
  Layers.erase(Layers.begin() + i);
  // Layers above i move down one place, so an active index above i follows its layer. When i
  // itself was active, Active now names the next layer up, or the new last one after the clamp.
  // Example: with three layers and Active 2, removing 2 leaves Active 2, which is clamped to 1.
  if (i < Active) Active--;
  if (Active >= int(Layers.size())) Active = int(Layers.size()) - 1;
  // A float whose landing or source layer went is discarded with it.
  dropOrphanFloat();
  Touch();
  return true;
}

namespace {
// Where index k lands when the entry at from moves to to.
int shiftIndex(int k, int from, int to) {
  // Example: a move from 1 to 3 sends 1 to 3, 2 to 1 and 3 to 2, and indices outside 1..3 stay
  // put.
  if (k == from) return to;
  if (from < to && k > from && k <= to) return k - 1;
  if (from > to && k >= to && k < from) return k + 1;
  return k;
}
}  // namespace

bool Document::MoveLayer(int from, int to) {
  int n = int(Layers.size());
  if (from < 0 || from >= n) return false;
  to = std::clamp(to, 0, n - 1);
  if (from == to) return false;
  auto l = std::move(Layers[size_t(from)]);
  Layers.erase(Layers.begin() + from);
  Layers.insert(Layers.begin() + to, std::move(l));
  // Active keeps naming the same layer; the multi-selection and the anchor hold IDs, so they need
  // no update.
  Active = shiftIndex(Active, from, to);
  Touch();
  return true;
}

std::vector<int> Document::DepthOrder() const {
  std::vector<int> order;
  DepthOrderInto(order);
  return order;
}

// Ties keep list order because the inner loop only shifts entries whose Front is strictly greater;
// MoveLayerInDepth relies on that tie-break.
void Document::DepthOrderInto(std::vector<int>& order) const {
  order.resize(Layers.size());
  std::iota(order.begin(), order.end(), 0);
  // A stable insertion sort: no buffer of its own, and a stack holds few
  // layers (the sort of the standard library allocates one).
  for (size_t i = 1; i < order.size(); ++i) {
    const int li = order[i];
    const int front = Layers[size_t(li)]->Front();
    size_t j = i;
    for (; j > 0 && front < Layers[size_t(order[j - 1])]->Front(); --j) order[j] = order[j - 1];
    order[j] = li;
  }
}

// The union of all slabs in half cells; with no layers, any stays false.
ZRange Document::ZExtent() const {
  ZRange z;
  for (const auto& l : Layers) {
    auto [back, front] = l->Slab();
    if (!z.any) {
      z = {back, front, true};
    } else {
      z.back = std::min(z.back, back);
      z.front = std::max(z.front, front);
    }
  }
  return z;
}

bool Document::MoveLayerInDepth(int i, int direction) {
  int n = int(Layers.size());
  if (direction == 0 || i < 0 || i >= n) return false;
  std::vector<int> order = DepthOrder();
  int p = int(std::find(order.begin(), order.end(), i) - order.begin());
  int step = direction < 0 ? -1 : 1;
  int t = p + step;
  if (t < 0 || t >= n) return false;
  Layer& a = *Layers[size_t(i)];
  Layer& b = *Layers[size_t(order[size_t(t)])];
  // Equal fronts are ordered only by list index, so the layer moves in the list to its neighbour's
  // index, which puts it just past that neighbour in depth order.
  if (a.Front() == b.Front()) return MoveLayer(i, order[size_t(t)]);
  std::swap(a.ZOffset, b.ZOffset);
  bool passed = step > 0 ? b.Front() < a.Front() : b.Front() > a.Front();
  // When swapping the centres did not carry the layer past its neighbour, the swap is undone and
  // the layer is set flush against the neighbour instead. Example: a has depth 2 at z 0 (front 2)
  // and b has depth 6 at z 1 (front 8). With step +1 the swap gives fronts 4 and 6, which is not a
  // pass, so slabBackAt(8, 2) = 5 puts a's back at 8 and its front at 12.
  if (!passed) {
    std::swap(a.ZOffset, b.ZOffset);
    if (step > 0)
      a.ZOffset = slabBackAt(b.Front(), a.Depth);
    else
      a.ZOffset = slabFrontAt(b.Slab().first, a.Depth);
  }
  Touch();
  return true;
}

// Restacks the layers in list order, index 0 at the back, each one against the previous front,
// then centres the stack on zero. Returns true only when some ZOffset changed.
bool Document::PackLayers() {
  if (Layers.empty()) return false;
  int64_t total = 0;
  for (const auto& l : Layers) total += l->Depth;
  int cursor = int(-total);
  std::vector<int> z(Layers.size());
  for (size_t k = 0; k < Layers.size(); k++) {
    // slabBackAt rounds down, so an odd depth can overlap the previous slab by half a cell.
    // Example: depths 2 and 3 start at -5; z0 = -2 (slab -6..-2), then z1 = floor(1 / 2) = 0 (slab
    // -3..3).
    z[k] = slabBackAt(cursor, Layers[k]->Depth);
    cursor = 2 * z[k] + Layers[k]->Depth;
  }
  // The stack's centre in whole cells is its half-cell back plus its front, divided by 4. In the
  // example, (-6 + 3) / 4 = -0.75 rounds to -1, which gives final offsets -1 and 1.
  double mid = double(2 * z[0] - Layers[0]->Depth + cursor) / 4.0;
  int shift = int(std::round(mid));  // half away from zero
  bool changed = false;
  for (size_t k = 0; k < Layers.size(); k++) {
    int nz = z[k] - shift;
    if (Layers[k]->ZOffset != nz) {
      Layers[k]->ZOffset = nz;
      changed = true;
    }
  }
  if (changed) Touch();
  return changed;
}

// Out-of-range indices are ignored. Choosing a layer that is already in the multi-selection keeps
// the selection; choosing one outside it clears the selection and makes that layer the anchor.
void Document::SetActive(int i) {
  if (i < 0 || i >= int(Layers.size())) return;
  // Choosing the active layer again still makes a paste land there (after
  // an undo the two can differ).
  if (i == Active) {
    if (float_) float_->LayerID = Layers[size_t(i)]->ID;
    return;
  }
  int id = Layers[size_t(i)]->ID;
  if (!layerSel_.contains(id)) {
    layerSel_.clear();
    selAnchor_ = id;
  }
  Active = i;
  // Only where the float lands changes; a lifted one keeps its source.
  if (float_) float_->LayerID = id;
}

bool Document::ChooseActive(int i) {
  if (i < 0 || i >= int(Layers.size())) return false;
  const bool moved = i != Active;
  // Choosing the active layer again still brings a paste in flight there.
  SetActive(i);
  if (moved) TouchDisplay();
  return moved;
}

bool Document::SetLayerVisible(int i, bool visible) {
  if (i < 0 || i >= int(Layers.size()) || Layers[size_t(i)]->Visible == visible) return false;
  Layers[size_t(i)]->Visible = visible;
  TouchShape();
  return true;
}

bool Document::SetSolo(int i) {
  if (i < 0 || i >= int(Layers.size()) || Layers[size_t(i)]->Solo) return false;
  Layers[size_t(i)]->Solo = true;
  TouchShape();
  return true;
}

bool Document::SetSolo(int i, bool on) {
  if (on) return SetSolo(i);
  if (i < 0 || i >= int(Layers.size()) || !Layers[size_t(i)]->Solo) return false;
  Layers[size_t(i)]->Solo = false;
  TouchShape();
  return true;
}

bool Document::ClearSolo() {
  bool any = false;
  for (auto& l : Layers) {
    any = any || l->Solo;
    l->Solo = false;
  }
  if (any) TouchShape();
  return any;
}

int Document::SoloCount() const {
  int n = 0;
  for (const auto& l : Layers) n += l->Solo;
  return n;
}

// Clears wall colours that sit on empty cells, and drops a layer's whole side list once no
// coloured wall remains, so HasSides reports false again. Layers whose two lists do not both hold
// W·H entries are skipped.
void Document::DropOrphanRims() {
  size_t n = size_t(std::max(W, 0)) * size_t(std::max(H, 0));
  for (auto& l : Layers) {
    if (l->SideColors.size() != n || l->Pixels.size() != n) continue;
    bool kept = false;
    for (size_t i = 0; i < n; i++) {
      if (l->SideColors[i].a == 0) continue;
      if (l->Pixels[i].a == 0)
        l->SideColors[i] = Color{};
      else
        kept = true;
    }
    if (!kept) l->SideColors.clear();
  }
}

// ---- multi-layer selection -----------------------------------------------

void Document::forgetLayerSelection(int id) { layerSel_.erase(id); }

// The active layer counts as selected without being in layerSel_, so it is written into the set
// before another layer becomes active, to keep it selected. A layer with ID 0 is not pinned.
void Document::pinSelection() {
  if (const Layer* a = ActiveLayer(); a && a->ID != 0) layerSel_.insert(a->ID);
}

void Document::setActiveWithin(int i) {
  if (i < 0 || i >= int(Layers.size())) return;
  Active = i;
  if (float_) float_->LayerID = Layers[size_t(i)]->ID;
}

bool Document::LayerSelected(int i) const {
  if (i < 0 || i >= int(Layers.size())) return false;
  return i == Active || layerSel_.contains(Layers[size_t(i)]->ID);
}

std::vector<int> Document::SelectedLayers() const {
  std::vector<int> out;
  for (int i = 0; i < int(Layers.size()); i++)
    if (LayerSelected(i)) out.push_back(i);
  return out;
}

int Document::LayerSelectionCount() const {
  int n = 0;
  for (int i = 0; i < int(Layers.size()); i++) n += LayerSelected(i);
  return n;
}

void Document::SelectLayer(int i) {
  if (i < 0 || i >= int(Layers.size())) return;
  layerSel_.clear();
  setActiveWithin(i);
  selAnchor_ = Layers[size_t(i)]->ID;
  TouchDisplay();
}

void Document::ToggleLayerInSelection(int i) {
  if (i < 0 || i >= int(Layers.size())) return;
  int id = Layers[size_t(i)]->ID;
  selAnchor_ = id;
  if (LayerSelected(i)) {
    // At least one layer stays selected: toggling off the only selected layer does nothing,
    // although the anchor has already moved.
    if (LayerSelectionCount() < 2) return;
    pinSelection();
    layerSel_.erase(id);
    // When the active layer leaves the selection, the first remaining member in list order becomes
    // active; with two or more selected, one is always left in layerSel_.
    if (i == Active) {
      for (int k = 0; k < int(Layers.size()); k++)
        if (k != i && layerSel_.contains(Layers[size_t(k)]->ID)) {
          setActiveWithin(k);
          break;
        }
    }
  } else {
    pinSelection();
    layerSel_.insert(id);
    setActiveWithin(i);
  }
  TouchDisplay();
}

// Selects the inclusive list range between the anchor and i and makes i active. The anchor itself
// does not move, so repeated range clicks pivot on it. An unset or vanished anchor falls back to
// SelectLayer.
void Document::SelectLayerRange(int i) {
  if (i < 0 || i >= int(Layers.size())) return;
  int a = indexOfID(selAnchor_);
  if (selAnchor_ == 0 || a < 0) {
    SelectLayer(i);
    return;
  }
  layerSel_.clear();
  for (int k = std::min(a, i); k <= std::max(a, i); k++) layerSel_.insert(Layers[size_t(k)]->ID);
  setActiveWithin(i);
  TouchDisplay();
}

void Document::SelectAllLayers() {
  pinSelection();
  for (const auto& l : Layers) layerSel_.insert(l->ID);
  TouchDisplay();
}

void Document::ClearLayerSelection() {
  if (layerSel_.empty()) return;
  layerSel_.clear();
  if (const Layer* a = ActiveLayer()) selAnchor_ = a->ID;
  TouchDisplay();
}

// Refuses when nothing or every layer is selected. Removal runs from the highest index down, so
// the indices still waiting in sel keep naming the same layers.
bool Document::RemoveSelectedLayers() {
  std::vector<int> sel = SelectedLayers();
  if (sel.empty() || sel.size() == Layers.size()) return false;
  for (auto it = sel.rbegin(); it != sel.rend(); ++it) RemoveLayer(*it);
  return true;
}

}  // namespace doc
