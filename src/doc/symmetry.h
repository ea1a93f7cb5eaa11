#pragma once
// Mirror axes: up to four axes (vertical, horizontal, diagonal,
// anti-diagonal) that repeat every dab; positions are kept in half cells.
#include <array>
#include <string>
#include <vector>

#include "doc/types.h"

namespace doc {

enum class Axis : int { Vertical = 0, Horizontal = 1, Diagonal = 2, AntiDiagonal = 3 };
// How far an axis position may lie from the canvas's corner, in half cells.
inline constexpr int kAxisLimit = 1 << 20;
// "vertical", "horizontal", "diagonal", "anti-diagonal", translated.
std::array<std::string, 4> AxisNames();

struct Symmetry {
  std::array<bool, 4> On{};  // indexed by Axis
  int AxisX2 = 0;            // vertical axis at x = AxisX2 / 2
  int AxisY2 = 0;            // horizontal axis at y = AxisY2 / 2

  friend bool operator==(const Symmetry&, const Symmetry&) = default;

  bool Enabled() const { return On[0] || On[1] || On[2] || On[3]; }
  int Count() const { return int(On[0]) + On[1] + On[2] + On[3]; }
  // Only when AxisX2 - AxisY2 is even do the diagonals map cells onto cells.
  bool CanDiagonal() const { return (AxisX2 - AxisY2) % 2 == 0; }
  void Toggle(Axis a);
  // None → vertical → vertical + horizontal → all four (when possible) → none.
  void Cycle();
  void Clear() { On = {}; }
  void Centre(int w, int h) {
    AxisX2 = w;
    AxisY2 = h;
  }
  // Moves the vertical (0) or horizontal (1) axis by whole cells; a step
  // past ±kAxisLimit half cells is refused.
  void Nudge(Axis a, int steps);
  void Translate(int dx, int dy) {
    AxisX2 += 2 * dx;
    AxisY2 += 2 * dy;
  }
  void Clamp(int w, int h);
  float AxisX() const { return float(AxisX2) * 0.5f; }
  float AxisY() const { return float(AxisY2) * 0.5f; }
  Point reflect(Point p, Axis a) const;
  // Appends the cell and its distinct mirror images (at most 8, the cell
  // first) to buf. Images may lie outside the canvas.
  void Mirrors(int x, int y, std::vector<Point>& buf) const;
};

Symmetry DefaultSymmetry(int w, int h);

}  // namespace doc
