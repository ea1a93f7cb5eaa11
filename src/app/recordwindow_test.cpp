// Filming the window in a real window (Xvfb): the stream opens on the second
// capture of one size, every frame sent is the whole picture the window
// shows, and a fake encoder receives the command line and exactly frames ×
// frame-size bytes; a window recording keeps running across a document swap.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app/app.h"
#include "app/test_app_window.h"
#include "base/file.h"
#include "movie/test_fakes.h"
#include "rl/rl.h"

namespace app {
namespace {

using movie::testing::FakeProgram;
using movie::testing::UseEncoder;
// An encoder that takes its frames is waited for as long as it takes, however
// busy the machine (a test that wants one given up on sets its own limit).
class WindowRecordingInWindow : public AppInWindow {
 protected:
  movie::testing::UseFrameLimit patient{std::chrono::minutes(4)};
};

TEST_F(WindowRecordingInWindow, TheStreamOpensOnTheSecondEqualCaptureAndTakesWholeFrames) {
  testsupport::TempDir bin;
  // Writes its arguments, one a line, and what it was fed.
  UseEncoder use(FakeProgram(bin.Path(), "ffmpeg",
                             "PATH=/usr/bin:/bin\ncd " + bin.Path() +
                                 "\nfor a in \"$@\"; do echo \"$a\"; out=\"$a\"; done > args\ncat > fed.raw\n"
                                 "printf 'a video' > \"$out\""));
  auto a = App::New("en", true);
  ASSERT_TRUE(a->UseProject(dir.Join("proj")).has_value());
  a->Config().SetRevealExports(false);
  a->Config().RecordSource = "window";
  a->Config().RecordWindowFPS = 60;
  a->Config().SetRecordWindowCursor(false);  // frames then equal the screen
  a->frame();
  a->startRecording();
  recording* r = a->recordingNow();
  ASSERT_NE(r, nullptr) << a->Status();
  EXPECT_TRUE(a->hasQueuedWork()) << "a window recording keeps frames coming";
  a->frame();
  EXPECT_FALSE(r->stream.has_value()) << "the first capture only notes the size";
  EXPECT_EQ(r->sawW, rl::GetRenderWidth());
  EXPECT_EQ(r->sawH, rl::GetRenderHeight());
  a->frame();
  ASSERT_TRUE(r->stream.has_value()) << a->Status();
  EXPECT_EQ(r->i, 1);
  EXPECT_EQ(a->Status(), "recording the window at 1280×800 — stop when you are done");
  testsupport::WaitUntil([&] {
    a->frame();
    return r->i >= 5;
  });
  ASSERT_EQ(r->i, 5) << "five frames were not sent within 30 s";
  // The frame as the window shows it now, which is the last one sent.
  const rl::Image screen = rl::LoadImageFromScreen();
  ASSERT_TRUE(screen.Valid());
  const int64_t bytes = r->wplan.FrameBytes();
  ASSERT_EQ(int64_t(screen.data.size()), bytes);

  a->pauseRecording();
  EXPECT_FALSE(a->hasQueuedWork()) << "paused, it waits";
  a->pauseRecording();
  a->stopRecording();
  testsupport::WaitUntil([&] {
    a->frame();
    return !a->writingRecording();
  });
  ASSERT_FALSE(a->writingRecording()) << "still writing after 30 s: " << a->Status();
  EXPECT_EQ(testsupport::ListDir(dir.Join("proj/exports/latest")), (std::vector<std::string>{"untitled.window.mp4"}))
      << a->Status();

  auto fed = base::ReadFile(bin.Join("fed.raw"));
  ASSERT_TRUE(fed.has_value());
  ASSERT_EQ(int64_t(fed->size()), 5 * bytes) << "whole frames, nothing more";
  EXPECT_TRUE(std::equal(screen.data.begin(), screen.data.end(), fed->end() - bytes)) << "the whole window";
  const std::string args = base::ReadFileText(bin.Join("args")).value_or("");
  for (const char* want : {"-f\nrawvideo\n", "-pixel_format\nrgba\n", "-video_size\n1280x800\n", "-framerate\n60\n",
                           "-i\n-\n", "-pix_fmt\nyuv420p\n", "-f\nmp4\n"})
    EXPECT_NE(args.find(want), std::string::npos) << want << "\n" << args;
}

TEST_F(WindowRecordingInWindow, AWindowTakeRunsOnAcrossADocumentSwap) {
  testsupport::TempDir bin;
  UseEncoder use(FakeProgram(bin.Path(), "ffmpeg",
                             "PATH=/usr/bin:/bin\nfor a in \"$@\"; do out=\"$a\"; done\ncat > /dev/null\n"
                             "printf 'a video' > \"$out\""));
  auto a = App::New("en", true);
  ASSERT_TRUE(a->UseProject(dir.Join("proj")).has_value());
  a->Config().RecordSource = "window";
  a->startRecording();
  a->frame();
  a->frame();
  ASSERT_NE(a->recordingNow(), nullptr);
  a->adoptDocument(doc::New(4, 4));
  ASSERT_NE(a->recordingNow(), nullptr) << "the window is still there to film";
  a->frame();
  a->cancelRecording();
  EXPECT_EQ(a->Status(), "recording cancelled");
  EXPECT_TRUE(testsupport::ListDir(dir.Join("proj/exports/latest")).empty());
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST_F(WindowRecordingInWindow, AnEncoderThatStopsTakingFramesFailsTheTakeAndTheEditorGoesOn) {
  testsupport::TempDir bin;
  // Starts and never reads a byte: its pipe fills with the first frame. It
  // sleeps for longer than the test may take, so a frame that waited for
  // it (not for the limit) would end the test at its limit.
  const std::string pidFile = bin.Join("pid");
  UseEncoder use(FakeProgram(bin.Path(), "ffmpeg", "PATH=/usr/bin:/bin\necho $$ > " + pidFile + "\nexec sleep 3000"));
  movie::testing::UseFrameLimit limit(std::chrono::milliseconds(200));
  auto a = App::New("en", true);
  ASSERT_TRUE(a->UseProject(dir.Join("proj")).has_value());
  a->Config().RecordSource = "window";
  a->startRecording();
  for (int k = 0; k < 40 && a->recordingNow(); ++k) a->frame();
  EXPECT_EQ(a->recordingNow(), nullptr);
  EXPECT_TRUE(a->Status().starts_with("the recording failed: the video encoder stopped taking frames")) << a->Status();
  EXPECT_EQ(a->LastRecord(), a->Status());
  EXPECT_TRUE(testsupport::ListDir(dir.Join("proj/exports")) == std::vector<std::string>{"latest"} ||
              testsupport::ListDir(dir.Join("proj/exports")).empty())
      << "its file removed";
  // This encoder, not any other sleeper on the machine.
  const int pid = testsupport::WaitForPid(pidFile);
  ASSERT_GT(pid, 0);
  testsupport::WaitUntil([&] { return !movie::testing::ProcessAlive(pid); });
  EXPECT_FALSE(movie::testing::ProcessAlive(pid)) << "the encoder was not killed within 30 s";
  // The editor is usable: the project still saves.
  EXPECT_TRUE(a->SaveProjectTo().has_value());
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST_F(WindowRecordingInWindow, AHugeStoredOutputHeightFailsBeforeTheEncoderStarts) {
  testsupport::TempDir bin;
  UseEncoder use(FakeProgram(bin.Path(), "ffmpeg", "PATH=/usr/bin:/bin\ntouch " + bin.Join("started") + "\ncat >/dev/null"));
  auto a = App::New("en", true);
  ASSERT_TRUE(a->UseProject(dir.Join("proj")).has_value());
  a->Config().RecordSource = "window";
  a->Config().RecordWindowSize = 2000000000;
  a->startRecording();
  for (int k = 0; k < 3 && a->recordingNow(); ++k) a->frame();
  EXPECT_EQ(a->recordingNow(), nullptr);
  EXPECT_EQ(a->Status(), "the recording failed: the picture has to be at most 8192 pixels on a side");
  EXPECT_FALSE(testsupport::ListDir(bin.Path()).size() > 1) << "no encoder was started";
}

}  // namespace
}  // namespace app
