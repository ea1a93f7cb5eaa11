/*
 * GoogleTest cases for the gizmo geometry, mostly tables of inputs and expected results looped
 * under SCOPED_TRACE so that a failure names its row. Quarter-turn rows compare with exact
 * equality because SinCos returns exact values there. Other angles use small tolerances.
 */
#include "gizmo/gizmo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gizmo {
namespace {

struct SinCosCase {
  double deg, sin, cos;
};

TEST(GizmoTest, SinCosExactAtQuarterTurns) {
  // 900090 is 2500 whole turns plus 90, and -0.0 must behave like 0.
  const SinCosCase cases[] = {
      {0, 0, 1},      {90, 1, 0},     {180, 0, -1},  {270, -1, 0},  {360, 0, 1},
      {-90, -1, 0},   {-180, 0, -1},  {-270, 1, 0},  {450, 1, 0},   {-720, 0, 1},
      {900090, 1, 0}, {-0.0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deg);
    // Exact equality: quarter turns carry no rounding noise.
    EXPECT_EQ(Sin(c.deg), c.sin);
    EXPECT_EQ(Cos(c.deg), c.cos);
  }
  EXPECT_NEAR(Sin(30), 0.5, 1e-15);
  EXPECT_NEAR(Cos(60), 0.5, 1e-15);
  EXPECT_NEAR(Sin(-45), -std::sqrt(0.5), 1e-15);
  // 90.5 is not a quarter turn, so the ordinary radian path must match std::sin.
  EXPECT_NEAR(Sin(90.5), std::sin(90.5 * M_PI / 180), 1e-15);
  // Huge angles keep their place in the turn instead of overflowing to NaN.
  // Far past any whole number of turns.
  EXPECT_NEAR(Sin(1e300), std::sin(std::fmod(1e300, 360.0) * M_PI / 180), 1e-15);
  // 1.7e308 is near the largest double; SinCos reduces it with fmod before converting, which keeps
  // the result from being NaN.
  EXPECT_FALSE(std::isnan(Cos(1.7e308)));
}

TEST(GizmoTest, RotatedSize) {
  struct Case {
    int w, h;
    double deg, wantW, wantH;
  } const cases[] = {
      {4, 2, 0, 4, 2},
      {4, 2, 90, 2, 4},
      {4, 2, -90, 2, 4},
      {4, 2, 180, 4, 2},
      {3, 3, 45, 3 * std::sqrt(2.0), 3 * std::sqrt(2.0)},
      {10, 0, 30, 10 * std::cos(M_PI / 6), 5},
  };
  // The 10 × 0 row is a line turned 30 degrees: it spans 10 cos 30 across and 10 sin 30 = 5 down.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.deg);
    auto [w, h] = RotatedSize(c.w, c.h, c.deg);
    EXPECT_NEAR(w, c.wantW, 1e-12);
    EXPECT_NEAR(h, c.wantH, 1e-12);
  }
  // Quarter turns give exact whole sizes.
  EXPECT_EQ(RotatedSize(4, 2, 90), std::make_pair(2.0, 4.0));
}

TEST(GizmoTest, CornersAndBoundsOfATurnedBox) {
  struct Case {
    Box box;
    std::array<Point, 4> corners;
    Box bounds;
  } const cases[] = {
      {{0, 0, 4, 2, 0}, {{{0, 0}, {4, 0}, {4, 2}, {0, 2}}}, {0, 0, 4, 2, 0}},
      {{0, 0, 4, 2, 90}, {{{3, -1}, {3, 3}, {1, 3}, {1, -1}}}, {1, -1, 2, 4, 0}},
      {{0, 0, 4, 2, 180}, {{{4, 2}, {0, 2}, {0, 0}, {4, 0}}}, {0, 0, 4, 2, 0}},
      {{0, 0, 4, 2, -90}, {{{1, 3}, {1, -1}, {3, -1}, {3, 3}}}, {1, -1, 2, 4, 0}},
      {{10, 20, 3, 2, 270}, {{{10.5, 22.5}, {10.5, 19.5}, {12.5, 19.5}, {12.5, 22.5}}}, {10.5, 19.5, 2, 3, 0}},
  };
  // Worked for the 90-degree row: the centre is (2, 1), and corner (0, 0) sits at offset (-2, -1),
  // which turns to (1, -2). That gives (3, -1), the first expected corner.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.box.Angle);
    // Quarter turns are exact, so the points compare equal.
    EXPECT_EQ(c.box.Corners(), c.corners);
    EXPECT_EQ(c.box.Bounds(), c.bounds);
  }

  // At 45 degrees both bounds sides are (4 + 2) / √2, centred on the box centre (2, 1).
  Box b{0, 0, 4, 2, 45};
  Box r = b.Bounds();
  double side = 6 / std::sqrt(2.0);
  EXPECT_NEAR(r.W, side, 1e-12);
  EXPECT_NEAR(r.H, side, 1e-12);
  EXPECT_NEAR(r.X + r.W / 2, 2, 1e-12);
  EXPECT_NEAR(r.Y + r.H / 2, 1, 1e-12);
}

TEST(GizmoTest, WorldAndLocalAreInverse) {
  const Box boxes[] = {{0, 0, 4, 2, 0}, {1, 2, 5, 3, 33}, {-4, 7, 2, 9, -120}, {0, 0, 3, 3, 90}};
  const Point points[] = {{0, 0}, {1.5, -2}, {10, 10}, {-3.25, 4.5}};
  // World and Local are plain turns about the centre, so points outside the box must also
  // round-trip; 1e-9 allows for rounding at angles such as 33 and -120.
  for (const Box& b : boxes) {
    Point c = b.Center();
    Point wc = b.World(c.X, c.Y);
    EXPECT_NEAR(wc.X, c.X, 1e-12);  // turning never moves the centre
    EXPECT_NEAR(wc.Y, c.Y, 1e-12);
    for (Point p : points) {
      Point w = b.World(p.X, p.Y);
      Point back = b.Local(w.X, w.Y);
      EXPECT_NEAR(back.X, p.X, 1e-9);
      EXPECT_NEAR(back.Y, p.Y, 1e-9);
    }
  }
}

TEST(GizmoTest, AtBoundsMovesTheBoundsKeepingSizeAndAngle) {
  Box b{0, 0, 3, 2, 90};  // bounds (0.5, -0.5, 2, 3)
  // The bounds start at (0.5, -0.5), so moving them to (1, -1) shifts X and Y by (0.5, -0.5).
  Box m = b.AtBounds(1, -1);
  EXPECT_EQ(m.W, 3);
  EXPECT_EQ(m.H, 2);
  EXPECT_EQ(m.Angle, 90);
  EXPECT_EQ(m.Bounds(), (Box{1, -1, 2, 3, 0}));
}

TEST(GizmoTest, GripsAndEdges) {
  Box b{0, 0, 4, 2, 90};  // centre (2, 1)
  struct Case {
    Handle h;
    Point want;
    Handle::EdgeSet edges;
  } const cases[] = {
      {HandleNone, {2, 1}, {}},
      {HandleBody, {2, 1}, {}},
      {HandleTopLeft, {3, -1}, {true, true, false, false}},
      {HandleTop, {3, 1}, {false, true, false, false}},
      {HandleTopRight, {3, 3}, {false, true, true, false}},
      {HandleRight, {2, 3}, {false, false, true, false}},
      {HandleBottomRight, {1, 3}, {false, false, true, true}},
      {HandleBottom, {1, 1}, {false, false, false, true}},
      {HandleBottomLeft, {1, -1}, {true, false, false, true}},
      {HandleLeft, {2, -1}, {true, false, false, false}},
      {HandleRotate, {4, 1}, {}},  // 1 above the top edge, turned
      {Handle(11), {2, 1}, {}},
      {Handle(-3), {2, 1}, {}},
  };
  // Rotate row: the grip sits at (2, -1) unturned, offset (0, -2) from the centre, and a quarter
  // turn maps it to (4, 1). Values 11 and -3 check that unknown handles act like None.
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.h));
    EXPECT_EQ(b.GripAt(c.h, 1), c.want);
    EXPECT_EQ(c.h.Edges(), c.edges);
    EXPECT_EQ(c.h.Resizes(), c.h >= 2 && c.h <= 9);
    EXPECT_EQ(c.h.IsCorner(), c.edges.Left + c.edges.Top + c.edges.Right + c.edges.Bottom == 2);
  }
}

TEST(GizmoTest, HandleAt) {
  // Every row uses tolerance 9, so on plain the right edge at x = 110 catches points up to 119,
  // and 120 misses.
  Box plain{10, 10, 100, 50, 0};
  Box turned{10, 10, 100, 50, 90};  // centre (60, 35); top edge faces +x
  Box thin{10, 10, 10, 100, 0};     // narrower than twice the tolerance
  // In the rotation-wins row, the grip of the 10 × 10 box sits at (5, -6), which is about 3.6 from
  // (2, -4). HandleAt therefore returns it before the top-left corner is tried.
  struct Case {
    const char* name;
    Box box;
    Point p;
    double rot;
    int want;
  } const cases[] = {
      {"body", plain, {60, 35}, 22, 1},
      {"outside", plain, {200, 35}, 22, 0},
      {"just inside tolerance", plain, {118, 35}, 22, 5},
      {"just outside tolerance", plain, {120, 35}, 22, 0},
      {"top-left", plain, {12, 8}, 22, 2},
      {"top", plain, {60, 12}, 0, 3},
      {"top-right", plain, {109, 11}, 22, 4},
      {"right", plain, {111, 35}, 22, 5},
      {"bottom-right", plain, {105, 55}, 22, 6},
      {"bottom", plain, {60, 59}, 22, 7},
      {"bottom-left", plain, {5, 65}, 22, 8},
      {"left", plain, {10, 35}, 22, 9},
      {"rotation grip", plain, {60, -12}, 22, 10},
      {"rotation grip off", plain, {60, -12}, 0, 0},
      {"rotation grip wins over a corner", Box{0, 0, 10, 10, 0}, {2, -4}, 6, 10},
      {"turned: top edge faces right", turned, {85, 35}, 0, 3},
      {"turned: rotation grip", turned, {107, 35}, 22, 10},
      {"turned: left edge faces up", turned, {60, -15}, 0, 9},
      {"turned: inside", turned, {60, 10}, 0, 1},
      {"thin box: left wins over right", thin, {18, 60}, 0, 9},
      {"thin box: top-left wins", thin, {18, 18}, 0, 2},
  };
  // Turned rows go through Local at 90 degrees. (85, 35) maps to (60, 10), within 9 of the top
  // edge, and (60, 10) maps to (35, 35), clear of every edge band, giving the body.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(int(HandleAt(c.box, c.p, 9, c.rot)), c.want);
  }
}

TEST(GizmoTest, Resize) {
  // With the box turned 90 degrees, a world drag of (3, 0) becomes a drag along local y, which the
  // right grip ignores.
  struct Case {
    const char* name;
    Box box;
    Handle h;
    double dx, dy, min;
    bool keep;
    Box want;
  } const cases[] = {
      {"right edge widens, left edge stays", {0, 0, 4, 2, 0}, HandleRight, 3, 5, 1, false, {0, 0, 7, 2, 0}},
      {"top-left past the opposite corner", {0, 0, 10, 10, 0}, HandleTopLeft, 20, 20, 1, false, {9, 9, 1, 1, 0}},
      {"minimum 0 counts as 1", {0, 0, 10, 10, 0}, HandleBottomRight, -50, -50, 0, false, {0, 0, 1, 1, 0}},
      {"minimum 3", {0, 0, 10, 10, 0}, HandleLeft, 20, 0, 3, false, {7, 0, 3, 10, 0}},
      {"keep aspect, width led", {0, 0, 4, 2, 0}, HandleBottomRight, 4, 0, 1, true, {0, 0, 8, 4, 0}},
      {"keep aspect, height led", {0, 0, 4, 2, 0}, HandleBottomRight, 1, 3, 1, true, {0, 0, 10, 5, 0}},
      {"keep aspect only on corners", {0, 0, 4, 2, 0}, HandleRight, 4, 0, 1, true, {0, 0, 8, 2, 0}},
      {"keep aspect from the top-left", {0, 0, 4, 2, 0}, HandleTopLeft, -4, 0, 1, true, {-4, -2, 8, 4, 0}},
      {"body does not resize", {1, 2, 3, 4, 0}, HandleBody, 5, 5, 1, false, {1, 2, 3, 4, 0}},
      {"rotation grip does not resize", {1, 2, 3, 4, 0}, HandleRotate, 5, 5, 1, false, {1, 2, 3, 4, 0}},
      // Turned a quarter, the box's +x points down the screen.
      {"turned 90: right grip dragged down widens", {0, 0, 4, 2, 90}, HandleRight, 0, 3, 1, false, {-1.5, 1.5, 7, 2, 90}},
      {"turned 90: right grip dragged right does nothing", {0, 0, 4, 2, 90}, HandleRight, 3, 0, 1, false, {0, 0, 4, 2, 90}},
      {"turned 180: bottom grip dragged up grows", {0, 0, 4, 2, 180}, HandleBottom, 0, -2, 1, false, {0, -2, 4, 4, 180}},
      {"zero-width box with aspect lock stays finite", {0, 0, 0, 2, 0}, HandleBottomRight, 3, 0, 1, true, {0, 0, 3, 2, 0}},
  };
  // Turned-90 row worked: ldx is 3 and the width becomes 7. The left-edge midpoint would move in
  // the world from (2, -1) to (3.5, -2.5), so the shift of (-1.5, 1.5) puts it back.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Box got = Resize(c.box, c.h, c.dx, c.dy, c.min, c.keep);
    EXPECT_NEAR(got.X, c.want.X, 1e-12);
    EXPECT_NEAR(got.Y, c.want.Y, 1e-12);
    EXPECT_NEAR(got.W, c.want.W, 1e-12);
    EXPECT_NEAR(got.H, c.want.H, 1e-12);
    EXPECT_EQ(got.Angle, c.want.Angle);
  }
}

TEST(GizmoTest, ResizeKeepsTheOppositeGripInTheWorld) {
  // For every resize grip on a box at an awkward angle, the grip opposite the
  // dragged one (the anchor) must not move.
  const Box b{3, -2, 7, 4, 33};
  // Indexed by grip value, each resize grip maps to the one across the box (2 to 6, 3 to 7 and so
  // on); entries 0 and 1 are unused.
  const int opposite[] = {0, 0, 6, 7, 8, 9, 2, 3, 4, 5};
  for (int h = 2; h <= 9; ++h) {
    SCOPED_TRACE(h);
    // Aspect locking is on for the even values, which are the corners. For edge grips, the
    // opposite midpoint is exactly the anchor, since the other side keeps its size.
    Box r = Resize(b, h, 2.5, -1.25, 1, h % 2 == 0);
    Point before = b.GripAt(opposite[h], 0), after = r.GripAt(opposite[h], 0);
    EXPECT_NEAR(after.X, before.X, 1e-9);
    EXPECT_NEAR(after.Y, before.Y, 1e-9);
    EXPECT_EQ(r.Angle, b.Angle);
  }
}

TEST(GizmoTest, AngleTo) {
  struct Case {
    double px, py, step, want;
  } const cases[] = {
      {0, -5, 0, 0},     // straight above
      {5, 0, 0, 90},     // straight right
      {0, 5, 0, 180},    // straight below
      {-5, 0, 0, -90},   // straight left
      {-5, -5, 0, -45},
      {-1e-9, 5, 0, -180 + 1e-9 * 180 / M_PI / 5},  // just left of below stays above −180
      {1, -1, 90, 90},     // 45 is half of 90: halves snap away from zero
      {-1, -1, 90, -90},   // −45 likewise
      {std::sin(7.6 * M_PI / 180), -std::cos(7.6 * M_PI / 180), 15, 15},
      {std::sin(7.4 * M_PI / 180), -std::cos(7.4 * M_PI / 180), 15, 0},
      {std::sin(-7.6 * M_PI / 180), -std::cos(-7.6 * M_PI / 180), 15, -15},
      {std::sin(-179 * M_PI / 180), -std::cos(-179 * M_PI / 180), 15, -180},  // snapping may give −180
      {5, 0.1, 90, 90},
  };
  // The -1e-9 row lies just left of straight below, so the unsnapped angle must stay just above
  // -180. Rows around 7.5 check that snapping by 15 switches at the halfway point. (5, 0.1) is
  // about 91 degrees and snaps to 90.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.px << "," << c.py << " step " << c.step);
    EXPECT_NEAR(AngleTo(0, 0, c.px, c.py, c.step), c.want, 1e-9);
  }
  // With a centre away from the origin, a point 5 to its right still reads as 90.
  EXPECT_NEAR(AngleTo(10, 10, 15, 10, 0), 90, 1e-12);
}

}  // namespace
}  // namespace gizmo
