/*
 * Implements CPU image operations on tightly packed 8-bit RGBA buffers, where pixel (x, y) begins
 * at byte (y · width + x) · 4. Resizing, cropping and rotating build a new buffer and install it
 * through Swap only at the end, so every early return leaves the image as it was; flips work in
 * place. Both rotations share QuarterTurn and differ only in the index mapping they pass it. New
 * sizes pass ImageSizeOk before anything is allocated.
 */
#include "rl/core/image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rl {
namespace {

// Pixels are handled as 32-bit words where only moving them around.
uint32_t LoadPixel(const uint8_t* p) {
  // memcpy reads the four bytes without any alignment requirement.
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void StorePixel(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Computed in size_t so that y · width cannot overflow int.
size_t PixelOffset(const Image& img, int x, int y) { return (size_t(y) * size_t(img.width) + size_t(x)) * 4; }

// Replaces the pixels and size of *image.
void Swap(Image* image, std::vector<uint8_t>&& data, int width, int height) {
  image->data = std::move(data);
  image->width = width;
  image->height = height;
}

// Turns the picture a quarter: source pixel (x, y) goes to index
// to(x, y, width, height) of the result, which is height pixels wide.
void QuarterTurn(Image* image, auto to) {
  if (!image || !image->Valid()) return;
  const size_t w = size_t(image->width), h = size_t(image->height);
  std::vector<uint8_t> out(image->data.size());
  const uint8_t* src = image->data.data();
  for (size_t y = 0; y < h; ++y) {
    for (size_t x = 0; x < w; ++x) StorePixel(out.data() + to(x, y, w, h) * 4, LoadPixel(src + (y * w + x) * 4));
  }
  // Width and height trade places.
  Swap(image, std::move(out), int(h), int(w));
}

}  // namespace

bool ImageSizeOk(int64_t width, int64_t height) {
  // Each side is limited to 2^28 before the product is taken, so width · height is at most 2^56
  // and cannot overflow 64 bits.
  return width > 0 && height > 0 && width <= kMaxImagePixels && height <= kMaxImagePixels &&
         width * height <= kMaxImagePixels;
}

Image GenImageColor(int width, int height, Color color) {
  Image img;
  if (!ImageSizeOk(width, height)) return img;
  img.width = width;
  img.height = height;
  const size_t n = size_t(width) * size_t(height);
  img.data.resize(n * 4);
  // Takes the four bytes of color starting at r as one word, so each stored pixel gets r, g, b, a
  // in that order.
  const uint32_t v = LoadPixel(&color.r);
  uint8_t* p = img.data.data();
  for (size_t i = 0; i < n; ++i) StorePixel(p + i * 4, v);
  return img;
}

Image ImageCopy(const Image& image) { return image; }

void UnloadImage(Image& image) { image = Image{}; }

std::vector<Color> LoadImageColors(const Image& image) {
  std::vector<Color> out;
  if (!image.Valid()) return out;
  out.resize(size_t(image.width) * size_t(image.height));
  // Copies the whole buffer byte for byte, four bytes to each Color.
  std::memcpy(out.data(), image.data.data(), image.data.size());
  return out;
}

// Swapping with an empty temporary releases the capacity, which clear() would keep.
void UnloadImageColors(std::vector<Color>& colors) { std::vector<Color>().swap(colors); }

Color GetImageColor(const Image& image, int x, int y) {
  if (!image.Valid() || x < 0 || y < 0 || x >= image.width || y >= image.height) return BLANK;
  const uint8_t* p = image.data.data() + PixelOffset(image, x, y);
  return {p[0], p[1], p[2], p[3]};
}

void ImageDrawPixel(Image* dst, int x, int y, Color color) {
  if (!dst || !dst->Valid() || x < 0 || y < 0 || x >= dst->width || y >= dst->height) return;
  uint8_t* p = dst->data.data() + PixelOffset(*dst, x, y);
  p[0] = color.r, p[1] = color.g, p[2] = color.b, p[3] = color.a;
}

void ImageResize(Image* image, int newWidth, int newHeight) {
  if (!image || !image->Valid() || !ImageSizeOk(newWidth, newHeight)) return;
  const int sw = image->width, sh = image->height;
  if (sw == newWidth && sh == newHeight) return;

  // For each destination column/row: the two source neighbours and the weight
  // of the second one in 1/256ths. Sample positions are pixel centres.
  struct Tap {
    int i0, i1;
    unsigned w;
  };
  // Builds the taps for one axis. From 2 to 4: scale 0.5, sample points -0.25, 0.25, 0.75, 1.25;
  // after clamping to 0..1 they give (0, 1, w 0), (0, 1, 64), (0, 1, 192) and (1, 1, 0).
  auto taps = [](int src, int dst) {
    std::vector<Tap> t(static_cast<size_t>(dst));
    const double scale = double(src) / double(dst);
    for (int i = 0; i < dst; ++i) {
      double s = (i + 0.5) * scale - 0.5;
      s = std::clamp(s, 0.0, double(src - 1));
      const int i0 = int(s);
      // At the last source pixel both neighbours are the same, so edges are clamped.
      const int i1 = std::min(i0 + 1, src - 1);
      // The weight runs from 0 to 256.
      t[size_t(i)] = {i0, i1, unsigned(std::lround((s - i0) * 256.0))};
    }
    return t;
  };
  const std::vector<Tap> tx = taps(sw, newWidth), ty = taps(sh, newHeight);

  std::vector<uint8_t> out(size_t(newWidth) * size_t(newHeight) * 4);
  const uint8_t* src = image->data.data();
  const size_t stride = size_t(sw) * 4;
  uint8_t* d = out.data();
  for (int y = 0; y < newHeight; ++y) {
    const Tap& vy = ty[size_t(y)];
    const uint8_t* r0 = src + size_t(vy.i0) * stride;
    const uint8_t* r1 = src + size_t(vy.i1) * stride;
    const unsigned wy1 = vy.w, wy0 = 256 - wy1;
    for (int x = 0; x < newWidth; ++x) {
      const Tap& vx = tx[size_t(x)];
      const unsigned wx1 = vx.w, wx0 = 256 - wx1;
      const uint8_t* a = r0 + size_t(vx.i0) * 4;
      const uint8_t* b = r0 + size_t(vx.i1) * 4;
      const uint8_t* c = r1 + size_t(vx.i0) * 4;
      const uint8_t* e = r1 + size_t(vx.i1) * 4;
      for (int k = 0; k < 4; ++k) {
        // Each row blend is scaled by 256 and the column blend by 256 again, so adding 32768 and
        // shifting by 16 rounds to nearest; 255 · 65536 still fits in unsigned.
        const unsigned top = a[k] * wx0 + b[k] * wx1;
        const unsigned bottom = c[k] * wx0 + e[k] * wx1;
        *d++ = uint8_t((top * wy0 + bottom * wy1 + 32768) >> 16);
      }
    }
  }
  Swap(image, std::move(out), newWidth, newHeight);
}

void ImageResizeNN(Image* image, int newWidth, int newHeight) {
  if (!image || !image->Valid() || !ImageSizeOk(newWidth, newHeight)) return;
  const int sw = image->width, sh = image->height;
  if (sw == newWidth && sh == newHeight) return;
  std::vector<int> cols(static_cast<size_t>(newWidth));
  // 64-bit products keep x · sw from overflowing int; 3 to 2 columns picks 0 and 1.
  for (int x = 0; x < newWidth; ++x) cols[size_t(x)] = int(int64_t(x) * sw / newWidth);
  std::vector<uint8_t> out(size_t(newWidth) * size_t(newHeight) * 4);
  const uint8_t* src = image->data.data();
  uint8_t* d = out.data();
  for (int y = 0; y < newHeight; ++y) {
    const uint8_t* row = src + size_t(int64_t(y) * sh / newHeight) * size_t(sw) * 4;
    for (int x = 0; x < newWidth; ++x, d += 4) StorePixel(d, LoadPixel(row + size_t(cols[size_t(x)]) * 4));
  }
  Swap(image, std::move(out), newWidth, newHeight);
}

void ImageFlipVertical(Image* image) {
  if (!image || !image->Valid()) return;
  const size_t stride = size_t(image->width) * 4;
  uint8_t* p = image->data.data();
  // With an odd height the middle row stays where it is.
  for (int top = 0, bottom = image->height - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(p + size_t(top) * stride, p + size_t(top + 1) * stride, p + size_t(bottom) * stride);
  }
}

void ImageFlipHorizontal(Image* image) {
  if (!image || !image->Valid()) return;
  const size_t w = size_t(image->width);
  uint8_t* p = image->data.data();
  for (int y = 0; y < image->height; ++y) {
    uint8_t* row = p + size_t(y) * w * 4;
    // With an odd width the middle pixel stays where it is.
    for (size_t l = 0, r = w - 1; l < r; ++l, --r) {
      const uint32_t a = LoadPixel(row + l * 4);
      StorePixel(row + l * 4, LoadPixel(row + r * 4));
      StorePixel(row + r * 4, a);
    }
  }
}

void ImageCrop(Image* image, Rectangle crop) {
  if (!image || !image->Valid()) return;
  if (!std::isfinite(crop.x) || !std::isfinite(crop.y) || !std::isfinite(crop.width) ||
      !std::isfinite(crop.height)) {
    return;
  }
  // Whole pixels, in 64 bits so that any float fits after clamping.
  auto whole = [](float v) { return int64_t(std::clamp(double(v), -4e9, 4e9)); };
  int64_t x0 = whole(crop.x), y0 = whole(crop.y);
  // The width is added after truncation: {1.9, w 2.9} gives x0 = 1, x1 = 3, so two columns. A
  // negative or zero size leaves x1 ≤ x0 and the image unchanged.
  int64_t x1 = x0 + whole(crop.width), y1 = y0 + whole(crop.height);
  x0 = std::max<int64_t>(x0, 0), y0 = std::max<int64_t>(y0, 0);
  x1 = std::min<int64_t>(x1, image->width), y1 = std::min<int64_t>(y1, image->height);
  if (x1 <= x0 || y1 <= y0) return;
  // A crop covering the whole image needs no copy.
  if (x0 == 0 && y0 == 0 && x1 == image->width && y1 == image->height) return;
  const int w = int(x1 - x0), h = int(y1 - y0);
  std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
  const size_t stride = size_t(image->width) * 4;
  for (int y = 0; y < h; ++y) {
    std::memcpy(out.data() + size_t(y) * size_t(w) * 4,
                image->data.data() + size_t(y0 + y) * stride + size_t(x0) * 4, size_t(w) * 4);
  }
  Swap(image, std::move(out), w, h);
}

void ImageRotateCW(Image* image) {
  // Source (x, y) lands on (h - 1 - y, x) of the h-wide result.
  QuarterTurn(image, [](size_t x, size_t y, size_t, size_t h) { return x * h + (h - 1 - y); });
}

void ImageRotateCCW(Image* image) {
  // Source (x, y) lands on (y, w - 1 - x) of the h-wide result.
  QuarterTurn(image, [](size_t x, size_t y, size_t w, size_t h) { return (w - 1 - x) * h + y; });
}

}  // namespace rl
