#include "mesh/columns.h"

#include <algorithm>
#include <unordered_map>

namespace mesh {

namespace {

// Adds to claimed the parts of [lo, hi) that no claimed span covers, as
// spans of layer. pieces and spare are scratch lists reused from cell to
// cell, so no cell allocates.
void claimSpan(std::vector<Span>& claimed, std::vector<Span>& pieces, std::vector<Span>& spare, int32_t lo,
               int32_t hi, int32_t layer) {
  pieces.clear();
  pieces.push_back({lo, hi, layer});
  const size_t before = claimed.size();
  for (size_t k = 0; k < before && !pieces.empty(); k++) {
    const Span c = claimed[k];
    spare.clear();
    for (const Span& p : pieces) {
      if (p.ZMin >= c.ZMax || p.ZMax <= c.ZMin) {
        spare.push_back(p);
        continue;
      }
      if (p.ZMin < c.ZMin) spare.push_back({p.ZMin, c.ZMin, layer});
      if (p.ZMax > c.ZMax) spare.push_back({c.ZMax, p.ZMax, layer});
    }
    pieces.swap(spare);
  }
  claimed.insert(claimed.end(), pieces.begin(), pieces.end());
}

}  // namespace

bool Columns::Solid(int x, int y) const {
  if (x < 0 || y < 0 || x >= W || y >= H) return false;
  size_t i = size_t(x + y * W);
  return Start[i + 1] > Start[i];
}

bool Columns::Occupied(int x, int y, int z) const {
  if (x < 0 || y < 0 || x >= W || y >= H) return false;
  for (const Span& s : Spans(x + y * W))
    if (s.ZMin <= z && z < s.ZMax) return true;
  return false;
}

void Columns::Subtract(int cell, int32_t lo, int32_t hi, std::vector<Span>& out) const {
  int32_t cur = lo;
  for (const Span& n : Spans(cell)) {
    if (cur >= n.ZMax) continue;
    if (n.ZMin >= hi) break;
    if (cur < n.ZMin) out.push_back({cur, n.ZMin, 0});
    cur = n.ZMax;
    if (cur >= hi) return;
  }
  if (cur < hi) out.push_back({cur, hi, 0});
}

Columns BuildColumns(const doc::Document& d, int mode) {
  Columns c;
  c.W = std::max(d.W, 0);
  c.H = std::max(d.H, 0);
  const size_t n = size_t(c.W) * size_t(c.H);
  c.Start.assign(n + 1, 0);
  c.Class.assign(n, 0);

  // The built layers with some depth, back to front.
  const std::vector<bool> live = d.LiveLayers(mode);
  struct slab {
    const doc::Color* px;
    int32_t lo, hi, layer;
  };
  std::vector<slab> order;
  order.reserve(d.Layers.size());
  for (int li : d.DepthOrder()) {
    const doc::Layer& l = *d.Layers[size_t(li)];
    if (size_t(li) >= live.size() || !live[size_t(li)] || l.Depth <= 0 || l.Pixels.size() != n) continue;
    auto [lo, hi] = l.Slab();
    order.push_back({l.Pixels.data(), lo, hi, li});
  }
  if (order.empty() || n == 0) return c;

  std::vector<Span> claimed, pieces, spare;
  claimed.reserve(32), pieces.reserve(32), spare.reserve(32);
  // The spans of a cell, into claimed, given which layers of order are
  // painted there.
  auto resolve = [&](auto painted) {
    claimed.clear();
    for (size_t k = order.size(); k-- > 0;) {
      if (!painted(k)) continue;
      const slab& s = order[k];
      if (claimed.empty()) {
        claimed.push_back({s.lo, s.hi, s.layer});
      } else {
        claimSpan(claimed, pieces, spare, s.lo, s.hi, s.layer);
      }
    }
    // Stable insertion sort by ZMin.
    Span* a = claimed.data();
    for (size_t k = 1; k < claimed.size(); k++) {
      Span v = a[k];
      size_t j = k;
      for (; j > 0 && a[j - 1].ZMin > v.ZMin; j--) a[j] = a[j - 1];
      a[j] = v;
    }
  };

  c.Data.reserve(n * std::min<size_t>(order.size(), 8));
  if (order.size() > 64) {
    for (size_t i = 0; i < n; i++) {
      resolve([&](size_t k) { return order[k].px[i].a != 0; });
      c.Class[i] = claimed.empty() ? 0 : -1;
      c.Data.insert(c.Data.end(), claimed.begin(), claimed.end());
      c.Start[i + 1] = int32_t(c.Data.size());
    }
    return c;
  }

  // A cell's spans depend only on which built layers are painted there, so
  // each combination is resolved once and copied to every cell showing it.
  struct entry {
    int32_t off = 0, count = 0;
  };
  std::vector<Span> known;  // resolved span lists, back to back
  std::vector<entry> entries;
  const bool small = order.size() <= 10;
  std::vector<int32_t> table(small ? size_t(1) << order.size() : 0, -1);
  std::unordered_map<uint64_t, int32_t> index;
  uint64_t lastMask = ~uint64_t(0);
  entry last;
  int32_t lastClass = 0;
  for (size_t i = 0; i < n; i++) {
    uint64_t mask = 0;
    for (size_t k = 0; k < order.size(); k++) mask |= uint64_t(order[k].px[i].a != 0) << k;
    if (mask != lastMask) {
      int32_t* slot = nullptr;
      if (small) {
        slot = &table[size_t(mask)];
      } else {
        slot = &index.try_emplace(mask, -1).first->second;
      }
      if (*slot < 0) {
        resolve([&](size_t k) { return (mask >> k) & 1; });
        *slot = int32_t(entries.size());
        entries.push_back({int32_t(known.size()), int32_t(claimed.size())});
        known.insert(known.end(), claimed.begin(), claimed.end());
      }
      last = entries[size_t(*slot)];
      lastClass = last.count == 0 ? 0 : *slot + 1;
      lastMask = mask;
    }
    c.Class[i] = lastClass;
    c.Data.insert(c.Data.end(), known.begin() + last.off, known.begin() + last.off + last.count);
    c.Start[i + 1] = int32_t(c.Data.size());
  }
  return c;
}

}  // namespace mesh
