// The GPU buffers and texture of a patched model, in a window: after strokes
// that add, move and remove quads and recolour cells, the patched mesh draws
// exactly what a mesh given the whole model draws, flat and shaded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "gpu/mesh.h"
#include "rl/core/image.h"
#include "testsupport.h"

namespace gpu {
namespace {

constexpr int kSize = 160;

class PatchedPictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    rl::SetTraceLogLevel(rl::LOG_WARNING);
    rl::SetConfigFlags(0);
    rl::InitWindow(kSize, kSize, "gpu test");
  }
  static void TearDownTestSuite() {
    if (rl::IsWindowReady()) {
      UnloadShaders();
      rl::CloseWindow();
    }
  }
  void SetUp() override {
    if (testsupport::NoDisplay()) GTEST_SKIP() << "no display (the test set-up runs these under Xvfb)";
    ASSERT_TRUE(rl::IsWindowReady()) << "no window with GL 3.3 core";
  }

  // The mesh seen from the front and above, top row first.
  static rl::Image Draw(Mesh& m, ModelStyle style) {
    const rl::RenderTexture2D rt = rl::LoadRenderTexture(kSize, kSize);
    rl::BeginTextureMode(rt);
    rl::ClearBackground(rl::Color{20, 30, 40, 255});
    const rl::Camera3D cam{{12, 16, 26}, {0, 8, 0}, {0, 1, 0}, 45, rl::CAMERA_PERSPECTIVE};
    rl::BeginMode3D(cam);
    m.DrawScene(cam, style, 0.25);
    rl::EndMode3D();
    rl::EndTextureMode();
    rl::Image img = rl::LoadImageFromTexture(rt.texture);
    rl::ImageFlipVertical(&img);
    rl::UnloadRenderTexture(rt);
    return img;
  }
};

TEST_F(PatchedPictures, APatchedModelDrawsAsTheWholeModel) {
  std::mt19937 rng(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto d = doc::New(20, 16);
  d->AddLayer("b", 2);
  d->AddLayer("c", 2);
  d->PixelsPerUnit = 1;
  for (size_t k = 0; k < d->Layers.size(); ++k) {
    d->Layers[k]->ZOffset = int(k);
    for (size_t i = 0; i < d->Layers[k]->Pixels.size(); ++i)
      if (pick(0, 1)) d->Layers[k]->Pixels[i] = {uint8_t(pick(0, 255)), uint8_t(pick(0, 255)), uint8_t(40 * k), 255};
  }
  d->Touch();
  d->TakeDirty();
  mesh::Model m = mesh::BuildReusing(*d, nullptr, {}, 0);
  Mesh patched;
  patched.Update(m);
  int patches = 0;
  rl::Image last;
  for (int step = 0; step < 12; ++step) {
    // A short line on any layer: painting empty cells, erasing, or both.
    d->SetActive(pick(0, 2));
    d->Tool.Size = pick(1, 2);
    const doc::Color c = pick(0, 2) ? doc::Color{uint8_t(pick(0, 255)), 200, 90, 255} : doc::Color{};
    d->BeginStroke();
    d->PaintLine(pick(0, 19), pick(0, 15), pick(0, 19), pick(0, 15), c);
    d->Commit();
    const doc::Rect changed = d->TakeDirty();
    m = mesh::BuildReusing(*d, &m, changed, 0);
    patched.UpdateChanged(m, changed);
    patches += patched.LastPatched();
    Mesh whole;
    whole.Update(m);
    for (const ModelStyle style : {ModelStyle::Flat, ModelStyle::GoldenPellam}) {
      last = Draw(patched, style);
      ASSERT_EQ(last.data, Draw(whole, style).data) << "step " << step << " style " << int(style);
    }
    whole.Unload();
  }
  EXPECT_GE(patches, 8) << "most strokes patch the buffers";
  patched.Unload();
  const std::string path = std::string(VORLIE_BINARY_DIR) + "/test-output/gpu/patched.png";
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_TRUE(rl::ExportImage(last, path).has_value());
}

}  // namespace
}  // namespace gpu
