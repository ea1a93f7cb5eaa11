#include "mesh/atlas.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "doc/paint.h"
#include "mesh/internal.h"

namespace mesh {

namespace {

// The wall shade of the atlas, doc::ShadeTable(f), and how the processor
// gets the same bytes many cells at a time: by the table itself where it
// can look up 64 bytes at once (512-bit byte permutes), else, for a finite
// f above 0, as the table's own float product (v · f, capped at 255, the
// fraction dropped), else entry by entry.
struct shader {
  std::array<uint8_t, 256> table;
  float f;
  bool product;
  explicit shader(float factor) : table(doc::ShadeTable(factor)), f(factor), product(f > 0 && std::isfinite(f)) {}
};

// The side texel of a cell: none where it is empty, its own side colour
// where it has one, else its colour shaded with its alpha kept.
inline void sideTexel(doc::Color c, const doc::Color* sc, const std::array<uint8_t, 256>& shade, uint8_t* side) {
  if (c.a == 0) {
    std::memset(side, 0, 4);
  } else if (sc && sc->a != 0) {
    side[0] = sc->r, side[1] = sc->g, side[2] = sc->b, side[3] = sc->a;
  } else {
    side[0] = shade[c.r], side[1] = shade[c.g], side[2] = shade[c.b], side[3] = c.a;
  }
}

#if defined(__x86_64__)
// sideTexel for the cells [x, x1) of a row, sixteen at a time by the table;
// returns where it stopped (the rest is left to sideTexel).
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) int sideRunTable(const doc::Color* px, const doc::Color* sc,
                                                                       const shader& sh, int x, int x1,
                                                                       uint8_t* side) {
  const uint8_t* t = sh.table.data();
  const __m512i t0 = _mm512_loadu_si512(t), t1 = _mm512_loadu_si512(t + 64), t2 = _mm512_loadu_si512(t + 128),
                t3 = _mm512_loadu_si512(t + 192);
  const __m512i alpha = _mm512_set1_epi32(int(0xFF000000u));
  for (; x + 16 <= x1; x += 16, side += 64) {
    const __m512i v = _mm512_loadu_si512(px + x);
    // Each byte looked up in the low or the high half of the table.
    __m512i s = _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), _mm512_permutex2var_epi8(t0, v, t1),
                                       _mm512_permutex2var_epi8(t2, v, t3));
    s = _mm512_mask_mov_epi8(s, 0x8888888888888888ull, v);  // each cell's alpha byte (its fourth) from v
    if (sc) {
      const __m512i own = _mm512_loadu_si512(sc + x);
      s = _mm512_mask_mov_epi32(s, _mm512_test_epi32_mask(own, alpha), own);
    }
    _mm512_storeu_si512(side, _mm512_maskz_mov_epi32(_mm512_test_epi32_mask(v, alpha), s));
  }
  return x;
}

// The same four at a time by the float product.
int sideRunProduct(const doc::Color* px, const doc::Color* sc, const shader& sh, int x, int x1, uint8_t* side) {
  const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32(int(0xFF000000u));
  const __m128 f = _mm_set1_ps(sh.f), cap = _mm_set1_ps(255.0f);
  // The four channels of one cell in 32-bit lanes, shaded.
  const auto product = [&](__m128i c) { return _mm_cvttps_epi32(_mm_min_ps(_mm_mul_ps(_mm_cvtepi32_ps(c), f), cap)); };
  for (; x + 4 <= x1; x += 4, side += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + x));
    const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);  // 16-bit lanes
    __m128i s = _mm_packus_epi16(_mm_packs_epi32(product(_mm_unpacklo_epi16(lo, zero)), product(_mm_unpackhi_epi16(lo, zero))),
                                 _mm_packs_epi32(product(_mm_unpacklo_epi16(hi, zero)), product(_mm_unpackhi_epi16(hi, zero))));
    const __m128i a = _mm_and_si128(v, alpha);
    s = _mm_or_si128(_mm_andnot_si128(alpha, s), a);
    if (sc) {
      const __m128i own = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sc + x));
      const __m128i none = _mm_cmpeq_epi32(_mm_and_si128(own, alpha), zero);
      s = _mm_or_si128(_mm_and_si128(none, s), _mm_andnot_si128(none, own));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(side), _mm_andnot_si128(_mm_cmpeq_epi32(a, zero), s));
  }
  return x;
}

const bool kByteTable = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi");
}();
#endif

// sideTexel for cells [x, x1) of a row, many at a time where the processor
// allows; returns where it stopped.
int sideRun(const doc::Color* px, const doc::Color* sc, const shader& sh, int x, int x1, uint8_t* side) {
#if defined(__x86_64__)
  if (kByteTable) return sideRunTable(px, sc, sh, x, x1, side);
  if (sh.product) return sideRunProduct(px, sc, sh, x, x1, side);
#else
  (void)px, (void)sc, (void)sh, (void)x1, (void)side;
#endif
  return x;
}

// The texels of one layer's cells [x0, x1) of row y: front colours into
// front, side colours into side (either may be null); transparent black
// for empty cells and for a layer of the wrong size.
void layerRow(const doc::Layer& l, size_t cells, int canvasW, const shader& sh, int y, int x0, int x1, uint8_t* front,
              uint8_t* side) {
  const size_t bytes = size_t(x1 - x0) * 4;
  if (l.Pixels.size() != cells) {
    if (front) std::memset(front, 0, bytes);
    if (side) std::memset(side, 0, bytes);
    return;
  }
  const doc::Color* px = l.Pixels.data() + size_t(y) * size_t(canvasW);
  if (front) {
    // An erased cell may keep its RGB: a cell whose alpha (the top byte of
    // its four read as one little-endian word) is 0 is written as 0.
    if constexpr (std::endian::native == std::endian::little) {
      for (int x = x0; x < x1; x++) {
        uint32_t v;
        std::memcpy(&v, px + x, 4);
        v = v >= 0x01000000u ? v : 0;
        std::memcpy(front + size_t(x - x0) * 4, &v, 4);
      }
    } else {
      for (int x = x0; x < x1; x++) {
        const doc::Color c = px[x].a ? px[x] : doc::Color{};
        std::memcpy(front + size_t(x - x0) * 4, &c, 4);
      }
    }
  }
  if (!side) return;
  const doc::Color* sc = l.SideColors.size() == cells ? l.SideColors.data() + size_t(y) * size_t(canvasW) : nullptr;
  const int x = sideRun(px, sc, sh, x0, x1, side);
  side += size_t(x - x0) * 4;
  for (int k = x; k < x1; k++, side += 4) sideTexel(px[k], sc ? sc + k : nullptr, sh.table, side);
}

}  // namespace

bool sideTexels(int way, const doc::Color* px, const doc::Color* sc, int n, float f, uint8_t* out) {
  const shader sh(f);
  int x = 0;
  switch (way) {
    case 0:
      break;
#if defined(__x86_64__)
    case 1:
      if (sh.product) x = sideRunProduct(px, sc, sh, 0, n, out);
      break;
    case 2:
      if (!kByteTable) return false;
      x = sideRunTable(px, sc, sh, 0, n, out);
      break;
#endif
    default:
      return false;
  }
  for (; x < n; x++) sideTexel(px[x], sc ? sc + x : nullptr, sh.table, out + size_t(x) * 4);
  return true;
}

Atlas BuildAtlas(const doc::Document& d) {
  Atlas a;
  a.canvasW = std::max(d.W, 0);
  a.canvasH = std::max(d.H, 0);
  a.layers = int(d.Layers.size());
  a.W = a.canvasW;
  int64_t h = 2 * int64_t(a.canvasH) * a.layers;
  a.H = h == 0 ? 1 : int(h);
  a.Img.width = a.W;
  a.Img.height = a.H;
  // Every texel is written once, row after row, through a small buffer:
  // no clearing of the whole image first.
  const size_t total = size_t(a.W) * size_t(a.H) * 4;
  std::vector<uint8_t>& data = a.Img.data;
  if (h == 0) {
    data.assign(total, 0);
    return a;
  }
  data.reserve(total);
  const shader shade(d.Shade);
  const size_t cells = size_t(a.canvasW) * size_t(a.canvasH);
  std::vector<uint8_t> row(size_t(a.canvasW) * 4);
  for (const auto& layer : d.Layers) {
    if (StopRequested()) return a;  // a build being cancelled: thrown away
    for (int y = 0; y < a.canvasH; y++) {
      layerRow(*layer, cells, a.canvasW, shade, y, 0, a.canvasW, row.data(), nullptr);
      data.insert(data.end(), row.begin(), row.end());
    }
    for (int y = 0; y < a.canvasH; y++) {
      layerRow(*layer, cells, a.canvasW, shade, y, 0, a.canvasW, nullptr, row.data());
      data.insert(data.end(), row.begin(), row.end());
    }
  }
  return a;
}

void Atlas::setTexel(int x, int row, doc::Color c) {
  uint8_t* p = Img.data.data() + (size_t(row) * size_t(W) + size_t(x)) * 4;
  p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

void Atlas::writeRows(const doc::Document& d, int x0, int y0, int x1, int y1) {
  const shader shade(d.Shade);
  const size_t cells = size_t(canvasW) * size_t(canvasH);
  const int nl = std::min(layers, int(d.Layers.size()));
  for (int L = 0; L < nl; L++) {
    for (int y = y0; y < y1; y++) {
      uint8_t* front = Img.data.data() + (size_t(FrontBlock(L) + y) * size_t(W) + size_t(x0)) * 4;
      uint8_t* side = Img.data.data() + (size_t(SideBlock(L) + y) * size_t(W) + size_t(x0)) * 4;
      layerRow(*d.Layers[size_t(L)], cells, canvasW, shade, y, x0, x1, front, side);
    }
  }
}

void Atlas::Update(const doc::Document& d) {
  Img.width = W;
  Img.height = H;
  Img.data.assign(size_t(W) * size_t(H) * 4, 0);
  writeRows(d, 0, 0, canvasW, canvasH);
}

void Atlas::UpdateRect(const doc::Document& d, doc::Rect r) {
  r = r.Intersect(doc::Rect::Of(0, 0, canvasW, canvasH));
  if (r.Empty()) return;
  if (Img.data.size() != size_t(W) * size_t(H) * 4) return;
  writeRows(d, r.Min.X, r.Min.Y, r.Max.X, r.Max.Y);
}

std::vector<std::pair<int, int>> Atlas::RowSpans(doc::Rect r) const {
  r = r.Intersect(doc::Rect::Of(0, 0, canvasW, canvasH));
  std::vector<std::pair<int, int>> out;
  if (r.Empty()) return out;
  out.reserve(size_t(2 * layers));
  for (int L = 0; L < layers; L++) {
    out.emplace_back(FrontBlock(L) + r.Min.Y, FrontBlock(L) + r.Max.Y);
    out.emplace_back(SideBlock(L) + r.Min.Y, SideBlock(L) + r.Max.Y);
  }
  return out;
}

bool Atlas::HasPartialAlpha() const {
  for (size_t i = 3; i < Img.data.size(); i += 4)
    if (Img.data[i] != 0 && Img.data[i] != 255) return true;
  return false;
}

}  // namespace mesh
