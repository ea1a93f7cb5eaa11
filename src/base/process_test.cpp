// Tests of the process helper with small shell scripts as the programs.
#include "base/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include "testsupport.h"

namespace base {
namespace {

using namespace std::chrono_literals;

// Writes an executable script into dir and returns its path.
std::string Script(const testsupport::TempDir& dir, const std::string& name, const std::string& body) {
  // The temporary ofstream is flushed and closed at the end of its statement, before chmod makes
  // the script executable.
  const std::string path = dir.Join(name);
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  ::chmod(path.c_str(), 0755);
  return path;
}

// Output collected from the reader thread.
struct Collect {
  std::mutex mu;
  std::string text;
  // Runs on the reader thread, so the text is guarded by mu. The Collect must outlive the process.
  std::function<void(std::string_view)> Sink() {
    return [this](std::string_view s) {
      std::lock_guard lock(mu);
      text.append(s);
    };
  }
};

// A zombie still counts as alive, so a false answer after a run means the child was reaped.
bool Alive(pid_t pid) { return ::kill(pid, 0) == 0; }

TEST(FindProgram, SearchesOnlyAbsoluteFoldersForExecutableFiles) {
  testsupport::TempDir dir;
  ::mkdir(dir.Join("a").c_str(), 0755);
  ::mkdir(dir.Join("b").c_str(), 0755);
  ::mkdir(dir.Join("c").c_str(), 0755);
  ::mkdir(dir.Join("c/tool").c_str(), 0755);  // a folder is not a program
  std::ofstream(dir.Join("a/tool")) << "x";   // not executable
  Script(dir, "b/tool", "true");
  const std::string b = dir.Join("b/tool");
  // In the first case a/tool is not executable and c/tool is a folder, so only b/tool qualifies.
  // The empty entries in "::" are skipped.
  struct Case {
    std::string path;
    std::string want;
  } cases[] = {
      {dir.Join("a") + ":" + dir.Join("c") + ":" + dir.Join("b"), b},
      {"", ""},
      {"::" + dir.Join("b"), b},
      {dir.Join("a"), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FindProgram("tool", c.path), c.want) << c.path;
  // A relative entry is never searched, even when it would find the program.
  ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
  EXPECT_EQ(FindProgram("tool", "b"), "");
  // Covers "." and the trailing empty entry.
  EXPECT_EQ(FindProgram("tool", ".:b:"), "");
  EXPECT_EQ(FindProgram("b/tool", dir.Path()), "") << "names with a slash are not looked up";
  ASSERT_EQ(::chdir("/"), 0);
}

TEST(Process, KeepsTheOrderOfOutputAndErrors) {
  testsupport::TempDir dir;
  // Output and error alternate; both go into the one pipe, which keeps their order.
  const std::string p = Script(dir, "mix", "printf 'a1 '; printf 'b2 ' >&2; printf 'a3'");
  Collect c;
  auto proc = Process::Start(p, {}, {.out = Sink::Capture, .err = Sink::Capture, .onOutput = c.Sink()});
  ASSERT_TRUE(proc.has_value()) << proc.error().msg;
  EXPECT_TRUE((*proc)->Wait().has_value());
  EXPECT_EQ(c.text, "a1 b2 a3");
}

TEST(Process, RefusesWhatCannotRun) {
  testsupport::TempDir dir;
  auto missing = Process::Start(dir.Join("nothing"), {}, {});
  ASSERT_FALSE(missing.has_value());
  // posix_spawn's ENOENT for the missing file surfaces as NotFound.
  EXPECT_EQ(missing.error().kind, ErrKind::NotFound);
  EXPECT_FALSE(Process::Start("sh", {"-c", "true"}, {}).has_value()) << "relative paths are refused";
  std::stop_source stopped;
  stopped.request_stop();
  auto cancelled = Process::Start("/bin/true", {}, {.stop = stopped.get_token()});
  ASSERT_FALSE(cancelled.has_value());
  EXPECT_EQ(cancelled.error().kind, ErrKind::Canceled);
}

TEST(Process, ReportsHowTheProgramEnded) {
  struct Case {
    const char* body;
    const char* want;
  } cases[] = {{"exit 0", ""}, {"exit 3", "exit status 3"}, {"kill -TERM $$", "signal: terminated"}};
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    auto proc = Process::Start(Script(dir, "end", c.body), {}, {});
    ASSERT_TRUE(proc.has_value());
    const Status st = (*proc)->Wait();
    EXPECT_EQ(st.has_value() ? "" : st.error().msg, c.want) << c.body;
    const Status again = (*proc)->Wait();
    EXPECT_EQ(again.has_value(), st.has_value()) << "a second wait gives the same answer";
  }
}

TEST(Process, WaitForAnswersOnlyOnceTheProgramHasEnded) {
  testsupport::TempDir dir;
  auto sleeper = Process::Start(Script(dir, "sleeper", "exec sleep 30"), {}, {});
  auto quick = Process::Start(Script(dir, "quick", "exit 2"), {}, {});
  ASSERT_TRUE(sleeper.has_value() && quick.has_value());
  // The 50 ms wait ends well before the 30 s sleep does.
  EXPECT_FALSE((*sleeper)->WaitFor(50ms).has_value()) << "still running";
  const auto q = (*quick)->WaitFor(10s);
  ASSERT_TRUE(q.has_value());
  EXPECT_EQ(q->error().msg, "exit status 2");
  (*sleeper)->Kill();
  const auto s = (*sleeper)->WaitFor(10s);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->error().msg, "signal: killed");
  // With reaped_ set, WaitFor skips the poll and returns the cached answer.
  EXPECT_EQ((*sleeper)->WaitFor(0ms)->error().msg, "signal: killed") << "after the reaping, the same answer";
}

TEST(Process, TokenAndDeadlineKill) {
  testsupport::TempDir dir;
  const std::string sleeper = Script(dir, "sleeper", "exec sleep 30");
  std::stop_source src;
  auto byToken = Process::Start(sleeper, {}, {.stop = src.get_token()});
  // Nothing is captured here, yet the reader thread still runs and kills at the deadline.
  auto byDeadline = Process::Start(sleeper, {}, {.deadline = std::chrono::steady_clock::now() + 200ms});
  ASSERT_TRUE(byToken.has_value() && byDeadline.has_value());
  src.request_stop();
  for (auto* p : {&*byToken, &*byDeadline}) {
    const Status st = (*p)->Wait();
    ASSERT_FALSE(st.has_value());
    EXPECT_EQ(st.error().msg, "signal: killed");
    (*p)->Kill();  // after the reaping: harmless, signals no one
  }
}

TEST(Process, StandardInputIsNotTheTerminal) {
  testsupport::TempDir dir;
  Collect c;
  auto proc = Process::Start(Script(dir, "reader", "if read x; then echo got; else echo eof; fi"), {},
                             {.out = Sink::Capture, .onOutput = c.Sink()});
  ASSERT_TRUE(proc.has_value());
  EXPECT_TRUE((*proc)->Wait().has_value());
  // Standard input is /dev/null, so read fails at once.
  EXPECT_EQ(c.text, "eof\n");
}

TEST(Process, KeepsItsDescriptorsToItself) {
  testsupport::TempDir dir;
  // Only the closefrom action keeps this descriptor out of the child, whose own descriptors ls
  // lists.
  const int leaked = ::open("/dev/null", O_RDONLY);  // no close-on-exec on purpose
  ASSERT_GE(leaked, 3);
  Collect c;
  auto proc = Process::Start("/bin/sh", {"-c", "ls /proc/$$/fd"}, {.out = Sink::Capture, .onOutput = c.Sink()});
  ASSERT_TRUE(proc.has_value());
  EXPECT_TRUE((*proc)->Wait().has_value());
  ::close(leaked);
  EXPECT_EQ(c.text.find(std::to_string(leaked) + "\n"), std::string::npos) << c.text;
}

TEST(Process, StopsDrainingWhenAGrandchildHoldsTheOutput) {
  testsupport::TempDir dir;
  const std::string pidFile = dir.Join("grandchild.pid");
  // The background sleep inherits the output pipe and keeps it open after the script exits.
  const std::string p = Script(dir, "leaver", "sleep 30 & echo $! > " + pidFile + "\necho started");
  Collect c;
  auto proc =
      Process::Start(p, {}, {.out = Sink::Capture, .err = Sink::Capture, .onOutput = c.Sink(), .drainLimit = 300ms});
  ASSERT_TRUE(proc.has_value());
  EXPECT_TRUE((*proc)->Wait().has_value());
  EXPECT_EQ(c.text, "started\n");
  pid_t grandchild = 0;
  std::ifstream(pidFile) >> grandchild;
  ASSERT_GT(grandchild, 0);
  EXPECT_TRUE(Alive(grandchild)) << "the grandchild is not ours to end";
  ::kill(grandchild, SIGKILL);
}

TEST(Process, ReadsWhileItsInputIsFed) {
  // The program floods its error output before it reads a byte of input: if
  // we only read after writing, both sides would wait for ever.
  testsupport::TempDir dir;
  // One MiB is far beyond a default pipe's 64 KiB, so without the reader thread the child would
  // block on its error output and Write would block on input.
  const std::string p = Script(dir, "flood", "head -c 1048576 /dev/zero >&2\ncat > /dev/null");
  size_t seen = 0;
  auto proc = Process::Start(
      p, {}, {.pipeInput = true, .err = Sink::Capture, .onOutput = [&](std::string_view s) { seen += s.size(); }});
  ASSERT_TRUE(proc.has_value());
  const std::vector<uint8_t> block(1 << 20, 7);
  EXPECT_TRUE((*proc)->Write(block).has_value());
  EXPECT_TRUE((*proc)->CloseInput().has_value());
  EXPECT_TRUE((*proc)->Wait().has_value());
  EXPECT_EQ(seen, size_t(1) << 20);
}

TEST(Process, WritingToAProgramThatLeftIsAnError) {
  testsupport::TempDir dir;
  auto proc = Process::Start(Script(dir, "quit", "exit 0"), {}, {.pipeInput = true});
  ASSERT_TRUE(proc.has_value());
  EXPECT_TRUE((*proc)->Wait().has_value());
  const std::vector<uint8_t> block(1 << 16, 1);
  // After Wait, the child's end of the pipe is gone: the write fails with EPIPE, and SIGPIPE,
  // being ignored, does not end the test.
  EXPECT_FALSE((*proc)->Write(block).has_value()) << "and the test program is still alive to say so";
}

// Writing with a deadline: a reader that keeps up takes everything however
// long the whole takes, one that reads nothing times out (what it took stays
// taken, the program runs on), one that left is an error of its own kind.
// The readers get a deadline no busy machine comes near (their start alone
// may take a while), the program that never reads a short one.
TEST(Process, WritingWithADeadline) {
  testsupport::TempDir dir;
  const std::vector<uint8_t> block(1 << 20, 3);
  struct writeCase {
    const char* name;
    std::string body;
    bool ok;
    bool timedOut;
    // Readers get 60 s unless a case sets its own deadline.
    std::chrono::milliseconds deadline = 60s;
  };
  const writeCase cases[] = {
      {"a reader that keeps up", "cat > /dev/null", true, false},
      {"a reader that reads in small sips", "dd bs=4096 of=/dev/null 2>/dev/null", true, false},
      {"a program that never reads", "exec sleep 3000", false, true, 300ms},
      {"a program that left", "exit 0", false, false},
  };
  for (const writeCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto proc = Process::Start(Script(dir, "p", c.body), {}, {.pipeInput = true});
    ASSERT_TRUE(proc.has_value());
    // Reaping first guarantees the program is gone before the write, so the error is EPIPE and not
    // a timeout.
    if (c.body == "exit 0") (void)(*proc)->Wait();
    const auto st = (*proc)->Write(block, std::chrono::steady_clock::now() + c.deadline);
    EXPECT_EQ(st.has_value(), c.ok) << (st ? "" : st.error().msg);
    if (!st) {
      EXPECT_EQ(st.error().Is(ErrKind::TimedOut), c.timedOut) << st.error().msg;
    }
    if (c.timedOut) {
      EXPECT_TRUE(Alive((*proc)->Pid()));
      (*proc)->Kill();
    }
    (void)(*proc)->CloseInput();
    (void)(*proc)->Wait();
  }
}

TEST(Process, DroppedWhileRunningIsKilledAndReaped) {
  testsupport::TempDir dir;
  pid_t pid = 0;
  {
    auto proc = Process::Start(Script(dir, "sleeper", "exec sleep 30"), {}, {});
    ASSERT_TRUE(proc.has_value());
    pid = (*proc)->Pid();
  }
  // The last owner went at the end of the block; the destructor killed and reaped the child, so no
  // zombie answers kill.
  EXPECT_FALSE(Alive(pid));
}

}  // namespace
}  // namespace base
