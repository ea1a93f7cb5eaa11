/*
 * Builds one palette per recording and maps frames onto it. A census counts opaque colours exactly
 * in an open-addressing table until a 4097th distinct colour arrives, then folds all counts into
 * 5-bit-per-channel buckets. Palette reduces the resulting swatches by median cut to 256 entries,
 * or to 255 plus a final transparent one. A mapper looks colours up exactly when the palette is
 * exact, else by nearest-colour search cached per 4×4×4 cube, and quantise maps or error-diffuses
 * each frame through it.
 */
#include "movie/quantise.h"

#include <algorithm>

namespace movie {
namespace {

// The 0xFF top byte keeps every key nonzero, since colorTable marks empty slots with 0; 0 also
// serves below as a "no colour yet" marker.
inline uint32_t keyOf(int r, int g, int b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }
inline rl::Color colorOfKey(uint32_t k) { return {uint8_t(k >> 16), uint8_t(k >> 8), uint8_t(k), 255}; }

}  // namespace

// capacityPow2 must be a power of two for mask_ to wrap indices.
colorTable::colorTable(size_t capacityPow2) : keys_(capacityPow2, 0), vals_(capacityPow2, 0), mask_(capacityPow2 - 1) {}

size_t colorTable::slot(uint32_t key) const {
  // Multiplicative hash, then linear probing to the key or the first empty slot; with no empty
  // slot and no match this would loop forever, hence the half-load rule of at.
  size_t i = size_t((key * 0x9E3779B1u) >> 7) & mask_;
  while (keys_[i] != 0 && keys_[i] != key) i = (i + 1) & mask_;
  return i;
}

uint32_t& colorTable::at(uint32_t key) {
  const size_t i = slot(key);
  if (keys_[i] == 0) {
    keys_[i] = key;
    size_++;
  }
  return vals_[i];
}

const uint32_t* colorTable::find(uint32_t key) const {
  const size_t i = slot(key);
  return keys_[i] == key ? &vals_[i] : nullptr;
}

uint32_t* colorTable::find(uint32_t key) {
  const size_t i = slot(key);
  return keys_[i] == key ? &vals_[i] : nullptr;
}

// The centre of a bucket: each 5-bit field is shifted back by 3 with 4 added, e.g. bucket 33 gives
// (4, 12, 12).
rl::Color colorOfBucket(uint32_t b) {
  return {uint8_t(((b >> 10) << 3) | 4), uint8_t((((b >> 5) & 31) << 3) | 4), uint8_t(((b & 31) << 3) | 4), 255};
}

// Twice the most colours it holds, so probes stay short.
census::census() : exact_(2 * kExactColors) {}

void census::take(std::span<const uint8_t> rgba) {
  // Runs of one colour are the rule in pixel art: count them in one go.
  uint32_t run = 0, runLen = 0;
  // run 0 matches no key, so the first opaque pixel opens a run; a transparent pixel leaves the
  // run open.
  const size_t n = rgba.size() / 4;
  for (size_t i = 0; i < n; i++) {
    const uint8_t* p = &rgba[i * 4];
    if (p[3] < 128) {
      clear_ = true;
      continue;
    }
    const uint32_t k = keyOf(p[0], p[1], p[2]);
    if (k == run) {
      runLen++;
      continue;
    }
    if (runLen) addKey(run, runLen);
    run = k;
    runLen = 1;
  }
  if (runLen) addKey(run, runLen);
}

void census::add(rl::Color c) { addKey(keyOf(c.r, c.g, c.b), 1); }

// New colours enter the table while it holds under 4096; once it is full, only known colours count
// there, and the next new one spills, after which every count goes to a bucket.
void census::addKey(uint32_t key, uint32_t n) {
  if (bucket_.empty()) {
    if (exact_.size() < kExactColors) {
      exact_.at(key) += n;
      return;
    }
    if (uint32_t* have = exact_.find(key)) {
      *have += n;
      return;
    }
    spill();
  }
  bucket_[bucketOf(colorOfKey(key))] += n;
}

void census::spill() {
  // bucket_ becoming nonempty is what ends exact mode; the table is shrunk since it is no longer
  // read.
  bucket_.assign(kBuckets, 0);
  exact_.each([&](uint32_t k, uint32_t n) { bucket_[bucketOf(colorOfKey(k))] += n; });
  exact_ = colorTable(2);
}

std::vector<swatch> census::swatches() const {
  std::vector<swatch> out;
  if (bucket_.empty()) {
    std::vector<std::pair<uint32_t, uint32_t>> all;
    all.reserve(exact_.size());
    exact_.each([&](uint32_t k, uint32_t n) { all.emplace_back(k, n); });
    // 0xFFRRGGBB orders by red, then green, then blue.
    std::sort(all.begin(), all.end());
    for (auto [k, n] : all) out.push_back({colorOfKey(k), n});
  } else {
    for (uint32_t b = 0; b < kBuckets; b++)
      if (bucket_[b]) out.push_back({colorOfBucket(b), bucket_[b]});
  }
  return out;
}

palette census::Palette() const {
  palette p;
  // One entry is kept back for the transparent colour, so at most 256 entries result.
  const int limit = clear_ ? 255 : 256;
  std::vector<swatch> s = swatches();
  // E.g. 300 exact colours give exact false: median cut merges them into 256.
  p.exact = exactMode() && s.size() <= size_t(limit);
  for (const swatch& w : medianCut(std::move(s), limit)) p.colors.push_back(w.col);
  // With no opaque pixel at all, one opaque black entry keeps the palette non-empty.
  if (p.colors.empty()) p.colors.push_back({0, 0, 0, 255});
  if (clear_) {
    p.colors.push_back({0, 0, 0, 0});
    p.transparent = int(p.colors.size()) - 1;
  }
  return p;
}

int channel(rl::Color c, int axis) { return axis == 0 ? c.r : axis == 1 ? c.g : c.b; }

uint32_t countOf(std::span<const swatch> s) {
  uint32_t n = 0;
  for (const swatch& w : s) n += w.n;
  return n;
}

swatch averageOf(std::span<const swatch> s) {
  uint64_t sum[3] = {0, 0, 0}, total = 0;
  for (const swatch& w : s) {
    sum[0] += uint64_t(w.col.r) * w.n;
    sum[1] += uint64_t(w.col.g) * w.n;
    sum[2] += uint64_t(w.col.b) * w.n;
    total += w.n;
  }
  if (total == 0) return {{0, 0, 0, 255}, 0};
  return {{uint8_t(sum[0] / total), uint8_t(sum[1] / total), uint8_t(sum[2] / total), 255}, uint32_t(total)};
}

// Strict > gives ties to the lower axis, red before green before blue.
int widestAxis(std::span<const swatch> s) {
  int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  for (const swatch& w : s)
    for (int a = 0; a < 3; a++) {
      lo[a] = std::min(lo[a], channel(w.col, a));
      hi[a] = std::max(hi[a], channel(w.col, a));
    }
  int best = 0;
  for (int a = 1; a < 3; a++)
    if (hi[a] - lo[a] > hi[best] - lo[best]) best = a;
  return best;
}

// Boxes are half-open ranges [lo, hi) of s with their pixel count. The most populous box of two or
// more swatches (the first on ties) is split until limit boxes exist or none can split; each box
// then becomes its count-weighted average.
std::vector<swatch> medianCut(std::vector<swatch> s, int limit) {
  if (limit < 1) limit = 1;
  if (s.size() <= size_t(limit)) return s;
  std::vector<box> boxes{{0, s.size(), countOf(s)}};
  while (boxes.size() < size_t(limit)) {
    int pick = -1;
    for (size_t i = 0; i < boxes.size(); i++)
      if (boxes[i].hi - boxes[i].lo >= 2 && (pick < 0 || boxes[i].n > boxes[size_t(pick)].n)) pick = int(i);
    if (pick < 0) break;
    box& b = boxes[size_t(pick)];
    const auto first = s.begin() + std::ptrdiff_t(b.lo), last = s.begin() + std::ptrdiff_t(b.hi);
    const int axis = widestAxis(std::span<const swatch>(&*first, b.hi - b.lo));
    // Stable, so equal values keep their order whatever the library's sort.
    std::stable_sort(first, last,
                     [axis](const swatch& x, const swatch& y) { return channel(x.col, axis) < channel(y.col, axis); });
    // The cut is the first index where the running count exceeds half; e.g. counts [5, 1, 1] (half
    // 3) stop at 0, which the clamps move to 1, giving boxes of 5 and 2.
    const uint32_t half = b.n / 2;
    uint64_t sum = 0;
    size_t cut = b.lo;
    while (cut < b.hi) {
      sum += s[cut].n;
      if (sum > half) break;
      cut++;
    }
    if (cut <= b.lo) cut = b.lo + 1;
    if (cut >= b.hi) cut = b.hi - 1;
    // second is made and b shrunk before push_back, which may reallocate boxes and invalidate b.
    const box second{cut, b.hi, countOf(std::span<const swatch>(s.data() + cut, b.hi - cut))};
    b.hi = cut;
    b.n = countOf(std::span<const swatch>(s.data() + b.lo, cut - b.lo));
    boxes.push_back(second);
  }
  std::vector<swatch> out;
  out.reserve(boxes.size());
  for (const box& b : boxes) out.push_back(averageOf(std::span<const swatch>(s.data() + b.lo, b.hi - b.lo)));
  return out;
}

// 1024 slots keep the exact table under half load for up to 512 colours; the cache has one entry
// per 4×4×4 cube (64³ = 2^18), with -1 meaning not yet searched.
mapper::mapper(std::vector<rl::Color> pal, bool exact) : pal_(std::move(pal)), exact_(exact), table_(exact ? 1024 : 2) {
  if (exact_) {
    for (size_t i = 0; i < pal_.size(); i++)
      if (pal_[i].a != 0) {
        const uint32_t k = keyOf(pal_[i].r, pal_[i].g, pal_[i].b);
        // Transparent entries are skipped; for a repeated colour the first index wins.
        if (!table_.find(k)) table_.at(k) = uint32_t(i);
      }
  } else {
    cache_.assign(size_t(1) << 18, int16_t(-1));
  }
}

int mapper::ofExact(int r, int g, int b) const {
  const uint32_t* v = table_.find(keyOf(r, g, b));
  return v ? int(*v) : 0;
}

// Squared RGB distance over opaque entries; strict < keeps the lowest index on ties, and with no
// opaque entry the result is 0.
int mapper::search(int r, int g, int b) const {
  int best = 0;
  int64_t bestD = int64_t(1) << 62;
  for (size_t i = 0; i < pal_.size(); i++) {
    const rl::Color& p = pal_[i];
    if (p.a == 0) continue;
    const int64_t dr = r - p.r, dg = g - p.g, db = b - p.b;
    const int64_t d = dr * dr + dg * dg + db * db;
    if (d < bestD) {
      bestD = d;
      best = int(i);
    }
  }
  return best;
}

void quantise(std::span<const uint8_t> rgba, int w, int h, mapper& m, int transparent, paletted& dst,
              std::vector<int32_t>& errRows) {
  dst.w = w;
  dst.h = h;
  dst.pix.assign(size_t(w) * size_t(h), 0);
  if (m.exact()) {
    mapInto(dst, rgba, m, transparent);
  } else {
    ditherInto(dst, rgba, m, transparent, errRows);
  }
}

void mapInto(paletted& dst, std::span<const uint8_t> rgba, mapper& m, int transparent) {
  const size_t n = dst.pix.size();
  // A pixel repeating the last opaque colour, even across transparent ones, reuses its index
  // without a lookup.
  uint32_t lastKey = 0;
  uint8_t lastIdx = 0;
  for (size_t i = 0; i < n; i++) {
    const uint8_t* p = &rgba[i * 4];
    if (p[3] < 128) {
      if (transparent >= 0) dst.pix[i] = uint8_t(transparent);
      continue;
    }
    const uint32_t k = keyOf(p[0], p[1], p[2]);
    if (k != lastKey) {
      lastKey = k;
      lastIdx = uint8_t(m.of(p[0], p[1], p[2]));
    }
    dst.pix[i] = lastIdx;
  }
}

void ditherInto(paletted& dst, std::span<const uint8_t> rgba, mapper& m, int transparent,
                std::vector<int32_t>& errRows) {
  const int w = dst.w;
  // Two error rows, each with a padding pixel at both ends so that x-1 and x+1 need no bounds
  // checks; errors are kept in sixteenths.
  const size_t rowLen = 3 * (size_t(w) + 2);
  errRows.assign(2 * rowLen, 0);
  int32_t* cur = errRows.data();
  int32_t* next = cur + rowLen;
  const rl::Color* pal = m.colors().data();
  for (int y = 0; y < dst.h; y++) {
    const uint8_t* p = &rgba[size_t(y) * size_t(w) * 4];
    uint8_t* out = &dst.pix[size_t(y) * size_t(w)];
    // The 7/16 share for the next pixel of this row is carried in registers
    // rather than written into the current row and read back.
    int32_t cr = 0, cg = 0, cb = 0;
    int32_t* below = next;  // entries of pixel x - 1 in the next row
    // Skips the left padding, so it points at pixel x's share from the row above.
    const int32_t* gathered = cur + 3;
    for (int x = 0; x < w; x++, p += 4, below += 3, gathered += 3) {
      if (p[3] < 128) {
        if (transparent >= 0) out[x] = uint8_t(transparent);
        cr = cg = cb = 0;
        continue;
      }
      // The sixteenths divide with truncation toward zero; e.g. a red error of 32 carries 7·32 =
      // 224, adding 14 to the next pixel when nothing came from above.
      const int r = clamp8(p[0] + (gathered[0] + cr) / 16);
      const int g = clamp8(p[1] + (gathered[1] + cg) / 16);
      const int b = clamp8(p[2] + (gathered[2] + cb) / 16);
      const int idx = m.of(r, g, b);
      out[x] = uint8_t(idx);
      const int er = r - pal[idx].r, eg = g - pal[idx].g, eb = b - pal[idx].b;
      cr = 7 * er, cg = 7 * eg, cb = 7 * eb;
      // below[0..2] is pixel x-1 (3/16), [3..5] pixel x (5/16) and [6..8] pixel x+1 (1/16); at the
      // row ends they land in padding.
      below[0] += 3 * er, below[1] += 3 * eg, below[2] += 3 * eb;
      below[3] += 5 * er, below[4] += 5 * eg, below[5] += 5 * eb;
      below[6] += er, below[7] += eg, below[8] += eb;
    }
    // The consumed row is zeroed and swapped to become the next row.
    std::fill(cur, cur + rowLen, 0);
    std::swap(cur, next);
  }
}

}  // namespace movie
