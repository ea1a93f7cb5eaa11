#pragma once
// What the ground pictures tests share (under Xvfb): one small window for
// the suite, the ground drawn into a render texture seen by a camera, pixel
// comparisons, and the pictures kept under build/test-output/views/.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gpu/registry.h"
#include "rl/core/image.h"
#include "rl/core/rmath.h"
#include "rl/rl.h"
#include "rl/rl3d.h"
#include "testsupport.h"
#include "theme/theme.h"
#include "views/grid3d.h"
#include "views/mist.h"
#include "views/smoke.h"

namespace views::testing {

class GroundPicturesBase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    rl::SetTraceLogLevel(rl::LOG_WARNING);
    rl::SetConfigFlags(0);
    rl::InitWindow(160, 120, "ground test");
    // A suite before this one released the programs with its window: they
    // are built anew for this one.
    SetGridSourceForTesting("", "");
    SetMistSourceForTesting("", "");
    SetSmokeSourceForTesting("", "");
  }
  static void TearDownTestSuite() {
    if (rl::IsWindowReady()) {
      UnloadGridShader();
      UnloadMistShader();
      UnloadSmokeShader();
      rl::CloseWindow();
    }
  }
  void SetUp() override {
    if (testsupport::NoDisplay()) GTEST_SKIP() << "no display (the test set-up runs these under Xvfb)";
    ASSERT_TRUE(rl::IsWindowReady()) << "no window with GL 3.3 core";
    theme::SetDefaults();
    gpu::ClearStoreForTesting();
  }
  void TearDown() override { gpu::ClearStoreForTesting(); }

  static rl::Camera3D camera(rl::Vector3 eye, rl::Vector3 at, float fovy = 45) {
    rl::Camera3D c;
    c.position = eye;
    c.target = at;
    c.up = {0, 1, 0};
    // Looking straight down: up along -Z instead.
    if (std::fabs(eye.x - at.x) < 1e-3f && std::fabs(eye.z - at.z) < 1e-3f) c.up = {0, 0, -1};
    c.fovy = fovy;
    return c;
  }
  // A side x side picture of the ground of style s at time t seen by cam
  // over bg, with a small orange card standing at the origin when model is
  // set; R is the smoke column's radius.
  static rl::Image drawSeen(int side, GridStyle s, double t, const rl::Camera3D& cam, rl::Color bg, bool model = false,
                            float R = kSmokeMinRadius) {
    const rl::RenderTexture2D rt = rl::LoadRenderTexture(side, side);
    rl::BeginTextureMode(rt);
    rl::ClearBackground(bg);
    rl::BeginMode3D(cam);
    if (model) {
      rl::Mesh card = rl::GenMeshPlane(0.8f, 1.2f, 1, 1);
      rl::Material m = rl::LoadMaterialDefault();
      m.maps[rl::MATERIAL_MAP_DIFFUSE].color = {230, 120, 60, 255};
      rl::rlDisableBackfaceCulling();
      rl::DrawMesh(card, m, rl::MatrixMultiply(rl::MatrixRotateX(rl::PI / 2), rl::MatrixTranslate(0, 0.6f, 0)));
      rl::rlEnableBackfaceCulling();
      rl::UnloadMesh(card);
    }
    drawGrid3D(s, gridLookFor(s), t, cam.position, R);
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

}  // namespace views::testing
