#pragma once
// The set-up of the shell's tests in a real window.
#include <gtest/gtest.h>

#include "alloc_count.h"
#include "app/app.h"
#include "app/test_app.h"
#include "app/test_clocks.h"
#include "gpu/registry.h"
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
  // What the shell keeps in statics goes with the suite's window.
  static void TearDownTestSuite() {
    if (rl::IsWindowReady()) ReleaseWindowStatics();
    ui::testing::WindowTest<1280, 800>::TearDownTestSuite();
  }
  // The model styles' shared GPU store goes with the window.
  void TearDown() override {
    gpu::ClearStoreForTesting();
    for (auto st : {gpu::ModelStyle::Marshmallow, gpu::ModelStyle::GoldenPellam, gpu::ModelStyle::Lampula})
      gpu::SetStyleSourceForTesting(st, "");
    ui::testing::WindowTest<1280, 800>::TearDown();
  }
  // Frames with every pane due for redrawing, to warm the shell up.
  static void warm(App& a, int frames = 30) {
    for (int i = 0; i < frames; ++i) {
      a.agePaneMemos(true);
      a.frame();
    }
  }
  // Once warm, frames whose panes are checked unseen and frames that redraw
  // them both allocate nothing.
  static void expectQuietFramesAllocateNothing(App& a) {
    for (bool redraw : {false, true}) {
      a.agePaneMemos(redraw);
      a.frame();
      testsupport::AllocCounter count;
      for (int i = 0; i < 3; ++i) {
        a.agePaneMemos(redraw);
        a.frame();
      }
      EXPECT_EQ(count.Allocations(), 0u) << (redraw ? "redrawn" : "checked unseen");
    }
  }
  testsupport::TempDir dir;
  testsupport::ScopedEnv env;
  StoppedClocks clocks;
};

}  // namespace app
