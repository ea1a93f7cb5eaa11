// Finding ffmpeg, the trial encodes, the encoder arguments, and the
// once-per-process entry points (run in child processes so that no test
// depends on what another one found first).
#include "movie/encoder.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "movie/job.h"
#include "movie/process.h"
#include "movie/test_fakes.h"
#include "movie/writer.h"
#include "testsupport.h"

namespace movie {
namespace {

using namespace std::chrono_literals;
using testing::FakeProgram;

// A fake ffmpeg that logs its arguments and writes its output file (the last
// argument) only for the encoders named in pass.
std::string ProbeFake(const std::string& dir, const std::string& pass) {
  return FakeProgram(dir, "ffmpeg",
                     "echo \"$*\" >> " + dir +
                         "/log\n"
                         "enc=; prev=; for a in \"$@\"; do [ \"$prev\" = -c:v ] && enc=$a; prev=$a; out=$a; done\n"
                         "case \" " +
                         pass +
                         " \" in *\" $enc \"*) printf data > \"$out\"; exit 0;; esac\n"
                         "echo \"Unknown encoder '$enc'\" >&2; exit 1");
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& a : v) s += (s.empty() ? "" : " ") + a;
  return s;
}

TEST(Quality, KeysAndArguments) {
  const std::pair<const char*, int> keys[] = {{"smaller", 0}, {"balanced", 1}, {"best", 2},
                                              {"Best", 1},    {"", 1},         {"x", 1}};
  for (auto [key, step] : keys) EXPECT_EQ(ParseQuality(key).step, step) << key;
  for (int i = 0; i < 3; i++) EXPECT_EQ(ParseQuality(Quality{i}.Key()).step, i);
  struct Case {
    const char* encoder;
    int quality;
    bool live;
    const char* want;
  } cases[] = {
      {"", 2, false, "-c:v libx264 -crf 18"},
      {"libx264", 0, true, "-c:v libx264 -preset ultrafast -crf 28"},
      {"libx264", 1, false, "-c:v libx264 -crf 23"},
      {"h264_nvenc", 7, false, "-c:v h264_nvenc -preset p4 -rc constqp -qp 15"},
      {"h264_nvenc", 0, true, "-c:v h264_nvenc -preset p4 -rc constqp -qp 24"},
      {"h264_nvenc", 2, false, "-c:v h264_nvenc -preset p4 -rc constqp -qp 8"},
      {"vp9", 1, true, "-c:v libx264 -preset ultrafast -crf 23"},
  };
  for (const Case& c : cases) EXPECT_EQ(Join(videoArgs(c.encoder, Quality{c.quality}, c.live)), c.want) << c.encoder;
}

TEST(Probe, EachEncoderCombination) {
  struct Case {
    const char* pass;
    Capability want;  // Path filled in below
    bool hardware;
  } cases[] = {
      {"h264_nvenc libx264", {"", "h264_nvenc", "libx264", ""}, true},
      {"libx264", {"", "libx264", "libx264", ""}, false},
      {"h264_nvenc", {"", "h264_nvenc", "h264_nvenc", ""}, true},
      {"", {"", "", "", "the ffmpeg on this machine could not write a test video"}, false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.pass);
    testsupport::TempDir dir, tmp;
    testsupport::ScopedEnv env;
    env.Set("TMPDIR", tmp.Path());
    const std::string ffmpeg = ProbeFake(dir.Path(), c.pass);
    c.want.Path = ffmpeg;
    const Capability got = probe(ffmpeg);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(got.Hardware(), c.hardware);
    // Both trials ran, with exactly these arguments, into a temporary file
    // that is gone afterwards whether the trial passed or not.
    const std::vector<std::string> log = Lines(dir.Join("log"));
    ASSERT_EQ(log.size(), 2u);
    const char* encoders[] = {"h264_nvenc", "libx264"};
    for (int i = 0; i < 2; i++) {
      const std::string file = log[size_t(i)].substr(log[size_t(i)].rfind(' ') + 1);
      EXPECT_TRUE(std::regex_match(file, std::regex(tmp.Path() + "/vorlie-encoder-[A-Za-z0-9]{6}\\.mp4"))) << file;
      EXPECT_EQ(log[size_t(i)], Join(trialArgs(encoders[i], file)));
    }
    EXPECT_EQ(
        log[0],
        "-v error -y -f lavfi -i color=c=black:s=256x144:r=10:d=0.3 -c:v h264_nvenc -preset p4 -rc constqp -qp 15 "
        "-pix_fmt yuv420p " +
            log[0].substr(log[0].rfind(' ') + 1));
    EXPECT_EQ(testsupport::ListDir(tmp.Path()), std::vector<std::string>{});
  }
  EXPECT_EQ(probe(""), (Capability{"", "", "", "no ffmpeg on this machine, so no video can be written"}));
}

TEST(Probe, AHangingTrialIsKilledAtItsDeadline) {
  testsupport::TempDir dir, tmp;
  testsupport::ScopedEnv env;
  env.Set("TMPDIR", tmp.Path());
  // It would sleep for longer than a test may take.
  const std::string ffmpeg = FakeProgram(dir.Path(), "ffmpeg", "echo $$ >> " + dir.Join("pids") + "\nexec sleep 3000");
  // The fake has to say who it is before its deadline, or nothing below
  // would be checked: a busy machine may kill it before its first line, so
  // the deadline doubles until it did (200 ms is plenty on an idle one).
  std::vector<std::string> pids;
  for (auto deadline = 200ms; pids.empty(); deadline *= 2) {
    ASSERT_LE(deadline, 25600ms) << "the fake never wrote its pid";
    EXPECT_FALSE(trialEncode(ffmpeg, "libx264", deadline));
    pids = Lines(dir.Join("pids"));
  }
  ASSERT_EQ(pids.size(), 1u) << "only the trial that lived long enough wrote";
  EXPECT_FALSE(testing::ProcessAlive(std::stoi(pids[0])));
  EXPECT_EQ(testsupport::ListDir(tmp.Path()), std::vector<std::string>{});
  EXPECT_EQ(runningCount(), 0u);
}

// ---- Once-per-process entry points, each in a fresh child process ----------

// Ends the child with a message when cond fails.
void Check(bool cond, const std::string& what) {
  if (cond) return;
  std::fprintf(stderr, "failed: %s\n", what.c_str());
  std::fflush(stderr);
  testsupport::ExitChild(1);
}

// The pids of the processes whose parent is us.
std::vector<int> Children() {
  std::vector<int> kids;
  DIR* d = ::opendir("/proc");
  if (!d) return kids;
  while (dirent* e = ::readdir(d)) {
    const int pid = std::atoi(e->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    char state;
    int ppid = 0;
    rest >> state >> ppid;
    if (ppid == ::getpid()) kids.push_back(pid);
  }
  ::closedir(d);
  return kids;
}

size_t Threads() { return testsupport::ListDir("/proc/self/task").size(); }

void ChildProbeOnce(const std::string& dirPath, const std::string& log) {
  // The fake's trials pass however long a busy machine takes to run them.
  SetTrialDeadlineForTesting(std::chrono::hours(1));
  Check(Known() == std::pair<Capability, bool>{Capability{}, false}, "Known before the probe");
  Check(Lines(log).empty(), "Known started nothing");
  Check(FFmpeg() == std::pair<std::string, bool>{dirPath + "/ffmpeg", true}, "found on PATH");
  Warm();
  Warm();
  std::thread other([] { (void)Capable(); });
  const Capability c = Capable();
  other.join();
  Check(c == Capability{dirPath + "/ffmpeg", "libx264", "libx264", ""}, "the probe's answer");
  Check(Known() == std::pair<Capability, bool>{c, true}, "known afterwards");
  Check(Lines(log).size() == 2, "two trials, once");
  Shutdown();
  Check(Threads() == 1, "the warm-up thread was joined");
  testsupport::ExitChild(0);
}

void ChildRelativePath(const std::string& dirPath) {
  Check(::chdir(dirPath.c_str()) == 0, "chdir");
  Check(!FFmpeg().second, "an ffmpeg in the working folder is not found");
  Check(Capable().Why == "no ffmpeg on this machine, so no video can be written", "why");
  Check(!Lines(dirPath + "/log").size(), "nothing ran");
  testsupport::ExitChild(0);
}

void ChildShutdown(const std::string& hangOn, const std::string& outPath, const std::string& pids) {
  // A trial that waited for its deadline would outlast the test.
  SetTrialDeadlineForTesting(std::chrono::hours(1));
  if (hangOn == "image2pipe") (void)Capable();
  Warm();
  auto w = New({outPath + "/a/clip", outPath + "/b/clip"}, 30, {.GIF = ".gif", .MP4 = ".mp4"});
  Check(w.has_value(), "writer");
  rl::Image frame{std::vector<uint8_t>(64 * 48 * 4, 255), 64, 48};
  for (int i = 0; i < 3; i++) Check(w->Add(frame).has_value(), "add");
  Job j = w->Finish();
  // Wait until the hanging fake has started.
  const size_t want = hangOn == "image2pipe" ? 3 : 1;
  testsupport::WaitUntil([&] { return Lines(pids).size() >= want; });
  Check(Lines(pids).size() == want, "the fake started within 30 s");
  Shutdown();
  const auto res = j.Result();
  Check(res.has_value() && res->Warnings.size() == 1, "the GIF was written and the video was not");
  Check(Children().empty(), "no child remains");
  for (const std::string& p : Lines(pids))
    Check(!testing::ProcessAlive(std::stoi(p.substr(0, p.find(" ")))), "fake " + p + " ended");
  Check(Threads() == 1, "every thread joined");
  Check(runningCount() == 0, "registry empty");
  testsupport::ExitChild(0);
}

class OnceOnly : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(OnceOnly, KnownNeverStartsTheProbeAndCapableRunsItOnce) {
  testsupport::TempDir dir, tmp;
  ProbeFake(dir.Path(), "libx264");
  testsupport::ScopedEnv env;
  env.Set("PATH", dir.Path());
  env.Set("TMPDIR", tmp.Path());
  const std::string log = dir.Join("log");
  EXPECT_EXIT(ChildProbeOnce(dir.Path(), log), ::testing::ExitedWithCode(0), "");
}

TEST_F(OnceOnly, RelativePathEntriesAreNeverSearched) {
  testsupport::TempDir dir;
  ProbeFake(dir.Path(), "libx264");
  testsupport::ScopedEnv env;
  env.Set("PATH", ".::ffdir");
  EXPECT_EXIT(ChildRelativePath(dir.Path()), ::testing::ExitedWithCode(0), "");
}

// Shutdown while encoders hang: a probe trial (the job waits behind it) or
// the job's own encoder. It returns without waiting for them (they would
// hang for longer than the test may take), no child remains and every
// thread is joined.
TEST_F(OnceOnly, ShutdownEndsHangingEncodersAndJoinsEveryThread) {
  struct Case {
    const char* name;
    const char* hangOn;  // arguments that make the fake hang
  } cases[] = {{"probe hangs", "h264_nvenc"}, {"video hangs", "image2pipe"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir, out;
    const std::string pids = dir.Join("pids");
    FakeProgram(dir.Path(), "ffmpeg",
                "echo $$ $* >> " + pids +
                    "\n"
                    "case \"$*\" in *" +
                    c.hangOn +
                    "*) exec /bin/sleep 3000;; esac\n"
                    "for a in \"$@\"; do last=$a; done\n"
                    "case \"$*\" in *lavfi*libx264*) printf data > \"$last\";; *) exit 1;; esac");
    testsupport::ScopedEnv env;
    env.Set("PATH", dir.Path());
    EXPECT_EXIT(ChildShutdown(c.hangOn, out.Path(), pids), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace movie
