// Mist and smoke drawn for real (under Xvfb), checked as properties since
// the noise's sine hash rounds differently between drivers: the fog takes
// its colour and stays under its height and inside its rim, it does not
// jump when a drift wraps, the smoke column keeps its radius without a
// model, and its opacity does not depend on the number of slices. The
// pictures are kept under build/test-output/views/ (effects.png: mist and
// smoke side by side around a stand-in model).
#include <cmath>
#include <string>

#include "views/view3d/test_pictures.h"

namespace views {
namespace {

constexpr int kSide = 200;

class EffectPictures : public testing::GroundPicturesBase {
 protected:
  // The ground of style s at time t seen by cam over black.
  static rl::Image draw(GridStyle s, double t, const rl::Camera3D& cam, bool model = false, float R = 1.6f) {
    return drawSeen(kSide, s, t, cam, rl::BLACK, model, R);
  }
  static const uint8_t* px(const rl::Image& img, int x, int y) { return &img.data[size_t(y * img.width + x) * 4]; }
  static bool lit(const uint8_t* p) { return p[0] + p[1] + p[2] > 6; }
};

TEST_F(EffectPictures, MistTakesItsColourStaysUnderItsHeightAndInsideItsRim) {
  gpu::SetParamColor("mist", "color", {0, 255, 0, 255});
  gpu::SetParam("mist", "intensity", 100);
  gpu::SetParam("mist", "height", 3);
  gpu::SetParam("mist", "speed", 0);
  // From the side at the stack's height: all of it under the middle line.
  const rl::Image side = draw(kGroundMist, 5, camera({0, 3, 20}, {0, 3, 0}));
  keep(side, "mist_side.png");
  int fog = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const uint8_t* p = px(side, x, y);
      if (!lit(p)) continue;
      ++fog;
      if (y < kSide / 2 - 1) ADD_FAILURE() << "fog above its height at " << x << "," << y;
      // The hue is the colour's: green leads, clearly so where the fog is
      // not faint.
      const int lead = p[0] + p[1] + p[2] > 40 ? 20 : 0;
      EXPECT_GE(p[1], p[0] + lead) << x << "," << y;
      EXPECT_GE(p[1], p[2] + lead) << x << "," << y;
      if (HasFailure()) return;
    }
  EXPECT_GT(fog, kSide * kSide / 20);
  // From straight above (90 degrees): a layer at height y spans world
  // radius (30 - y) * r for the pixel at normalised radius r; past world
  // radius 14 there is no fog.
  const rl::Image top = draw(kGroundMist, 5, camera({0, 30, 0}, {0, 0, 0}, 90));
  keep(top, "mist_top.png");
  int inside = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const float r = std::hypot((x + 0.5f) / kSide * 2 - 1, (y + 0.5f) / kSide * 2 - 1);
      if (!lit(px(top, x, y))) continue;
      if (r * 27 > 14.2f) ADD_FAILURE() << "fog beyond the rim at " << x << "," << y;
      ++inside;
      if (HasFailure()) return;
    }
  EXPECT_GT(inside, 100);
}

TEST_F(EffectPictures, MistDoesNotJumpWhenItsDriftWraps) {
  gpu::SetParam("mist", "speed", 100);
  gpu::SetParam("mist", "intensity", 100);
  const double wrap = 8 / 0.055;  // bank A passes 8 (s = t at speed 100)
  const rl::Camera3D cam = camera({0, 2.5f, 6}, {0, 0, 0});
  const rl::Image before = draw(kGroundMist, wrap - 0.002, cam), after = draw(kGroundMist, wrap + 0.002, cam),
                  earlier = draw(kGroundMist, wrap - 6, cam);
  keep(before, "mist_before_wrap.png");
  keep(after, "mist_after_wrap.png");
  EXPECT_LT(differing(before, after), kSide * kSide / 200);
  EXPECT_GT(differing(before, earlier), kSide * kSide / 100) << "the fog does drift";
}

TEST_F(EffectPictures, SmokeWithoutAModelKeepsItsColumnAndItsOpacityAtAnyQuality) {
  gpu::SetParamColor("smoke", "color", {255, 255, 255, 255});
  gpu::SetParam("smoke", "intensity", 40);
  gpu::SetParam("smoke", "speed", 0);
  // From straight above: the column's top (y = 0.6) is 9.4 away; the
  // radius 1.6 reaches 1.6 / (9.4 tan 22.5°) of the half width.
  const rl::Image top = draw(kGroundSmoke, 0, camera({0, 10, 0}, {0, 0, 0}), false, smokeRadiusOf(nullptr));
  keep(top, "smoke_top.png");
  const float rim = 1.6f / (9.4f * std::tan(22.5f * rl::DEG2RAD));
  int column = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      if (!lit(px(top, x, y))) continue;
      const float r = std::hypot((x + 0.5f) / kSide * 2 - 1, (y + 0.5f) / kSide * 2 - 1);
      if (r > rim * 1.06f) ADD_FAILURE() << "smoke outside the column at " << x << "," << y;
      ++column;
      if (HasFailure()) return;
    }
  EXPECT_GT(column, 200);

  auto mean = [](const rl::Image& img) {
    double sum = 0;
    for (size_t i = 0; i + 3 < img.data.size(); i += 4) sum += img.data[i] + img.data[i + 1] + img.data[i + 2];
    return sum;
  };
  const rl::Camera3D cam = camera({0, 1.5f, 6}, {0, 0, 0});
  gpu::SetParam("smoke", "quality", 16);
  const rl::Image q16 = draw(kGroundSmoke, 0, cam);
  gpu::SetParam("smoke", "quality", 72);
  const rl::Image q72 = draw(kGroundSmoke, 0, cam);
  keep(q16, "smoke_q16.png");
  keep(q72, "smoke_q72.png");
  ASSERT_GT(mean(q16), 0);
  EXPECT_NEAR(mean(q72) / mean(q16), 1.0, 0.10);
}

TEST_F(EffectPictures, MistAndSmokeAroundAModelForAPersonToLookAt) {
  const rl::Camera3D cam = camera({2.2f, 2.0f, 4.5f}, {0, 0.4f, 0});
  gpu::SetParam("smoke", "intensity", 30);
  gpu::SetParam("mist", "intensity", 90);
  const rl::Image mist = draw(kGroundMist, 12, cam, true), smoke = draw(kGroundSmoke, 12, cam, true, 2.0f);
  rl::Image both = rl::GenImageColor(2 * kSide, kSide, rl::BLACK);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const uint8_t* a = px(mist, x, y);
      const uint8_t* b = px(smoke, x, y);
      rl::ImageDrawPixel(&both, x, y, {a[0], a[1], a[2], 255});
      rl::ImageDrawPixel(&both, kSide + x, y, {b[0], b[1], b[2], 255});
    }
  keep(both, "effects.png");
  EXPECT_GT(differing(mist, smoke), kSide * kSide / 50);
}

}  // namespace
}  // namespace views
