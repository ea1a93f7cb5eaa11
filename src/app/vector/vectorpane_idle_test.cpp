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
  warm(*a);
  int vectorID = 0;
  for (ui::Node* n : a->Spaces().Leaves())
    if (n->Kind == kKindVector) vectorID = n->ID();
  auto* st = dynamic_cast<views::Vector*>(a->PaneStates().Find(vectorID, kKindVector));
  ASSERT_NE(st, nullptr);
  ASSERT_FALSE(st->scene.Shapes.empty()) << "the demo drawn as hatched art";
  const int64_t renders = st->Renders();
  expectQuietFramesAllocateNothing(*a);
  EXPECT_EQ(a->PanesRedrawn(), 1);
  EXPECT_EQ(st->Renders(), renders) << "nothing changed: nothing rendered";
  a.reset();
}

// While a stroke is open, the pane is redrawn only in the frames where its
// preview renders (paced by its cost); colour dabs in between leave its
// picture in the layer. The stroke's end brings it up to date.
TEST_F(VectorPaneInWindow, DabsRedrawThePaneOnlyWhenItsPreviewRenders) {
  std::unique_ptr<App> a = App::New("en", true);
  // A canvas of many small regions: its preview costs enough to be paced.
  auto big = doc::New(96, 96);
  big->BeginStroke();
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 96; ++x) big->Paint(x, y, doc::Color{uint8_t(x * 37 ^ y * 11), uint8_t(y * 5), 90, 255});
  big->Commit();
  a->adoptDocument(std::move(big));
  a->setActiveTree(a->Spaces().NewTree(kKindVector));
  for (int i = 0; i < 10; ++i) a->frame();
  int vectorID = 0;
  for (ui::Node* n : a->Spaces().Leaves())
    if (n->Kind == kKindVector) vectorID = n->ID();
  auto* st = dynamic_cast<views::Vector*>(a->PaneStates().Find(vectorID, kKindVector));
  ASSERT_NE(st, nullptr);
  doc::Document& d = a->Doc();
  d.BeginStroke();
  int redrawnWithoutRender = 0, rendered = 0;
  for (int i = 0; i < 40; ++i) {
    d.Paint(8 + i % 16, 12, doc::Color{uint8_t(10 * i), 20, 200, 255});
    const int64_t before = st->Renders();
    a->frame();
    const bool render = st->Renders() != before;
    rendered += render;
    redrawnWithoutRender += a->PanesRedrawn() > 0 && !render;
  }
  EXPECT_EQ(redrawnWithoutRender, 0);
  EXPECT_LT(rendered, 40) << "paced while the stroke is open";
  d.Commit();
  const int64_t before = st->Renders();
  a->frame();
  EXPECT_EQ(st->key.modelGen, a->ModelGen()) << "the stroke's end renders the current model";
  EXPECT_EQ(a->PanesRedrawn(), st->Renders() == before ? 0 : 1);
  a.reset();
}

}  // namespace
}  // namespace app
