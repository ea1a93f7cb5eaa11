#include "doc/symmetry.h"

#include <algorithm>
#include <cstdint>

#include "i18n/i18n.h"

namespace doc {

std::array<std::string, 4> AxisNames() {
  return {i18n::T("vertical"), i18n::T("horizontal"), i18n::T("diagonal"), i18n::T("anti-diagonal")};
}

Symmetry DefaultSymmetry(int w, int h) {
  Symmetry s;
  s.AxisX2 = w;
  s.AxisY2 = h;
  return s;
}

void Symmetry::Toggle(Axis a) {
  int i = int(a);
  if (i < 0 || i > 3) return;
  if (i >= 2 && !CanDiagonal()) return;
  On[size_t(i)] = !On[size_t(i)];
}

void Symmetry::Cycle() {
  switch (Count()) {
    case 0:
      On = {true, false, false, false};
      break;
    case 1:
      On[1] = true;
      break;
    case 2:
      if (CanDiagonal()) {
        On[2] = On[3] = true;
      } else {
        Clear();
      }
      break;
    default:
      Clear();
  }
}

void Symmetry::Nudge(Axis a, int steps) {
  // Worked in 64 bits; a step that would carry the axis past the reader's
  // limit leaves it where it is, so a nudge never changes the parity that
  // decides whether diagonals are allowed.
  constexpr int64_t kLimit = kAxisLimit;
  const auto move = [steps](int& v) {
    const int64_t to = int64_t(v) + 2 * int64_t(steps);
    if (to >= -kLimit && to <= kLimit) v = int(to);
  };
  if (a == Axis::Vertical) move(AxisX2);
  if (a == Axis::Horizontal) move(AxisY2);
}

void Symmetry::Clamp(int w, int h) {
  AxisX2 = std::clamp(AxisX2, 0, std::max(0, 2 * w));
  AxisY2 = std::clamp(AxisY2, 0, std::max(0, 2 * h));
}

Point Symmetry::reflect(Point p, Axis a) const {
  switch (a) {
    case Axis::Vertical:
      return {AxisX2 - 1 - p.X, p.Y};
    case Axis::Horizontal:
      return {p.X, AxisY2 - 1 - p.Y};
    case Axis::Diagonal: {
      int d = (AxisX2 - AxisY2) / 2;
      return {p.Y + d, p.X - d};
    }
    case Axis::AntiDiagonal: {
      int s = (AxisX2 + AxisY2) / 2;
      return {s - 1 - p.Y, s - 1 - p.X};
    }
  }
  return p;
}

void Symmetry::Mirrors(int x, int y, std::vector<Point>& buf) const {
  if (!Enabled()) {
    buf.push_back({x, y});
    return;
  }
  // Images of images are found by walking the list while it grows: every
  // entry is reflected over every axis that is on, so one walk reaches the
  // closure (a further pass would add nothing).
  const int d = (AxisX2 - AxisY2) / 2, sum = (AxisX2 + AxisY2) / 2;
  int axes[4], na = 0;
  for (int a = 0; a < 4; a++)
    if (On[size_t(a)]) axes[na++] = a;
  std::array<Point, 8> list;
  int n = 1;
  list[0] = {x, y};
  for (int i = 0; i < n; i++) {
    for (int k = 0; k < na; k++) {
      Point p = list[size_t(i)], q;
      switch (axes[k]) {
        case 0: q = {AxisX2 - 1 - p.X, p.Y}; break;
        case 1: q = {p.X, AxisY2 - 1 - p.Y}; break;
        case 2: q = {p.Y + d, p.X - d}; break;
        default: q = {sum - 1 - p.Y, sum - 1 - p.X}; break;
      }
      bool seen = false;
      for (int j = 0; j < n && !seen; j++) seen = list[size_t(j)] == q;
      if (seen) continue;
      if (n == 8) goto done;
      list[size_t(n++)] = q;
    }
  }
done:
  buf.insert(buf.end(), list.begin(), list.begin() + n);
}

}  // namespace doc
