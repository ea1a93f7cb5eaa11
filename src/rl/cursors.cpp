// Pictures of the pointer shapes the window system library has no standard
// cursor for: the two diagonal resize arrows, the four-way move arrows and
// the not-allowed sign. White with a black outline, 24 x 24, hot spot in the
// middle.
#include <cmath>

#include "rl/internal.h"

namespace rl::detail {
namespace {

constexpr int kSize = 24;
constexpr float kHalf = kSize / 2.0f;
constexpr float kRoot2 = 1.41421356f;

// A double-headed arrow along u: a shaft 3 pixels wide and two heads.
bool DoubleArrow(float u, float v) {
  const float au = std::fabs(u), av = std::fabs(v);
  if (au > 10) return false;
  if (au <= 6) return av <= 1.5f;
  return av <= 10 - au;
}

bool Inside(int code, float u, float v) {
  switch (code) {
    case MOUSE_CURSOR_RESIZE_NWSE: return DoubleArrow((u + v) / kRoot2, (v - u) / kRoot2);
    case MOUSE_CURSOR_RESIZE_NESW: return DoubleArrow((u - v) / kRoot2, (u + v) / kRoot2);
    case MOUSE_CURSOR_RESIZE_ALL: return DoubleArrow(u, v) || DoubleArrow(v, u);
    case MOUSE_CURSOR_NOT_ALLOWED: {
      const float r = std::sqrt(u * u + v * v);
      return (r >= 6.5f && r <= 9.5f) || (r <= 9.5f && std::fabs(u - v) / kRoot2 <= 1.5f);
    }
    default: return false;
  }
}

}  // namespace

// RGBA pixels (kSize x kSize) of a cursor picture; empty for other codes.
std::vector<uint8_t> CursorPicture(int code, int& size) {
  size = kSize;
  std::vector<uint8_t> in(size_t(kSize) * kSize, 0);
  bool any = false;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const bool hit = Inside(code, float(x) + 0.5f - kHalf, float(y) + 0.5f - kHalf);
      in[size_t(y) * kSize + x] = hit;
      any = any || hit;
    }
  }
  if (!any) return {};
  std::vector<uint8_t> px(size_t(kSize) * kSize * 4, 0);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      uint8_t* p = &px[(size_t(y) * kSize + x) * 4];
      if (in[size_t(y) * kSize + x]) {
        p[0] = p[1] = p[2] = p[3] = 255;
        continue;
      }
      bool edge = false;
      for (int dy = -1; dy <= 1 && !edge; ++dy) {
        for (int dx = -1; dx <= 1 && !edge; ++dx) {
          const int nx = x + dx, ny = y + dy;
          edge = nx >= 0 && ny >= 0 && nx < kSize && ny < kSize && in[size_t(ny) * kSize + nx];
        }
      }
      if (edge) p[3] = 255;  // black outline
    }
  }
  return px;
}

}  // namespace rl::detail
