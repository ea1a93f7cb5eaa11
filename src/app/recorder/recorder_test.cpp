// The recording driver, headless: why a recording cannot start (in order),
// one frame per application frame and the write that follows, Stop and its
// two meanings, the canvas's pacing by drawing changes, the rigged parts'
// matrices, document swaps, the quit state, and the -record outcome. Fake
// encoders stand in for ffmpeg; the GIFs are real and checked by gifsicle.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/app.h"
#include "app/test_programs.h"
#include "base/file.h"
#include "base/process.h"
#include "export/fixture_test.h"
#include "fsbrowse/testing_test.h"
#include "gpu/pose.h"
#include "movie/test_fakes.h"
#include "rl/core/rmath.h"
#include "rl/headless.h"
#include "testsupport.h"

namespace app {
namespace {

using exporter::testing::kBlue;
using exporter::testing::kRed;
using exporter::testing::oneBlock;
using exporter::testing::paint;
using movie::testing::FakeProgram;
using movie::testing::UseEncoder;

// An ffmpeg that takes its input and writes a few bytes where it is told to
// (its last argument), after an optional pause.
std::string fakeFFmpeg(const std::string& dir, const std::string& before = "") {
  return FakeProgram(dir, "ffmpeg",
                     "PATH=/usr/bin:/bin\n" + before + "\ncat > /dev/null\nfor a in \"$@\"; do out=\"$a\"; done\nprintf 'not a real video' > "
                              "\"$out\"\nexit 0");
}

class Recorder : public WithPrograms {
 protected:
  void SetUp() override {
    WithPrograms::SetUp();
    a->Config().SetRevealExports(false);
    a->Config().RecordSize = 64;
    a->Config().RecordShape = "square";
    a->Config().RecordFPS = 10;
    a->Config().RecordSecs = 1;
  }
  void TearDown() override {
    movie::overrideEncoder(std::nullopt);
    WithPrograms::TearDown();
  }
  void withProject(std::unique_ptr<doc::Document> d = nullptr) {
    if (!d) {
      d = oneBlock();
      paint(*d, 0, 5, 2, 6, 4, kBlue);
    }
    useProject(std::move(d));
    a->syncModel();
  }
  // The archive's file of that suffix.
  std::string archived(std::string_view suffix) const {
    for (const std::string& n : archive())
      if (n.ends_with(suffix)) return n;
    return "<none>";
  }
  // Every entry of the exports folder but the latest folder.
  std::vector<std::string> archive() const {
    std::vector<std::string> out;
    for (const std::string& n : testsupport::ListDir(exports()))
      if (n != "latest") out.push_back(n);
    return out;
  }
  bool framesFolder() const {
    for (const std::string& n : archive())
      if (n.ends_with(".frames")) return true;
    return false;
  }
  // A video-only model recording of 10 frames through the encoder script
  // (what it does before taking its input), taken and handed to its write.
  void videoBeingWritten(const std::string& before) {
    videoOnly(before);
    a->startRecording();
    untilWriting();
  }
  void videoOnly(const std::string& before) {
    movie::Capability c;
    c.Path = fakeFFmpeg(bin.Path(), before);
    c.Live = c.Offline = "libx264";
    movie::overrideEncoder(c);  // undone by TearDown
    a->Config().SetRecordGIF(false);
    a->Config().RecordMP4 = true;
  }
  void untilWriting() {
    // A frame takes a picture when the writer has a buffer free (at most
    // 20 s of frames).
    for (int i = 0; i < 2000 && !a->writingRecording(); ++i) {
      a->frame();
      if (a->recordingNow() && !a->recordingNow()->out->Ready())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(a->writingRecording()) << a->Status();
  }
  // Frames until the write is over (at most 60 s).
  void untilWritten() {
    testsupport::WaitUntil(
        [&] {
          a->frame();
          return !a->recordingNow() && !a->writingRecording();
        },
        std::chrono::seconds(60));
    ASSERT_FALSE(a->recordingNow() || a->writingRecording()) << "still at it after 60 s: " << a->Status();
  }
};

TEST_F(Recorder, WhyNoRecordingAsksInOrder) {
  const std::string ff = fakeFFmpeg(bin.Path());
  struct row {
    const char* name;
    bool project;
    std::string source;
    bool ffmpeg;        // an ffmpeg is found
    bool encoderWorks;  // and its probe found an encoder
    bool gif, mp4;
    int fps;
    bool bones;
    std::string want;
  } rows[] = {
      {"no project", false, "model", true, true, true, false, 10, false,
       "save the project first — its exports live in its folder"},
      {"window, no ffmpeg", true, "window", false, false, true, false, 10, false,
       "filming the window needs ffmpeg, and there is none on this machine"},
      {"window, ffmpeg that cannot encode", true, "window", true, false, true, false, 10, false,
       "the ffmpeg on this machine cannot write a video"},
      {"window", true, "window", true, true, false, false, 10, false, ""},
      {"phrase without bones", true, "phrase", true, true, true, false, 10, false, "this drawing has no bones yet"},
      {"a GIF too fast, no video", true, "model", true, true, true, false, 60, false,
       "nothing to write — a GIF cannot keep this rate, so record the video or slow it down"},
      {"a GIF too fast, but a video", true, "model", true, true, true, true, 60, false, ""},
      {"nothing on", true, "model", true, true, false, false, 10, false, "nothing to write — choose GIF or MP4"},
      {"a video asked for, no ffmpeg", true, "model", false, false, false, true, 10, false,
       "nothing to write — choose GIF or MP4"},
      {"only a video, no encoder", true, "vector", true, false, false, true, 10, false,
       "the ffmpeg on this machine cannot write a video"},
      {"a GIF and a video that cannot be made", true, "model", true, false, true, true, 10, false, ""},
      {"the phrase of a rig", true, "phrase", true, true, true, false, 10, true, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    a = App::New("en", true);
    if (r.project) withProject(r.bones ? exporter::testing::rigged() : nullptr);
    movie::Capability c;
    if (r.ffmpeg) c.Path = ff;
    if (r.encoderWorks) c.Live = c.Offline = "libx264";
    else if (r.ffmpeg) c.Why = "the probe found nothing";
    movie::overrideEncoder(c);
    config::Config& cfg = a->Config();
    cfg.RecordSource = r.source;
    cfg.SetRecordGIF(r.gif);
    cfg.RecordMP4 = r.mp4;
    cfg.RecordFPS = r.fps;
    EXPECT_EQ(a->whyNoRecording(), r.want);
  }
  // An empty drawing has nothing to film.
  a = App::New("en", true);
  withProject(doc::New(8, 8));
  EXPECT_EQ(a->whyNoRecording(), "nothing to record yet");
}

TEST_F(Recorder, AModelRecordingTakesAFrameAFrameThenWritesInTheBackground) {
  withProject();
  a->Config().RecordSecs = 4;
  a->Config().RecordFPS = 30;  // 120 frames
  a->Config().RecordFrames = true;
  a->startRecording();
  ASSERT_NE(a->recordingNow(), nullptr) << a->Status();
  EXPECT_EQ(a->Status(), "recording 120 frames");
  EXPECT_TRUE(a->hasQueuedWork()) << "a camera recording keeps frames coming";
  a->startRecording();  // changes nothing while one runs
  // One picture a frame at most: the writer stores them on its own threads,
  // and while its buffers are all taken the take waits a frame.
  for (int k = 0; k < 20000 && a->recordingNow()->i < 120; ++k) {
    const int before = a->recordingNow()->i;
    a->frame();
    ASSERT_NE(a->recordingNow(), nullptr);
    const int now = a->recordingNow()->i;
    ASSERT_TRUE(now == before || now == before + 1) << before << " then " << now;
    if (now == before) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(a->recordingNow()->i, 120);
  EXPECT_TRUE(framesFolder());
  a->frame();
  EXPECT_EQ(a->recordingNow(), nullptr);
  EXPECT_TRUE(a->writingRecording());
  EXPECT_EQ(a->Status(), "writing the recording — this can take a while");
  EXPECT_EQ(a->LastRecord(), a->Status());
  // Record is refused on both lines while it is written.
  a->startRecording();
  EXPECT_EQ(a->Status(), "the last recording is still being written");
  EXPECT_EQ(a->LastRecord(), a->Status());
  EXPECT_TRUE(a->hasQueuedWork()) << "a write keeps frames coming";
  untilWritten();
  EXPECT_EQ(latest(), (std::vector<std::string>{"block.view.gif"}));
  EXPECT_EQ(a->Status().substr(0, 6), "wrote ") << a->Status();
  EXPECT_EQ(a->LastRecord(), "wrote " + archived(".gif")) << "the short form";
  EXPECT_TRUE(framesFolder()) << "kept with recordFrames";
  // gifsicle reads what was written.
  std::string info;
  testsupport::Run(std::vector<std::string>{base::FindProgram("gifsicle", "/usr/local/bin:/usr/bin:/bin"), "--info",
                                            exports() + "/latest/block.view.gif"},
                   &info);
  EXPECT_NE(info.find("120 images"), std::string::npos) << info;
  EXPECT_NE(info.find("logical screen 64x64"), std::string::npos) << info;
}

TEST_F(Recorder, WithoutKeptFramesTheFolderLivesUntilTheWriteEnds) {
  withProject();
  a->startRecording();
  for (int i = 0; i < 10; ++i) a->frame();
  EXPECT_TRUE(framesFolder());
  untilWritten();
  EXPECT_FALSE(framesFolder());
  EXPECT_EQ(latest(), (std::vector<std::string>{"block.view.gif"}));
}

TEST_F(Recorder, StopCancelsAFixedLengthRecordingAndWritesACanvasOne) {
  withProject();
  a->startRecording();
  a->frame();
  a->frame();
  a->stopRecording();
  EXPECT_EQ(a->recordingNow(), nullptr);
  EXPECT_FALSE(a->writingRecording());
  EXPECT_EQ(a->Status(), "recording cancelled");
  EXPECT_EQ(a->LastRecord(), a->Status());
  // A frame being stored when the take was cancelled lands first; its
  // worker then removes the frames folder.
  testsupport::WaitUntil([&] { return archive().empty(); });
  EXPECT_TRUE(archive().empty()) << "no file, no frames folder (waited 30 s)";
  EXPECT_TRUE(latest().empty());

  a->Config().RecordSource = "canvas";
  a->startRecording();
  EXPECT_EQ(a->Status(), "recording the canvas as you draw it — stop when you are done");
  EXPECT_FALSE(a->hasQueuedWork()) << "a canvas recording waits for drawing";
  a->frame();
  EXPECT_EQ(a->recordingNow()->i, 1) << "the first frame is taken at once";
  a->stopRecording();
  EXPECT_TRUE(a->writingRecording());
  untilWritten();
  EXPECT_EQ(latest(), (std::vector<std::string>{"block.view.gif"})) << a->Status();
}

TEST_F(Recorder, TheCanvasTakesAFrameOnlyForAChangeAndNoMoreOftenThanItsRate) {
  withProject();
  a->Config().RecordSource = "canvas";
  a->Config().RecordFPS = 10;  // one frame a tenth of a second at most
  rl::SetClock(100);
  a->startRecording();
  a->frame();
  ASSERT_EQ(a->recordingNow()->i, 1);
  // Nothing changes for a long while: no frame.
  for (int i = 0; i < 30; ++i) {
    rl::AdvanceClock(1);
    a->frame();
  }
  EXPECT_EQ(a->recordingNow()->i, 1);
  // Three changes within one interval: one frame, once it has passed.
  for (int k = 0; k < 3; ++k) {
    a->Doc().Layers[0]->Pixels[size_t(k)] = kBlue;
    a->Doc().Touch();
    rl::AdvanceClock(0.02);
    a->frame();
  }
  EXPECT_EQ(a->recordingNow()->i, 2) << "the first change after a long pause is taken at once";
  rl::AdvanceClock(0.02);
  a->frame();
  EXPECT_EQ(a->recordingNow()->i, 2) << "within the interval";
  rl::AdvanceClock(0.11);
  a->frame();
  EXPECT_EQ(a->recordingNow()->i, 3) << "the interval passed: the drawing as it is now";
  a->frame();
  EXPECT_EQ(a->recordingNow()->i, 3);
  // Paused: no frames, and out of the film.
  a->pauseRecording();
  EXPECT_EQ(a->Status(), "recording paused");
  a->Doc().Layers[0]->Pixels[5] = kRed;
  a->Doc().Touch();
  rl::AdvanceClock(1);
  a->frame();
  EXPECT_EQ(a->recordingNow()->i, 3);
  a->pauseRecording();
  EXPECT_EQ(a->Status(), "recording again");
  a->frame();
  EXPECT_EQ(a->recordingNow()->i, 3) << "one interval from the moment it resumed";
  rl::AdvanceClock(0.11);
  a->frame();
  EXPECT_EQ(a->recordingNow()->i, 4);
}

TEST_F(Recorder, PauseDoesNothingToAFixedLengthRecording) {
  withProject();
  a->startRecording();
  a->pauseRecording();
  EXPECT_FALSE(a->recordingNow()->paused);
  EXPECT_EQ(a->Status(), "recording 10 frames");
}

TEST_F(Recorder, ARiggedMeshOfThreePartsFillsThreeMatricesAndKeepsTheFourthStill) {
  withProject(exporter::testing::rigged());
  a->Config().RecordSource = "phrase";
  a->startRecording();
  recording* r = a->recordingNow();
  ASSERT_NE(r, nullptr) << a->Status();
  ASSERT_NE(r->rigged, nullptr);
  ASSERT_EQ(r->rigged->Parts(), 4) << "three parts and the unbound cells";
  ASSERT_FALSE(r->poses.empty());
  ASSERT_EQ(r->poses[0].size(), 3u);
  // A pose that moves every part, put in by hand.
  for (doc::Xform& x : r->poses[0]) x = {2, 1, 90, 0};
  std::vector<rl::Matrix> mats;
  recordPoseMatrices(r->place, *r, 0, mats);
  ASSERT_EQ(mats.size(), 4u);
  const rl::Matrix moved = gpu::PoseMatrix(r->place, {2, 1, 90, 0});
  for (int k = 0; k < 3; ++k) EXPECT_EQ(0, std::memcmp(&mats[size_t(k)], &moved, sizeof moved)) << k;
  const rl::Matrix id = rl::MatrixIdentity();
  EXPECT_EQ(0, std::memcmp(&mats[3], &id, sizeof id));
  // Past the poses every part stands still.
  recordPoseMatrices(r->place, *r, int(r->poses.size()), mats);
  for (const rl::Matrix& m : mats) EXPECT_EQ(0, std::memcmp(&m, &id, sizeof id));
  // Its frames are taken from the rigged copy.
  a->frame();
  a->frame();
  ASSERT_NE(a->recordingNow(), nullptr) << a->Status();
  EXPECT_EQ(a->recordingNow()->i, 2);
  EXPECT_TRUE(a->hasQueuedWork());
  a->cancelRecording();
  EXPECT_TRUE(archive().empty());
}

TEST_F(Recorder, ASwapCancelsACaptureAndLetsAWriteFinish) {
  withProject();
  a->startRecording();
  a->frame();
  a->adoptDocument(doc::New(4, 4));
  EXPECT_EQ(a->recordingNow(), nullptr);
  EXPECT_EQ(a->Status(), "recording cancelled — the project changed");
  EXPECT_TRUE(archive().empty());

  // A write under way holds frames of the old drawing: it runs to its end.
  withProject();
  videoBeingWritten("sleep 1");
  a->adoptDocument(doc::New(4, 4));
  EXPECT_TRUE(a->writingRecording());
  untilWritten();
  EXPECT_EQ(latest(), (std::vector<std::string>{"block.view.mp4"})) << a->Status();
}

TEST_F(Recorder, GiveUpThrowsTheWriteAway) {
  withProject();
  // An encoder that would outlast the test.
  videoBeingWritten("exec sleep 3000");
  a->stopRecording();
  EXPECT_FALSE(a->writingRecording());
  EXPECT_EQ(a->Status(), "stopped writing the recording");
  EXPECT_EQ(a->LastRecord(), a->Status());
  // The job forgotten, its thread kills the encoder and removes what it made.
  testsupport::WaitUntil([&] { return archive().empty(); });
  EXPECT_TRUE(archive().empty()) << "the encoder was killed and its file removed (waited 30 s)";
  EXPECT_TRUE(latest().empty());
}

TEST_F(Recorder, AWriteThatOnlyMadeTheGIFSaysWhatWentWrongWithTheVideo) {
  withProject();
  // ffmpeg asked for and not on this machine: the GIF is written and the
  // outcome says why there is no video.
  UseEncoder none("");
  a->Config().RecordMP4 = true;
  a->startRecording();
  untilWritten();
  EXPECT_EQ(latest(), (std::vector<std::string>{"block.view.gif"}));
  EXPECT_NE(a->Status().find("wrote "), std::string::npos);
  EXPECT_EQ(a->LastRecord(), "wrote " + archived(".gif") + " — no ffmpeg on this machine, so no video was written");
  EXPECT_TRUE(a->Status().ends_with(" — no ffmpeg on this machine, so no video was written")) << a->Status();
}

TEST_F(Recorder, AFailingEncoderLeavesTheGIFAndSaysSo) {
  withProject();
  UseEncoder broken(FakeProgram(bin.Path(), "ffmpeg", "PATH=/usr/bin:/bin\ncat > /dev/null\necho 'the codec fell over' >&2\nexit 1"));
  a->Config().RecordMP4 = true;
  a->startRecording();
  untilWritten();
  EXPECT_EQ(latest(), (std::vector<std::string>{"block.view.gif"})) << "no broken video under its name";
  EXPECT_TRUE(a->LastRecord().starts_with("wrote " + archived(".gif") + " — ")) << a->LastRecord();
  EXPECT_NE(a->LastRecord().find("the codec fell over"), std::string::npos) << a->LastRecord();
}

TEST_F(Recorder, FailuresAreSaidOnBothLines) {
  // The exports folder cannot be made: a file stands in its way.
  withProject();
  ASSERT_TRUE(base::WriteFileAtomic(project + "/exports", std::string_view("in the way")).has_value());
  a->startRecording();
  EXPECT_EQ(a->recordingNow(), nullptr);
  EXPECT_TRUE(a->Status().starts_with("the recording failed: ")) << a->Status();
  EXPECT_EQ(a->LastRecord(), a->Status());
  // A stored size beyond the film's limit fails before anything is made.
  withProject();
  std::filesystem::remove(project + "/exports");
  a->Config().RecordSize = 100000;
  a->startRecording();
  EXPECT_EQ(a->Status(), "the recording failed: the picture has to be at most 8192 pixels on a side");
  EXPECT_TRUE(archive().empty());
}

TEST_F(Recorder, QueuedWorkForEachSource) {
  withProject();
  EXPECT_FALSE(a->hasQueuedWork());
  for (const char* src : {"model", "vector"}) {
    a->Config().RecordSource = src;
    a->startRecording();
    ASSERT_NE(a->recordingNow(), nullptr) << src << ": " << a->Status();
    EXPECT_TRUE(a->hasQueuedWork()) << src;
    a->frame();
    ASSERT_NE(a->recordingNow(), nullptr) << src << ": " << a->Status();
    EXPECT_EQ(a->recordingNow()->i, 1) << src << ": a frame taken";
    a->cancelRecording();
    EXPECT_FALSE(a->hasQueuedWork()) << src;
  }
}

TEST_F(Recorder, TheQuitStateAsksWhileATakeIsCapturedOrWritten) {
  withProject();
  a->Config().SetAskBeforeQuit(false);
  a->Doc().MarkSaved();
  EXPECT_FALSE(a->quitState().AtStake());
  // An encoder that holds the write for as long as the test looks at it.
  videoOnly("exec sleep 3000");
  a->startRecording();
  views::QuitState st = a->quitState();
  EXPECT_TRUE(st.AtStake());
  EXPECT_TRUE(st.Capturing);
  a->requestQuit();
  EXPECT_TRUE(a->QuitOpen()) << "asked even with the confirm-quit setting off";
  EXPECT_FALSE(a->Quitting());
  untilWriting();
  st = a->quitState();
  EXPECT_TRUE(st.Writing);
  EXPECT_FALSE(st.Capturing);
  // Given up, the write's thread ends the encoder.
  a->stopRecording();
  EXPECT_FALSE(a->writingRecording());
}

TEST_F(Recorder, RecordOnceRefusesWhatCannotBeScriptedAndRevealsNothing) {
  const uint64_t tries = fsbrowse::BackgroundTries().started;
  Program("xdg-open");
  Program("gio");
  a->Config().SetRevealExports(true);
  // No project.
  base::Status st = a->RecordOnce();
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().What(), "save the project first — its exports live in its folder");
  withProject();
  a->Config().RecordSource = "canvas";
  st = a->RecordOnce();
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().What(), "a canvas recording needs somebody drawing, so it cannot be scripted");
  a->Config().RecordSource = "model";
  ASSERT_TRUE(a->RecordOnce());
  EXPECT_TRUE(a->Scripted());
  EXPECT_TRUE(a->LeaveWhenRecorded());
  untilWritten();
  std::string out, err;
  EXPECT_EQ(a->RecordRunReport(out, err), 0);
  EXPECT_EQ(out, "wrote " + exports() + "/" + archived(".gif") + "\n") << out;
  EXPECT_EQ(err, "");
  // The write was reported in the frame that ended it, where a reveal would
  // have started its task.
  EXPECT_EQ(fsbrowse::BackgroundTries().started, tries) << "a scripted run starts no desktop program";
  ASSERT_TRUE(TriesOver());
  EXPECT_FALSE(Started("xdg-open"));
  EXPECT_FALSE(Started("gio"));
}

TEST_F(Recorder, RecordOnceThatWroteNothingFails) {
  withProject();
  ASSERT_TRUE(a->RecordOnce());
  a->frame();
  a->cancelRecording();
  std::string out, err;
  EXPECT_EQ(a->RecordRunReport(out, err), 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "cannot record: recording cancelled\n");
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// Shuts the movie library down for the rest of the process: ctest runs each
// test in a process of its own.
TEST_F(Recorder, AWriteAnEncoderSleepsThroughKeepsTheEditorDrawingAndShutdownEndsIt) {
  withProject();
  // An encoder that takes nothing and does not end before the test would
  // (exec: no shell of its own is left holding its output open). A frame or
  // a shutdown that waited for it would end the test at its limit.
  const std::string pidFile = dir.Join("encoder.pid");
  videoBeingWritten("echo $$ > " + pidFile + "\nexec sleep 3000");
  for (int i = 0; i < 20; ++i) a->frame();
  EXPECT_TRUE(a->writingRecording());
  // This encoder, not any other sleeper on the machine, and running before
  // the shutdown (one killed before its first line would leave no pid).
  const int pid = testsupport::WaitForPid(pidFile);
  ASSERT_GT(pid, 0);
  a->startRecording();
  EXPECT_EQ(a->Status(), "the last recording is still being written");
  a->endAfterFrame();
  ASSERT_TRUE(a->Run());
  EXPECT_FALSE(a->writingRecording());
  EXPECT_TRUE(archive().empty()) << "nothing of the write is left";
  EXPECT_TRUE(latest().empty());
  EXPECT_FALSE(movie::testing::ProcessAlive(pid)) << "no encoder outlives the run";
}

}  // namespace
}  // namespace app
