#pragma once
// The set-up of the shell's tests in a real window.
#include <gtest/gtest.h>

#include "testsupport.h"
#include "ui/test_window.h"

namespace app {

// The shell in a real window (under Xvfb) with folders of its own: the
// allocation tests run here, since the headless layer allocates as it
// records calls.
class AppInWindow : public ui::testing::WindowTest<1280, 800> {
 protected:
  void SetUp() override {
    ui::testing::WindowTest<1280, 800>::SetUp();
    if (IsSkipped()) return;
    env.Set("XDG_CONFIG_HOME", dir.Path() + "/cfg");
    env.Set("XDG_DATA_HOME", dir.Path() + "/data");
    env.Set("XDG_CACHE_HOME", dir.Path() + "/cache");
  }
  testsupport::TempDir dir;
  testsupport::ScopedEnv env;
};

}  // namespace app
