// Compositing the shown layers into an RGBA picture, whole or a rectangle.
#include "doc/composite.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "doc/document.h"

namespace doc {

static_assert(std::endian::native == std::endian::little, "cells are read as little-endian words");

namespace {

// Draws n cells of src over n RGBA pixels at dst. A cell's alpha is first
// scaled by op (0 < op <= 1) and truncated. The pixels must hold
// (0, 0, 0, 0) wherever their alpha is 0, as a cleared picture and every
// result of this function do.
[[gnu::always_inline]] inline void overRow(uint8_t* dst, const Color* src, int n, float op) {
  // Every product below is an integer under 2^16, so float holds it exactly
  // and the whole pixel stays in one kind of vector lane.
  for (int i = 0; i < n; i++) {
    int32_t s, d;
    std::memcpy(&s, src + i, 4);
    std::memcpy(&d, dst + 4 * i, 4);
    auto channel = [](int32_t v, int shift) { return float(v >> shift & 255); };
    float a = float(int32_t(channel(s, 24) * op));
    float keep = float(divByRcp(channel(d, 24) * (255 - a), 1.0f / 255));
    int32_t outA = int32_t(keep + a);
    // outA is 0 only where both alphas are, and then every channel is too.
    float rcp = 1.0f / float(outA | int32_t(outA == 0));
    auto mix = [&](int shift) { return divByRcp(channel(s, shift) * a + channel(d, shift) * keep, rcp); };
    int32_t out = mix(0) | mix(8) << 8 | mix(16) << 16 | outA << 24;
    std::memcpy(dst + 4 * i, &out, 4);
  }
}

// overRow over a row, with blocks of empty cells skipped and blocks of
// opaque cells at full opacity copied: most cells of a sprite are one or
// the other.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void drawRow(uint8_t* dst, const Color* src, int n, float op) {
  constexpr int kBlock = 32;
  int mixed = 0;  // start of the cells not drawn yet
  for (int x = 0; x < n; x += kBlock) {
    const int m = std::min(kBlock, n - x);
    uint32_t any = 0, all = ~0u;
    for (int i = 0; i < m; i++) {
      uint32_t c;
      std::memcpy(&c, src + x + i, 4);
      any |= c;
      all &= c;
    }
    const bool empty = (any >> 24) == 0, opaque = (all >> 24) == 255 && op >= 1;
    if (!empty && !opaque) continue;
    overRow(dst + size_t(mixed) * 4, src + mixed, x - mixed, op);
    if (opaque) std::memcpy(dst + size_t(x) * 4, src + x, size_t(m) * 4);
    mixed = x + m;
  }
  overRow(dst + size_t(mixed) * 4, src + mixed, n - mixed, op);
}

}  // namespace

void Document::Composite(std::vector<uint8_t>& rgba) const {
  rgba.resize(size_t(std::max(W, 0)) * size_t(std::max(H, 0)) * 4);
  // A canvas without width or height has no cells, and its buffer may be null.
  const Rect all = Rect::Of(0, 0, std::max(W, 0), std::max(H, 0));
  if (!all.Empty()) compositeInto(rgba.data(), all);
}

void Document::Composite(std::vector<uint8_t>& rgba, Rect r) const {
  size_t n = size_t(std::max(W, 0)) * size_t(std::max(H, 0));
  if (rgba.size() != n * 4) return Composite(rgba);
  r = r.Intersect(Rect::Of(0, 0, std::max(W, 0), std::max(H, 0)));
  if (!r.Empty()) compositeInto(rgba.data(), r);
}

void Document::compositeInto(uint8_t* out, Rect r) const {
  const size_t w = size_t(W), n = w * size_t(H);
  const int span = r.Dx();
  for (int y = r.Min.Y; y < r.Max.Y; y++) std::memset(out + (size_t(y) * w + size_t(r.Min.X)) * 4, 0, size_t(span) * 4);
  const bool solo = AnySolo();
  const doc::Float* hide = float_ && float_->FromLayer() ? float_.get() : nullptr;
  // The order lives in a member whose capacity the next composite reuses.
  DepthOrderInto(order_);
  for (int li : order_) {
    const doc::Layer& l = *Layers[size_t(li)];
    if (!l.shows(solo) || l.Pixels.size() != n) continue;
    const float op = std::min(l.Opacity, 1.0f);
    // Cells a lifted float holds are left out: the rows it covers go cell
    // run by cell run.
    const Rect held = hide && hide->SourceID == l.ID ? hide->SourceRect().Intersect(r) : Rect{};
    for (int y = r.Min.Y; y < r.Max.Y; y++) {
      const size_t row = size_t(y) * w;
      uint8_t* dst = out + row * 4;
      const Color* src = l.Pixels.data() + row;
      if (held.Empty() || y < held.Min.Y || y >= held.Max.Y) {
        drawRow(dst + size_t(r.Min.X) * 4, src + r.Min.X, span, op);
        continue;
      }
      int x = r.Min.X;
      while (x < r.Max.X) {
        int end = x;
        while (end < r.Max.X && !hide->holds(end, y)) end++;
        drawRow(dst + size_t(x) * 4, src + x, end - x, op);
        x = end + 1;
      }
    }
  }
}

}  // namespace doc
