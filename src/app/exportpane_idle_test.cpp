// An idle frame of the shell showing the Export pane allocates nothing once
// warm, also when the pane is redrawn (its model built, the shot camera
// asked): in a real window, since the headless layer allocates as it
// records calls.
#include <gtest/gtest.h>

#include "alloc_count.h"
#include "app/app.h"
#include "gpu/registry.h"
#include "rl/rl.h"
#include "testsupport.h"
#include "ui/test_window.h"

namespace app {
namespace {

class ExportPaneInWindow : public ui::testing::WindowTest<1280, 800> {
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

TEST_F(ExportPaneInWindow, AnIdleFrameAllocatesNothing) {
  std::unique_ptr<App> a = App::New("en", true);
  ASSERT_TRUE(a->UseProject(dir.Join("proj")).has_value());
  a->SeedDemo("layers");
  a->setActiveTree(a->Spaces().NewTree(15));
  for (int i = 0; i < 30; ++i) {
    a->agePaneMemos(true);
    a->frame();
  }
  {
    testsupport::AllocCounter count;
    (void)a->exportModel();
    EXPECT_EQ(count.Allocations(), 0u) << "the model";
  }
  for (bool redraw : {false, true}) {
    a->agePaneMemos(redraw);
    a->frame();
    testsupport::AllocCounter count;
    for (int i = 0; i < 3; ++i) {
      a->agePaneMemos(redraw);
      a->frame();
    }
    EXPECT_EQ(count.Allocations(), 0u) << (redraw ? "redrawn" : "checked unseen");
  }
  EXPECT_EQ(a->PanesRedrawn(), 1);
  a.reset();
  gpu::ClearStoreForTesting();
  for (auto st : {gpu::ModelStyle::Marshmallow, gpu::ModelStyle::GoldenPellam, gpu::ModelStyle::Lampula})
    gpu::SetStyleSourceForTesting(st, "");
}

}  // namespace
}  // namespace app
