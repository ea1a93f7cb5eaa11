#include "doc/symmetry.h"

#include <algorithm>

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
  if (a == Axis::Vertical) AxisX2 += 2 * steps;
  if (a == Axis::Horizontal) AxisY2 += 2 * steps;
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
  std::array<Point, 8> list;
  int n = 1;
  list[0] = {x, y};
  bool added = true;
  while (added) {
    added = false;
    for (int i = 0; i < n; i++) {
      for (int a = 0; a < 4; a++) {
        if (!On[size_t(a)]) continue;
        Point q = reflect(list[size_t(i)], Axis(a));
        if (std::find(list.begin(), list.begin() + n, q) != list.begin() + n) continue;
        if (n == 8) goto done;
        list[size_t(n++)] = q;
        added = true;
      }
    }
  }
done:
  buf.insert(buf.end(), list.begin(), list.begin() + n);
}

}  // namespace doc
