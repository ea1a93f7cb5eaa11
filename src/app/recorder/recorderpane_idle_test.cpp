// An idle frame of the shell showing the Recorder pane allocates nothing
// once warm, also when the pane is redrawn (its model built, the plans
// made, the encoder asked), for each kind of source; and the pane is
// redrawn every frame of a take filmed through a camera, and not of a
// canvas take with nothing drawn. In a real window, since the headless
// layer allocates as it records calls and redraws every pane.
#include <gtest/gtest.h>

#include "alloc_count.h"
#include "app/app.h"
#include "app/test_app_window.h"
#include "gpu/registry.h"
#include "movie/test_fakes.h"
#include "testsupport.h"

namespace app {
namespace {

// The machine's encoder is not probed: a probe would run on after the test
// and, landing in the middle of it, change what the pane shows.
class RecorderPaneInWindow : public AppInWindow {
 protected:
  movie::testing::UseEncoder encoder{"/usr/bin/ffmpeg"};
};

TEST_F(RecorderPaneInWindow, AnIdleFrameAllocatesNothing) {
  for (const char* source : {"model", "window", "canvas", "phrase"}) {
    SCOPED_TRACE(source);
    std::unique_ptr<App> a = App::New("en", true);
    ASSERT_TRUE(a->UseProject(dir.Join(std::string("proj-") + source)).has_value());
    a->SeedDemo("rig");
    a->Config().RecordSource = source;
    a->Config().RecordMP4 = true;
    a->setActiveTree(a->Spaces().NewTree(kKindRecorder));
    warm(*a);
    {
      testsupport::AllocCounter count;
      (void)a->recorderModel();
      EXPECT_EQ(count.Allocations(), 0u) << "the model";
    }
    expectQuietFramesAllocateNothing(*a);
    EXPECT_EQ(a->PanesRedrawn(), 1);
    a.reset();
  }
}

// A Recorder pane beside a canvas is redrawn every frame while a take is
// filmed through a camera (its counts move), and not while the canvas is
// filmed and nothing is drawn.
TEST_F(RecorderPaneInWindow, ACameraTakeRedrawsThePaneEveryFrame) {
  std::unique_ptr<App> a = App::New("en", true);
  a->Config().SetRevealExports(false);
  a->Config().RecordSize = 64;
  a->Config().RecordShape = "square";
  a->Config().RecordFPS = 10;
  a->Config().RecordSecs = 2;
  ui::Tree t = a->Spaces().NewTree(kKindCanvas);
  t.Split(t.Root.get(), 0, kKindRecorder);
  a->setActiveTree(std::move(t));
  ASSERT_TRUE(a->UseProject(dir.Join("proj")).has_value());
  a->SeedDemo("cloud");
  a->syncModel();
  struct Case {
    const char* source;
    int redrawn;  // panes redrawn in each frame of the take
  } cases[] = {{"model", 1}, {"canvas", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    a->Config().RecordSource = c.source;
    std::string seen;
    for (int i = 0; i < 40; ++i) { a->frame(); seen += std::to_string(a->PanesRedrawn()); }
    ASSERT_EQ(a->PanesRedrawn(), 0) << "settled " << seen;
    a->startRecording();
    ASSERT_NE(a->recordingNow(), nullptr) << a->Status();
    // The status line changed: every pane once.
    a->frame();
    a->frame();
    for (int i = 0; i < 8; ++i) {
      a->frame();
      ASSERT_NE(a->recordingNow(), nullptr);
      EXPECT_EQ(a->PanesRedrawn(), c.redrawn) << "frame " << i;
    }
    a->cancelRecording();
    for (int i = 0; i < 2000 && a->writingRecording(); ++i) a->frame();
  }
  a.reset();
}

}  // namespace
}  // namespace app
