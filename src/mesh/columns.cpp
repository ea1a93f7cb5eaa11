#include "mesh/columns.h"

#include "mesh/greedy.h"

#include <algorithm>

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

// The spans of a cell into claimed, given which entries of order are
// painted there: claimed front-most first, then sorted by ZMin (stable).
template <class Painted>
void resolveCell(const std::vector<Columns::slab>& order, Painted painted, std::vector<Span>& claimed) {
  thread_local std::vector<Span> pieces, spare;
  claimed.clear();
  for (size_t k = order.size(); k-- > 0;) {
    if (!painted(k)) continue;
    const Columns::slab& s = order[k];
    if (claimed.empty()) {
      claimed.push_back({s.lo, s.hi, s.layer});
    } else {
      claimSpan(claimed, pieces, spare, s.lo, s.hi, s.layer);
    }
  }
  Span* a = claimed.data();
  for (size_t k = 1; k < claimed.size(); k++) {
    Span v = a[k];
    size_t j = k;
    for (; j > 0 && a[j - 1].ZMin > v.ZMin; j--) a[j] = a[j - 1];
    a[j] = v;
  }
}

// The built layers with some depth, back to front, and their pixels.
std::vector<Columns::slab> builtOrder(const doc::Document& d, int mode, size_t n,
                                      std::vector<const doc::Color*>& px) {
  const std::vector<bool> live = d.LiveLayers(mode);
  std::vector<Columns::slab> order;
  px.clear();
  for (int li : d.DepthOrder()) {
    const doc::Layer& l = *d.Layers[size_t(li)];
    if (size_t(li) >= live.size() || !live[size_t(li)] || l.Depth <= 0 || l.Pixels.size() != n) continue;
    auto [lo, hi] = l.Slab();
    order.push_back({lo, hi, li});
    px.push_back(l.Pixels.data());
  }
  return order;
}

// Per cell of row y: which entries of px are painted there, as bits of a
// Mask wide enough for px.size() entries. Written for the vectoriser (a
// select of the layer's bit by the alpha byte takes fewer steps than a
// shifted comparison), and the narrower the mask, the more cells a step
// takes.
template <class Mask>
void rowMasks(const std::vector<const doc::Color*>& px, int W, int y, Mask* mask) {
  std::fill(mask, mask + W, Mask(0));
  const size_t off = size_t(y) * size_t(W);
  for (size_t k = 0; k < px.size(); k++) {
    const doc::Color* p = px[k] + off;
    const Mask bit = Mask(Mask(1) << k);
    for (int x = 0; x < W; x++) mask[x] |= p[x].a != 0 ? bit : Mask(0);
  }
}

// Calls fn with a zero of the narrowest unsigned type that holds a bit for
// each of `layers` (at most 64) built layers.
template <class F>
void withMaskType(size_t layers, F&& fn) {
  if (layers <= 8) {
    fn(uint8_t(0));
  } else if (layers <= 16) {
    fn(uint16_t(0));
  } else if (layers <= 32) {
    fn(uint32_t(0));
  } else {
    fn(uint64_t(0));
  }
}

// Whether the 16 values from m all equal last (tested at once).
template <class T>
bool sameSixteen(const T* m, T last) {
  T differ = 0;
  for (int j = 0; j < 16; j++) differ |= T(m[j] ^ last);
  return differ == 0;
}

}  // namespace

bool Columns::Solid(int x, int y) const {
  if (x < 0 || y < 0 || x >= W || y >= H) return false;
  return Class[size_t(x + y * W)] != 0;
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

void Columns::resolve(uint64_t mask, std::vector<Span>& out) const {
  resolveCell(order_, [&](size_t k) { return (mask >> k) & 1; }, out);
}

int32_t Columns::classOf(uint64_t mask) {
  if (mask == 0) return 0;
  int32_t* slot = table_.empty() ? &index_.try_emplace(mask, -1).first->second : &table_[size_t(mask)];
  if (*slot < 0) {
    thread_local std::vector<Span> claimed;
    resolve(mask, claimed);
    *slot = Classes();
    lists_.insert(lists_.end(), claimed.begin(), claimed.end());
    start_.push_back(int32_t(lists_.size()));
    count_.push_back(0);
    masks_.push_back(mask);
  }
  return *slot;
}

template <class Mask>
void Columns::classRows(Columns& c, const std::vector<const doc::Color*>& px) {
  c.Class.clear();
  c.Class.reserve(size_t(c.W) * size_t(c.H));
  c.count_[0] = 0;
  std::vector<Mask> mask(size_t(c.W));
  std::vector<int32_t> cls(size_t(c.W));
  Mask lastMask = 0;  // the empty mask is class 0
  int32_t lastClass = 0;
  // The cells of lastClass since it was last counted: counting a run at a
  // time keeps the count out of the loop's way (one count per cell makes
  // every cell wait for the store of the one before).
  int32_t run = 0;
  for (int y = 0; y < c.H; y++) {
    if (StopRequested()) return;  // a build being cancelled: thrown away
    rowMasks(px, c.W, y, mask.data());
    for (int x = 0; x < c.W;) {
      if (x + 16 <= c.W && sameSixteen(mask.data() + x, lastMask)) {
        std::fill(cls.begin() + x, cls.begin() + x + 16, lastClass);
        run += 16;
        x += 16;
        continue;
      }
      for (const int end = std::min(x + 16, c.W); x < end; x++) {
        if (mask[size_t(x)] != lastMask) {
          c.count_[size_t(lastClass)] += run;
          run = 0;
          lastMask = mask[size_t(x)];
          lastClass = c.classOf(lastMask);
        }
        cls[size_t(x)] = lastClass;
        run++;
      }
    }
    c.Class.insert(c.Class.end(), cls.begin(), cls.end());
  }
  c.count_[size_t(lastClass)] += run;
}

template <class Mask>
void Columns::updateRows(Columns& out, const Columns& before, const std::vector<const doc::Color*>& px, change& ch) {
  const int W = out.W, H = out.H;
  std::vector<Mask> mask(static_cast<size_t>(W));
  Mask lastMask = 0;  // the empty mask is class 0
  int32_t lastClass = 0;
  for (int y = 0; y < H; y++) {
    rowMasks(px, W, y, mask.data());
    const size_t row = size_t(y) * size_t(W);
    const int32_t* old = before.Class.data() + row;
    int32_t* cls = out.Class.data() + row;
    for (int x = 0; x < W;) {
      // Sixteen cells of the class before them that held it before too.
      if (x + 16 <= W && sameSixteen(mask.data() + x, lastMask) && sameSixteen(old + x, lastClass)) {
        std::fill(cls + x, cls + x + 16, lastClass);
        x += 16;
        continue;
      }
      for (const int end = std::min(x + 16, W); x < end; x++) {
        if (mask[size_t(x)] != lastMask) {
          lastMask = mask[size_t(x)];
          lastClass = out.classOf(lastMask);
        }
        cls[x] = lastClass;
        if (lastClass != old[x]) {
          ch.cells.push_back(int32_t(row) + x);
          ch.before.push_back(old[x]);
          out.count_[size_t(old[x])]--;
          out.count_[size_t(lastClass)]++;
        }
      }
    }
  }
}

Columns BuildColumns(const doc::Document& d, int mode) {
  Columns c;
  c.W = std::max(d.W, 0);
  c.H = std::max(d.H, 0);
  const size_t n = size_t(c.W) * size_t(c.H);
  c.start_ = {0, 0};
  c.count_ = {int32_t(n)};
  c.masks_ = {0};

  std::vector<const doc::Color*> px;
  c.order_ = builtOrder(d, mode, n, px);
  if (c.order_.empty() || n == 0 || c.order_.size() > 64) c.Class.assign(n, 0);
  if (c.order_.empty() || n == 0) return c;

  if (c.order_.size() > 64) {
    // Too many layers for a mask: every non-empty cell is a class of its own.
    c.masks_.clear();
    std::vector<Span> claimed;
    for (size_t i = 0; i < n; i++) {
      if (i % size_t(c.W) == 0 && StopRequested()) return c;
      resolveCell(c.order_, [&](size_t k) { return px[k][i].a != 0; }, claimed);
      if (claimed.empty()) continue;
      c.Class[i] = c.Classes();
      c.lists_.insert(c.lists_.end(), claimed.begin(), claimed.end());
      c.start_.push_back(int32_t(c.lists_.size()));
      c.count_.push_back(1);
      c.count_[0]--;
    }
    return c;
  }

  if (c.order_.size() <= 10) c.table_.assign(size_t(1) << c.order_.size(), -1);
  withMaskType(c.order_.size(), [&]<class Mask>(Mask) { Columns::classRows<Mask>(c, px); });
  return c;
}

Columns ColumnsOf(int w, int h, const std::vector<std::vector<Span>>& cells) {
  Columns c;
  c.W = std::max(w, 0), c.H = std::max(h, 0);
  const size_t n = size_t(c.W) * size_t(c.H);
  c.Class.assign(n, 0);
  c.start_ = {0, 0};
  c.count_ = {int32_t(n)};
  for (size_t i = 0; i < n && i < cells.size(); i++) {
    if (cells[i].empty()) continue;
    c.Class[i] = c.Classes();
    c.lists_.insert(c.lists_.end(), cells[i].begin(), cells[i].end());
    c.start_.push_back(int32_t(c.lists_.size()));
    c.count_.push_back(1);
    c.count_[0]--;
  }
  return c;  // no masks: never updated
}

bool Columns::Fits(const doc::Document& d, int mode) const {
  const int w = std::max(d.W, 0), h = std::max(d.H, 0);
  const size_t n = size_t(w) * size_t(h);
  if (w != W || h != H || Class.size() != n || masks_.empty()) return false;
  std::vector<const doc::Color*> px;
  return builtOrder(d, mode, n, px) == order_;
}

bool UpdateColumns(const Columns& before, const doc::Document& d, int mode, Columns& out, Columns::change& ch) {
  if (!before.Fits(d, mode)) return false;
  const int W = before.W, H = before.H;
  const size_t n = size_t(W) * size_t(H);
  std::vector<const doc::Color*> px;
  builtOrder(d, mode, n, px);

  out.W = W, out.H = H;
  out.lists_ = before.lists_;
  out.start_ = before.start_;
  out.count_ = before.count_;
  out.masks_ = before.masks_;
  out.order_ = before.order_;
  out.table_ = before.table_;
  out.index_ = before.index_;
  out.Class.resize(n);
  ch.cells.clear();
  ch.before.clear();
  if (out.order_.empty()) {
    std::fill(out.Class.begin(), out.Class.end(), 0);
    return true;
  }
  withMaskType(out.order_.size(), [&]<class Mask>(Mask) { Columns::updateRows<Mask>(out, before, px, ch); });
  return true;
}

}  // namespace mesh
