#include "mesh/greedy.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <numeric>

namespace mesh {

namespace {

thread_local const std::atomic<bool>* stopFlag = nullptr;

// Cap planes in quad order: by face, then layer, then depth.
bool capBefore(const capKey& p, const capKey& q) {
  if (p.face != q.face) return p.face < q.face;
  if (p.layer != q.layer) return p.layer < q.layer;
  return p.z < q.z;
}

// The first cell of [x, x1] of a mask row that is set (nonzero), or x1 + 1;
// eight cells are tested at a time.
int nextSet(const uint8_t* row, int x, int x1) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; x + 8 <= x1 + 1; x += 8) {
      uint64_t w;
      std::memcpy(&w, row + x, 8);
      if (w) return x + std::countr_zero(w) / 8;
    }
  }
  while (x <= x1 && !row[x]) x++;
  return x;
}

// The first cell of [x, x1] of a mask row of zeros and ones that is clear,
// or x1 + 1.
int nextClear(const uint8_t* row, int x, int x1) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; x + 8 <= x1 + 1; x += 8) {
      uint64_t w;
      std::memcpy(&w, row + x, 8);
      w ^= 0x0101010101010101ull;  // a clear cell becomes 1, a set one 0
      if (w) return x + std::countr_zero(w) / 8;
    }
  }
  while (x <= x1 && row[x]) x++;
  return x;
}

// Greedy rectangles within the box [x0, x1] × [y0, y1] of a mask of zeros
// and ones: from the first set cell in row-major order, as far right as the
// row runs, then down while every cell below is set. Set cells are
// consumed (cleared) as they are taken, which stands for marking them
// used; a box that holds every set cell is left all clear.
template <class Emit>
void mergeBox(uint8_t* on, int W, int x0, int y0, int x1, int y1, Emit&& emit) {
  for (int y = y0; y <= y1; y++) {
    uint8_t* row = on + size_t(y) * size_t(W);
    for (int x = nextSet(row, x0, x1); x <= x1; x = nextSet(row, x, x1)) {
      const int e = nextClear(row, x, x1) - 1;
      int b = y;
      while (b + 1 <= y1 && nextClear(on + size_t(b + 1) * size_t(W), x, e) > e) b++;
      for (int yy = y; yy <= b; yy++) std::memset(on + size_t(yy) * size_t(W) + size_t(x), 0, size_t(e - x + 1));
      emit(rect{x, y, e, b});
      x = e + 1;
    }
  }
}

// Appends the rectangles of cap plane p, whose cells are set in on (all
// inside its box), and clears them.
void mergePlane(uint8_t* on, int W, const capPlane& p, std::vector<Quad>& quads) {
  if (p.maxX < p.minX || p.maxY < p.minY) return;
  mergeBox(on, W, p.minX, p.minY, p.maxX, p.maxY, [&](rect r) {
    quads.push_back({p.key.face, p.key.layer, r.x0, r.y0, r.x1, r.y1, p.key.z, p.key.z});
  });
}

// A W·H mask all clear, which each plane is marked in and merged from in
// turn (the merge leaves it clear again). Should a merge be cut short (the
// quad list could not grow), the next plane still finds it clear.
struct planeMask {
  std::vector<uint8_t> on;
  explicit planeMask(size_t n) : on(n, 0) {}
  template <class Mark>
  void merge(int W, const capPlane& p, std::vector<Quad>& quads, Mark&& mark) {
    struct clearOnThrow {
      std::vector<uint8_t>& on;
      bool done = false;
      ~clearOnThrow() {
        if (!done) std::fill(on.begin(), on.end(), uint8_t(0));
      }
    } guard{on};
    mark(on.data());
    mergePlane(on.data(), W, p, quads);
    guard.done = true;
  }
};

// The first cell after x of a row of classes whose class differs from
// row[x], or W; eight cells are compared at a time.
int runEnd(const int32_t* row, int x, int W) {
  const int32_t cls = row[x];
  x++;
  for (; x + 8 <= W; x += 8) {
    uint32_t differ = 0;
    for (int j = 0; j < 8; j++) differ |= uint32_t(row[x + j] ^ cls);
    if (differ) break;
  }
  while (x < W && row[x] == cls) x++;
  return x;
}

// The cap keys of each class (front and back of every run, in depth order),
// worked out when first asked for.
struct classKeys {
  const Columns& c;
  std::vector<std::vector<capKey>> keys;
  std::vector<uint8_t> known;
  explicit classKeys(const Columns& cols) : c(cols), keys(size_t(cols.Classes())), known(size_t(cols.Classes())) {}
  const std::vector<capKey>& of(int32_t k) {
    if (!known[size_t(k)]) {
      known[size_t(k)] = 1;
      c.EachClassRun(k, [&](std::span<const Span> run) {
        keys[size_t(k)].push_back({run.back().ZMax, run.back().Layer, Front});
        keys[size_t(k)].push_back({run.front().ZMin, run.front().Layer, Back});
      });
    }
    return keys[size_t(k)];
  }
};

void capsIndexed(const Columns& c, std::vector<Quad>& quads, std::vector<capPlane>* keep) {
  const int W = c.W, H = c.H;
  const size_t n = size_t(W) * size_t(H);
  // A plane is gathered as the row stretches of its cells, then marked and
  // merged on its own.
  struct stretch {
    int32_t y, x0, x1;
  };
  struct building {
    capPlane p;
    std::vector<stretch> runs;
  };
  std::vector<building> planes;
  auto planeOf = [&](capKey k) {
    for (size_t m = 0; m < planes.size(); m++)
      if (planes[m].p.key == k) return int(m);
    planes.push_back({capPlane{k, W, H, -1, -1}, {}});
    return int(planes.size() - 1);
  };
  // Cells of one class have the same caps: a row's stretch of one class is
  // added at once to the planes of that class.
  classKeys ck(c);
  std::vector<std::vector<int>> classPlanes(size_t(c.Classes()));
  std::vector<uint8_t> planned(size_t(c.Classes()), 0);
  for (int y = 0; y < H; y++) {
    if (StopRequested()) return;
    const int32_t* row = c.Class.data() + size_t(y) * size_t(W);
    for (int x = 0, x2; x < W; x = x2 + 1) {
      const int32_t cls = row[x];
      x2 = runEnd(row, x, W) - 1;
      if (cls == 0) continue;
      if (!planned[size_t(cls)]) {
        planned[size_t(cls)] = 1;
        for (const capKey& k : ck.of(cls)) classPlanes[size_t(cls)].push_back(planeOf(k));
      }
      for (int m : classPlanes[size_t(cls)]) {
        building& b = planes[size_t(m)];
        b.runs.push_back({y, x, x2});
        b.p.minX = std::min(b.p.minX, x), b.p.maxX = std::max(b.p.maxX, x2);
        b.p.minY = std::min(b.p.minY, y), b.p.maxY = std::max(b.p.maxY, y);
      }
    }
  }
  if (planes.empty()) return;
  std::vector<uint32_t> order(planes.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return capBefore(planes[a].p.key, planes[b].p.key); });
  std::unique_ptr<planeMask> mask;
  for (uint32_t m : order) {
    if (StopRequested()) return;
    building& b = planes[m];
    b.p.first = int32_t(quads.size());
    // Stretches of one span on rows one after another are a rectangle: the
    // merge would take it whole.
    const stretch& r0 = b.runs.front();
    bool whole = true;
    for (size_t k = 1; k < b.runs.size() && whole; k++) {
      const stretch& r = b.runs[k];
      whole = r.y == r0.y + int32_t(k) && r.x0 == r0.x0 && r.x1 == r0.x1;
    }
    if (whole) {
      quads.push_back({b.p.key.face, b.p.key.layer, r0.x0, r0.y, r0.x1, b.runs.back().y, b.p.key.z, b.p.key.z});
    } else {
      if (!mask) mask = std::make_unique<planeMask>(n);
      mask->merge(W, b.p, quads, [&](uint8_t* on) {
        for (const stretch& r : b.runs)
          std::memset(on + size_t(r.y) * size_t(W) + size_t(r.x0), 1, size_t(r.x1 - r.x0 + 1));
      });
    }
    b.p.count = int32_t(quads.size()) - b.p.first;
    if (keep) keep->push_back(b.p);
  }
}

// Appends prev's quads [from, from + count) to quads, noting the run in kept
// (may be null), joined to the run before when they touch.
void copyQuads(const std::vector<Quad>& prev, int32_t from, int32_t count, std::vector<Quad>& quads,
               std::vector<KeptQuads>* kept) {
  if (count <= 0) return;
  const int32_t at = int32_t(quads.size());
  quads.insert(quads.end(), prev.begin() + from, prev.begin() + from + count);
  if (!kept) return;
  if (!kept->empty() && kept->back().At + kept->back().Count == at && kept->back().From + kept->back().Count == from) {
    kept->back().Count += count;
  } else {
    kept->push_back({at, from, count});
  }
}

void updateCaps(const Columns& c, const Columns::change& ch, const std::vector<Quad>& prevQuads,
                const std::vector<capPlane>& prev, std::vector<Quad>& quads, std::vector<capPlane>& out,
                std::vector<KeptQuads>* kept) {
  const int W = c.W, H = c.H;
  const size_t n = size_t(W) * size_t(H);
  std::vector<capPlane> planes = prev;
  // Per plane, the cells the change sets (1) or clears (0) in it.
  std::vector<std::vector<std::pair<int32_t, uint8_t>>> edits(planes.size());
  auto planeOf = [&](capKey k) {
    for (size_t m = 0; m < planes.size(); m++)
      if (planes[m].key == k) return m;
    planes.push_back(capPlane{k, W, H, -1, -1});
    edits.emplace_back();
    return planes.size() - 1;
  };
  auto holds = [](const std::vector<capKey>& keys, const capKey& k) {
    return std::find(keys.begin(), keys.end(), k) != keys.end();
  };
  classKeys ck(c);
  for (size_t j = 0; j < ch.cells.size(); j++) {
    const int32_t i = ch.cells[j];
    const std::vector<capKey>& was = ck.of(ch.before[j]);
    const std::vector<capKey>& now = ck.of(c.Class[size_t(i)]);
    for (const capKey& k : was)
      if (!holds(now, k)) edits[planeOf(k)].push_back({i, 0});
    for (const capKey& k : now) {
      if (holds(was, k)) continue;
      const size_t m = planeOf(k);
      edits[m].push_back({i, 1});
      const int x = i % W, y = i / W;
      capPlane& p = planes[m];
      p.minX = std::min(p.minX, x), p.maxX = std::max(p.maxX, x);
      p.minY = std::min(p.minY, y), p.maxY = std::max(p.maxY, y);
    }
  }
  std::vector<uint32_t> order(planes.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return capBefore(planes[a].key, planes[b].key); });
  out.clear();
  std::unique_ptr<planeMask> mask;
  for (uint32_t m : order) {
    capPlane p = planes[m];
    p.first = int32_t(quads.size());
    if (edits[m].empty()) {
      copyQuads(prevQuads, prev[m].first, prev[m].count, quads, kept);
    } else {
      // The plane's cells are those its previous quads cover, edited.
      if (!mask) mask = std::make_unique<planeMask>(n);
      mask->merge(W, p, quads, [&](uint8_t* on) {
        if (m < prev.size()) {
          for (int32_t q = prev[m].first; q < prev[m].first + prev[m].count; q++) {
            const Quad& r = prevQuads[size_t(q)];
            for (int y = r.Y0; y <= r.Y1; y++)
              std::memset(on + size_t(y) * size_t(W) + size_t(r.X0), 1, size_t(r.X1 - r.X0 + 1));
          }
        }
        for (auto [i, v] : edits[m]) on[size_t(i)] = v;
      });
    }
    p.count = int32_t(quads.size()) - p.first;
    if (p.count > 0) out.push_back(p);
  }
}

struct wallKey {
  int32_t zMin = 0, zMax = 0, layer = 0;
  friend bool operator==(const wallKey&, const wallKey&) = default;
};

// The positions along a line where one wall key shows, as runs of
// touching positions [first, last].
struct wallEntry {
  wallKey key;
  std::vector<std::pair<int32_t, int32_t>> runs;
};

// The wall table of one line, reused for every line of a build.
struct wallScratch {
  std::vector<wallEntry> entries;  // the first n are in use
  size_t n = 0;
  size_t last = 0;
  std::vector<Span> pieces;
  std::vector<uint32_t> order;

  void clear() { n = 0, last = 0; }
  // Positions t0..t1 show key k (positions come in ascending order).
  void add(wallKey k, int32_t t0, int32_t t1) {
    size_t e = last;
    if (!(e < n && entries[e].key == k)) {
      for (e = 0; e < n && !(entries[e].key == k); e++) {
      }
      if (e == n) {
        if (n == entries.size()) entries.emplace_back();
        entries[n].key = k;
        entries[n].runs.clear();
        n++;
      }
      last = e;
    }
    auto& runs = entries[e].runs;
    if (!runs.empty() && runs.back().second + 1 == t0) {
      runs.back().second = t1;
    } else {
      runs.emplace_back(t0, t1);
    }
  }
};

void appendWallRuns(std::vector<Quad>& quads, const Columns& c, wallScratch& s, int32_t face, int line,
                    bool vertical) {
  const int n = vertical ? c.H : c.W;
  const std::ptrdiff_t step = vertical ? c.W : 1;
  s.clear();
  // A stretch of cells of one class beside cells of one class (or the
  // canvas border) has the same walls throughout: it is worked once.
  const std::ptrdiff_t first = vertical ? line : std::ptrdiff_t(line) * c.W;
  const int nb0 = c.neighbourOf(vertical ? line : 0, vertical ? 0 : line, face);
  const std::ptrdiff_t toNb = nb0 < 0 ? 0 : nb0 - first;  // from a cell to its neighbour
  const int32_t* cls0 = c.Class.data();
  const auto cellClass = [&](int t) { return cls0[first + t * step]; };
  const auto nbClass = [&](int t) { return nb0 < 0 ? -1 : cls0[first + t * step + toNb]; };
  for (int t = 0, t2; t < n; t = t2 + 1) {
    const int32_t cls = cellClass(t), other = nbClass(t);
    for (t2 = t; t2 + 1 < n && cellClass(t2 + 1) == cls && nbClass(t2 + 1) == other; t2++) {
    }
    if (cls == 0) continue;  // empty
    // A neighbour with the very same spans hides every wall of the cell.
    if (other == cls) continue;
    std::span<const Span> spans = c.ClassSpans(cls);
    if (other >= 0) {
      std::span<const Span> o = c.ClassSpans(other);
      if (o.size() == spans.size() && std::equal(spans.begin(), spans.end(), o.begin())) continue;
    }
    const int nb = int(first + t * step + toNb);
    for (const Span& sp : spans) {
      if (other < 0) {
        s.add({sp.ZMin, sp.ZMax, sp.Layer}, t, t2);
        continue;
      }
      s.pieces.clear();
      c.Subtract(nb, sp.ZMin, sp.ZMax, s.pieces);
      for (const Span& p : s.pieces) s.add({p.ZMin, p.ZMax, sp.Layer}, t, t2);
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
    for (auto [a, b] : w.runs) {
      Quad q{face, w.key.layer, 0, 0, 0, 0, w.key.zMin, w.key.zMax};
      if (vertical) {
        q.X0 = q.X1 = line, q.Y0 = a, q.Y1 = b;
      } else {
        q.X0 = a, q.X1 = b, q.Y0 = q.Y1 = line;
      }
      quads.push_back(q);
    }
  }
}

// Wall line j in quad order: column j/2 (right, then left), then row
// (j − 2W)/2 (top, then bottom).
void appendWallLine(std::vector<Quad>& quads, const Columns& c, wallScratch& s, int j) {
  if (j < 2 * c.W) {
    appendWallRuns(quads, c, s, j % 2 ? Left : Right, j / 2, true);
  } else {
    j -= 2 * c.W;
    appendWallRuns(quads, c, s, j % 2 ? Bottom : Top, j / 2, false);
  }
}

void wallsIndexed(const Columns& c, std::vector<Quad>& quads, std::vector<int32_t>* starts) {
  const int W = c.W, H = c.H;
  // A line between two columns (rows) whose cells hold the same classes
  // throughout has no walls: find the lines that differ, a row at a time.
  std::vector<uint8_t> colDiff(size_t(std::max(W - 1, 0)), 0), rowDiff(size_t(std::max(H - 1, 0)), 0);
  for (int y = 0; y < H; y++) {
    const int32_t* row = c.Class.data() + size_t(y) * size_t(W);
    for (int x = 0; x + 1 < W; x++) colDiff[size_t(x)] |= uint8_t(row[x] != row[x + 1]);
    if (y + 1 < H) rowDiff[size_t(y)] = std::memcmp(row, row + W, size_t(W) * sizeof(int32_t)) != 0;
  }
  wallScratch s;
  s.pieces.reserve(16);
  const int lines = 2 * W + 2 * H;
  if (starts) starts->assign(size_t(lines) + 1, 0);
  for (int j = 0; j < lines; j++) {
    if (StopRequested()) return;
    if (starts) (*starts)[size_t(j)] = int32_t(quads.size());
    bool some;
    if (j < 2 * W) {
      const int x = j / 2;
      some = j % 2 ? x == 0 || colDiff[size_t(x - 1)] : x == W - 1 || colDiff[size_t(x)];
    } else {
      const int y = (j - 2 * W) / 2;
      some = (j - 2 * W) % 2 ? y == H - 1 || rowDiff[size_t(y)] : y == 0 || rowDiff[size_t(y - 1)];
    }
    if (some) appendWallLine(quads, c, s, j);
  }
  if (starts) starts->back() = int32_t(quads.size());
}

}  // namespace

bool StopRequested() { return stopFlag && stopFlag->load(std::memory_order_relaxed); }

StopScope::StopScope(const std::atomic<bool>* stop) : was_(stopFlag) { stopFlag = stop; }
StopScope::~StopScope() { stopFlag = was_; }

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

void appendCaps(std::vector<Quad>& quads, const Columns& c) { capsIndexed(c, quads, nullptr); }

void appendWalls(std::vector<Quad>& quads, const Columns& c) { wallsIndexed(c, quads, nullptr); }

std::vector<Quad> buildQuads(const Columns& c) {
  std::vector<Quad> quads;
  appendCaps(quads, c);
  appendWalls(quads, c);
  return quads;
}

void buildQuadsIndexed(const Columns& c, std::vector<Quad>& quads, quadIndex& index) {
  quads.clear();
  index.planes.clear();
  capsIndexed(c, quads, &index.planes);
  wallsIndexed(c, quads, &index.wallStart);
}

void updateQuads(const Columns& c, const Columns::change& ch, const std::vector<Quad>& prevQuads,
                 const quadIndex& prev, std::vector<Quad>& quads, quadIndex& index, std::vector<KeptQuads>* kept) {
  quads.clear();
  if (kept) kept->clear();
  updateCaps(c, ch, prevQuads, prev.planes, quads, index.planes, kept);

  // The walls of a line read its cells and the cells beside them.
  const int W = c.W, H = c.H;
  std::vector<uint8_t> col(size_t(W) + 2, 0), row(size_t(H) + 2, 0);  // offset by one
  for (int32_t i : ch.cells) col[size_t(i % W) + 1] = 1, row[size_t(i / W) + 1] = 1;
  wallScratch s;
  const int lines = 2 * W + 2 * H;
  index.wallStart.assign(size_t(lines) + 1, 0);
  for (int j = 0; j < lines; j++) {
    index.wallStart[size_t(j)] = int32_t(quads.size());
    bool redo;
    if (j < 2 * W) {
      const size_t x = size_t(j / 2) + 1;
      redo = col[x] || col[j % 2 ? x - 1 : x + 1];
    } else {
      const size_t y = size_t((j - 2 * W) / 2) + 1;
      redo = row[y] || row[(j - 2 * W) % 2 ? y + 1 : y - 1];
    }
    if (redo) {
      appendWallLine(quads, c, s, j);
    } else {
      copyQuads(prevQuads, prev.wallStart[size_t(j)], prev.wallStart[size_t(j) + 1] - prev.wallStart[size_t(j)],
                quads, kept);
    }
  }
  index.wallStart.back() = int32_t(quads.size());
}

}  // namespace mesh
