// Islands and their names. Each computation labels the 4-connected regions
// of a layer and lets every new region inherit the name of the old island it
// overlaps most; leftovers get the next "part_%d" of the layer.
#include <algorithm>
#include <numeric>

#include <fmt/format.h>

#include "doc/document.h"

namespace doc {

namespace {

struct vote {
  int slot = -1;
  int count = 0;
};

// Names for the new regions, given each region's cells and the layer's
// previous track (or none). counter is the layer's last generated number.
std::vector<std::string> inheritNames(const std::vector<std::vector<int>>& regions, const islandTrack* prev,
                                      int& counter) {
  size_t nr = regions.size();
  std::vector<std::string> names(nr);
  std::vector<vote> votes(nr);
  if (prev) {
    std::vector<int> tally(prev->names.size(), 0);
    std::vector<int> touched;
    for (size_t r = 0; r < nr; r++) {
      for (int cell : regions[r]) {
        if (size_t(cell) >= prev->owner.size()) continue;
        int slot = prev->owner[size_t(cell)];
        if (slot < 0 || size_t(slot) >= prev->names.size()) continue;
        if (tally[size_t(slot)]++ == 0) touched.push_back(slot);
      }
      vote v;
      for (int slot : touched) {
        int t = tally[size_t(slot)];
        if (t > v.count || (t == v.count && slot < v.slot)) v = {slot, t};
        tally[size_t(slot)] = 0;
      }
      touched.clear();
      votes[r] = v;
    }
    std::vector<size_t> order(nr);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return votes[a].count > votes[b].count; });
    std::vector<bool> taken(prev->names.size(), false);
    for (size_t r : order) {
      const vote& v = votes[r];
      if (v.slot < 0 || v.count <= 0 || taken[size_t(v.slot)]) continue;
      taken[size_t(v.slot)] = true;
      names[r] = prev->names[size_t(v.slot)];
    }
  }
  for (auto& name : names)
    if (name.empty()) name = fmt::format("part_{}", ++counter);
  return names;
}

}  // namespace

std::vector<Island> Document::Islands() {
  std::vector<Island> out;
  for (size_t i = 0; i < Layers.size(); i++) layerIslands(int(i), out);
  return out;
}

void Document::layerIslands(int index, std::vector<Island>& out) {
  const Layer& L = *Layers[size_t(index)];
  const int w = std::max(W, 0), h = std::max(H, 0);
  const size_t n = size_t(w) * size_t(h);
  auto found = islands.find(L.ID);
  islandTrack* prev = found != islands.end() ? &found->second : nullptr;

  std::vector<int32_t> label;
  if (prev && prev->spare.size() == n) label = std::move(prev->spare);
  label.assign(n, -1);

  // Label the regions with an explicit stack; a layer whose grid does not
  // match the canvas has none.
  int regions = 0;
  if (L.Pixels.size() == n) {
    std::vector<int> stack;
    stack.reserve(64);
    for (size_t start = 0; start < n; start++) {
      if (label[start] >= 0 || L.Pixels[start].a == 0) continue;
      int id = regions++;
      label[start] = id;
      stack.push_back(int(start));
      while (!stack.empty()) {
        int c = stack.back();
        stack.pop_back();
        int x = c % w, y = c / w;
        auto visit = [&](int k) {
          if (label[size_t(k)] < 0 && L.Pixels[size_t(k)].a > 0) {
            label[size_t(k)] = id;
            stack.push_back(k);
          }
        };
        if (x > 0) visit(c - 1);
        if (x < w - 1) visit(c + 1);
        if (y > 0) visit(c - w);
        if (y < h - 1) visit(c + w);
      }
    }
  }

  std::vector<std::vector<int>> cells(static_cast<size_t>(regions));
  {
    std::vector<int> counts(size_t(regions), 0);
    for (int32_t l : label)
      if (l >= 0) counts[size_t(l)]++;
    for (int r = 0; r < regions; r++) cells[size_t(r)].reserve(size_t(counts[size_t(r)]));
    for (size_t i = 0; i < n; i++)
      if (label[i] >= 0) cells[size_t(label[i])].push_back(int(i));
  }

  int counter = prev ? prev->seq : 0;
  std::vector<std::string> names = inheritNames(cells, prev, counter);
  islandSeqs[L.ID] = counter;

  islandTrack next;
  next.names = names;
  next.seq = counter;
  if (prev && n > 0 && prev->owner.size() == n) next.spare = std::move(prev->owner);
  next.owner = std::move(label);
  islands[L.ID] = std::move(next);

  for (int r = 0; r < regions; r++) {
    Island is;
    is.LayerID = L.ID;
    is.Layer = index;
    is.Name = std::move(names[size_t(r)]);
    is.Cells = std::move(cells[size_t(r)]);
    is.MinX = w;
    is.MinY = h;
    for (int c : is.Cells) {
      int x = c % w, y = c / w;
      is.MinX = std::min(is.MinX, x);
      is.MinY = std::min(is.MinY, y);
      is.MaxX = std::max(is.MaxX, x);
      is.MaxY = std::max(is.MaxY, y);
    }
    out.push_back(std::move(is));
  }
}

void Document::RenameIsland(int layerID, int cell, std::string name) {
  auto it = islands.find(layerID);
  if (it == islands.end()) return;
  islandTrack& t = it->second;
  if (cell < 0 || size_t(cell) >= t.owner.size()) return;
  int slot = t.owner[size_t(cell)];
  if (slot < 0 || size_t(slot) >= t.names.size()) return;
  t.names[size_t(slot)] = std::move(name);
}

}  // namespace doc
