// The hue / saturation conversions and the disc's input, headless.
#include "ui/colorwheel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "ui/test_util.h"

namespace ui {
namespace {

using testing::UiTest;

// An independent reference in double: hue from the angle of the colour's
// projection on the chroma plane's hexagon, measured by which channel is
// largest and how far the others lie between (the formulation of the
// classic colour-system module), and back through the "k" formula the
// fragment program uses.
struct RefHSV {
  double h, s, v;
};

// Greys return early with hue 0 and saturation 0; otherwise rc, gc and bc measure each channel's
// distance below the maximum, and fmod after adding 1 brings negative hues into 0..1.
RefHSV RefToHSV(int r8, int g8, int b8) {
  const double r = r8 / 255.0, g = g8 / 255.0, b = b8 / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  if (mx == mn) return {0, 0, mx};
  const double s = (mx - mn) / mx;
  const double rc = (mx - r) / (mx - mn), gc = (mx - g) / (mx - mn), bc = (mx - b) / (mx - mn);
  double h = r == mx ? bc - gc : g == mx ? 2.0 + rc - bc : 4.0 + gc - rc;
  h = std::fmod(h / 6.0 + 1.0, 1.0);
  return {h, s, mx};
}

// For r, g and b, k is (5, 3 or 1 + 6h) mod 6, and the channel drops by v times s times
// clamp(min(k, 4 - k)); at h = 0, red's k is 5, giving min -1, clamp 0, so red stays at v.
std::array<double, 3> RefToRGB(double h, double s, double v) {
  std::array<double, 3> out{};
  const double base[3] = {5, 3, 1};
  for (int i = 0; i < 3; ++i) {
    const double k = std::fmod(base[i] + 6 * h, 6.0);
    out[i] = v - v * s * std::clamp(std::min(k, 4 - k), 0.0, 1.0);
  }
  return out;
}

TEST(ColorMaths, EveryEightBitColourSurvivesTheRoundTrip) {
  int bad = 0;
  // All 16,777,216 RGB triples, with alpha taken from the low byte so alpha is exercised too; only
  // the first four failures are printed.
  for (uint32_t c = 0; c < (1u << 24); ++c) {
    const rl::Color in{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c)};
    const rl::Color out = ToHSV(in).RGBA();
    if (out.r != in.r || out.g != in.g || out.b != in.b || out.a != in.a) {
      if (++bad < 5) ADD_FAILURE() << int(in.r) << ',' << int(in.g) << ',' << int(in.b);
    }
  }
  EXPECT_EQ(bad, 0);
}

TEST(ColorMaths, BothDirectionsAgreeWithAnIndependentReference) {
  // A fixed seed keeps the random cases the same on every run.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int n = 0; n < 200000; ++n) {
    const int r = byte(rng), g = byte(rng), b = byte(rng);
    const HSV got = ToHSV({uint8_t(r), uint8_t(g), uint8_t(b), 255});
    const RefHSV want = RefToHSV(r, g, b);
    // Hue wraps: 1 - 1e-7 and 0 are the same hue.
    const double dh = std::fabs(got.H - want.h);
    // Hue differences are measured around the circle, so 1 - 1e-7 and 0 count as equal.
    ASSERT_LT(std::min(dh, 1 - dh), 1e-6) << r << ',' << g << ',' << b;
    ASSERT_NEAR(got.S, want.s, 1e-6);
    ASSERT_NEAR(got.V, want.v, 1e-6);

    const double h = unit(rng), s = unit(rng), v = unit(rng);
    const rl::Color c = HSV{float(h), float(s), float(v), 9}.RGBA();
    const auto ref = RefToRGB(h, s, v);
    const uint8_t chans[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) {
      // The expected byte rounds half up like Channel; when ref * 255 lies within 1e-3 of a half,
      // float and double may round apart, so one step either way is allowed.
      const double x = ref[i] * 255 + 0.5;
      const double want8 = std::trunc(x);
      const bool nearEdge = std::fabs(x - std::round(x)) < 1e-3;
      if (nearEdge) {
        ASSERT_LE(std::fabs(chans[i] - want8), 1) << h << ' ' << s << ' ' << v;
      } else {
        ASSERT_EQ(chans[i], want8) << h << ' ' << s << ' ' << v << " channel " << i;
      }
    }
    // Alpha must come through as given.
    ASSERT_EQ(c.a, 9);
  }
}

bool SameColor(rl::Color a, rl::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Hues wrap both ways, saturation above 1 clamps, a NaN or infinite hue reads as red, NaN
// saturation reads as 0 and NaN value as black, and infinite S or V clamp to 0 or 1.
TEST(ColorMaths, EdgeValues) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    HSV in;
    rl::Color want;
  } cases[] = {
      {{1.25f, 1, 1, 255}, HSV{0.25f, 1, 1, 255}.RGBA()},
      {{-0.25f, 1, 1, 255}, HSV{0.75f, 1, 1, 255}.RGBA()},
      {{0.25f, 1.7f, 1, 255}, HSV{0.25f, 1, 1, 255}.RGBA()},
      {{0.25f, 1, 1, 255}, {128, 255, 0, 255}},
      {{-1e-9f, 1, 1, 255}, {255, 0, 0, 255}},  // wraps to exactly 1.0: sextant 6 is sextant 0
      {{nan, 1, 1, 7}, {255, 0, 0, 7}},
      {{0.5f, nan, 1, 255}, {255, 255, 255, 255}},
      {{0.5f, 1, nan, 255}, {0, 0, 0, 255}},
      {{inf, 1, 1, 255}, {255, 0, 0, 255}},
      {{0.5f, inf, -inf, 255}, {0, 0, 0, 255}},
      {{0.5f, -inf, inf, 255}, {255, 255, 255, 255}},
  };
  for (const auto& c : cases) {
    const rl::Color got = c.in.RGBA();
    EXPECT_TRUE(SameColor(got, c.want)) << c.in.H << ' ' << c.in.S << ' ' << c.in.V << " -> " << int(got.r) << ','
                                        << int(got.g) << ',' << int(got.b);
  }
  // Pure red maps to hue exactly 0; grey has zero saturation and keeps its alpha.
  const HSV red = ToHSV({255, 0, 0, 255}), grey = ToHSV({128, 128, 128, 40});
  EXPECT_EQ(red.H, 0);
  EXPECT_EQ(red.S, 1);
  EXPECT_EQ(red.V, 1);
  EXPECT_EQ(grey.S, 0);
  EXPECT_FLOAT_EQ(grey.V, 128 / 255.0f);
  EXPECT_EQ(grey.A, 40);
}

TEST(ColorMaths, DiscGeometryPutsRedLeftAndTurnsClockwise) {
  const discGeom g = discOf({0, 0, 200, 100});
  EXPECT_EQ(g.r, 50);
  EXPECT_EQ(g.c.x, 100);
  EXPECT_EQ(g.c.y, 50);
  struct Case {
    rl::Vector2 p;
    float h;
  } cases[] = {{{60, 50}, 0}, {{100, 10}, 0.25f}, {{140, 50}, 0.5f}, {{100, 90}, 0.75f}};
  // Each point is 40 from the centre on a radius of 50, so saturation is 0.8; left, top, right and
  // bottom give hues 0, 0.25, 0.5 and 0.75.
  for (const auto& c : cases) {
    const float h = g.hueAt(c.p);
    EXPECT_NEAR(std::min(std::fabs(h - c.h), 1 - std::fabs(h - c.h)), 0, 1e-6) << c.p.x << ',' << c.p.y;
    EXPECT_FLOAT_EQ(g.satAt(c.p), 0.8f);
  }
  // A point far outside the disc clamps to full saturation.
  EXPECT_EQ(g.satAt({500, 50}), 1);
}

class Disc : public UiTest {
 protected:
  // Resets the wheel so a program forced to fail in one test does not affect the next.
  void TearDown() override {
    ResetColorWheelForTest();
    UiTest::TearDown();
  }
  bool Run(const input::Frame& f, HSV* col, rl::Rectangle r = {100, 100, 200, 200}) {
    bool out = false;
    Frame(f, [&] { out = ctx.ColorDisc("disc", r, col); });
    return out;
  }
};

TEST_F(Disc, ADragThatLeavesTheDiscKeepsFullSaturationWhileTheHueFollows) {
  HSV c{0.1f, 0.1f, 0.6f, 77};
  // The default rectangle has centre (200, 200) and radius 100; 50 straight up gives hue 0.25 and
  // saturation 0.5.
  EXPECT_TRUE(Run(Press(200, 150), &c));  // above the centre, halfway out
  EXPECT_NEAR(c.H, 0.25f, 1e-6);
  EXPECT_NEAR(c.S, 0.5f, 1e-6);
  // The held grab keeps following the pointer outside the rectangle, with saturation pinned at 1;
  // value and alpha are never touched.
  EXPECT_TRUE(Run(Hold(500, 200), &c));  // far right, outside the rectangle
  EXPECT_NEAR(c.H, 0.5f, 1e-6);
  EXPECT_EQ(c.S, 1);
  EXPECT_TRUE(Run(Hold(200, 900), &c));  // far below
  EXPECT_NEAR(c.H, 0.75f, 1e-6);
  EXPECT_EQ(c.S, 1);
  EXPECT_FLOAT_EQ(c.V, 0.6f);
  EXPECT_EQ(c.A, 77);
  // Release ends the drag and frees the grab, so a later hold changes nothing.
  EXPECT_FALSE(Run(Release(200, 900), &c));
  EXPECT_EQ(ctx.GrabID(), "");
  EXPECT_FALSE(Run(Hold(150, 200), &c));  // no drag after the release
  EXPECT_NEAR(c.H, 0.75f, 1e-6);
}

TEST_F(Disc, APressOutsideTheRectangleStartsNothing) {
  HSV c{0.3f, 0.4f, 1, 255};
  // A press outside the rectangle takes no grab, so the following hold inside it does not drag.
  EXPECT_FALSE(Run(Press(50, 50), &c));
  EXPECT_FALSE(Run(Hold(200, 200), &c));
  EXPECT_EQ(c.H, 0.3f);
  EXPECT_EQ(c.S, 0.4f);
}

TEST_F(Disc, NoAreaDrawsNothingAndTakesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Zero width, negative height and NaN size all count as no area.
  for (rl::Rectangle r : {rl::Rectangle{10, 10, 0, 50}, rl::Rectangle{10, 10, 50, -3}, rl::Rectangle{10, 10, nan, nan}}) {
    rl::ClearRecordedCalls();
    HSV c{0.3f, 0.4f, 1, 255};
    EXPECT_FALSE(Run(Press(12, 12), &c, r));
    EXPECT_EQ(c.H, 0.3f);
    EXPECT_TRUE(CallsOf(rl::CallKind::CircleSector).empty());
    EXPECT_TRUE(CallsOf(rl::CallKind::CircleLines).empty());
  }
}

TEST_F(Disc, WithoutTheProgramTheBandsAreDrawnAndTheMarkerSitsOnTheColour) {
  // This source has no uDisc, so the build is taken as failed and the bands are drawn.
  SetWheelSourceForTest("#version 330\nout vec4 finalColor;\nvoid main() {}\n");
  HSV c{0.25f, 0.5f, 1, 255};
  rl::ClearRecordedCalls();
  Run(At(0, 0), &c);
  const auto sectors = CallsOf(rl::CallKind::CircleSector);
  // 48 wedges by 8 rings, then the marker's two circles.
  ASSERT_EQ(sectors.size(), 48u * 8u);
  const auto rings = CallsOf(rl::CallKind::CircleLines);
  ASSERT_EQ(rings.size(), 2u);
  // H 0.25 lies straight above the centre (200, 200), half the radius out.
  EXPECT_EQ(rings[0].points[0].x, 200);
  EXPECT_EQ(rings[0].points[0].y, 150);
}

}  // namespace
}  // namespace ui
