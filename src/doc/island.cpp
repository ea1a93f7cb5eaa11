// Islands and their names. Each computation labels the 4-connected regions
// of a layer and lets every new region inherit the name of the old island it
// overlaps most; leftovers get the next "part_%d" of the layer.
//
// Regions are found by runs: each row's horizontal runs of painted cells are
// joined with the overlapping runs of the row above by union-find, so the
// work grows with the number of runs rather than with the number of cells,
// and cell lists and bounds come out of the runs directly. A layer whose
// painted cells are exactly those of its last labelling (on the same canvas)
// keeps that labelling and its islands.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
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
      // Tally by stretches of consecutive cells with one old slot.
      const std::vector<int>& cells = regions[r];
      const std::vector<int32_t>& owner = prev->owner;
      for (size_t j = 0; j < cells.size();) {
        if (size_t(cells[j]) >= owner.size()) {
          j++;
          continue;
        }
        const int slot = owner[size_t(cells[j])];
        size_t e = j + 1;
        while (e < cells.size() && cells[e] == cells[e - 1] + 1 && size_t(cells[e]) < owner.size() &&
               owner[size_t(cells[e])] == slot)
          e++;
        if (slot >= 0 && size_t(slot) < prev->names.size()) {
          if (tally[size_t(slot)] == 0) touched.push_back(slot);
          tally[size_t(slot)] += int(e - j);
        }
        j = e;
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

// One horizontal run of painted cells [x0, x1] of row y.
struct run {
  int y, x0, x1;
};

int findRoot(std::vector<int>& parent, int a) {
  while (parent[size_t(a)] != a) {
    parent[size_t(a)] = parent[size_t(parent[size_t(a)])];
    a = parent[size_t(a)];
  }
  return a;
}

// The regions of a w × h grid of painted flags: label (one region number per
// cell, −1 where empty), the ascending cell list of every region, and its
// inclusive bounds. Regions are numbered in the row order of their first
// cells.
struct labelling {
  std::vector<std::vector<int>> cells;
  std::vector<std::array<int, 4>> bounds;  // min x, min y, max x, max y
};

labelling labelRuns(const Color* px, int w, int h, std::vector<int32_t>& label) {
  labelling out;
  std::vector<run> runs;
  std::vector<int> rowStart(size_t(h) + 1, 0);
  for (int y = 0; y < h; y++) {
    rowStart[size_t(y)] = int(runs.size());
    const Color* row = px + size_t(y) * size_t(w);
    for (int x = 0; x < w;) {
      if (row[x].a == 0) {
        x++;
        continue;
      }
      int e = x;
      while (e + 1 < w && row[e + 1].a != 0) e++;
      runs.push_back({y, x, e});
      x = e + 1;
    }
  }
  rowStart[size_t(h)] = int(runs.size());
  if (runs.empty()) return out;

  // Join each run with the runs of the row above that share a column.
  std::vector<int> parent(runs.size());
  std::iota(parent.begin(), parent.end(), 0);
  for (int y = 1; y < h; y++) {
    int a = rowStart[size_t(y) - 1], aEnd = rowStart[size_t(y)];
    for (int b = rowStart[size_t(y)]; b < rowStart[size_t(y) + 1]; b++) {
      const run& rb = runs[size_t(b)];
      while (a < aEnd && runs[size_t(a)].x1 < rb.x0) a++;
      for (int k = a; k < aEnd && runs[size_t(k)].x0 <= rb.x1; k++) {
        int ra = findRoot(parent, k), rr = findRoot(parent, b);
        // The smaller run index stays the root, so a root is the region's
        // first run in row order.
        if (ra < rr) parent[size_t(rr)] = ra;
        else if (rr < ra) parent[size_t(ra)] = rr;
      }
    }
  }

  // Number the regions by their first runs; count cells and take bounds.
  std::vector<int> region(runs.size());
  std::vector<int> counts;
  for (size_t r = 0; r < runs.size(); r++) {
    int root = findRoot(parent, int(r));
    const run& rr = runs[r];
    int id;
    if (size_t(root) == r) {
      id = int(out.bounds.size());
      out.bounds.push_back({rr.x0, rr.y, rr.x1, rr.y});
      counts.push_back(0);
    } else {
      id = region[size_t(root)];
      auto& b = out.bounds[size_t(id)];
      b[0] = std::min(b[0], rr.x0);
      b[2] = std::max(b[2], rr.x1);
      b[3] = rr.y;
    }
    region[r] = id;
    counts[size_t(id)] += rr.x1 - rr.x0 + 1;
  }

  out.cells.resize(out.bounds.size());
  for (size_t k = 0; k < out.cells.size(); k++) out.cells[k].resize(size_t(counts[k]));
  std::fill(counts.begin(), counts.end(), 0);  // now: cells written per region
  for (size_t r = 0; r < runs.size(); r++) {
    const run& rr = runs[r];
    const int id = region[r];
    const int first = rr.y * w + rr.x0, len = rr.x1 - rr.x0 + 1;
    int* dst = out.cells[size_t(id)].data() + counts[size_t(id)];
    for (int k = 0; k < len; k++) dst[k] = first + k;
    counts[size_t(id)] += len;
    std::fill(label.data() + first, label.data() + first + len, int32_t(id));
  }
  return out;
}

// Whether the painted cells of px are exactly the owned cells of owner.
// Written for the vectoriser: a cell's alpha is the top byte of its four
// bytes read as one little-endian word.
bool sameCells(const Color* px, const std::vector<int32_t>& owner) {
  const size_t n = owner.size();
  const int32_t* o = owner.data();
  for (size_t i = 0; i < n; i += 1024) {
    const size_t end = std::min(n, i + 1024);
    uint32_t differ = 0;
    if constexpr (std::endian::native == std::endian::little) {
      for (size_t j = i; j < end; j++) {
        uint32_t v;
        std::memcpy(&v, px + j, 4);
        differ |= uint32_t(v >= 0x01000000u) ^ (uint32_t(o[j]) >> 31) ^ 1u;  // painted ≠ owned
      }
    } else {
      for (size_t j = i; j < end; j++) differ |= uint32_t((px[j].a != 0) != (o[j] >= 0));
    }
    if (differ) return false;
  }
  return true;
}

}  // namespace

std::vector<Island> Document::Islands() const {
  std::vector<Island> out;
  for (size_t i = 0; i < Layers.size(); i++) layerIslands(int(i), out);
  return out;
}

void Document::layerIslands(int index, std::vector<Island>& out) const {
  const Layer& L = *Layers[size_t(index)];
  const int w = std::max(W, 0), h = std::max(H, 0);
  const size_t n = size_t(w) * size_t(h);
  auto found = islands_.find(L.ID);
  islandTrack* prev = found != islands_.end() ? &found->second : nullptr;

  // Unchanged cells give the same regions, and with every name set, the
  // vote gives every region its own old name: the last result holds.
  if (prev && prev->w == w && prev->h == h && prev->owner.size() == n && L.Pixels.size() == n &&
      std::none_of(prev->names.begin(), prev->names.end(), [](const std::string& s) { return s.empty(); }) &&
      sameCells(L.Pixels.data(), prev->owner)) {
    for (const Island& is : prev->islands) {
      out.push_back(is);
      out.back().Layer = index;
    }
    return;
  }

  std::vector<int32_t> label;
  if (prev && prev->spare.size() == n) label = std::move(prev->spare);
  label.assign(n, -1);

  // A layer whose grid does not match the canvas has no regions.
  labelling regions;
  if (L.Pixels.size() == n && n > 0) regions = labelRuns(L.Pixels.data(), w, h, label);

  int counter = prev ? prev->seq : 0;
  std::vector<std::string> names = inheritNames(regions.cells, prev, counter);
  islandSeqs_[L.ID] = counter;

  islandTrack next;
  next.names = names;
  next.seq = counter;
  next.w = w;
  next.h = h;
  if (prev && n > 0 && prev->owner.size() == n) next.spare = std::move(prev->owner);
  next.owner = std::move(label);
  next.islands.reserve(regions.cells.size());
  for (size_t r = 0; r < regions.cells.size(); r++) {
    Island is;
    is.LayerID = L.ID;
    is.Layer = index;
    is.Name = std::move(names[r]);
    is.Cells = std::move(regions.cells[r]);
    const auto& b = regions.bounds[r];
    is.MinX = b[0], is.MinY = b[1], is.MaxX = b[2], is.MaxY = b[3];
    next.islands.push_back(std::move(is));
  }
  out.insert(out.end(), next.islands.begin(), next.islands.end());
  islands_[L.ID] = std::move(next);
}

void Document::RenameIsland(int layerID, int cell, std::string name) {
  auto it = islands_.find(layerID);
  if (it == islands_.end()) return;
  islandTrack& t = it->second;
  if (cell < 0 || size_t(cell) >= t.owner.size()) return;
  int slot = t.owner[size_t(cell)];
  if (slot < 0 || size_t(slot) >= t.names.size()) return;
  if (size_t(slot) < t.islands.size()) t.islands[size_t(slot)].Name = name;
  t.names[size_t(slot)] = std::move(name);
}

}  // namespace doc
