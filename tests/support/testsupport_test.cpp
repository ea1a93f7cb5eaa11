// The shared test helpers themselves: quoting survives every character the
// shell treats specially, exit statuses come back as the program gave them,
// temporary folders go away with their contents, and no program a test
// starts outlives its bound or the test.
#include "testsupport.h"

#include "alloc_count.h"
#include "waitscale.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace testsupport {
namespace {

namespace fs = std::filesystem;

TEST(ShellQuote, EchoGivesBackEveryString) {
  for (std::string s : {"", "plain", "two words", "it's", "''", "a'b'c", "$HOME `id` $(id) \\ \" * ? ; & | > <",
                        "line\nbreak", "-n"}) {
    std::string out;
    EXPECT_EQ(testsupport::Run("printf %s " + ShellQuote(s), &out), 0) << s;
    EXPECT_EQ(out, s);
  }
}

TEST(Run, ExitStatusAndOutput) {
  std::string out;
  EXPECT_EQ(testsupport::Run("echo one; echo two >&2; exit 3", &out), 3);
  EXPECT_EQ(out, "one\n");
  out.clear();
  EXPECT_EQ(testsupport::Run(std::vector<std::string>{"printf", "%s|%s", "a b", "it's"}, &out), 0);
  EXPECT_EQ(out, "a b|it's");
  EXPECT_EQ(testsupport::Run(std::vector<std::string>{"no-such-program-vorlie"}), -1);
  EXPECT_EQ(testsupport::Run("kill -TERM $$"), 128 + 15);
  EXPECT_EQ(testsupport::Run(std::vector<std::string>{}), -1);
}

std::string Self() {
  char self[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  return n > 0 ? std::string(self, size_t(n)) : std::string();
}

// The pids a script wrote to a file, one a line.
std::vector<int> PidsIn(const std::string& file) {
  std::vector<int> pids;
  std::ifstream in(file);
  for (int pid; in >> pid;) pids.push_back(pid);
  return pids;
}

// What pgrep finds under this test binary: nothing once a test has ended
// what it started (pgrep never lists itself).
std::string PgrepChildren() {
  std::string out;
  testsupport::Run(std::vector<std::string>{"pgrep", "-a", "-P", std::to_string(::getpid())}, &out);
  return out;
}

// At its bound a program is ended with everything it started, also what
// left its process group or its parent, and the test fails saying what it
// waited for and what the program printed.
TEST(Run, EndsTheWholeTreeAtItsBound) {
  TempDir dir;
  const std::string pids = dir.Join("pids");
  std::string out;
  int status = 0;
  EXPECT_NONFATAL_FAILURE(
      status = testsupport::Run("sh -c 'sleep 300 & echo $! >> " + pids + "; wait' & echo $! >> " + pids +
                                    "\nsetsid sleep 301 & echo $! >> " + pids + "\necho started; exec sleep 302",
                                &out, std::chrono::seconds(1)),
      "s waiting for: sh -c 'sleep 300 &");
  EXPECT_EQ(status, 128 + 9);
  EXPECT_EQ(out, "started\n");
  ASSERT_EQ(PidsIn(pids).size(), 3u);
  for (int pid : PidsIn(pids)) EXPECT_FALSE(Running(pid)) << pid;
  EXPECT_EQ(PgrepChildren(), "");
  EXPECT_EQ(ProcessesUnder(::getpid()), std::vector<std::string>{});

  // A program that ended while what it started still holds its output.
  out.clear();
  EXPECT_NONFATAL_FAILURE(status = testsupport::Run("sleep 303 & echo $! > " + pids + "; echo gone", &out,
                                                    std::chrono::seconds(1)),
                          "It printed:\ngone\n");
  ASSERT_EQ(PidsIn(pids).size(), 1u);
  EXPECT_FALSE(Running(PidsIn(pids)[0]));
  EXPECT_EQ(PgrepChildren(), "");

  // Within its bound a program hands what is left of it to its children,
  // less the few seconds this call keeps to report.
  out.clear();
  EXPECT_EQ(testsupport::Run("echo $VORLIE_TEST_TIMEOUT", &out, std::chrono::seconds(20)), 0);
  EXPECT_EQ(out, "17\n");
}

// The guard runs a test again in a binary of its own (this one, with the
// variable set) to see it end what that test left.
TEST(Guard, EndsWhatATestLeftRunningAndFailsIt) {
  if (const char* file = std::getenv("VORLIE_TS_LEAVE")) {
    testsupport::Run("sleep 300 >/dev/null 2>&1 & echo $! > " + ShellQuote(file));
    // Until it runs as itself, not a copy of the shell on its way there.
    const auto named = [] {
      for (const std::string& p : ProcessesUnder(::getpid()))
        if (p.ends_with(" sleep 300")) return true;
      return false;
    };
    testsupport::WaitUntil(named);
    return;
  }
  TempDir dir;
  const std::string pidFile = dir.Join("pid");
  std::string out;
  EXPECT_EQ(testsupport::Run({"env", "VORLIE_TS_LEAVE=" + pidFile, Self(),
                              "--gtest_filter=Guard.EndsWhatATestLeftRunningAndFailsIt"},
                             &out),
            1)
      << out;
  ASSERT_EQ(PidsIn(pidFile).size(), 1u);
  const int pid = PidsIn(pidFile)[0];
  EXPECT_NE(out.find("the test left 1 process running (now ended):\n    " + std::to_string(pid) + " sleep 300"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("[  FAILED  ] Guard.EndsWhatATestLeftRunningAndFailsIt"), std::string::npos) << out;
  EXPECT_FALSE(Running(pid));
  EXPECT_EQ(PgrepChildren(), "");
}

// A test still running at its limit is ended with everything it started,
// naming the test and what it was waiting for.
TEST(Guard, EndsATestAtItsLimitSayingWhatItWaitedFor) {
  if (const char* file = std::getenv("VORLIE_TS_HANG")) {
    testsupport::Run("sleep 300 & echo $! > " + ShellQuote(file) + "; exec sleep 301", nullptr,
                     std::chrono::hours(1));
    return;
  }
  TempDir dir;
  const std::string pidFile = dir.Join("pid");
  std::string out;
  EXPECT_EQ(testsupport::Run({"env", "VORLIE_TEST_TIMEOUT=5", "VORLIE_TS_HANG=" + pidFile, Self(),
                              "--gtest_filter=Guard.EndsATestAtItsLimitSayingWhatItWaitedFor"},
                             &out),
            1)
      << out;
  EXPECT_NE(out.find("[ TIMEOUT  ] Guard.EndsATestAtItsLimitSayingWhatItWaitedFor is still running at its limit of 5 s"),
            std::string::npos)
      << out;
  ASSERT_EQ(PidsIn(pidFile).size(), 1u);
  const int pid = PidsIn(pidFile)[0];
  EXPECT_NE(out.find("    " + std::to_string(pid) + " sleep 300\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" sleep 301\n"), std::string::npos) << out;
  EXPECT_FALSE(Running(pid));
  EXPECT_EQ(PgrepChildren(), "");
}

// A test binary told to end from outside (CTest stopped, a Ctrl+C) ends
// what its running test started before it goes: those processes are in
// groups of their own, which the signal does not reach. The test that runs
// is the one above, waiting far from its limit. Its output may be a pipe
// whose reader went first (CTest ended before it): what it says then is
// lost, but it still ends what the test started.
TEST(Guard, EndsWhatTheTestStartedWhenTheBinaryIsStopped) {
  TempDir dir;
  const std::string pidFile = dir.Join("pid"), binFile = dir.Join("bin"), outFile = dir.Join("out"),
                    readerFile = dir.Join("reader"), fifo = dir.Join("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // (SIGINT too, but a shell starts a job in the background with it ignored.)
  const struct {
    int sig;
    bool readerGone;
  } cases[] = {{SIGTERM, false}, {SIGHUP, false}, {SIGTERM, true}};
  for (const auto& c : cases) {
    const int sig = c.sig;
    SCOPED_TRACE(std::to_string(sig) + (c.readerGone ? ", the reader of its output gone" : ""));
    for (const std::string& f : {pidFile, binFile, outFile, readerFile}) std::filesystem::remove(f);
    // Through the pipe, a cat reads the binary's output until it is ended.
    const std::string reader =
        c.readerGone ? "cat " + ShellQuote(fifo) + " > " + ShellQuote(outFile) + " & echo $! > " +
                           ShellQuote(readerFile) + "\n"
                     : "";
    ASSERT_EQ(testsupport::Run(reader + "env VORLIE_TEST_TIMEOUT=600 VORLIE_TS_HANG=" + ShellQuote(pidFile) + " " +
                               ShellQuote(Self()) + " --gtest_filter=Guard.EndsATestAtItsLimitSayingWhatItWaitedFor >" +
                               ShellQuote(c.readerGone ? fifo : outFile) + " 2>&1 & echo $! > " + ShellQuote(binFile)),
              0);
    const int bin = WaitForPid(binFile), sleeper = WaitForPid(pidFile);
    ASSERT_GT(bin, 0);
    ASSERT_GT(sleeper, 0);
    if (c.readerGone) {
      // The reader is this one's child now (its shell has gone): reaped here.
      const int cat = WaitForPid(readerFile);
      ASSERT_GT(cat, 0);
      ASSERT_EQ(::kill(cat, SIGKILL), 0);
      EXPECT_TRUE(WaitUntil([&] { return ::waitpid(cat, nullptr, WNOHANG) == cat; }, std::chrono::seconds(20)));
    }
    ASSERT_EQ(::kill(bin, sig), 0);
    // The binary is this one's child now (its shell has gone): reaped here.
    int status = 0;
    EXPECT_TRUE(WaitUntil([&] { return ::waitpid(bin, &status, WNOHANG) == bin; }, std::chrono::seconds(20)));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + sig) << status;
    EXPECT_FALSE(Running(sleeper));
    std::ifstream in(outFile);
    const std::string out((std::istreambuf_iterator<char>(in)), {});
    if (!c.readerGone) {
      EXPECT_NE(out.find("[ STOPPED  ] Guard.EndsATestAtItsLimitSayingWhatItWaitedFor was stopped by signal " +
                         std::to_string(sig) + "; ending what it started"),
                std::string::npos)
          << out;
    }
    EXPECT_EQ(PgrepChildren(), "");
  }
}

// WaitUntil answers as soon as the effect is there, and false at its bound.
TEST(WaitUntil, AnswersAtTheEffectOrTheBound) {
  int asked = 0;
  EXPECT_TRUE(WaitUntil([&] { return ++asked == 3; }));
  EXPECT_EQ(asked, 3);
  EXPECT_FALSE(WaitUntil([] { return false; }, std::chrono::milliseconds(30)));
}

// One setting, FD_LIMIT (a sanitized build gives every test 90), stretches
// every wait by FD_LIMIT over the scripts' own 30 s: those written in C++
// and the limits a real-input script names. A smaller or unreadable one
// leaves the C++ waits and the scripts' named limits as written.
TEST(WaitScale, FdLimitStretchesTheCppAndTheScriptWaitsAlike) {
  const std::string helpers = std::string(VORLIE_SOURCE_DIR) + "/tests/support/framedump.sh";
  const struct {
    const char* limit;  // nullptr: unset
    double scale;
    const char* script;  // fd_limit 120, then fd_limit with none named
  } cases[] = {
      {nullptr, 1, "120 30"}, {"30", 1, "120 30"},  {"90", 3, "360 90"},
      {"45", 1.5, "180 45"},  {"10", 1, "120 10"}, {"9x", 1, "120 9x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit ? c.limit : "unset");
    ScopedEnv env;
    if (c.limit) {
      env.Set("FD_LIMIT", c.limit);
    } else {
      env.Unset("FD_LIMIT");
    }
    EXPECT_EQ(WaitScale(), c.scale);
    std::string out;
    EXPECT_EQ(testsupport::Run(". " + ShellQuote(helpers) + "; fd_limit 120; a=$fd_lim; fd_limit; echo \"$a $fd_lim\"",
                               &out),
              0);
    EXPECT_EQ(out, std::string(c.script) + "\n");
  }
  // A wait that never holds lasts its limit stretched.
  ScopedEnv env;
  env.Set("FD_LIMIT", "90");
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(WaitUntil([] { return false; }, std::chrono::milliseconds(40)));
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(120));
}

// A pid is taken only once its whole line is there: a file still empty or
// half written (what a test read too early before) gives no pid, however
// long it is waited for.
TEST(WaitForPid, TakesOnlyAWholeLine) {
  TempDir dir;
  const struct {
    const char* name;
    const char* text;  // nullptr: no file
    int pid;
  } cases[] = {
      {"a whole line", "4321\n", 4321}, {"no file", nullptr, 0},   {"empty", "", 0},
      {"no line end yet", "43", 0},     {"not a number", "43x\n", 0}, {"no pid", "0\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.Join(std::string(c.name) + ".pid");
    if (c.text) std::ofstream(file) << c.text;
    EXPECT_EQ(WaitForPid(file, std::chrono::milliseconds(30)), c.pid);
  }
  // Written by a program started after the wait began.
  const std::string later = dir.Join("later.pid");
  std::thread writer([&] { testsupport::Run("sleep 0.1; echo $$ > " + ShellQuote(later)); });
  EXPECT_GT(WaitForPid(later), 0);
  writer.join();
}

// A window test without a display skips, unless CTest ran it as a unit test:
// then the lists of window tests missed it.
TEST(NoDisplay, FailsAWindowTestRunAsAUnitTest) {
  ScopedEnv env;
  env.Set("DISPLAY", ":99");
  EXPECT_FALSE(NoDisplay());
  env.Unset("DISPLAY");
  env.Unset("VORLIE_TEST_KIND");
  EXPECT_TRUE(NoDisplay());
  env.Set("VORLIE_TEST_KIND", "unit");
  bool none = false;
  EXPECT_NONFATAL_FAILURE(none = NoDisplay(), "add its suite to WINDOW_TESTS");
  EXPECT_TRUE(none);
}

TEST(HaveTool, FindsProgramsOnPath) {
  EXPECT_TRUE(HaveTool("sh"));
  EXPECT_TRUE(HaveTool("/bin/sh"));
  EXPECT_FALSE(HaveTool("no-such-program-vorlie"));
  EXPECT_FALSE(HaveTool(""));
}

TEST(TempDir, RemovedWithReadOnlyContents) {
  std::string path;
  {
    TempDir dir("testsupport");
    path = dir.Path();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(dir.Join("a"), path + "/a");
    fs::create_directories(dir.Join("a/b"));
    std::ofstream(dir.Join("a/b/f")) << "x";
    ::chmod(dir.Join("a/b").c_str(), 0500);
    ::chmod(dir.Join("a").c_str(), 0);
    EXPECT_EQ(ListDir(path), std::vector<std::string>{"a"});
  }
  EXPECT_FALSE(fs::exists(path));
}

// Inside the scope a folder without write permission refuses a new file,
// whoever runs the test; afterwards the thread is as it was.
TEST(NoPermissionOverride, AReadOnlyFolderRefusesEvenRoot) {
  TempDir dir("testsupport");
  fs::create_directories(dir.Join("ro"));
  ::chmod(dir.Join("ro").c_str(), 0555);
  // 0 when the file was made, else the error number.
  const auto make = [&](const char* name) {
    const int fd = ::open(dir.Join(std::string("ro/") + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    const int err = fd < 0 ? errno : 0;
    if (fd >= 0) ::close(fd);
    return err;
  };
  {
    NoPermissionOverride scope;
    EXPECT_EQ(make("inside"), EACCES);
  }
  if (::geteuid() == 0) {
    EXPECT_EQ(make("after"), 0) << "root's reach comes back";
  }
  ::chmod(dir.Join("ro").c_str(), 0755);
}

TEST(TempDir, HonoursTmpdir) {
  TempDir outer;
  ScopedEnv env;
  env.Set("TMPDIR", outer.Path());
  TempDir inner("x");
  EXPECT_EQ(fs::path(inner.Path()).parent_path(), outer.Path());
}

// A death test's child runs the test again from its start, so it makes its
// own folders, which no destructor of its removes when it exits; a forked
// child shares its parent's and leaves them be.
TEST(TempDir, AChildLeavesNoFolderOfItsOwnAndKeepsItsParents) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir outer("testsupport");
  ScopedEnv env;
  env.Set("TMPDIR", outer.Path());
  TempDir mine;
  EXPECT_EXIT(
      {
        std::ofstream(mine.Join("f")) << "x";
        ExitChild(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ListDir(outer.Path()), std::vector<std::string>{fs::path(mine.Path()).filename().string()});
  const pid_t pid = ::fork();
  if (pid == 0) ExitChild(0);
  int status = 1;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(fs::is_directory(mine.Path()));
}

TEST(ScopedEnv, PutsVariablesBack) {
  ::setenv("VORLIE_TS_A", "a", 1);
  ::unsetenv("VORLIE_TS_B");
  {
    ScopedEnv env;
    env.Set("VORLIE_TS_A", "1");
    env.Set("VORLIE_TS_A", "2");
    env.Set("VORLIE_TS_B", "b");
    env.Unset("VORLIE_TS_A");
    EXPECT_EQ(std::getenv("VORLIE_TS_A"), nullptr);
    EXPECT_STREQ(std::getenv("VORLIE_TS_B"), "b");
  }
  EXPECT_STREQ(std::getenv("VORLIE_TS_A"), "a");
  EXPECT_EQ(std::getenv("VORLIE_TS_B"), nullptr);
  ::unsetenv("VORLIE_TS_A");
}

TEST(MagickRGBA, ReadsPixelsTopDown) {
  if (!HaveTool("convert")) GTEST_SKIP() << "ImageMagick is missing";
  TempDir dir;
  const std::string file = dir.Join("it's.png");
  ASSERT_EQ(testsupport::Run("convert -size 1x1 xc:'#ff000080' xc:'#00ff00' -append PNG32:" + ShellQuote(file)), 0);
  EXPECT_EQ(MagickRGBA(file), (std::vector<uint8_t>{255, 0, 0, 128, 0, 255, 0, 255}));
}

// Every form of operator new counts once, on the calling thread only; work
// without heap memory counts nothing.
TEST(AllocCounter, CountsEveryFormOnThisThreadOnly) {
  AllocCounter count;
  std::string small = "short";
  EXPECT_EQ(count.Allocations(), 0u);
  void* plain = ::operator new(8);
  void* array = ::operator new[](8);
  void* aligned = ::operator new(8, std::align_val_t{64});
  void* quiet = ::operator new(8, std::nothrow);
  void* quietAligned = ::operator new[](8, std::align_val_t{64}, std::nothrow);
  EXPECT_EQ(count.Allocations(), 5u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(quietAligned) % 64, 0u);
  ::operator delete(plain);
  ::operator delete[](array);
  ::operator delete(aligned, std::align_val_t{64});
  ::operator delete(quiet, std::nothrow);
  ::operator delete[](quietAligned, std::align_val_t{64}, std::nothrow);
  small.assign(100, 'x');
  EXPECT_EQ(count.Allocations(), 6u);

  // Starting a thread allocates here, so count only while the other thread
  // allocates.
  std::atomic<int> stage{0};
  std::thread other([&] {
    while (stage.load() != 1) std::this_thread::yield();
    std::string text(100, 'y');
    stage = text.size() == 100 ? 2 : 3;
  });
  AllocCounter mine;
  stage = 1;
  while (stage.load() == 1) std::this_thread::yield();
  EXPECT_EQ(mine.Allocations(), 0u);
  other.join();
}

// Replacing the global allocation functions is all or nothing: one file
// replaces every form of operator new and delete (alloc_count.cpp). A test
// that replaced only some (the plain new and delete, not the nothrow new a
// sort takes its buffer from) hands memory to the wrong free, which the
// address sanitizer refuses; so no other source replaces any.
TEST(AllocCounter, IsTheOnlyReplacementOfTheAllocationFunctions) {
  const std::regex definition(R"((^|[\n;}])\s*void\s*\*?\s*operator\s+(new|delete)\s*(\[\s*\])?\s*\()");
  std::vector<std::string> found;
  size_t files = 0;
  for (const char* top : {"src", "tests", "bench", "fuzz"}) {
    for (const auto& e : fs::recursive_directory_iterator(fs::path(VORLIE_SOURCE_DIR) / top)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      if (e.path().filename() == "alloc_count.cpp" || e.path().string().find("/fixtures/") != std::string::npos)
        continue;
      ++files;
      std::ifstream in(e.path());
      const std::string text((std::istreambuf_iterator<char>(in)), {});
      if (text.find("operator") != std::string::npos && std::regex_search(text, definition))
        found.push_back(e.path().string());
    }
  }
  EXPECT_GT(files, 100u);
  EXPECT_EQ(found, std::vector<std::string>{}) << "link alloccount instead (alloc_count.h)";
  // The pattern finds a definition, not a call.
  EXPECT_TRUE(std::regex_search(std::string("x;\nvoid* operator new(size_t n) {"), definition));
  EXPECT_TRUE(std::regex_search(std::string("}\nvoid operator delete[](void* p) noexcept {}"), definition));
  EXPECT_FALSE(std::regex_search(std::string("  void* p = ::operator new(8);"), definition));
}

// The largest single allocation of the thread since a counter began; a
// counter inside another hands its largest on to the outer one.
TEST(AllocCounter, KeepsTheLargestAllocationAndNests) {
  AllocCounter outer;
  void* mid = ::operator new(3000);
  {
    AllocCounter inner;
    EXPECT_EQ(inner.Largest(), 0u);
    void* small = ::operator new(100);
    void* big = ::operator new[](5000, std::nothrow);
    void* aligned = ::operator new(7000, std::align_val_t{64});
    EXPECT_EQ(inner.Largest(), 7000u);
    EXPECT_EQ(inner.Allocations(), 3u);
    ::operator delete(small);
    ::operator delete[](big, std::nothrow);
    ::operator delete(aligned, std::align_val_t{64});
  }
  EXPECT_EQ(outer.Largest(), 7000u);
  EXPECT_EQ(outer.Allocations(), 4u);
  ::operator delete(mid);
  {
    AllocCounter later;
    void* tiny = ::operator new(16);
    EXPECT_EQ(later.Largest(), 16u);
    ::operator delete(tiny);
  }
  EXPECT_EQ(outer.Largest(), 7000u);
}

// The frame dump's shell helpers read the header of the dump's last line
// whose header is whole, with no jq: a line still being written is passed
// over until its header is there, and a text inside an item that looks like
// a header field is not taken for it.
TEST(FrameDumpShell, TheHeaderOfTheLastWholeLine) {
  const std::string helpers = std::string(VORLIE_SOURCE_DIR) + "/tests/support/framedump.sh";
  const std::string one = R"({"frame":7,"presented":true,"idle":false,"inputs":12,"rev":30,"taken":-1,)"
                          R"("size":[1280,800],"mouse":[640,400],"modal":"","items":[{"text":"\"frame\":99"}]})";
  const std::string two = R"({"frame":8,"presented":false,"idle":true,"inputs":14,"rev":31,"taken":-1,)"
                          R"("size":[1280,800],"mouse":[5.5,6],"modal":"","items":[]})";
  struct Case {
    const char* what;
    std::string dump;
    const char* want;  // frame inputs rev mouse
  } cases[] = {
      {"no line yet", "", "-1 0 0 "},
      {"one whole line", one + "\n", "7 12 30 640,400"},
      {"two whole lines", one + "\n" + two + "\n", "8 14 31 5.5,6"},
      {"the last cut inside its header", one + "\n" + two.substr(0, 40), "7 12 30 640,400"},
      {"the last cut after its header", one + "\n" + two.substr(0, two.size() - 10), "8 14 31 5.5,6"},
      {"only a line cut inside its header", two.substr(0, 40), "-1 0 0 "},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(dir.Join("dump.jsonl"), std::ios::binary) << c.dump;
    std::string out;
    EXPECT_EQ(testsupport::Run("D=" + ShellQuote(dir.Join("dump.jsonl")) + "; . " + ShellQuote(helpers) +
                                   "; fd_last; fd_hdr mouse; m=$fd_v; echo \"$(fd_frame) $(fd_inputs) $(fd_rev) $m\"",
                               &out),
              0);
    EXPECT_EQ(out, std::string(c.want) + "\n");
  }
  // A wait is answered by a line written after it began, and one that never
  // comes fails at its limit saying what it waited for.
  std::ofstream(dir.Join("dump.jsonl"), std::ios::binary) << one << "\n";
  std::string out;
  EXPECT_EQ(testsupport::Run("D=" + ShellQuote(dir.Join("dump.jsonl")) + "; FD_LIMIT=1; . " + ShellQuote(helpers) +
                                 "; (sleep 0.3; printf '%s\\n' " + ShellQuote(two) + " >> \"$D\") & "
                                 "FD_SENT=13; fd_settle 'the test line'; echo \"settled at $(fd_frame)\"; "
                                 "fd_edited 'a change never made' 40",
                             &out),
            1);
  EXPECT_NE(out.find("settled at 8\n"), std::string::npos) << out;
  EXPECT_NE(out.find("FAILED: a change never made (the document changing) did not happen within 1 s"),
            std::string::npos)
      << out;
}

}  // namespace
}  // namespace testsupport
