#pragma once
// What the gpu window tests share (under Xvfb): one small window for a
// suite, its programs released with it, and each test skipped without a
// display.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gpu/mesh.h"
#include "rl/rl.h"
#include "testsupport.h"

namespace gpu {

class WindowSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    rl::SetTraceLogLevel(rl::LOG_WARNING);
    rl::SetConfigFlags(0);
    rl::InitWindow(160, 120, "gpu test");
  }
  static void TearDownTestSuite() {
    if (rl::IsWindowReady()) {
      UnloadShaders();
      rl::CloseWindow();
    }
  }
  // A fixture's own SetUp calls this first and returns when the test is
  // skipped or has failed.
  void SetUp() override {
    if (testsupport::NoDisplay()) GTEST_SKIP() << "no display (the test set-up runs these under Xvfb)";
    ASSERT_TRUE(rl::IsWindowReady()) << "no window with GL 3.3 core";
  }
  bool Stopped() const { return IsSkipped() || HasFatalFailure(); }
};

}  // namespace gpu
