// Crop rectangle arithmetic: dragging grips with an optional aspect lock,
// clamping into the straightened picture, aspect changes, the largest crop
// inside a turned picture, trimming by alpha and the output size rules.
#include <algorithm>
#include <climits>
#include <cmath>

#include "imgedit/geometry.h"
#include "imgedit/imgedit.h"

namespace imgedit {
namespace {

// Nearest integer, halves away from zero, held inside the int range (NaN
// gives 0).
int ToInt(double v) {
  if (!(v == v)) return 0;
  const double r = std::round(v);
  if (r <= double(INT_MIN)) return INT_MIN;
  if (r >= double(INT_MAX)) return INT_MAX;
  return int(r);
}

// lo when lo > hi, else v limited to [lo, hi].
double Clamp(double v, double lo, double hi) {
  if (lo > hi) return lo;
  return std::min(std::max(v, lo), hi);
}

// Moves r (size unchanged) so that it starts inside the bounds and, where it
// fits, ends inside them.
Rect Slide(Rect r, const Rect& b) {
  r.X = std::max(r.X, b.X);
  if (r.Right() > b.Right()) r.X = b.Right() - r.W;
  r.Y = std::max(r.Y, b.Y);
  if (r.Bottom() > b.Bottom()) r.Y = b.Bottom() - r.H;
  return r;
}

// Fits a wanted length inside two available lengths whose ratio is q
// (first / second), keeping both at least m.
std::pair<double, double> Fit(double wanted, double availFirst, double availSecond, double q, double m) {
  double first = std::min(wanted, availFirst);
  double second = first / q;
  if (second > availSecond) {
    second = availSecond;
    first = second * q;
  }
  if (first < m) {
    first = m;
    second = m / q;
  }
  if (second < m) {
    second = m;
    first = m * q;
  }
  return {first, second};
}

// The dragged rectangle r locked to width / height = k.
Rect LockAspect(const Rect& r, const Rect& start, gizmo::Handle handle, const Rect& b, double k, double m) {
  const gizmo::Handle::EdgeSet e = handle.Edges();
  if (handle.IsCorner()) {
    // The corner opposite the grip stays where it was.
    const double ax = e.Right ? start.X : start.Right();
    const double ay = e.Bottom ? start.Y : start.Bottom();
    const double availW = e.Right ? b.Right() - ax : ax - b.X;
    const double availH = e.Bottom ? b.Bottom() - ay : ay - b.Y;
    auto [w, h] = Fit(r.W, availW, availH, k, m);
    return Rect{e.Right ? ax : ax - w, e.Bottom ? ay : ay - h, w, h};
  }
  if (e.Left || e.Right) {
    const double ax = e.Right ? r.X : r.Right();
    const double availW = e.Right ? b.Right() - ax : ax - b.X;
    auto [w, h] = Fit(r.W, availW, b.H, k, m);
    return Slide(Rect{e.Right ? ax : ax - w, start.CenterY() - h / 2, w, h}, b);
  }
  const double ay = e.Bottom ? r.Y : r.Bottom();
  const double availH = e.Bottom ? b.Bottom() - ay : ay - b.Y;
  auto [h, w] = Fit(r.H, availH, b.W, 1 / k, m);
  return Slide(Rect{start.CenterX() - w / 2, e.Bottom ? ay : ay - h, w, h}, b);
}

}  // namespace

std::pair<double, double> SinCos(double angle) {
  if (!std::isfinite(angle)) return {0.0, 1.0};
  return gizmo::SinCos(angle);
}

PixelRect Rect::Round() const {
  PixelRect p{ToInt(X), ToInt(Y), ToInt(W), ToInt(H)};
  if (p.W <= 0) p.W = 1;
  if (p.H <= 0) p.H = 1;
  return p;
}

std::pair<double, double> RotatedSize(int W, int H, double angle) {
  auto [s, c] = SinCos(angle);
  s = std::abs(s);
  c = std::abs(c);
  return {W * c + H * s, W * s + H * c};
}

Rect FullCrop(int W, int H, double angle) {
  auto [rw, rh] = RotatedSize(W, H, angle);
  return Rect{0, 0, rw, rh};
}

Rect ClampCrop(const Rect& in, const Rect& b, double m) {
  if (!(m >= 1)) m = 1;
  Rect r = in;
  r.W = std::min(r.W, b.W);
  r.H = std::min(r.H, b.H);
  if (r.W < m) r.W = std::min(m, b.W);
  if (r.H < m) r.H = std::min(m, b.H);
  return Slide(r, b);
}

Rect DragCrop(const Rect& start, gizmo::Handle handle, double dx, double dy, const Rect& b, double aspect,
              double m) {
  if (!(m >= 2)) m = 2;
  if (handle == gizmo::HandleBody) return Slide(Rect{start.X + dx, start.Y + dy, start.W, start.H}, b);
  if (!handle.Resizes()) return start;

  const gizmo::Handle::EdgeSet e = handle.Edges();
  double L = start.X, T = start.Y, R = start.Right(), B = start.Bottom();
  if (e.Left) L = Clamp(L + dx, b.X, R - m);
  if (e.Right) R = Clamp(R + dx, L + m, b.Right());
  if (e.Top) T = Clamp(T + dy, b.Y, B - m);
  if (e.Bottom) B = Clamp(B + dy, T + m, b.Bottom());
  Rect r{L, T, R - L, B - T};
  if (aspect > 0) r = LockAspect(r, start, handle, b, aspect, m);
  return ClampCrop(r, b, m);
}

Rect ApplyAspect(const Rect& r, double k, const Rect& b, double m) {
  if (!(k > 0) || r.Empty()) return ClampCrop(r, b, m);
  double w = std::sqrt(r.W * r.H * k);
  double h = w / k;
  const double s = std::min(b.W / w, b.H / h);
  if (s < 1) {
    w *= s;
    h *= s;
  }
  return ClampCrop(Rect{r.CenterX() - w / 2, r.CenterY() - h / 2, w, h}, b, m);
}

Rect LargestInnerCrop(int W, int H, double angle, double aspect) {
  if (W <= 0 || H <= 0) return Rect{};
  const double a = aspect > 0 ? aspect : double(W) / H;
  // Plain variables, not structured bindings: lambdas below capture them.
  const auto [rw, rh] = RotatedSize(W, H, angle);
  const std::pair<double, double> sc = SinCos(angle);
  const double s = sc.first, c = sc.second;
  constexpr double kTol = 1e-9;
  // Whether the a*ch x ch rectangle centred in the straightened box lies
  // inside the turned picture: its corners map into the source.
  auto fits = [&](double ch) {
    const double hw = a * ch / 2, hh = ch / 2;
    for (double dx : {-hw, hw}) {
      for (double dy : {-hh, hh}) {
        const double u = W / 2.0 + dx * c + dy * s;
        const double v = H / 2.0 + dy * c - dx * s;
        if (!(u >= -kTol && u <= W + kTol && v >= -kTol && v <= H + kTol)) return false;
      }
    }
    return true;
  };
  double ch = std::max(rh, rw / a);
  if (!fits(ch)) {
    double lo = 0, hi = ch;
    for (int i = 0; i < 40; ++i) {
      const double mid = (lo + hi) / 2;
      (fits(mid) ? lo : hi) = mid;
    }
    ch = lo;
  }
  const double cw = a * ch;
  return Rect{rw / 2 - cw / 2, rh / 2 - ch / 2, cw, ch};
}

std::pair<Rect, bool> TrimCrop(const rl::Image* img, const Transform& t, int threshold) {
  if (!img || !img->Valid()) return {Rect{}, false};
  const int W = img->width, H = img->height;
  const std::pair<double, double> size = RotatedSize(W, H, t.Angle), sc = SinCos(t.Angle);
  const double rw = size.first, rh = size.second, s = sc.first, c = sc.second;
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  auto grow = [&](double u, double v) {
    if (t.FlipH) u = W - u;
    if (t.FlipV) v = H - v;
    const double du = u - W / 2.0, dv = v - H / 2.0;
    const double x = rw / 2 + du * c - dv * s;
    const double y = rh / 2 + du * s + dv * c;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  };
  // The mapping is affine, so the corners of a row's outermost visible
  // pixels bound the corners of every visible pixel of that row.
  bool found = false;
  const uint8_t* px = img->data.data();
  for (int y = 0; y < H; ++y) {
    const uint8_t* row = px + size_t(y) * size_t(W) * 4;
    int first = 0;
    while (first < W && row[size_t(first) * 4 + 3] <= threshold) ++first;
    if (first == W) continue;
    int last = W - 1;
    while (row[size_t(last) * 4 + 3] <= threshold) --last;
    found = true;
    grow(first, y);
    grow(first, y + 1.0);
    grow(last + 1.0, y);
    grow(last + 1.0, y + 1.0);
  }
  if (!found) return {Rect{}, false};
  return {ClampCrop(Rect{minX, minY, maxX - minX, maxY - minY}, FullCrop(W, H, t.Angle), 1), true};
}

std::pair<int, int> FitOutput(const Rect& crop, int longest) {
  if (crop.Empty()) return {1, 1};
  const int M = longest < 1 || longest > kMaxOutSide ? kMaxOutSide : longest;
  double w = crop.W, h = crop.H;
  const double longer = std::max(w, h);
  if (longer > M) {
    w *= M / longer;
    h *= M / longer;
  }
  auto side = [M](double v) {
    const double r = std::round(v);
    if (!(r >= 1)) return 1;
    if (r > M) return M;
    return int(r);
  };
  return {side(w), side(h)};
}

std::pair<int, int> ClampOut(int w, int h, int longest) {
  const int M = longest < 1 || longest > kMaxOutSide ? kMaxOutSide : longest;
  if (w <= 0) w = 1;
  if (h <= 0) h = 1;
  if (w <= M && h <= M) return {w, h};
  return FitOutput(Rect{0, 0, double(w), double(h)}, M);
}

}  // namespace imgedit
