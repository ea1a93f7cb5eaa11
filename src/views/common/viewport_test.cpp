// The viewport's arithmetic: fitting, centring, zooming about a point, the
// cell under a point (also for absurd pans), the zoom ladder and the wheel's
// detent counting.
#include "views/common/viewport.h"

#include <gtest/gtest.h>

#include <cmath>

#include "theme/theme.h"

namespace views {
namespace {

class ViewportTest : public ::testing::Test {
 protected:
  // Restores the theme's defaults before each test, so Pad is 6 in the fit expectations.
  void SetUp() override { theme::SetDefaults(); }
};

TEST_F(ViewportTest, FitAndCentre) {
  ASSERT_EQ(theme::Pad, 6);
  struct Case {
    const char* name;
    rl::Rectangle r;
    int w, h;
    float zoom;
    rl::Vector2 pan;
  };
  // Trace of the first case: (400−12)/32 = 12.125 and (300−12)/32 = 9, so the zoom floors to 9 and
  // the pan is ((400−288)/2, (300−288)/2) = (56, 6). In the second case 188/256 is below 1, so the
  // zoom is forced to 1 and the pan is (200−256)/2 = −28.
  const Case cases[] = {
      {"32 in 400x300", {10, 20, 400, 300}, 32, 32, 9, {56, 6}},
      {"256 in 200x200 overflows at 1", {0, 0, 200, 200}, 256, 256, 1, {-28, -28}},
      {"32 wide in 700 gives a zoom off the ladder", {0, 0, 700, 2000}, 32, 32, 21, {14, 664}},
      {"a tiny canvas fits far above 64", {0, 0, 400, 300}, 1, 1, 288, {56, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Viewport v;
    // Starting at zoom 8 shows that FitTo replaces any earlier zoom rather than stepping from it.
    v.Zoom = 8;
    v.FitTo(c.r, c.w, c.h);
    EXPECT_EQ(v.Zoom, c.zoom);
    EXPECT_EQ(v.Pan.x, c.pan.x);
    EXPECT_EQ(v.Pan.y, c.pan.y);
  }
  Viewport v{5, {3, 4}};
  v.FitTo({0, 0, 400, 300}, 0, 32);
  v.FitTo({0, 0, 400, 300}, 32, 0);
  // An empty width or height leaves both Zoom and Pan untouched.
  EXPECT_EQ(v.Zoom, 5);
  EXPECT_EQ(v.Pan.x, 3);
}

TEST_F(ViewportTest, ScreenAndCells) {
  const rl::Rectangle r{100, 50, 400, 300};
  Viewport never;  // zoom 0 reads as one pixel per cell
  // At zoom 0 (read as 1) and no pan, 107.5−100 floors to 7 and 53.9−50 floors to 3; the next
  // point gives −0.5, which floors to −1, not 0.
  EXPECT_EQ(never.CellAt(r, {107.5f, 53.9f}), (doc::Point{7, 3}));
  EXPECT_EQ(never.CellAt(r, {99.5f, 49.5f}), (doc::Point{-1, -1}));

  Viewport v{4, {20, 20}};
  const rl::Vector2 p{r.x + 100, r.y + 60};
  // (200−100−20)/4 = 20 and (110−50−20)/4 = 10.
  EXPECT_EQ(v.CellAt(r, p), (doc::Point{20, 10}));
  v.ZoomAt(r, p, 8);
  EXPECT_EQ(v.Zoom, 8);
  // 100 − 20·8 = −60 and 60 − 10·8 = −20, so cell (20, 10) stays under p.
  EXPECT_EQ(v.Pan.x, -60);
  EXPECT_EQ(v.Pan.y, -20);
  EXPECT_EQ(v.CellAt(r, p), (doc::Point{20, 10}));
  rl::Vector2 c = v.CellPoint(r, p);
  EXPECT_EQ(c.x, 20);
  EXPECT_EQ(c.y, 10);
  rl::Vector2 s = v.ScreenAt(r, c);
  EXPECT_EQ(s.x, p.x);
  EXPECT_EQ(s.y, p.y);

  // Each of these zooms (the current one, zero and negative) must leave the viewport as it was.
  for (float z : {8.0f, 0.0f, -3.0f}) {
    Viewport same = v;
    same.ZoomAt(r, {r.x + 7, r.y + 9}, z);
    EXPECT_EQ(same.Zoom, 8);
    EXPECT_EQ(same.Pan.x, -60);
    EXPECT_EQ(same.Pan.y, -20);
  }

  rl::Rectangle cr = v.CanvasRect(r, 32, 16);
  // The origin is r plus Pan: 100−60 = 40 and 50−20 = 30; the size is 32·8 by 16·8.
  EXPECT_EQ(cr.x, 40);
  EXPECT_EQ(cr.y, 30);
  EXPECT_EQ(cr.width, 256);
  EXPECT_EQ(cr.height, 128);
  rl::Rectangle q = v.CellRectFrom(cr, doc::Rect::Of(2, 3, 5, 4));
  // Rect::Of(2, 3, 5, 4) spans x 2..5 and y 3..4: 40+2·8 = 56, 30+3·8 = 54, 3·8 = 24, 1·8 = 8.
  EXPECT_EQ(q.x, 56);
  EXPECT_EQ(q.y, 54);
  EXPECT_EQ(q.width, 24);
  EXPECT_EQ(q.height, 8);
}

TEST_F(ViewportTest, AbsurdPansNeverOverflow) {
  const rl::Rectangle r{0, 0, 400, 300};
  // Finite or infinite pans clamp to about ∓2^30; NaN gives cell 0 and is checked only by the
  // range test below.
  for (float pan : {1e30f, -1e30f, INFINITY, -INFINITY, NAN}) {
    Viewport v{1, {pan, pan}};
    doc::Point c = v.CellAt(r, {10, 10});
    if (pan > 0) {
      EXPECT_LT(c.X, -1000000);
    } else if (pan < 0) {
      EXPECT_GT(c.X, 1000000);
    }
    // Moving a cell a little further stays inside int.
    EXPECT_LT(std::abs(int64_t(c.X) + 1000), int64_t(INT32_MAX));
  }
}

TEST_F(ViewportTest, ZoomLadder) {
  struct Case {
    float from;
    int dir;
    float to;
  };
  // An off-ladder zoom such as 21 or 288 moves to its neighbouring levels, and values outside
  // 1..64 land on an end of the ladder.
  const Case cases[] = {
      {21, 1, 24}, {21, -1, 16}, {8, 1, 12}, {8, -1, 6},   {64, 1, 64}, {1, -1, 1},
      {288, 1, 64}, {288, -1, 64}, {0.5f, 1, 1}, {0.5f, -1, 1}, {48, 1, 64}, {2, -1, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(nextZoom(c.from, c.dir), c.to) << c.from << " dir " << c.dir;
}

TEST_F(ViewportTest, WheelDetents) {
  float acc = 0;
  EXPECT_EQ(wheelDetents(&acc, 0.25f), 0);
  EXPECT_EQ(wheelDetents(&acc, 0.25f), 0);
  EXPECT_EQ(wheelDetents(&acc, 0.25f), 0);
  // The fourth quarter turn completes one detent and leaves nothing over.
  EXPECT_EQ(wheelDetents(&acc, 0.25f), 1);
  EXPECT_EQ(acc, 0);
  // A reversal drops the partial turn.
  acc = 0;
  wheelDetents(&acc, 0.75f);
  // The signs differ, so the 0.75 is dropped before −0.5 is added.
  EXPECT_EQ(wheelDetents(&acc, -0.5f), 0);
  EXPECT_EQ(acc, -0.5f);
  // One event counts for one detent at most, whatever its size.
  for (float v : {3.0f, 120.0f, 1e30f}) {
    acc = 0;
    EXPECT_EQ(wheelDetents(&acc, v), 1);
    acc = 0;
    EXPECT_EQ(wheelDetents(&acc, -v), -1);
  }
}

}  // namespace
}  // namespace views
