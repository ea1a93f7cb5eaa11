#pragma once
// Shared set-up of the toolkit's picture tests: one real window of W x H per
// test suite (under Xvfb with Mesa; skipped without a display), the built-in
// theme and the default platform slots, and a frame captured before the
// buffer swap into build/test-output/ui/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/device.h"
#include "ui/font.h"

namespace ui::testing {

inline const std::string kPictureOut = std::string(VORLIE_BINARY_DIR) + "/test-output/ui/";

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
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test set-up runs these under Xvfb)";
    ASSERT_TRUE(rl::IsWindowReady());
    theme::SetDefaults();
    platform = DefaultPlatform();
  }

  // Draws one frame on bg and keeps it as kPictureOut + name.
  template <class Fn>
  static void Shoot(const std::string& name, rl::Color bg, Fn&& draw) {
    rl::BeginDrawing();
    rl::ClearBackground(bg);
    draw();
    ASSERT_TRUE(rl::TakeScreenshot(kPictureOut + name)) << name;
    rl::EndDrawing();
  }
};

}  // namespace ui::testing
