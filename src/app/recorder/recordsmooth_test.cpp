// The frames of a recording smoothed on the graphics card against the same
// frames smoothed on the processor, on the demo, and a driver that cannot
// smooth, which the status line names once a take. In a real window: the
// headless layer has no graphics card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "app/app.h"
#include "app/test_app_window.h"
#include "movie/test_fakes.h"
#include "rl/readback.h"
#include "testsupport.h"
#include "views/recorder/record.h"
#include "views/view3d/orbit.h"
#include "views/view3d/shot.h"

namespace app {
namespace {

class RecordSmoothingInWindow : public AppInWindow {
 protected:
  movie::testing::UseEncoder encoder{"/usr/bin/ffmpeg"};
};

// The demo's model at a recording size, on the recorder's backdrops, with
// and without a ground. The two paths agree within 1 level: where a pixel
// is partly covered the processor rounds each sample's straightened colour
// before averaging (half a level at most each), the card straightens the
// sum once; opaque pixels over a solid backdrop are the same bytes.
TEST_F(RecordSmoothingInWindow, TheDemoSmoothedOnTheCardIsTheProcessorsPicture) {
  std::unique_ptr<App> a = App::New("en", true);
  ASSERT_TRUE(a->UseProject(dir.Join("proj")).has_value());
  a->SeedDemo("cloud");
  a->syncModel();
  views::Orbit o = views::NewOrbit(0);
  auto [lo, hi, ok] = a->GpuMesh().SceneBounds();
  ASSERT_TRUE(ok);
  o.Frame(lo, hi);
  const rl::Camera3D cam = o.Camera();
  views::ShotFilm card, processor;
  processor.SmoothOnProcessor(true);
  for (const char* key : {"view", "none", "check"}) {
    for (views::GridStyle grid : {views::kGroundNone, views::kGroundDelicate}) {
      SCOPED_TRACE(std::string(key) + " ground " + std::to_string(int(grid)));
      views::ShotOpts opts;
      opts.W = 512;
      opts.H = 288;
      opts.Grid = grid;
      opts.Bg = views::RecordBackdrop(key);
      auto x = views::RasterViewInto(card, &a->GpuMesh(), cam, opts);
      ASSERT_TRUE(x.has_value()) << x.error().What();
      ASSERT_FALSE(card.SmoothedOnProcessor());
      const rl::Image onCard = **x;
      auto y = views::RasterViewInto(processor, &a->GpuMesh(), cam, opts);
      ASSERT_TRUE(y.has_value()) << y.error().What();
      ASSERT_EQ(onCard.data.size(), (*y)->data.size());
      int most = 0;
      size_t opaqueApart = 0, painted = 0;
      for (size_t i = 0; i < onCard.data.size(); ++i) {
        most = std::max(most, std::abs(int(onCard.data[i]) - int((*y)->data[i])));
        if (i % 4 == 3 && onCard.data[i] == 255 && (*y)->data[i] == 255 && !opts.Bg.Chequered())
          opaqueApart += !std::equal(&onCard.data[i - 3], &onCard.data[i], &(*y)->data[i - 3]);
      }
      for (size_t i = 0; i < onCard.data.size(); i += 4)
        painted += onCard.data[i] != onCard.data[0] || onCard.data[i + 1] != onCard.data[1];
      EXPECT_LE(most, 1);
      EXPECT_EQ(opaqueApart, 0u);
      EXPECT_GT(painted, 1000u) << "the model is in the picture";
    }
  }
  card.Unload();
  processor.Unload();
  a.reset();
}

// A take on a driver that refuses to smooth: the frames are taken all the
// same, and the status line says why they are slow, once.
TEST_F(RecordSmoothingInWindow, ADriverThatCannotSmoothIsSaidOnceATake) {
  const std::string kSaid = "the graphics driver cannot smooth the frames, so the processor does it, more slowly";
  for (bool refuse : {false, true}) {
    SCOPED_TRACE(refuse ? "refused" : "smoothed on the card");
    std::unique_ptr<App> a = App::New("en", true);
    a->Config().SetRevealExports(false);
    a->Config().RecordSize = 64;
    a->Config().RecordShape = "square";
    a->Config().RecordFPS = 10;
    a->Config().RecordSecs = 2;
    a->Config().RecordSource = "model";
    ASSERT_TRUE(a->UseProject(dir.Join(refuse ? "refused" : "card")).has_value());
    a->SeedDemo("cloud");
    a->syncModel();
    rl::RefuseHalvingForTesting(refuse);
    a->startRecording();
    ASSERT_NE(a->recordingNow(), nullptr) << a->Status();
    const std::string started = a->Status();
    for (int i = 0; i < 200 && a->recordingNow() && a->recordingNow()->i < 3; ++i) a->frame();
    ASSERT_NE(a->recordingNow(), nullptr);
    EXPECT_GE(a->recordingNow()->i, 3) << "frames are taken";
    EXPECT_EQ(a->recordingNow()->saidProcessorSmooths, refuse);
    EXPECT_EQ(a->Status(), refuse ? kSaid : started);
    a->cancelRecording();
    rl::RefuseHalvingForTesting(false);
    for (int i = 0; i < 2000 && a->writingRecording(); ++i) a->frame();
    a.reset();
  }
}

}  // namespace
}  // namespace app
