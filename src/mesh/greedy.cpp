#include "mesh/greedy.h"

#include <algorithm>
#include <numeric>

namespace mesh {

namespace {

struct capKey {
  int32_t z = 0, layer = 0, face = 0;
  friend bool operator==(const capKey&, const capKey&) = default;
};

// One cap plane's mask with the bounding box of its set cells.
struct capMask {
  capKey key;
  std::vector<uint8_t> on;
  int minX, minY, maxX, maxY;
};

// Greedy rectangles within the box [x0, x1] × [y0, y1] of a mask; set cells
// are consumed (cleared) as they are taken, which stands for marking them
// used.
template <class Emit>
void mergeBox(uint8_t* on, int W, int x0, int y0, int x1, int y1, Emit&& emit) {
  for (int y = y0; y <= y1; y++) {
    uint8_t* row = on + size_t(y) * size_t(W);
    for (int x = x0; x <= x1; x++) {
      if (!row[x]) continue;
      int e = x;
      while (e + 1 <= x1 && row[e + 1]) e++;
      int b = y;
      for (;;) {
        if (b + 1 > y1) break;
        const uint8_t* next = on + size_t(b + 1) * size_t(W);
        bool full = true;
        for (int k = x; k <= e; k++)
          if (!next[k]) {
            full = false;
            break;
          }
        if (!full) break;
        b++;
      }
      for (int yy = y; yy <= b; yy++) std::fill(on + size_t(yy) * size_t(W) + x, on + size_t(yy) * size_t(W) + e + 1, 0);
      emit(rect{x, y, e, b});
      x = e;  // cells up to e are now clear
    }
  }
}

struct wallKey {
  int32_t zMin = 0, zMax = 0, layer = 0;
  friend bool operator==(const wallKey&, const wallKey&) = default;
};

struct wallEntry {
  wallKey key;
  std::vector<int32_t> pos;
};

// The wall table of one line, reused for every line of a build.
struct wallScratch {
  std::vector<wallEntry> entries;  // the first n are in use
  size_t n = 0;
  size_t last = 0;
  std::vector<Span> pieces;
  std::vector<uint32_t> order;

  void clear() { n = 0, last = 0; }
  void add(wallKey k, int32_t t) {
    if (last < n && entries[last].key == k) {
      entries[last].pos.push_back(t);
      return;
    }
    for (size_t e = 0; e < n; e++)
      if (entries[e].key == k) {
        entries[e].pos.push_back(t);
        last = e;
        return;
      }
    if (n == entries.size()) entries.emplace_back();
    entries[n].key = k;
    entries[n].pos.clear();
    entries[n].pos.push_back(t);
    last = n++;
  }
};

void appendWallRuns(std::vector<Quad>& quads, const Columns& c, wallScratch& s, int32_t face, int line,
                    bool vertical) {
  const int n = vertical ? c.H : c.W;
  const bool classes = c.Class.size() == size_t(c.W) * size_t(c.H);
  s.clear();
  for (int t = 0; t < n; t++) {
    const int x = vertical ? line : t, y = vertical ? t : line;
    const int i = x + y * c.W;
    const int32_t cls = classes ? c.Class[size_t(i)] : -1;
    if (cls == 0 || (cls < 0 && c.Start[size_t(i)] == c.Start[size_t(i) + 1])) continue;  // empty
    const int nb = c.neighbourOf(x, y, face);
    // A neighbour with the very same spans hides every wall of the cell.
    if (nb >= 0 && cls > 0 && c.Class[size_t(nb)] == cls) continue;
    std::span<const Span> spans = c.Spans(i);
    if (nb >= 0) {
      std::span<const Span> other = c.Spans(nb);
      if (other.size() == spans.size() && std::equal(spans.begin(), spans.end(), other.begin())) continue;
    }
    for (const Span& sp : spans) {
      if (nb < 0) {
        s.add({sp.ZMin, sp.ZMax, sp.Layer}, t);
        continue;
      }
      s.pieces.clear();
      c.Subtract(nb, sp.ZMin, sp.ZMax, s.pieces);
      for (const Span& p : s.pieces) s.add({p.ZMin, p.ZMax, sp.Layer}, t);
    }
  }
  if (s.n == 0) return;
  s.order.resize(s.n);
  std::iota(s.order.begin(), s.order.end(), 0u);
  std::sort(s.order.begin(), s.order.end(), [&](uint32_t a, uint32_t b) {
    const wallKey &p = s.entries[a].key, &q = s.entries[b].key;
    if (p.layer != q.layer) return p.layer < q.layer;
    if (p.zMin != q.zMin) return p.zMin < q.zMin;
    return p.zMax < q.zMax;
  });
  for (uint32_t e : s.order) {
    const wallEntry& w = s.entries[e];
    const std::vector<int32_t>& pos = w.pos;
    for (size_t a = 0; a < pos.size();) {
      size_t b = a;
      while (b + 1 < pos.size() && pos[b + 1] == pos[b] + 1) b++;
      Quad q{face, w.key.layer, 0, 0, 0, 0, w.key.zMin, w.key.zMax};
      if (vertical) {
        q.X0 = q.X1 = line, q.Y0 = pos[a], q.Y1 = pos[b];
      } else {
        q.X0 = pos[a], q.X1 = pos[b], q.Y0 = q.Y1 = line;
      }
      quads.push_back(q);
      a = b + 1;
    }
  }
}

}  // namespace

std::vector<rect> mergeRects(const std::vector<uint8_t>& mask, int W, int H, std::vector<uint8_t>& used) {
  std::vector<rect> out;
  std::vector<uint8_t> free(size_t(W) * size_t(H));
  for (size_t i = 0; i < free.size(); i++) free[i] = mask[i] && !used[i];
  mergeBox(free.data(), W, 0, 0, W - 1, H - 1, [&](rect r) {
    for (int y = r.y0; y <= r.y1; y++)
      for (int x = r.x0; x <= r.x1; x++) used[size_t(x) + size_t(y) * size_t(W)] = 1;
    out.push_back(r);
  });
  return out;
}

void appendCaps(std::vector<Quad>& quads, const Columns& c) {
  const int W = c.W, H = c.H;
  const size_t n = size_t(W) * size_t(H);
  std::vector<capMask> masks;
  int lastFront = -1, lastBack = -1;
  auto maskOf = [&](capKey k, int& last) -> capMask& {
    if (last >= 0 && masks[size_t(last)].key == k) return masks[size_t(last)];
    for (size_t m = 0; m < masks.size(); m++)
      if (masks[m].key == k) {
        last = int(m);
        return masks[m];
      }
    masks.push_back({k, std::vector<uint8_t>(n, 0), W, H, -1, -1});
    last = int(masks.size() - 1);
    return masks.back();
  };
  auto mark = [&](capMask& m, int x, int y, size_t i) {
    m.on[i] = 1;
    m.minX = std::min(m.minX, x), m.maxX = std::max(m.maxX, x);
    m.minY = std::min(m.minY, y), m.maxY = std::max(m.maxY, y);
  };
  // Cells of one span class have the same caps: a row's stretch of one class
  // is marked at once with the masks of its first cell, and the masks of
  // the last class seen are kept for the next stretch that repeats it.
  const bool classes = c.Class.size() == n;
  int32_t lastCls = -1;
  std::vector<int> lastMasks;
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      const int i = x + y * W;
      const int32_t cls = classes ? c.Class[size_t(i)] : -1;
      if (cls == 0) continue;
      if (cls < 0) {
        c.EachRun(i, [&](std::span<const Span> run) {
          mark(maskOf({run.back().ZMax, run.back().Layer, Front}, lastFront), x, y, size_t(i));
          mark(maskOf({run.front().ZMin, run.front().Layer, Back}, lastBack), x, y, size_t(i));
        });
        continue;
      }
      int x2 = x;
      while (x2 + 1 < W && c.Class[size_t(i + x2 + 1 - x)] == cls) x2++;
      if (cls != lastCls) {
        lastMasks.clear();
        c.EachRun(i, [&](std::span<const Span> run) {
          maskOf({run.back().ZMax, run.back().Layer, Front}, lastFront);
          lastMasks.push_back(lastFront);
          maskOf({run.front().ZMin, run.front().Layer, Back}, lastBack);
          lastMasks.push_back(lastBack);
        });
        lastCls = cls;
      }
      for (int m : lastMasks) {
        capMask& cm = masks[size_t(m)];
        std::fill(cm.on.begin() + i, cm.on.begin() + i + (x2 - x) + 1, uint8_t(1));
        cm.minX = std::min(cm.minX, x), cm.maxX = std::max(cm.maxX, x2);
        cm.minY = std::min(cm.minY, y), cm.maxY = std::max(cm.maxY, y);
      }
      x = x2;
    }
  std::vector<uint32_t> order(masks.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const capKey &p = masks[a].key, &q = masks[b].key;
    if (p.face != q.face) return p.face < q.face;
    if (p.layer != q.layer) return p.layer < q.layer;
    return p.z < q.z;
  });
  for (uint32_t m : order) {
    capMask& cm = masks[m];
    mergeBox(cm.on.data(), W, cm.minX, cm.minY, cm.maxX, cm.maxY, [&](rect r) {
      quads.push_back({cm.key.face, cm.key.layer, r.x0, r.y0, r.x1, r.y1, cm.key.z, cm.key.z});
    });
  }
}

void appendWalls(std::vector<Quad>& quads, const Columns& c) {
  wallScratch s;
  s.pieces.reserve(16);
  for (int x = 0; x < c.W; x++) {
    appendWallRuns(quads, c, s, Right, x, true);
    appendWallRuns(quads, c, s, Left, x, true);
  }
  for (int y = 0; y < c.H; y++) {
    appendWallRuns(quads, c, s, Top, y, false);
    appendWallRuns(quads, c, s, Bottom, y, false);
  }
}

std::vector<Quad> buildQuads(const Columns& c) {
  // The quads are gathered in a buffer kept from build to build and copied
  // out at their final size, so a large model is written once into fresh
  // memory instead of being copied as it grows.
  thread_local std::vector<Quad> scratch;
  scratch.clear();
  appendCaps(scratch, c);
  appendWalls(scratch, c);
  std::vector<Quad> quads(scratch.begin(), scratch.end());
  if (scratch.capacity() > (size_t(1) << 20) && scratch.size() < scratch.capacity() / 8) {
    std::vector<Quad>().swap(scratch);  // don't hold on to a huge buffer for small models
  }
  return quads;
}

}  // namespace mesh
