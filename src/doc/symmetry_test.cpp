/*
 * Tests for mirror images: exact images over all four axes, agreement of Mirrors' single walk with
 * a plain repeat-until-stable reference across many axis settings, an off-centre diagonal, and how
 * Cycle, Toggle, Nudge, Translate and Clamp change the axes.
 */
#include "doc/symmetry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace doc {
namespace {

std::vector<Point> images(const Symmetry& s, int x, int y) {
  // The sentinel is erased afterwards, so only the appended images come back.
  std::vector<Point> buf{{-99, -99}};  // Mirrors appends
  s.Mirrors(x, y, buf);
  buf.erase(buf.begin());
  return buf;
}

TEST(Symmetry, EightImagesOfOneCell) {
  Symmetry s = DefaultSymmetry(16, 16);
  s.On = {true, true, true, true};
  // With both axes at 8, (2, 5) reflects to (13, 5) and (2, 10) over the straight axes, and to (5,
  // 2) and (10, 13) over the diagonals, where d = 0 and the sum is 16.
  auto got = images(s, 2, 5);
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[0], (Point{2, 5}));
  std::vector<Point> want = {{2, 5}, {13, 5}, {2, 10}, {5, 2}, {10, 13}, {13, 10}, {5, 13}, {10, 2}};
  for (Point p : want) EXPECT_NE(std::find(got.begin(), got.end(), p), got.end()) << p.X << "," << p.Y;

  // (7, 7) maps to itself over the diagonal and to (8, 7), (7, 8) and (8, 8) otherwise, leaving
  // four distinct images.
  auto centre = images(s, 7, 7);  // on both diagonals
  EXPECT_EQ(centre.size(), 4u);
  EXPECT_EQ(images(Symmetry{}, 3, 4), (std::vector<Point>{{3, 4}}));
}

// The images by repeated passes until a pass adds nothing, written plainly.
std::vector<Point> referenceImages(const Symmetry& s, int x, int y) {
  std::vector<Point> list{{x, y}};
  if (!s.Enabled()) return list;
  for (bool added = true; added;) {
    added = false;
    for (size_t i = 0; i < list.size(); i++)
      for (int a = 0; a < 4; a++) {
        if (!s.On[size_t(a)]) continue;
        Point q = s.reflect(list[i], Axis(a));
        if (std::find(list.begin(), list.end(), q) != list.end()) continue;
        if (list.size() == 8) return list;
        list.push_back(q);
        added = true;
      }
  }
  return list;
}

TEST(Symmetry, MirrorsMatchRepeatedPasses) {
  // Every on/off mask meets odd and even axis positions, so some pairs have an odd AxisX2 − AxisY2
  // where the diagonal offset is truncated. Points also lie off the canvas, some at negative
  // coordinates.
  for (int mask = 0; mask < 16; mask++)
    for (int ax : {7, 8, 16, 17})
      for (int ay : {8, 9, 16})
        for (int y = -2; y < 10; y += 3)
          for (int x = -1; x < 10; x += 2) {
            Symmetry s;
            s.On = {bool(mask & 1), bool(mask & 2), bool(mask & 4), bool(mask & 8)};
            s.AxisX2 = ax;
            s.AxisY2 = ay;
            ASSERT_EQ(images(s, x, y), referenceImages(s, x, y)) << mask << " " << ax << " " << ay << " " << x << "," << y;
          }
}

TEST(Symmetry, OffCentreDiagonal) {
  // Axes at x = 5, y = 3: the diagonal passes through (5, 3).
  Symmetry s;
  s.AxisX2 = 10;
  s.AxisY2 = 6;
  s.On[2] = true;
  // d = (10 − 6) / 2 = 2, so (x, y) goes to (y + 2, x − 2): (5, 3) stays put and (6, 3) becomes
  // (5, 4).
  EXPECT_EQ(images(s, 5, 3), (std::vector<Point>{{5, 3}}));
  EXPECT_EQ(images(s, 6, 3), (std::vector<Point>{{6, 3}, {5, 4}}));
}

TEST(Symmetry, CycleAndToggle) {
  Symmetry s = DefaultSymmetry(16, 16);
  using A = std::array<bool, 4>;
  s.Cycle();
  EXPECT_EQ(s.On, (A{true, false, false, false}));
  s.Cycle();
  EXPECT_EQ(s.On, (A{true, true, false, false}));
  s.Cycle();
  EXPECT_EQ(s.On, (A{true, true, true, true}));
  s.Cycle();
  EXPECT_EQ(s.On, A{});

  Symmetry odd = DefaultSymmetry(15, 16);  // AxisX2 - AxisY2 odd
  odd.Cycle();
  odd.Cycle();
  EXPECT_EQ(odd.Count(), 2);
  odd.Cycle();
  EXPECT_EQ(odd.On, A{}) << "no diagonals on a non-square centre";
  odd.Toggle(Axis::Diagonal);
  odd.Toggle(Axis::AntiDiagonal);
  EXPECT_FALSE(odd.Enabled());
  odd.Toggle(Axis::Horizontal);
  EXPECT_EQ(odd.On, (A{false, true, false, false}));

  odd.Nudge(Axis::Vertical, 1);
  EXPECT_EQ(odd.AxisX2, 17);
  EXPECT_FALSE(odd.CanDiagonal());
  odd.Translate(1, 2);
  EXPECT_EQ(odd.AxisX2, 19);
  EXPECT_EQ(odd.AxisY2, 20);
  odd.Nudge(Axis::Diagonal, 5);
  EXPECT_EQ(odd.AxisX2, 19) << "only the straight axes move";
  // Clamping to a 4 × 4 canvas caps both positions at 8 half cells, which makes their difference
  // even again.
  odd.Clamp(4, 4);
  EXPECT_EQ(odd.AxisX2, 8);
  EXPECT_FLOAT_EQ(odd.AxisY(), 4);
  EXPECT_TRUE(odd.CanDiagonal());
}

}  // namespace
}  // namespace doc
