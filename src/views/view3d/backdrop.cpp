/*
 * Paints backdrops into 8-bit RGBA images and composites straight-alpha pixels onto them. overFlat
 * is the one blending rule the other functions share. fill lays a backdrop down, under slides a
 * checker beneath an image already drawn on a transparent clear, and blitBlocks enlarges a source
 * into an image that fill has already covered. Pixels are four bytes each, row after row, read and
 * written through px and put.
 */
#include "views/view3d/backdrop.h"

#include <algorithm>
#include <cstring>

namespace views {

namespace {

rl::Color px(const uint8_t* p) { return {p[0], p[1], p[2], p[3]}; }
void put(uint8_t* p, rl::Color c) {
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

}  // namespace

rl::Color overFlat(rl::Color s, rl::Color d) {
  // Opaque source or empty destination: the source wins unchanged, which also keeps the general
  // branch from dividing by a zero alpha.
  if (s.a == 255 || d.a == 0) return s;
  if (d.a == 255) {
    // Example: s = {255,0,0,128} over opaque blue gives r = (32640+127)/255 = 128 and b =
    // (32385+127)/255 = 127, so {128,0,127,255}.
    auto ch = [&](int sc, int dc) { return uint8_t((sc * s.a + dc * (255 - s.a) + 127) / 255); };
    return {ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b), 255};
  }
  // Destination weight scaled by what the source leaves. Example: s.a = d.a = 128 gives dd =
  // 16256/255 = 63 and oa = 191; channels are weighted averages rounded by oa/2.
  const int dd = d.a * (255 - s.a) / 255;
  const int oa = s.a + dd;
  if (oa == 0) return {0, 0, 0, 0};
  auto ch = [&](int sc, int dc) { return uint8_t((sc * s.a + dc * dd + oa / 2) / oa); };
  return {ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b), uint8_t(oa)};
}

void fillNRGBA(rl::Image& img, rl::Color c) {
  if (img.data.empty() || img.width <= 0 || img.height <= 0) return;
  if (c.a == 0) {
    std::memset(img.data.data(), 0, img.data.size());
    return;
  }
  const size_t row = size_t(img.width) * 4;
  for (int x = 0; x < img.width; ++x) put(&img.data[size_t(x) * 4], c);
  for (int y = 1; y < img.height; ++y) std::memcpy(&img.data[size_t(y) * row], img.data.data(), row);
}

void Backdrop::fill(rl::Image& img) const {
  if (!Chequered()) return fillNRGBA(img, Tone);
  if (img.data.empty() || img.width <= 0 || img.height <= 0) return;
  const size_t row = size_t(img.width) * 4;
  // The first row of each parity is computed; later rows copy it.
  for (int y = 0; y < img.height; ++y) {
    uint8_t* dst = &img.data[size_t(y) * row];
    const int parity = (y / Cell) % 2;
    const int first = parity == 0 ? 0 : Cell;
    // At depends on y only through (y / Cell) % 2, so only rows 0 and Cell are computed and every
    // other row copies the one of its parity. With Cell = 8, rows 1–7 and 16–23 copy row 0, and
    // rows 9–15 copy row 8.
    if (y >= Cell * 2 || (parity == 0 && y > 0) || (parity == 1 && y > Cell)) {
      std::memcpy(dst, &img.data[size_t(first) * row], row);
      continue;
    }
    for (int x = 0; x < img.width; ++x) put(dst + size_t(x) * 4, At(x, y));
  }
}

void Backdrop::under(rl::Image* img) const {
  if (!img || !Chequered() || !img->Valid()) return;
  for (int y = 0; y < img->height; ++y) {
    uint8_t* p = &img->data[size_t(y) * size_t(img->width) * 4];
    for (int x = 0; x < img->width; ++x, p += 4) {
      // Opaque pixels hide the backdrop; fully transparent ones take it directly, with no blend.
      if (p[3] == 255) continue;
      put(p, p[3] == 0 ? At(x, y) : overFlat(px(p), At(x, y)));
    }
  }
}

void blitBlocks(rl::Image& dst, int x0, int y0, const rl::Image& src, int k, const Backdrop& bg) {
  if (k <= 0) k = 1;
  if (!dst.Valid() || !src.Valid()) return;
  const bool check = bg.Chequered();
  for (int sy = 0; sy < src.height; ++sy) {
    // 64-bit so that large offsets or k cannot overflow; a block row wholly above or below dst is
    // skipped.
    const int64_t top = int64_t(y0) + int64_t(sy) * k;
    if (top >= dst.height || top + k <= 0) continue;
    for (int sx = 0; sx < src.width; ++sx) {
      const rl::Color p = px(&src.data[(size_t(sy) * size_t(src.width) + size_t(sx)) * 4]);
      if (p.a == 0) continue;
      const int64_t left = int64_t(x0) + int64_t(sx) * k;
      if (left >= dst.width || left + k <= 0) continue;
      const rl::Color c1 = overFlat(p, bg.Tone);
      // Only a translucent pixel over a checker needs a second colour; otherwise c1 fills the
      // whole block.
      const bool two = check && p.a != 255;
      const rl::Color c2 = two ? overFlat(p, bg.Other) : c1;
      const int ya = int(std::max<int64_t>(top, 0)), yb = int(std::min<int64_t>(top + k, dst.height));
      const int xa = int(std::max<int64_t>(left, 0)), xb = int(std::min<int64_t>(left + k, dst.width));
      for (int y = ya; y < yb; ++y) {
        uint8_t* row = &dst.data[size_t(y) * size_t(dst.width) * 4];
        // Parity is taken on dst coordinates, the same alignment fill used, so the blend matches
        // the cell already under each pixel. Example: k = 3 and x0 = -2 clip the first block to
        // column 0 alone.
        for (int x = xa; x < xb; ++x) put(row + size_t(x) * 4, two && (x / bg.Cell + y / bg.Cell) % 2 != 0 ? c2 : c1);
      }
    }
  }
}

}  // namespace views
