#pragma once
// Shared set-up of the toolkit's picture tests: one real window of W x H per
// test suite (under Xvfb with Mesa; skipped without a display), the built-in
// theme and the default platform slots, and a frame captured before the
// buffer swap into build/test-output/ui/ (or $VORLIE_TEST_OUT/ui/ when set).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/device.h"
#include "testsupport.h"
#include "ui/font.h"

namespace ui::testing {

// Where the pictures go, with a trailing slash.
inline std::string PictureDir() {
  const char* root = std::getenv("VORLIE_TEST_OUT");
  return (root && *root ? std::string(root) : std::string(VORLIE_BINARY_DIR) + "/test-output") + "/ui/";
}

template <int W, int H>
class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    rl::SetTraceLogLevel(rl::LOG_WARNING);
    rl::SetConfigFlags(0);
    rl::InitWindow(W, H, "ui pictures");
  }
  static void TearDownTestSuite() {
    UnloadFonts();
    if (rl::IsWindowReady()) rl::CloseWindow();
  }
  void SetUp() override {
    if (testsupport::NoDisplay()) GTEST_SKIP() << "no display (the test set-up runs these under Xvfb)";
    ASSERT_TRUE(rl::IsWindowReady());
    theme::SetDefaults();
    platform = DefaultPlatform();
  }

  // Draws one frame on bg and keeps it as PictureDir() + name.
  template <class Fn>
  static void Shoot(const std::string& name, rl::Color bg, Fn&& draw) {
    rl::BeginDrawing();
    rl::ClearBackground(bg);
    draw();
    ASSERT_TRUE(rl::TakeScreenshot(PictureDir() + name)) << name;
    rl::EndDrawing();
  }
};

}  // namespace ui::testing
