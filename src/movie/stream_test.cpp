// The live stream: its checks, its command line, the real encoder and
// cancellation.
#include "movie/stream.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <thread>

#include "base/file.h"
#include "base/process.h"
#include "movie/process.h"
#include "movie/test_fakes.h"
#include "testsupport.h"

namespace movie {
namespace {

using namespace std::chrono_literals;
using testing::FakeProgram;
using testing::UseEncoder;

// Joins the arguments with single spaces, so a whole command line can be compared as one string;
// an empty vector gives an empty string.
std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& a : v) s += (s.empty() ? "" : " ") + a;
  return s;
}

// Builds a w×h RGBA frame, 4 bytes per pixel with alpha always 255, whose red and blue depend on
// the frame number f, so successive frames differ; Gradient(64, 48, 0) is 64*48*4 = 12288 bytes.
std::vector<uint8_t> Gradient(int w, int h, int f) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      // Row-major offset of pixel (x, y): with w = 64, pixel (1, 1) starts at (1*64 + 1)*4 = 260.
      uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
      // The uint8_t casts wrap: at x = 63 and f = 19 red is 252 + 152 = 404, stored as 148.
      p[0] = uint8_t(x * 4 + f * 8), p[1] = uint8_t(y * 5), p[2] = uint8_t(f * 12), p[3] = 255;
    }
  return px;
}

// The first call keeps the size, so no scale filter appears; the second halves 1280x720, which
// adds -vf scale=640:360 before the codec, and the other encoder and quality change the preset and
// rate-control flags.
TEST(Stream, Arguments) {
  EXPECT_EQ(Join(streamArgs("libx264", {1280, 720}, {1280, 720}, 30, Quality{1}, "/o.mp4")),
            "-y -f rawvideo -pixel_format rgba -video_size 1280x720 -framerate 30 -i - -an -c:v libx264 -preset "
            "ultrafast -crf 23 -pix_fmt yuv420p -movflags +faststart -f mp4 /o.mp4");
  EXPECT_EQ(Join(streamArgs("h264_nvenc", {1280, 720}, {640, 360}, 24, Quality{2}, "/o.mp4")),
            "-y -f rawvideo -pixel_format rgba -video_size 1280x720 -framerate 24 -i - -an -vf scale=640:360 -c:v "
            "h264_nvenc -preset p4 -rc constqp -qp 8 -pix_fmt yuv420p -movflags +faststart -f mp4 /o.mp4");
}

// Each case passes every check before the one it names, so the table also pins the order in which
// NewStream checks: stems, suffix, frame rate, input edges, output edges, encoder present, output
// folder, starting the encoder.
TEST(Stream, ChecksInOrder) {
  testsupport::TempDir dir;
  // A plain file, so the stem "plain/clip" needs a folder where a file already stands and making
  // it fails.
  std::ofstream(dir.Join("plain")) << "x";
  // A fake encoder that reads and throws away its whole input.
  const std::string cat = FakeProgram(dir.Path(), "fake", "cat > /dev/null");
  const std::string stem = dir.Join("a/clip");
  struct Case {
    std::vector<std::string> stems;
    Frame in, out;
    int fps;
    std::string suffix, program, want;
  } cases[] = {
      {{}, {64, 48}, {64, 48}, 30, ".mp4", cat, "a recording needs somewhere to land"},
      {{""}, {64, 48}, {64, 48}, 30, ".mp4", cat, "a recording needs somewhere to land"},
      {{stem}, {64, 48}, {64, 48}, 30, "", cat, "a streamed recording has to be written as a video"},
      {{stem}, {64, 48}, {64, 48}, -1, ".mp4", cat, "a recording needs a frame rate, not -1"},
      {{stem}, {63, 48}, {64, 48}, 30, ".mp4", cat, "a video needs even edges and the capture is 63x48"},
      {{stem}, {0, 0}, {64, 48}, 30, ".mp4", cat, "a video needs even edges and the capture is 0x0"},
      {{stem}, {64, 48}, {32, 25}, 30, ".mp4", cat, "a video needs even edges and this is 32x25"},
      {{stem}, {64, 48}, {64, 48}, 30, ".mp4", "", "no ffmpeg on this machine, so no video was written"},
      {{dir.Join("plain/clip")}, {64, 48}, {64, 48}, 30, ".mp4", cat, "mkdir "},
      {{stem}, {64, 48}, {64, 48}, 30, ".mp4", dir.Join("gone"), "could not start the video encoder: starting "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    // An empty program path means no ffmpeg; dir.Join("gone") names a program that does not exist,
    // so only starting it fails.
    UseEncoder use(c.program);
    const auto s = NewStream(c.stems, c.in, c.out, c.fps, {.MP4 = c.suffix});
    ASSERT_FALSE(s.has_value());
    // Only the prefix is compared, since the folder and start errors go on with text from the
    // system.
    EXPECT_EQ(s.error().msg.substr(0, c.want.size()), c.want) << s.error().msg;
  }
  // No failed check leaves an encoder process running.
  EXPECT_EQ(runningCount(), 0u);
}

TEST(Stream, CallsOutOfOrder) {
  testsupport::TempDir dir;
  // The fake copies its input into its last argument, the output path, so the file holds exactly
  // the raw bytes fed to it.
  UseEncoder use(FakeProgram(dir.Path(), "fake", "for a in \"$@\"; do last=$a; done\ncat > \"$last\""));
  auto s = NewStream({dir.Join("a/clip")}, {4, 2}, {4, 2}, 30, {.MP4 = ".mp4"});
  ASSERT_TRUE(s.has_value()) << s.error().msg;
  // A 4x2 RGBA frame is 4*2*4 = 32 bytes.
  const std::vector<uint8_t> frame(4 * 2 * 4, 9);
  // A buffer one byte short is refused before it is taken, so it is neither written nor counted.
  EXPECT_EQ(s->Add(std::span(frame).first(31)).error().msg, "a frame of 4x2 is 32 bytes and this is 31");
  ASSERT_TRUE(s->Add(frame).has_value());
  // After Finish the stream is over: later Add and Finish calls fail with the same message, and
  // Abandon does nothing.
  Job j = s->Finish();
  EXPECT_EQ(s->Add(frame).error().msg, "that recording is over");
  s->Abandon();  // after Finish: nothing
  const auto again = s->Finish().Wait();
  EXPECT_EQ(again.error().msg, "that recording is over");
  const auto res = j.Wait();
  ASSERT_TRUE(res.has_value()) << res.error().msg;
  EXPECT_EQ(res->Frames, 1) << "the short buffer was not counted";
  EXPECT_EQ(j.Written(), (std::pair<int, int>{1, 1}));
  // 32 bytes: the one raw frame, copied through unchanged by the fake.
  EXPECT_EQ(base::ReadFile(dir.Join("a/clip.mp4"))->size(), 32u);

  // A second stream abandoned twice: the second call has no effect, no file stands under the final
  // name, and Finish reports it over.
  auto b = NewStream({dir.Join("b/clip")}, {4, 2}, {4, 2}, 30, {.MP4 = ".mp4"});
  ASSERT_TRUE(b.has_value());
  b->Abandon();
  b->Abandon();
  EXPECT_FALSE(base::Exists(dir.Join("b/clip.mp4")));
  EXPECT_EQ(b->Finish().Wait().error().msg, "that recording is over");
  EXPECT_EQ(runningCount(), 0u);
}

TEST(Stream, AnEncoderThatDiesIsReportedWithItsLastWords) {
  testsupport::TempDir dir;
  UseEncoder use(
      FakeProgram(dir.Path(), "fake",
                  // It takes one frame before it dies, so the frame is counted however the
                  // processes are scheduled; what it says last must reach the error.
                  "head -c 12288 >/dev/null\nhead -c 100 /dev/zero >&2\necho >&2\necho 'out of cheese' >&2\nexit 3"));
  auto s = NewStream({dir.Join("a/clip")}, {64, 48}, {64, 48}, 30, {.MP4 = ".mp4"});
  ASSERT_TRUE(s.has_value());
  const std::vector<uint8_t> frame = Gradient(64, 48, 0);
  base::Status st;
  // Frames are added until one fails, with 200 as a bound; the encoder's death shows up in a later
  // Add, once writing into it fails.
  for (int i = 0; i < 200 && st; i++) st = s->Add(frame);
  ASSERT_FALSE(st.has_value());
  // rfind with position 0 returning 0 means the message begins with that prefix.
  EXPECT_EQ(st.error().msg.rfind("the video encoder stopped taking frames: ", 0), 0u);
  const auto res = s->Finish().Wait();
  ASSERT_FALSE(res.has_value());
  // The error carries the exit status and only the encoder's last stderr line; the 100 zero bytes
  // sit on an earlier line and do not appear.
  EXPECT_EQ(res.error().msg, "ffmpeg could not write the video: exit status 3 — out of cheese");
  EXPECT_FALSE(base::Exists(dir.Join("a/clip.mp4")));
}

// 5000 + 11 bytes go in; the 4096 kept must end with the last write whole.
TEST(Stream, TheTailKeepsTheLast4096Bytes) {
  tailWriter t;
  t.write(std::string(5000, 'a'));
  t.write("\nlast line\n");
  const std::string b = t.bytes();
  EXPECT_EQ(b.size(), 4096u);
  EXPECT_EQ(b.substr(b.size() - 11), "\nlast line\n");
}

// Runs only where real ffmpeg and ffprobe are found; two stems share one encoding, and the output
// is half the input's size.
TEST(Stream, RealEncoderScalesDown) {
  const std::string ffmpeg = base::FindProgram("ffmpeg");
  if (ffmpeg.empty() || !testsupport::HaveTool("ffprobe")) GTEST_SKIP() << "needs ffmpeg and ffprobe";
  UseEncoder use(ffmpeg);
  testsupport::TempDir dir;
  // Under $VORLIE_TEST_OUT when that is set, so the videos stay for a person to look at.
  const std::string root = testing::OutputRoot(dir);
  auto s = NewStream({root + "/a/clip", root + "/b/clip"}, {64, 48}, {32, 24}, 30, {.MP4 = ".window.mp4"});
  ASSERT_TRUE(s.has_value()) << s.error().msg;
  for (int f = 0; f < 20; f++) ASSERT_TRUE(s->Add(Gradient(64, 48, f)).has_value());
  const auto res = s->Finish().Wait();
  ASSERT_TRUE(res.has_value()) << res.error().msg;
  // Only the first stem's path is returned, though the copy under the second stem is made too.
  EXPECT_EQ(res->Paths, std::vector<std::string>{root + "/a/clip.window.mp4"});
  EXPECT_EQ(res->Frames, 20);
  std::string probe;
  // ffprobe decodes and counts the frames; the expected line lists codec, width, height, pixel
  // format, frame rate and frame count.
  ASSERT_EQ(testsupport::Run({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                              "stream=codec_name,width,height,pix_fmt,r_frame_rate,nb_read_frames", "-of", "csv=p=0",
                              root + "/a/clip.window.mp4"},
                             &probe),
            0);
  EXPECT_EQ(probe, "h264,32,24,yuv420p,30/1,20\n");
  // The copy under the second stem is byte for byte the first.
  EXPECT_EQ(*base::ReadFile(root + "/a/clip.window.mp4"), *base::ReadFile(root + "/b/clip.window.mp4"));

  // No frame at all: nothing was recorded, and no file.
  auto empty = NewStream({dir.Join("e/clip")}, {64, 48}, {64, 48}, 30, {.MP4 = ".mp4"});
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->Finish().Wait().error().msg, "nothing was recorded");
  EXPECT_FALSE(base::Exists(dir.Join("e/clip.mp4")));
}

TEST(Stream, AStoppedStreamLeavesNoFileUnderAnyStem) {
  testsupport::TempDir dir;
  // Copies its input to the output, then lingers a little or not at all:
  // whenever the cancel lands, either the job succeeded with both files or
  // it stopped and left none.
  const std::string fake = FakeProgram(dir.Path(), "fake",
                                       "for a in \"$@\"; do last=$a; done\ncat > \"$last\"\n"
                                       "[ -n \"$LINGER\" ] && /bin/sleep $LINGER\nexit 0");
  UseEncoder use(fake);
  testsupport::ScopedEnv env;
  const std::vector<uint8_t> frame(8 * 4 * 4, 1);
  int stopped = 0;
  // Forty rounds vary when the cancel lands: every fourth round the fake sleeps 0.2 s after
  // writing, and the wait before Cancel runs from 0 to 1.8 ms.
  for (int round = 0; round < 40; round++) {
    SCOPED_TRACE(round);
    // An empty LINGER makes the script's test false, so it exits as soon as its input ends.
    env.Set("LINGER", round % 4 == 0 ? "0.2" : "");
    testsupport::TempDir out;
    const std::vector<std::string> stems = {out.Join("a/clip"), out.Join("b/clip")};
    auto s = NewStream(stems, {8, 4}, {8, 4}, 30, {.MP4 = ".mp4"});
    ASSERT_TRUE(s.has_value());
    ASSERT_TRUE(s->Add(frame).has_value());
    Job j = s->Finish();
    std::this_thread::sleep_for(std::chrono::microseconds(200 * (round % 10)));
    j.Cancel();
    const auto res = j.Wait();
    // Either outcome may happen; what must hold is both copies or neither, never one alone.
    if (res.has_value()) {
      EXPECT_TRUE(base::Exists(out.Join("a/clip.mp4")) && base::Exists(out.Join("b/clip.mp4")));
    } else {
      stopped++;
      EXPECT_TRUE(res.error().Is(base::ErrKind::Canceled)) << res.error().msg;
      EXPECT_FALSE(base::Exists(out.Join("a/clip.mp4")));
      EXPECT_FALSE(base::Exists(out.Join("b/clip.mp4")));
    }
  }
  // Ten of the rounds linger; at least one of the forty runs has to be stopped.
  EXPECT_GT(stopped, 0) << "the lingering rounds are always stopped";
  EXPECT_EQ(runningCount(), 0u);
}

// Stopped before its video landed, a stream takes away its own temporary
// file and nothing else: the previous recording's latest copy stays.
TEST(Stream, AStoppedStreamKeepsTheCopiesOfTheOneBefore) {
  testsupport::TempDir dir;
  // The fake writes its output, then execs a long sleep, so the job is still waiting on it when
  // the cancel comes.
  UseEncoder use(FakeProgram(dir.Path(), "fake",
                             "for a in \"$@\"; do last=$a; done\ncat > \"$last\"\nexec /bin/sleep 30"));
  testsupport::TempDir out;
  // A video from an earlier recording under the second stem, which a stopped stream must not
  // touch.
  ASSERT_TRUE(base::WriteFileAtomic(out.Join("b/clip.mp4"), std::string_view("previous video")));
  auto s = NewStream({out.Join("a/clip"), out.Join("b/clip")}, {8, 4}, {8, 4}, 30, {.MP4 = ".mp4"});
  ASSERT_TRUE(s.has_value());
  ASSERT_TRUE(s->Add(std::vector<uint8_t>(8 * 4 * 4, 1)).has_value());
  Job j = s->Finish();
  j.Cancel();
  const auto res = j.Wait();
  ASSERT_FALSE(res.has_value());
  EXPECT_TRUE(res.error().Is(base::ErrKind::Canceled));
  // The first folder is left empty, without even a temporary file, and the second keeps only the
  // earlier video.
  EXPECT_EQ(testsupport::ListDir(out.Join("a")), std::vector<std::string>{});
  EXPECT_EQ(testsupport::ListDir(out.Join("b")), std::vector<std::string>{"clip.mp4"});
  EXPECT_EQ(*base::ReadFileText(out.Join("b/clip.mp4")), "previous video");

  // Abandoned while it runs: the same.
  auto again = NewStream({out.Join("a/clip"), out.Join("b/clip")}, {8, 4}, {8, 4}, 30, {.MP4 = ".mp4"});
  ASSERT_TRUE(again.has_value());
  ASSERT_TRUE(again->Add(std::vector<uint8_t>(8 * 4 * 4, 1)).has_value());
  // Abandoning a stream whose encoder is still running must leave the folders the same way.
  again->Abandon();
  EXPECT_EQ(testsupport::ListDir(out.Join("a")), std::vector<std::string>{});
  EXPECT_EQ(*base::ReadFileText(out.Join("b/clip.mp4")), "previous video");
  EXPECT_EQ(runningCount(), 0u);
}

// A take killed with the program leaves its video under a temporary name;
// the next recording into those folders clears such leftovers once they are
// old, and nothing else.
TEST(Stream, LeftoversOfAKilledTakeAreCleared) {
  testsupport::TempDir dir;
  UseEncoder use(FakeProgram(dir.Path(), "fake", "cat > /dev/null"));
  testsupport::TempDir out;
  // Access and modification times set 120 seconds back, the order utimensat takes them in.
  const struct timespec old[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
  struct leftover {
    const char* name;
    bool old, cleared;
  };
  // Old files under temporary names are to be cleared; a recent temporary file and the videos
  // under final names must stay.
  const leftover files[] = {
      {"a/.p-2026-12-12.window.mp4.tmp-0123abcd", true, true},
      {"b/.p.window.mp4.tmp-89abcdef", true, true},
      {"a/.p-2026-12-13.window.mp4.tmp-00ff00ff", false, false},  // maybe another run's, still writing
      {"a/p-2026-12-12.window.mp4", true, false},
      {"b/p.window.mp4", true, false},
  };
  for (const leftover& f : files) {
    ASSERT_TRUE(base::WriteFileAtomic(out.Join(f.name), std::string_view("x")));
    if (f.old) {
      ASSERT_EQ(::utimensat(AT_FDCWD, out.Join(f.name).c_str(), old, 0), 0);
    }
  }
  // Creating the stream is what clears the leftovers, so the check runs right after it, before any
  // frame.
  auto s = NewStream({out.Join("a/clip"), out.Join("b/clip")}, {8, 4}, {8, 4}, 30, {.MP4 = ".mp4"});
  ASSERT_TRUE(s.has_value());
  for (const leftover& f : files) EXPECT_EQ(base::Exists(out.Join(f.name)), !f.cleared) << f.name;
  s->Abandon();
}

// An encoder that stops reading without ending (hung, or stopped by a
// debugger) cannot hold the caller: a frame it has not taken within the
// limit fails, the encoder is killed and its file removed.
TEST(Stream, AHungEncoderIsGivenUpAfterTheFrameLimit) {
  testsupport::TempDir dir;
  const std::string pidFile = dir.Join("pid");
  // The hung fake records its pid, leaves one line on stderr, then execs a sleep and never reads
  // its input.
  UseEncoder use(FakeProgram(dir.Path(), "hung",
                             "echo $$ > " + pidFile + "\necho 'waiting for nothing' >&2\nexec sleep 3000"));
  testsupport::TempDir out;
  ASSERT_TRUE(base::WriteFileAtomic(out.Join("b/clip.mp4"), std::string_view("previous video")));
  // A frame four times a pipe's buffer: the first one already waits.
  auto s = NewStream({out.Join("a/clip"), out.Join("b/clip")}, {256, 256}, {256, 256}, 30, {.MP4 = ".mp4"});
  ASSERT_TRUE(s.has_value());
  // Timing starts only once the encoder is known to run, so its start-up time is not counted
  // against the limit.
  const int pid = testsupport::WaitForPid(pidFile);
  ASSERT_GT(pid, 0) << "the encoder did not start within 30 s";
  const auto started = std::chrono::steady_clock::now();
  // The frame is taken at once; the stream's own thread waits on the
  // encoder, and the failure comes back once every frame taken is fed.
  ASSERT_TRUE(s->Add(std::vector<uint8_t>(256 * 256 * 4, 7)).has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - started, kFrameLimit) << "the caller did not wait for the encoder";
  // Drain blocks until the stream's thread gives the frame up after kFrameLimit, then returns that
  // failure.
  const base::Status st = s->Drain();
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(st.has_value());
  EXPECT_EQ(st.error().msg,
            "the video encoder stopped taking frames: it took no frame for 5 seconds — waiting for nothing");
  // It waited the whole limit (and not for the encoder, which would sleep
  // for longer than the test may take).
  EXPECT_GE(waited, kFrameLimit);
  EXPECT_EQ(testsupport::ListDir(out.Join("a")), std::vector<std::string>{});
  EXPECT_EQ(*base::ReadFileText(out.Join("b/clip.mp4")), "previous video");
  // The encoder is killed without waiting for it, so the test polls until the process is gone.
  testsupport::WaitUntil([&] { return !testing::ProcessAlive(pid); });
  EXPECT_FALSE(testing::ProcessAlive(pid)) << "not ended within 30 s";
  // The stream is over.
  EXPECT_EQ(s->Add(std::vector<uint8_t>(256 * 256 * 4, 7)).error().msg, "that recording is over");
  EXPECT_EQ(s->Finish().Wait().error().msg, "that recording is over");
  s->Abandon();
  // Polled, since the killed encoder may still count as running for a moment after the stream is
  // over.
  testsupport::WaitUntil([] { return runningCount() == 0; });
  EXPECT_EQ(runningCount(), 0u) << "still running after 30 s";
}

}  // namespace
}  // namespace movie
