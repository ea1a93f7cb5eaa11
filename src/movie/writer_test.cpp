// The offline writer: frames on disk, the GIF and MP4 it finishes into, and
// how it fails. GIFs are read back with gifsicle, giftext and ImageMagick,
// videos with ffprobe.
#include "movie/writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <regex>
#include <thread>

#include "base/file.h"
#include "base/process.h"
#include "movie/test_fakes.h"
#include "testsupport.h"

namespace movie {
namespace {

using testing::FakeProgram;
using testing::UseEncoder;

// Frame f of a 12-colour recording with transparent pixels.
rl::Image PixelArt(int f, int w = 64, int h = 48) {
  // The pixel buffer holds w*h*4 bytes, and the edges are widened to size_t before they are
  // multiplied so a large frame cannot overflow int.
  rl::Image img{std::vector<uint8_t>(size_t(w) * size_t(h) * 4), w, h};
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      // k walks 0..12 across tiles 8 wide and 6 high and shifts by one each frame, so every frame
      // shows the same 13 values in new places; e.g. x=17, y=13, f=1 gives 2+2+1 = 5.
      const int k = (x / 8 + y / 6 + f) % 13;
      uint8_t* p = &img.data[(size_t(y) * size_t(w) + size_t(x)) * 4];
      if (k == 12) {
        // The one transparent value keeps a non-zero colour under alpha 0, so the readback check
        // only asks that its alpha stays 0.
        p[0] = 200, p[1] = 10, p[2] = 10, p[3] = 0;
      } else {
        // The green channel 255-17k differs for every k from 0 to 11, so the 12 opaque colours are
        // distinct; at k=11 it is 255-187 = 68, and red and blue stay within a byte (220 and 121).
        p[0] = uint8_t(20 * k), p[1] = uint8_t(255 - 17 * k), p[2] = uint8_t(k * k), p[3] = 255;
      }
    }
  return img;
}

// Incompressible frames, larger than a pipe's buffer as PNG.
rl::Image Noise(int f, int w = 256, int h = 256) {
  // Seeding with f+1 makes each frame different from the others and the same on every run.
  std::mt19937 rng(uint32_t(f) + 1);
  rl::Image img{std::vector<uint8_t>(size_t(w) * size_t(h) * 4), w, h};
  // Alpha is always 255 and every other byte is random, so PNG has nothing to compress.
  for (size_t i = 0; i < img.data.size(); i++) img.data[i] = (i % 4 == 3) ? 255 : uint8_t(rng());
  return img;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file reads as an empty string, which the wait on the encoder's argument file below
  // relies on to mean "not written yet".
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Two stems: <root>/a/clip and <root>/b/clip.
std::vector<std::string> Stems(const std::string& root) { return {root + "/a/clip", root + "/b/clip"}; }

// Makes a writer, adds the frames and waits for the job.
base::Result<movie::Result> Record(const std::vector<std::string>& stems, const Want& want,
                                   const std::vector<rl::Image>& frames, int fps = 30, Job* jobOut = nullptr) {
  // A failing New or Add returns before Finish, so the writer is dropped without ever being
  // finished.
  auto w = New(stems, fps, want);
  if (!w) return base::Fail(w.error());
  for (const rl::Image& f : frames)
    if (auto st = w->Add(f); !st) return base::Fail(st.error());
  Job j = w->Finish();
  // The job is handed out before Wait so a test can read its progress afterwards.
  if (jobOut) *jobOut = j;
  return j.Wait();
}

TEST(Writer, RefusesBadSettingsAndFrames) {
  testsupport::TempDir dir;
  // A regular file named "plain" makes any folder below it impossible to create, which is what the
  // blocked stem needs.
  std::ofstream(dir.Join("plain")) << "x";
  EXPECT_EQ(New({}, 30, {}).error().msg, "a recording needs somewhere to land");
  EXPECT_EQ(New({""}, 30, {}).error().msg, "a recording needs somewhere to land");
  EXPECT_EQ(New({dir.Join("c")}, 0, {}).error().msg, "a recording needs a frame rate, not 0");
  const auto blocked = New({dir.Join("plain/clip")}, 30, {});
  ASSERT_FALSE(blocked.has_value());
  EXPECT_EQ(blocked.error().msg.rfind("making room for the frames: ", 0), 0u) << blocked.error().msg;

  auto mp4 = New({dir.Join("v/clip")}, 30, {.GIF = ".gif", .MP4 = ".mp4"});
  ASSERT_TRUE(mp4.has_value());
  EXPECT_EQ(mp4->Add(rl::Image{}).error().msg, "that frame has no pixels in it");
  EXPECT_EQ(mp4->Add(PixelArt(0, 101, 100)).error().msg, "a video needs even edges and this is 101x100");
  // The odd-sized frame was refused before it fixed the recording's size, so the first accepted
  // frame (100x100) sets it.
  EXPECT_TRUE(mp4->Add(PixelArt(0, 100, 100)).has_value()) << "the refused frame did not fix the size";
  // The message names the frame by its position, 1, even though only one frame was stored before
  // it.
  EXPECT_EQ(mp4->Add(PixelArt(1, 64, 48)).error().msg, "frame 1 is 64x48 where the recording is 100x100");
  // Frames counts only the accepted frames, not the three refused ones.
  EXPECT_EQ(mp4->Frames(), 1);
  // Drain waits for the stored PNG, so the listing below sees it on disk.
  ASSERT_TRUE(mp4->Drain().has_value());
  // The frames and the lock that keeps the leftover sweep away from them.
  EXPECT_EQ(testsupport::ListDir(dir.Join("v/clip.frames")), (std::vector<std::string>{".writing", "00000.png"}));
  mp4->Abandon();
  // A second Abandon finds nothing left to remove and must not fail.
  mp4->Abandon();
  EXPECT_FALSE(base::Exists(dir.Join("v/clip.frames")));

  auto gif = New({dir.Join("g/clip")}, 30, {.GIF = ".gif"});
  ASSERT_TRUE(gif.has_value());
  // Odd edges are refused only when an MP4 is wanted.
  EXPECT_TRUE(gif->Add(PixelArt(0, 101, 100)).has_value()) << "odd edges are fine for a GIF alone";
  Job j = gif->Finish();
  EXPECT_EQ(gif->Add(PixelArt(0, 101, 100)).error().msg, "that recording is over");
  // A second Finish gives a job that has already failed, with no progress at all.
  Job again = gif->Finish();
  EXPECT_EQ(again.Wait().error().msg, "that recording is over");
  EXPECT_EQ(again.Written(), (std::pair<int, int>{0, 0}));
  gif->Abandon();  // after Finish: nothing
  EXPECT_TRUE(j.Wait().has_value());
  j.Cancel();  // after the job settled: nothing
  EXPECT_TRUE(j.Result().has_value());
}

TEST(Writer, NothingRecorded) {
  testsupport::TempDir dir;
  auto w = New(Stems(dir.Path()), 30, {.GIF = ".gif", .MP4 = ".mp4"});
  ASSERT_TRUE(w.has_value());
  Job j = w->Finish();
  // Even with no frames the job's total is one step, and it fails without putting anything under
  // the stems.
  EXPECT_EQ(j.Written().second, 1);
  EXPECT_EQ(j.Wait().error().msg, "nothing was recorded");
  EXPECT_EQ(testsupport::ListDir(dir.Join("a")), std::vector<std::string>{});
}

TEST(Writer, PixelArtGIFComesBackExactly) {
  if (!testsupport::HaveTool("gifsicle") || !testsupport::HaveTool("giftext") || !testsupport::HaveTool("convert"))
    GTEST_SKIP() << "needs gifsicle, giftext and ImageMagick";
  testsupport::TempDir dir;
  const std::string root = testing::OutputRoot(dir);
  std::vector<rl::Image> frames;
  for (int f = 0; f < 30; f++) frames.push_back(PixelArt(f));
  Job job;
  const auto res = Record(Stems(root), {.GIF = ".view.gif"}, frames, 30, &job);
  ASSERT_TRUE(res.has_value()) << res.error().msg;
  // Paths lists only the first stem's file; the copy under b is compared byte for byte further
  // down.
  EXPECT_EQ(res->Paths, std::vector<std::string>{root + "/a/clip.view.gif"});
  EXPECT_EQ(res->Frames, 30);
  // The pair is steps done and steps in all; one GIF of 30 frames takes 30 of each.
  EXPECT_EQ(job.Written(), (std::pair<int, int>{30, 30}));
  const std::string gif = root + "/a/clip.view.gif";
  // Without KeepFrames the frames folder is removed once the GIF is written.
  EXPECT_FALSE(base::Exists(root + "/a/clip.frames"));

  std::string info;
  ASSERT_EQ(testsupport::Run({"gifsicle", "--info", gif}, &info), 0);
  EXPECT_NE(info.find(" 30 images"), std::string::npos) << info;
  EXPECT_NE(info.find("logical screen 64x48"), std::string::npos);
  // 12 opaque colours plus the transparent one make 13 entries, and a GIF colour table must have a
  // power-of-two size, so it is rounded up to 16.
  EXPECT_NE(info.find("global color table [16]"), std::string::npos);
  EXPECT_NE(info.find("loop forever"), std::string::npos);
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = info.find(what); at != std::string::npos; at = info.find(what, at + 1)) n++;
    return n;
  };
  // Every frame clears to the background when it is disposed of and uses the same transparent
  // index.
  EXPECT_EQ(count("disposal background"), 30u);
  EXPECT_EQ(count("transparent 12"), 30u);
  // Delays in hundredths: the whole second adds up to 100.
  std::regex delay("delay ([0-9.]+)s");
  double total = 0;
  // 30 frames at 30 fps cannot all be 1/30 s in whole hundredths; to total 100, ten frames must
  // take 4 and twenty take 3.
  for (std::sregex_iterator it(info.begin(), info.end(), delay), end; it != end; ++it) total += std::stod((*it)[1]);
  EXPECT_NEAR(total, 1.0, 1e-9);

  std::string text;
  ASSERT_EQ(testsupport::Run({"giftext", gif}, &text), 0);
  size_t apps = 0;
  for (size_t at = text.find("application block"); at != std::string::npos; at = text.find("application block", at + 1))
    apps++;
  // The loop block appears once for the whole file, not once per frame.
  EXPECT_EQ(apps, 1u) << text;

  for (int f = 0; f < 30; f++) {
    // ImageMagick's [f] suffix selects frame f, which is read back as raw RGBA.
    const std::vector<uint8_t> back = testsupport::MagickRGBA(gif + "[" + std::to_string(f) + "]");
    ASSERT_EQ(back.size(), frames[size_t(f)].data.size());
    size_t wrong = 0;
    for (size_t i = 0; i < back.size(); i += 4) {
      const uint8_t* s = &frames[size_t(f)].data[i];
      // A transparent source pixel only has to come back transparent; an opaque one must match
      // exactly, so the palette lost nothing.
      const bool same = s[3] == 0 ? back[i + 3] == 0
                                  : back[i] == s[0] && back[i + 1] == s[1] && back[i + 2] == s[2] && back[i + 3] == 255;
      if (!same) wrong++;
    }
    EXPECT_EQ(wrong, 0u) << "frame " << f;
  }
  // The second stem's GIF is a byte-for-byte copy of the first.
  EXPECT_EQ(Slurp(gif), Slurp(root + "/b/clip.view.gif"));
  // The same frames give the same bytes.
  const auto twice = Record({dir.Join("again/clip")}, {.GIF = ".view.gif"}, frames);
  ASSERT_TRUE(twice.has_value());
  EXPECT_EQ(Slurp(gif), Slurp(dir.Join("again/clip.view.gif")));
  // One frame: no loop block.
  ASSERT_TRUE(Record({dir.Join("one/clip")}, {.GIF = ".gif"}, {PixelArt(0)}).has_value());
  std::string one;
  testsupport::Run({"gifsicle", "--info", dir.Join("one/clip.gif")}, &one);
  // With a single frame the writer adds no loop block.
  EXPECT_EQ(one.find("loop"), std::string::npos) << one;
}

TEST(Writer, KeptFramesArePNGFiles) {
  testsupport::TempDir dir;
  const auto res =
      Record(Stems(dir.Path()), {.GIF = ".gif", .KeepFrames = true}, {PixelArt(0), PixelArt(1), PixelArt(2)});
  ASSERT_TRUE(res.has_value()) << res.error().msg;
  // The kept frames are numbered from 00000, five digits each, and stay only under the first stem.
  EXPECT_EQ(testsupport::ListDir(dir.Join("a/clip.frames")),
            (std::vector<std::string>{"00000.png", "00001.png", "00002.png"}));
  EXPECT_FALSE(base::Exists(dir.Join("b/clip.frames")));
  // pngcheck is optional; without it only the file names are checked.
  if (testsupport::HaveTool("pngcheck")) {
    EXPECT_EQ(
        testsupport::Run({"pngcheck", "-q", dir.Join("a/clip.frames/00000.png"), dir.Join("a/clip.frames/00002.png")}),
        0);
  }
}

TEST(Writer, BrokenStoredFramesFailTheGIF) {
  struct Case {
    const char* name;
    void (*spoil)(const std::string& frame);
    const char* want;
  } cases[] = {
      {"removed", [](const std::string& f) { ::unlink(f.c_str()); }, "open "},
      {"corrupted", [](const std::string& f) { std::ofstream(f) << "not a png"; }, "reading frame 1 back: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    auto w = New(Stems(dir.Path()), 30, {.GIF = ".gif"});
    ASSERT_TRUE(w.has_value());
    for (int f = 0; f < 3; f++) ASSERT_TRUE(w->Add(PixelArt(f)).has_value());
    ASSERT_TRUE(w->Drain().has_value());
    // Frame 1 is spoiled after Drain, so the writer stored it correctly and only the GIF's
    // readback meets the damage.
    c.spoil(w->framePath(1));
    const auto res = w->Finish().Wait();
    ASSERT_FALSE(res.has_value());
    EXPECT_EQ(res.error().msg.rfind(c.want, 0), 0u) << res.error().msg;
    EXPECT_FALSE(base::Exists(dir.Join("a/clip.gif"))) << "no partial GIF";
    // A failed GIF also removes the frames folder.
    EXPECT_FALSE(base::Exists(dir.Join("a/clip.frames")));
  }
}

TEST(Writer, RealMP4UnderBothStems) {
  const std::string ffmpeg = base::FindProgram("ffmpeg");
  if (ffmpeg.empty() || !testsupport::HaveTool("ffprobe")) GTEST_SKIP() << "needs ffmpeg and ffprobe";
  // The writer runs this program as its encoder; the failing-encoder cases below pass fakes and an
  // empty name for "missing".
  UseEncoder use(ffmpeg);
  testsupport::TempDir dir;
  const std::string root = testing::OutputRoot(dir);
  std::vector<rl::Image> frames;
  for (int f = 0; f < 30; f++) frames.push_back(PixelArt(f));
  Job job;
  // The video alone: the GIF under these names is the pixel-art test's.
  const auto res = Record(Stems(root), {.MP4 = ".view.mp4"}, frames, 30, &job);
  ASSERT_TRUE(res.has_value()) << res.error().msg;
  // The message after << is streamed only when the check fails, so Warnings[0] is read only when
  // the list is non-empty.
  EXPECT_TRUE(res->Warnings.empty()) << res->Warnings[0];
  EXPECT_EQ(res->Paths, (std::vector<std::string>{root + "/a/clip.view.mp4"}));
  EXPECT_EQ(job.Written(), (std::pair<int, int>{30, 30}));
  const std::string mp4 = root + "/a/clip.view.mp4";
  std::string probe;
  ASSERT_EQ(
      testsupport::Run({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                        "stream=codec_name,width,height,pix_fmt,r_frame_rate,nb_read_frames", "-of", "csv=p=0", mp4},
                       &probe),
      0);
  // ffprobe prints, as CSV, the codec, width, height, pixel format, frame rate and the number of
  // frames it counted by decoding.
  EXPECT_EQ(probe, "h264,64,48,yuv420p,30/1,30\n");
  // Faststart: the index box comes before the media data.
  const std::string bytes = Slurp(mp4);
  std::vector<std::string> boxes;
  // Top-level MP4 boxes each start with a 4-byte big-endian size and a 4-byte type; e.g. 00 00 00
  // 20 "ftyp" is 32 bytes long, so the next box starts at offset 32.
  for (size_t at = 0; at + 8 <= bytes.size();) {
    const auto u = [&](size_t i) { return uint32_t(uint8_t(bytes[at + i])); };
    const uint64_t size = u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
    boxes.push_back(bytes.substr(at + 4, 4));
    // Sizes 0 and 1 have special meanings in MP4 and would stop the walk from advancing, so it
    // ends there.
    if (size < 8) break;
    at += size;
  }
  const auto moov = std::find(boxes.begin(), boxes.end(), "moov"), mdat = std::find(boxes.begin(), boxes.end(), "mdat");
  ASSERT_TRUE(moov != boxes.end() && mdat != boxes.end());
  // With faststart the moov index comes before mdat.
  EXPECT_LT(moov, mdat);
  EXPECT_EQ(bytes, Slurp(root + "/b/clip.view.mp4"));
  EXPECT_FALSE(base::Exists(root + "/a/clip.frames"));
}

TEST(Writer, FailingEncodersLeaveTheGIFAndAWarning) {
  testsupport::TempDir dir;
  // The fake writes two lines to stderr; the expected warning quotes only the last one, "boom".
  const std::string boom = FakeProgram(dir.Path(), "boom", "echo working >&2\necho boom >&2\nexit 1");
  struct Case {
    const char* name;
    std::string program;
    int takeFrames;  // the fake reads this many frames, then leaves with success; -1: not this fake
    std::string warning;
  } cases[] = {
      {"fails", boom, -1, "ffmpeg could not write the video: exit status 1 — boom"},
      {"stops early", "", 10, "the encoder took 10 of the 30 frames and stopped without saying why"},
      {"missing", "", -1, "no ffmpeg on this machine, so no video was written"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir out;
    auto w = New(Stems(out.Path()), 30, {.GIF = ".gif", .MP4 = ".mp4"});
    ASSERT_TRUE(w.has_value());
    // Noise frames make each PNG larger than a pipe buffer, so an encoder that stops reading
    // actually holds up the feeder.
    for (int f = 0; f < 30; f++) ASSERT_TRUE(w->Add(Noise(f)).has_value());
    ASSERT_TRUE(w->Drain().has_value());
    // For "stops early" the fake reads exactly the bytes of the first 10 PNG files, which are sent
    // back to back, and then exits with success.
    if (c.takeFrames > 0) {
      off_t bytes = 0;
      for (int f = 0; f < c.takeFrames; f++) {
        struct stat st {};
        ::stat(w->framePath(f).c_str(), &st);
        bytes += st.st_size;
      }
      c.program = FakeProgram(dir.Path(), "early", "head -c " + std::to_string(bytes) + " > /dev/null\nexit 0");
    }
    UseEncoder use(c.program);
    Job job = w->Finish();
    // 30 frames for the GIF plus 30 for the video.
    EXPECT_EQ(job.Written().second, 60) << "a step per frame for each output";
    const auto res = job.Wait();
    ASSERT_TRUE(res.has_value()) << res.error().msg;
    // A failing encoder is only a warning: the GIF still lands and the job succeeds.
    EXPECT_EQ(res->Warnings, std::vector<std::string>{c.warning});
    EXPECT_EQ(res->Paths, std::vector<std::string>{out.Join("a/clip.gif")});
    // The GIF, and neither a video nor what was begun of one.
    EXPECT_EQ(testsupport::ListDir(out.Join("a")), std::vector<std::string>{"clip.gif"});
    EXPECT_EQ(testsupport::ListDir(out.Join("b")), std::vector<std::string>{"clip.gif"});
  }
}

TEST(Writer, CancelWhileTheVideoIsEncodedLeavesNothing) {
  testsupport::TempDir dir;
  const std::string pidFile = dir.Join("pid");
  // Never reads its input: the feeder blocks until the job is cancelled.
  UseEncoder use(FakeProgram(dir.Path(), "stuck", "echo $$ > " + pidFile + "\nexec sleep 3000"));
  testsupport::TempDir out;
  // The latest copies of the recording before, under the second stem.
  ASSERT_TRUE(base::WriteFileAtomic(out.Join("b/clip.gif"), std::string_view("previous gif")));
  ASSERT_TRUE(base::WriteFileAtomic(out.Join("b/clip.mp4"), std::string_view("previous video")));
  auto w = New(Stems(out.Path()), 30, {.GIF = ".gif", .MP4 = ".mp4"});
  ASSERT_TRUE(w.has_value());
  // Four noise frames are more than a pipe buffer holds, so the feeder is still writing when
  // Cancel comes.
  for (int f = 0; f < 4; f++) ASSERT_TRUE(w->Add(Noise(f)).has_value());
  Job j = w->Finish();
  // A result of zero or less means the pid file never appeared in time.
  const int pid = testsupport::WaitForPid(pidFile);
  ASSERT_GT(pid, 0) << "the encoder did not start within 30 s";
  EXPECT_FALSE(j.Done());
  j.Cancel();
  const auto res = j.Wait();
  ASSERT_FALSE(res.has_value());
  EXPECT_TRUE(res.error().Is(base::ErrKind::Canceled));
  EXPECT_EQ(res.error().msg, ErrStopped.msg);
  // Nothing of this recording, not even its finished GIF, and the one
  // before keeps its copies.
  EXPECT_EQ(testsupport::ListDir(out.Join("a")), std::vector<std::string>{});
  EXPECT_EQ(testsupport::ListDir(out.Join("b")), (std::vector<std::string>{"clip.gif", "clip.mp4"}));
  EXPECT_EQ(Slurp(out.Join("b/clip.gif")), "previous gif");
  EXPECT_EQ(Slurp(out.Join("b/clip.mp4")), "previous video");
  // The encoder is killed on cancel and also waited for, so no zombie remains.
  EXPECT_FALSE(testing::ProcessAlive(pid));
  EXPECT_FALSE(base::Exists("/proc/" + std::to_string(pid))) << "reaped, not left a zombie";
}

TEST(Writer, ACopyThatCannotLandFailsTheJob) {
  testsupport::TempDir dir;
  std::ofstream(dir.Join("plain")) << "x";
  // The second stem lies under a regular file, so its copy cannot be written after the first
  // stem's GIF has landed.
  const auto res = Record({dir.Join("a/clip"), dir.Join("plain/clip")}, {.GIF = ".gif"}, {PixelArt(0)});
  ASSERT_FALSE(res.has_value());
  // The failed job takes back the GIF it had put under the first stem.
  EXPECT_EQ(testsupport::ListDir(dir.Join("a")), std::vector<std::string>{});
}

// While the video is encoded nothing stands under either final name: the
// encoder writes a temporary file beside it, told the muxer since the name
// does not say it, and both files land when the video is whole.
TEST(Writer, NothingUnderTheFinalNamesUntilTheVideoIsWhole) {
  testsupport::TempDir dir;
  const std::string argsFile = dir.Join("args"), gate = dir.Join("gate");
  // Writes the head of a video, then waits for the test before finishing.
  UseEncoder use(FakeProgram(dir.Path(), "slow",
                             "echo \"$@\" > " + argsFile + ".part && mv " + argsFile + ".part " + argsFile +
                                 "\nfor a in \"$@\"; do last=$a; done\nprintf head > \"$last\"\n"
                                 "cat > /dev/null\nwhile [ ! -e " + gate + " ]; do sleep 0.02; done\n"
                                 "printf ' and tail' >> \"$last\"\nexit 0"));
  testsupport::TempDir out;
  ASSERT_TRUE(base::WriteFileAtomic(out.Join("b/clip.mp4"), std::string_view("previous video")));
  auto w = New(Stems(out.Path()), 30, {.GIF = ".gif", .MP4 = ".mp4"});
  ASSERT_TRUE(w.has_value());
  for (int f = 0; f < 3; f++) ASSERT_TRUE(w->Add(PixelArt(f)).has_value());
  Job j = w->Finish();
  std::string args;
  // WaitUntil polls until the argument file has content or its time runs out; the assertion below
  // catches the timeout.
  testsupport::WaitUntil([&] { return !(args = Slurp(argsFile)).empty(); });
  ASSERT_FALSE(args.empty()) << "the encoder did not start within 30 s";
  // The temporary output is the last argument, after "-f mp4"; the muxer must be named because the
  // temporary name does not end in .mp4.
  const std::regex tail(R"(-movflags \+faststart -f mp4 (\S+)\n$)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(args, m, tail)) << args;
  const std::string tmp = m[1];
  EXPECT_EQ(base::DirName(tmp), out.Join("a"));
  // The temporary file is hidden, with a dot prefix, and sits beside the final name in the first
  // stem's folder.
  EXPECT_TRUE(base::BaseName(tmp).starts_with(".clip.mp4.tmp-")) << tmp;
  EXPECT_FALSE(j.Done());
  // The GIF is already finished but stays under its temporary name until the video is done too.
  EXPECT_EQ(testsupport::ListDir(out.Join("a")).size(), 3u) << "frames, the GIF's and the video's temporary files";
  EXPECT_FALSE(base::Exists(out.Join("a/clip.gif")));
  EXPECT_FALSE(base::Exists(out.Join("a/clip.mp4")));
  EXPECT_EQ(Slurp(out.Join("b/clip.mp4")), "previous video");
  // Creating the gate lets the fake append its tail and exit with success.
  std::ofstream(gate) << "go";
  const auto res = j.Wait();
  ASSERT_TRUE(res.has_value()) << res.error().msg;
  EXPECT_EQ(res->Paths, (std::vector<std::string>{out.Join("a/clip.gif"), out.Join("a/clip.mp4")}));
  EXPECT_EQ(testsupport::ListDir(out.Join("a")), (std::vector<std::string>{"clip.gif", "clip.mp4"}));
  EXPECT_EQ(testsupport::ListDir(out.Join("b")), (std::vector<std::string>{"clip.gif", "clip.mp4"}));
  // The landed video is everything the encoder wrote, the head and also the tail added after the
  // wait.
  EXPECT_EQ(Slurp(out.Join("a/clip.mp4")), "head and tail");
  EXPECT_EQ(Slurp(out.Join("b/clip.mp4")), "head and tail");
  EXPECT_EQ(Slurp(out.Join("a/clip.gif")), Slurp(out.Join("b/clip.gif")));
}

// A disk that refuses more bytes in the middle of the GIF (a size limit,
// as a full disk would): the job fails, and neither a partial GIF nor its
// temporary file is left, while the latest copy of the recording before
// stays. The write runs in a child process limited to 2000 bytes a file.
TEST(Writer, AGIFCutShortLeavesNoPartialFile) {
  testsupport::TempDir out;
  ASSERT_TRUE(base::WriteFileAtomic(out.Join("b/clip.gif"), std::string_view("previous gif")));
  auto w = New(Stems(out.Path()), 30, {.GIF = ".gif"});
  ASSERT_TRUE(w.has_value());
  for (int f = 0; f < 30; f++) ASSERT_TRUE(w->Add(PixelArt(f)).has_value());
  // The frames are stored by the writer's threads, which the child of a fork
  // does not have: they land before it.
  ASSERT_TRUE(w->Drain().has_value());
  // The pipe carries the child's result message back to the test.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    // With SIGXFSZ ignored, a write beyond the limit fails with EFBIG ("File too large") instead
    // of killing the child.
    std::signal(SIGXFSZ, SIG_IGN);
    // The 2000-byte limit on each file applies only to the child.
    const rlimit lim{2000, 2000};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    const auto res = w->Finish().Wait();
    // The child reports success or the error text, then leaves through _exit so it skips the
    // destructors of the parent's copied objects, such as the temporary folders.
    const std::string msg = res ? "written" : res.error().msg;
    (void)!::write(fds[1], msg.data(), msg.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string msg;
  char buf[512];
  // Reading stops at end of file, which comes once the child exits, because the parent has already
  // closed its own write end.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) msg.append(buf, size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The child must have exited normally, not been killed by a signal.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(msg.find("File too large"), std::string::npos) << msg;
  EXPECT_EQ(testsupport::ListDir(out.Join("a")), std::vector<std::string>{});
  EXPECT_EQ(testsupport::ListDir(out.Join("b")), std::vector<std::string>{"clip.gif"});
  EXPECT_EQ(Slurp(out.Join("b/clip.gif")), "previous gif");
}

TEST(WriterHelpers, LastLineAndArguments) {
  const std::pair<const char*, const char*> lines[] = {
      {"", ""}, {"one", "one"}, {"a\nb\n\r\n", "b"}, {"a\r\nb\r\n", "b"}, {"x\r\ny", "y"}, {"\n\n", ""}};
  // Trailing empty lines and carriage returns are skipped: "a\nb\n\r\n" gives "b", and input with
  // no text at all gives "".
  for (auto [in, want] : lines) EXPECT_EQ(lastLine(in), want) << in;
  // The arguments read piped images from stdin at the given frame rate and write H.264 yuv420p
  // with faststart to the given path.
  EXPECT_EQ(mp4Args("libx264", 24, Quality{2}, "/o.mp4"),
            (std::vector<std::string>{"-y", "-f", "image2pipe", "-framerate", "24", "-i", "-", "-c:v", "libx264",
                                      "-crf", "18", "-pix_fmt", "yuv420p", "-movflags", "+faststart", "-f", "mp4",
                                      "/o.mp4"}));
}

}  // namespace
}  // namespace movie
