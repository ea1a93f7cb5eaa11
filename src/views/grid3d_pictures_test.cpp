// The ground drawn for real (under Xvfb): the drifting grids do not jump
// when the drift wraps, and do move over a longer time. The pictures are
// kept under build/test-output/views/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gpu/registry.h"
#include "rl/core/image.h"
#include "rl/rl.h"
#include "rl/rl3d.h"
#include "theme/theme.h"
#include "views/grid3d.h"

namespace views {
namespace {

constexpr int kSide = 256;

class GroundPictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    rl::SetTraceLogLevel(rl::LOG_WARNING);
    rl::SetConfigFlags(0);
    rl::InitWindow(160, 120, "ground test");
  }
  static void TearDownTestSuite() {
    if (rl::IsWindowReady()) {
      UnloadGridShader();
      rl::CloseWindow();
    }
  }
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test set-up runs these under Xvfb)";
    ASSERT_TRUE(rl::IsWindowReady()) << "no window with GL 3.3 core";
    theme::SetDefaults();
    gpu::ClearStoreForTesting();
  }
  void TearDown() override { gpu::ClearStoreForTesting(); }

  // The ground of style s at time t, seen from above and in front.
  static rl::Image draw(GridStyle s, double t) {
    const rl::RenderTexture2D rt = rl::LoadRenderTexture(kSide, kSide);
    rl::Camera3D cam;
    cam.position = {0, 2.5f, 6};
    cam.target = {0, 0, 0};
    rl::BeginTextureMode(rt);
    rl::ClearBackground(theme::Bg);
    rl::BeginMode3D(cam);
    drawGrid3D(s, gridLookFor(s), t, cam.position, 0);
    rl::EndMode3D();
    rl::EndTextureMode();
    rl::Image img = rl::LoadImageFromTexture(rt.texture);
    rl::ImageFlipVertical(&img);  // a render texture comes out bottom-up
    rl::UnloadRenderTexture(rt);
    return img;
  }
  // Pixels with a channel more than 12 apart.
  static int differing(const rl::Image& a, const rl::Image& b) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.data.size() && i + 3 < b.data.size(); i += 4) {
      for (size_t c = 0; c < 3; ++c) {
        if (std::abs(int(a.data[i + c]) - int(b.data[i + c])) > 12) {
          ++n;
          break;
        }
      }
    }
    return n;
  }
  static void keep(const rl::Image& img, const std::string& name) {
    const std::string path = std::string(VORLIE_BINARY_DIR) + "/test-output/views/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    (void)rl::ExportImage(img, path);
  }
};

TEST_F(GroundPictures, TheDriftWrapsWithoutAJump) {
  gpu::SetParam("grid-retro", "wave", 50);  // the swell too
  const double wrap = 5 / 0.28;
  for (GridStyle s : {2, 3}) {
    SCOPED_TRACE(s);
    const rl::Image before = draw(s, wrap - 0.002), after = draw(s, wrap + 0.002), earlier = draw(s, wrap - 1.5);
    keep(before, "ground" + std::to_string(s) + "_before_wrap.png");
    keep(after, "ground" + std::to_string(s) + "_after_wrap.png");
    const int total = kSide * kSide;
    EXPECT_LT(differing(before, after), total / 100);
    EXPECT_GT(differing(before, earlier), total / 50) << "the lattice does move";
  }
}

}  // namespace
}  // namespace views
