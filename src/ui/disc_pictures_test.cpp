// The colour disc in a real window (under Xvfb with Mesa): every pixel of the
// shaded disc matches the conversion at its own angle and distance, and the
// bands drawn without the program show the wedges, rings and marker.
// Pictures go to build/test-output/ui/ (or $VORLIE_TEST_OUT/ui/ when set).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "rl/core/image.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/colorwheel.h"
#include "ui/context.h"
#include "ui/device.h"
#include "ui/test_window.h"

namespace ui {
namespace {

constexpr int kW = 320, kH = 240;
constexpr rl::Color kBack{10, 20, 30, 255};
constexpr rl::Rectangle kSquare{20, 20, 201, 201};

class DiscPicture : public testing::WindowTest<kW, kH> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ResetColorWheelForTest();
  }
  void TearDown() override { ResetColorWheelForTest(); }

  // Draws one frame of the disc and returns it read back before the swap.
  rl::Image Shoot(const std::string& name, HSV* col) {
    rl::BeginDrawing();
    rl::ClearBackground(kBack);
    ctx.BeginWith(input::Frame{});
    ctx.ColorDisc("disc", kSquare, col);
    ctx.End();
    rl::Image img = rl::LoadImageFromScreen();
    EXPECT_TRUE(rl::TakeScreenshot(testing::PictureDir() + name)) << name;
    rl::EndDrawing();
    return img;
  }

  Context ctx;
};

bool Near(rl::Color a, rl::Color b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string Str(rl::Color c) {
  return std::to_string(c.r) + ',' + std::to_string(c.g) + ',' + std::to_string(c.b);
}

TEST_F(DiscPicture, EveryPixelMatchesItsOwnHueAndSaturation) {
  HSV col{0.25f, 1.5f, 1, 255};  // the marker on the rim, above the centre
  rl::Image img = Shoot("disc.png", &col);
  const discGeom g = discOf(kSquare);
  int checked = 0, bad = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const rl::Vector2 p{x + 0.5f, y + 0.5f};
      const float d = std::hypot(p.x - g.c.x, p.y - g.c.y);
      if (std::hypot(p.x - g.c.x, p.y - (g.c.y - g.r)) < 8) continue;  // the marker
      const rl::Color got = rl::GetImageColor(img, x, y);
      rl::Color want;
      if (d <= 0.9f * g.r) {
        want = HSV{g.hueAt(p), g.satAt(p), 1, 255}.RGBA();
      } else if (d > g.r + 1) {
        want = kBack;
      } else {
        continue;
      }
      ++checked;
      if (!Near(got, want, 4) && ++bad < 5) ADD_FAILURE() << x << ',' << y << ": " << Str(got) << " want " << Str(want);
    }
  }
  EXPECT_GT(checked, 30000);
  EXPECT_EQ(bad, 0);
  const auto at = [&](float dx, float dy) {
    return rl::GetImageColor(img, int(g.c.x + dx * g.r), int(g.c.y + dy * g.r));
  };
  struct Case {
    float dx, dy;
    rl::Color want;
  } cases[] = {{-0.8f, 0, {255, 51, 51, 255}},  {0.8f, 0, {51, 255, 255, 255}}, {0, -0.8f, {153, 255, 51, 255}},
               {0, 0.8f, {153, 51, 255, 255}}, {0, 0, {255, 255, 255, 255}}};
  for (const auto& c : cases) EXPECT_TRUE(Near(at(c.dx, c.dy), c.want, 4)) << c.dx << ',' << c.dy << ": " << Str(at(c.dx, c.dy));
  rl::UnloadImage(img);
}

TEST_F(DiscPicture, WithoutTheProgramTheBandsShowAndTheWarningComesOnce) {
  SetWheelSourceForTest("#version 330\nout vec4 finalColor;\nvoid main() {}\n");
  HSV col{0.25f, 0.5f, 1, 255};
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 99; ++i) rl::UnloadImage(*std::make_unique<rl::Image>(Shoot("disc-bands.png", &col)));
  rl::Image img = Shoot("disc-bands.png", &col);
  const std::string log = ::testing::internal::GetCapturedStderr();
  size_t count = 0;
  for (size_t at = log.find(kWheelWarning); at != std::string::npos; at = log.find(kWheelWarning, at + 1)) ++count;
  EXPECT_EQ(count, 1u) << log;

  const discGeom g = discOf(kSquare);
  // The middle of wedge w and ring k shows hue w / 48 at saturation k / 8.
  struct Case {
    int w, k;
  } cases[] = {{0, 8}, {12, 8}, {20, 5}, {30, 3}, {47, 7}, {40, 2}};
  for (const auto& c : cases) {
    const float a = (360.0f * (c.w + 0.5f) / 48 - 180) * std::numbers::pi_v<float> / 180;
    const float d = (c.k - 0.5f) / 8 * g.r;
    const int x = int(g.c.x + std::cos(a) * d), y = int(g.c.y + std::sin(a) * d);
    const rl::Color want = HSV{c.w / 48.0f, c.k / 8.0f, 1, 255}.RGBA();
    EXPECT_TRUE(Near(rl::GetImageColor(img, x, y), want, 4))
        << "wedge " << c.w << " ring " << c.k << ": " << Str(rl::GetImageColor(img, x, y)) << " want " << Str(want);
  }
  // The marker's outer ring (Fg) passes 6 px left of H 0.25, S 0.5: above the
  // centre, half the radius out.
  const int mx = int(g.c.x), my = int(g.c.y - 0.5f * g.r);
  bool ring = false;
  for (int dx = -7; dx <= -5; ++dx) ring = ring || Near(rl::GetImageColor(img, mx + dx, my), theme::Fg, 40);
  EXPECT_TRUE(ring) << "no marker ring left of " << mx << ',' << my;
  rl::UnloadImage(img);
}

}  // namespace
}  // namespace ui
