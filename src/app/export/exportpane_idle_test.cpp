// An idle frame of the shell showing the Export pane allocates nothing once
// warm, also when the pane is redrawn (its model built, the shot camera
// asked): in a real window, since the headless layer allocates as it
// records calls.
#include <gtest/gtest.h>

#include "alloc_count.h"
#include "app/app.h"
#include "gpu/registry.h"
#include "rl/core/image.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "testsupport.h"
#include "app/test_app_window.h"

namespace app {
namespace {

using ExportPaneInWindow = AppInWindow;

TEST_F(ExportPaneInWindow, AnIdleFrameAllocatesNothing) {
  std::unique_ptr<App> a = App::New("en", true);
  ASSERT_TRUE(a->UseProject(dir.Join("proj")).has_value());
  a->SeedDemo("layers");
  a->setActiveTree(a->Spaces().NewTree(kKindExport));
  warm(*a);
  {
    testsupport::AllocCounter count;
    (void)a->exportModel();
    EXPECT_EQ(count.Allocations(), 0u) << "the model";
  }
  expectQuietFramesAllocateNothing(*a);
  EXPECT_EQ(a->PanesRedrawn(), 1);
  a.reset();
}

// A soloed layer shows alone in the view picture, while the model file
// holds every visible layer; and the transparency switch off gives the
// theme's background, opaque.
TEST_F(ExportPaneInWindow, TheViewPictureShowsWhatTheViewShows) {
  std::unique_ptr<App> a = App::New("en", true);
  const std::string project = dir.Join("proj");
  ASSERT_TRUE(a->UseProject(project).has_value());
  auto d = doc::New(8, 4);
  d->SetSlug("pair");
  d->AddLayer("blue", 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) {
      d->Layers[0]->Pixels[size_t(x + y * 8)] = {250, 0, 0, 255};
      d->Layers[1]->Pixels[size_t(x + 5 + y * 8)] = {0, 0, 250, 255};
    }
  d->SetSolo(1);
  a->adoptDocument(std::move(d));
  a->Config().SetRevealExports(false);
  a->syncModel();
  views::Orbit o = views::NewOrbit(0);
  o.Yaw = 0;
  o.Pitch = 0;
  auto [lo, hi, ok] = a->GpuMesh().SceneBounds();
  ASSERT_TRUE(ok);
  o.Frame(lo, hi);
  a->queueViewPNG(&o);
  a->frame();
  auto png = rl::LoadImage(project + "/exports/latest/pair.view.png");
  ASSERT_TRUE(png.has_value()) << a->Status();
  int red = 0, blue = 0;
  for (size_t i = 0; i + 3 < png->data.size(); i += 4) {
    red += png->data[i] > 150 && png->data[i + 2] < 80 && png->data[i + 3] == 255;
    blue += png->data[i + 2] > 150 && png->data[i] < 80 && png->data[i + 3] == 255;
  }
  EXPECT_EQ(red, 0) << "the layer not soloed is not in the picture";
  EXPECT_GT(blue, 1000);
  EXPECT_EQ(png->data[3], 0) << "a transparent corner";
  views::ExportAction glb;
  glb.Format = &exporter::kGLTFRow;
  a->applyExport(glb);
  EXPECT_NE(a->LastExport().find("(2 meshes"), std::string::npos) << "every visible layer: " << a->LastExport();
  // Transparency off: the corners are the theme's background.
  a->Config().SetShotTransparent(false);
  a->queueViewPNG(&o);
  a->frame();
  png = rl::LoadImage(project + "/exports/latest/pair.view.png");
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ((std::array{png->data[0], png->data[1], png->data[2], png->data[3]}),
            (std::array{theme::Bg.r, theme::Bg.g, theme::Bg.b, uint8_t(255)}));
  a.reset();
}

}  // namespace
}  // namespace app
