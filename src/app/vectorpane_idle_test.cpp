// An idle frame of the shell showing the Vector pane beside a 3D view
// allocates nothing once warm, also when the pane is redrawn (its model
// built, the camera asked, the cached scene drawn): in a real window, since
// the headless layer allocates as it records calls.
#include <gtest/gtest.h>

#include "alloc_count.h"
#include "app/app.h"
#include "app/test_app_window.h"
#include "gpu/registry.h"
#include "testsupport.h"

namespace app {
namespace {

using VectorPaneInWindow = AppInWindow;

TEST_F(VectorPaneInWindow, AnIdleFrameAllocatesNothing) {
  std::unique_ptr<App> a = App::New("en", true);
  a->SeedDemo("layers");
  ui::Tree t = a->Spaces().NewTree(kKindVector);
  a->setActiveTree(std::move(t));
  for (int i = 0; i < 30; ++i) {
    a->agePaneMemos(true);
    a->frame();
  }
  int vectorID = 0;
  for (ui::Node* n : a->Spaces().Leaves())
    if (n->Kind == kKindVector) vectorID = n->ID();
  auto* st = dynamic_cast<views::Vector*>(a->PaneStates().Find(vectorID, kKindVector));
  ASSERT_NE(st, nullptr);
  ASSERT_FALSE(st->scene.Shapes.empty()) << "the demo drawn as hatched art";
  const int64_t renders = st->Renders();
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
  EXPECT_EQ(st->Renders(), renders) << "nothing changed: nothing rendered";
  a.reset();
  gpu::ClearStoreForTesting();
  for (auto s : {gpu::ModelStyle::Marshmallow, gpu::ModelStyle::GoldenPellam, gpu::ModelStyle::Lampula})
    gpu::SetStyleSourceForTesting(s, "");
}

}  // namespace
}  // namespace app
