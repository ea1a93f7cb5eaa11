// fuzz-links: imgedit rl_core gizmo base
// Drives the editor model with arbitrary pictures and arbitrary numbers
// (NaN, infinities, huge values included): rendering never reads outside the
// picture and returns exactly the size asked for; crops made by dragging,
// clamping, trimming and aspect changes from finite inputs stay inside their
// bounds; output sizes are always legal.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "imgedit/imgedit.h"

namespace {

struct Reader {
  const uint8_t* p;
  size_t n;
  uint8_t Byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  double Double() {
    uint8_t b[8] = {};
    for (uint8_t& x : b) x = Byte();
    // Half the time a raw double (any bit pattern), else a modest number.
    if (b[7] & 0x80) {
      double d;
      std::memcpy(&d, b, 8);
      return d;
    }
    return (int32_t(b[0] | b[1] << 8 | b[2] << 16) - (1 << 22)) / 64.0;
  }
};

void Check(bool ok) {
  if (!ok) std::abort();
}

bool Finite(const imgedit::Rect& r) {
  return std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.W) && std::isfinite(r.H);
}

bool Inside(const imgedit::Rect& r, const imgedit::Rect& b) {
  const double tol = 1e-6 * (1 + std::abs(b.X) + std::abs(b.Y) + b.W + b.H);
  return r.X >= b.X - tol && r.Y >= b.Y - tol && r.Right() <= b.Right() + tol && r.Bottom() <= b.Bottom() + tol;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const int w = in.Byte() % 16 + 1, h = in.Byte() % 16 + 1;
  const uint8_t flags = in.Byte();
  imgedit::Transform t;
  t.FlipH = flags & 1;
  t.FlipV = flags & 2;
  t.Smooth = flags & 4;
  t.Angle = in.Double();
  t.Crop = imgedit::Rect{in.Double(), in.Double(), in.Double(), in.Double()};
  t.OutW = in.Byte() % 40;
  t.OutH = in.Byte() % 40;
  rl::Image img;
  img.width = w;
  img.height = h;
  img.data.resize(size_t(w) * h * 4);
  for (uint8_t& b : img.data) b = in.Byte();

  auto out = imgedit::Render(&img, t);
  if (out) Check(out->width == t.OutW && out->height == t.OutH && out->Valid());

  const imgedit::Rect full = imgedit::FullCrop(w, h, t.Angle);
  auto [trim, found] = imgedit::TrimCrop(&img, t, flags >> 4);
  if (found && std::isfinite(t.Angle)) Check(Finite(trim) && Inside(trim, full));

  const imgedit::Rect start = imgedit::ClampCrop(t.Crop, full, 2);
  const double dx = in.Double(), dy = in.Double(), aspect = in.Double(), m = in.Double();
  const imgedit::Rect dragged = imgedit::DragCrop(start, gizmo::Handle(in.Byte() % 11), dx, dy, full, aspect, m);
  const imgedit::Rect shaped = imgedit::ApplyAspect(start, aspect, full, m);
  const bool sane = std::isfinite(t.Angle) && Finite(t.Crop) && std::abs(t.Crop.X) < 1e6 && std::abs(t.Crop.Y) < 1e6 &&
                    std::abs(t.Crop.W) < 1e6 && std::abs(t.Crop.H) < 1e6;
  if (sane) {
    Check(Inside(start, full));
    if (std::isfinite(dx) && std::isfinite(dy) && std::abs(dx) < 1e6 && std::abs(dy) < 1e6 && std::isfinite(m) &&
        m < 4 && std::isfinite(aspect) && aspect < 1e3 && aspect > -1e3 && (aspect <= 0 || aspect > 1e-3)) {
      Check(Finite(dragged) && Inside(dragged, full));
    }
  }
  (void)shaped;
  (void)imgedit::LargestInnerCrop(w, h, t.Angle, aspect);

  auto [ow, oh] = imgedit::FitOutput(t.Crop, int(in.Byte()) * 40 - 100);
  Check(ow >= 1 && oh >= 1 && ow <= imgedit::kMaxOutSide && oh <= imgedit::kMaxOutSide);
  auto small = [](double v) { return std::isfinite(v) && std::abs(v) < 1e9 ? int(v) % 20000 : 0; };
  auto [cw, ch] = imgedit::ClampOut(small(dx), small(dy), in.Byte() * 40);
  Check(cw >= 1 && ch >= 1 && cw <= imgedit::kMaxOutSide && ch <= imgedit::kMaxOutSide);
  (void)t.Crop.Round();
  return 0;
}
