// The resampler: every output pixel samples the flipped and turned picture
// at its centre, by nearest pixel or by premultiplied bilinear weights.
#include <array>

#include "imgedit/geometry.h"
#include "imgedit/imgedit.h"

namespace imgedit {
namespace {

// A / 255 for every 8-bit alpha.
const std::array<double, 256>& AlphaTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) t[size_t(i)] = i / 255.0;
    return t;
  }();
  return table;
}

inline uint8_t To8(double v) {
  if (v <= 0) return 0;
  if (v >= 255) return 255;
  return uint8_t(int(v + 0.5));
}

// floor(v) for -2^31 < v < 2^31 without a library call.
inline int Floor(double v) {
  int i = int(v);
  return i > v ? i - 1 : i;
}

// Premultiplied bilinear sample at (u, v); pixels outside the picture count
// as transparent.
inline void Bilinear(const uint8_t* px, int W, int H, double u, double v, uint8_t* out) {
  const double uu = u - 0.5, vv = v - 0.5;
  // Farther out than this no pixel of the picture takes part (this also
  // keeps the integer conversion below in range, and catches NaN).
  if (!(uu > -1 && uu < W && vv > -1 && vv < H)) {
    out[0] = out[1] = out[2] = out[3] = 0;
    return;
  }
  const int x0 = Floor(uu), y0 = Floor(vv);
  const double tx = uu - x0, ty = vv - y0;
  const double w[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
  const double* alpha = AlphaTable().data();
  double r = 0, g = 0, b = 0, a = 0;
  auto add = [&](const uint8_t* p, double wt) {
    const double pa = alpha[p[3]] * wt;
    r += p[0] * pa;
    g += p[1] * pa;
    b += p[2] * pa;
    a += pa;
  };
  const size_t stride = size_t(W) * 4;
  if (x0 >= 0 && y0 >= 0 && x0 + 1 < W && y0 + 1 < H) {
    // Zero weights add nothing, so the inner case needs no tests.
    const uint8_t* p = px + size_t(y0) * stride + size_t(x0) * 4;
    add(p, w[0]);
    add(p + 4, w[1]);
    add(p + stride, w[2]);
    add(p + stride + 4, w[3]);
  } else {
    const int xs[4] = {x0, x0 + 1, x0, x0 + 1}, ys[4] = {y0, y0, y0 + 1, y0 + 1};
    for (int k = 0; k < 4; ++k) {
      if (w[k] == 0 || xs[k] < 0 || ys[k] < 0 || xs[k] >= W || ys[k] >= H) continue;
      add(px + size_t(ys[k]) * stride + size_t(xs[k]) * 4, w[k]);
    }
  }
  if (a <= 0) {
    out[0] = out[1] = out[2] = out[3] = 0;
    return;
  }
  out[0] = To8(r / a);
  out[1] = To8(g / a);
  out[2] = To8(b / a);
  out[3] = To8(a * 255);
}

inline void Nearest(const uint8_t* px, int W, int H, double u, double v, uint8_t* out) {
  if (!(u >= 0 && u < W && v >= 0 && v < H)) {
    out[0] = out[1] = out[2] = out[3] = 0;
    return;
  }
  const uint8_t* p = px + (size_t(int(v)) * size_t(W) + size_t(int(u))) * 4;
  out[0] = p[0];
  out[1] = p[1];
  out[2] = p[2];
  out[3] = p[3];
}

}  // namespace

base::Result<rl::Image> Render(const rl::Image* img, const Transform& t) {
  rl::Image out;
  if (auto st = RenderInto(img, t, out); !st) return base::Fail(st.error());
  return out;
}

base::Status RenderInto(const rl::Image* img, const Transform& t, rl::Image& out) {
  if (!img) return base::Fail("imgedit: there is no image to render");
  if (!img->Valid()) return base::Fail("imgedit: the source has no pixels in it");
  if (t.Crop.Empty()) return base::Fail("imgedit: the crop encloses nothing");
  if (t.OutW < 1 || t.OutH < 1) return base::Fail("imgedit: the output size has to be at least one pixel");
  if (t.OutW > kMaxOutSide || t.OutH > kMaxOutSide) {
    return base::Fail("imgedit: the output size is past what this build will allocate");
  }

  const int W = img->width, H = img->height;
  auto [rw, rh] = RotatedSize(W, H, t.Angle);
  auto [s, c] = SinCos(t.Angle);
  const double sx = t.Crop.W / t.OutW, sy = t.Crop.H / t.OutH;

  out.width = t.OutW;
  out.height = t.OutH;
  // Every pixel is written below: a kept buffer's old pixels never show.
  out.data.resize(size_t(t.OutW) * size_t(t.OutH) * 4);
  const uint8_t* px = img->data.data();
  uint8_t* dst = out.data.data();
  // Prefetching pays when the source is far larger than the caches and
  // samples are spread apart.
  constexpr int kAhead = 8;
  const bool prefetch = img->data.size() > (size_t(8) << 20) && (sx > 2 || sy > 2);
  for (int j = 0; j < t.OutH; ++j) {
    const double dy = t.Crop.Y + (j + 0.5) * sy - rh / 2;
    // The parts of the mapping that stay the same along the row.
    const double uRow = W / 2.0 + dy * s, vRow = H / 2.0 + dy * c;
    for (int i = 0; i < t.OutW; ++i, dst += 4) {
      const double dx = t.Crop.X + (i + 0.5) * sx - rw / 2;
      double u = uRow + dx * c, v = vRow - dx * s;
      if (prefetch) {
        // Downscaling a large picture jumps across memory; ask for the rows
        // a few samples ahead will read.
        const double ax = dx + kAhead * sx;
        double pu = uRow + ax * c, pv = vRow - ax * s;
        if (t.FlipH) pu = W - pu;
        if (t.FlipV) pv = H - pv;
        if (pu >= 0 && pu < W && pv >= 0 && pv + 1 < H) {
          const uint8_t* p = px + (size_t(int(pv)) * size_t(W) + size_t(int(pu))) * 4;
          __builtin_prefetch(p);
          __builtin_prefetch(p + size_t(W) * 4);
        }
      }
      if (t.FlipH) u = W - u;
      if (t.FlipV) v = H - v;
      if (t.Smooth) {
        Bilinear(px, W, H, u, v, dst);
      } else {
        Nearest(px, W, H, u, v, dst);
      }
    }
  }
  return {};
}

}  // namespace imgedit
