#pragma once
// Helpers the package tests share: a temporary folder, environment variables
// put back afterwards, running the independent tools the tests check
// against (ImageMagick, jq, pngcheck, xdotool ...) with a bound, waiting for
// an effect with a bound, and the guard every test binary runs under: no
// test outlives its limit or leaves a process behind.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

// Ends a child process that a death test started (EXPECT_EXIT) with this
// status: first removes the temporary folders the child made itself, which
// its stack would otherwise never unwind to. Folders a forked child shares
// with its parent stay theirs.
[[noreturn]] void ExitChild(int status);

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when
// the object goes away, even where a test left parts of it read-only. A
// folder that cannot be made fails the running test and leaves Path() empty.
class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "vorlie-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // Path() + "/" + name.
  std::string Join(std::string_view name) const;

 private:
  friend void ExitChild(int status);
  std::string path_;
  int owner_ = 0;  // the process that made it
};

// For its lifetime the calling thread passes file permissions only as the
// permission bits allow: root's privileges to read, write and search past
// them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER) leave the
// thread's effective set and come back afterwards. A user without them is
// not changed. So a folder without write permission refuses a test run as
// root as it refuses anyone.
class NoPermissionOverride {
 public:
  NoPermissionOverride();
  ~NoPermissionOverride();
  NoPermissionOverride(const NoPermissionOverride&) = delete;
  NoPermissionOverride& operator=(const NoPermissionOverride&) = delete;

 private:
  uint32_t saved_[6] = {};  // two capability sets of three words
  bool dropped_ = false;
};

// Sets or unsets environment variables and puts every one it touched back as
// it was when the object goes away.
class ScopedEnv {
 public:
  ScopedEnv() = default;
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  void Set(const std::string& name, const std::string& value);
  void Unset(const std::string& name);

 private:
  void Keep(const std::string& name);
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The names in a folder, sorted; none when it cannot be read.
std::vector<std::string> ListDir(const std::string& dir);

// Whether a program of this name is on PATH.
bool HaveTool(std::string_view name);

// Runs a program (argv[0] looked up on PATH) without a shell, or a command
// line through /bin/sh. Its standard output is collected into *out when out
// is given (else it goes where the test's output goes); standard error is
// the test's. Returns the exit status: 0 for success, 128 + the signal number
// for a program killed by one, -1 when it could not be started.
// The program runs in a process group of its own and is waited for at most
// `limit` (by default what is left of the running test's time, less a few
// seconds): at the bound it and every process it started are ended (children
// first), the running test fails naming the command with what it printed,
// and the call answers 128 + SIGKILL. It hands its children what is left of
// the bound as $VORLIE_TEST_TIMEOUT, so a test binary run this way ends its
// own test, and says where it was, before this bound ends it.
// Inside TEST and TEST_F bodies write testsupport::Run: the test class's own
// (private) testing::Test::Run hides an unqualified name.
int Run(const std::vector<std::string>& argv, std::string* out = nullptr,
        std::chrono::milliseconds limit = std::chrono::milliseconds::zero());
int Run(const std::string& command, std::string* out = nullptr,
        std::chrono::milliseconds limit = std::chrono::milliseconds::zero());

// s as one word for /bin/sh, whatever characters it holds.
std::string ShellQuote(std::string_view s);

// ImageMagick's reading of a picture as RGBA, 8 bits per channel, rows from
// the top. `extra` goes between the file name and the output (for instance
// "-background none -flatten"). Samples are dumped at 16 bits and the high
// byte kept, so that the result does not depend on how ImageMagick rounds.
// A failed conversion fails the running test and gives what was read.
std::vector<uint8_t> MagickRGBA(const std::string& path, const std::string& extra = "");

// The row filters a PNG's rows carry (0 none, 1 sub, 2 up, 3 average,
// 4 Paeth), one per row, as pngcheck -vv lists them. A file pngcheck
// rejects fails the running test and gives what was read.
std::vector<int> PngRowFilters(const std::string& path);

// Whether a window test has no display to open its window on, and should
// skip. CTest gives a display only to the tests it counts as window tests
// (WINDOW_TESTS where the package's tests are registered): one it runs
// without a display was left out of that list, and fails here saying so.
bool NoDisplay();

// Shell text that starts an X server of its own (SCREEN such as
// "1280x800x24"), waits until it answers and exports DISPLAY, keeping the
// server's pid in $xpid; end the script with OwnXServerEnd. Xvfb picks a free
// display number itself (-displayfd), so servers started side by side never
// race for one number as `xvfb-run -a` does. DIR holds the number's file.
std::string OwnXServer(const std::string& dir, const std::string& screen = "1280x800x24");
inline constexpr const char* OwnXServerEnd = "kill $xpid\nwait $xpid 2>/dev/null\n";

// Runs one test of this same binary again on an X server of its own
// (OwnXServer), with the environment variable `childVar` set to 1 so the child
// knows it is the child. Tests that change the server's state or send input
// through it (a resource, the pointer, XTEST keys) use this so that no other
// test's window sees it. Returns whether the child's test passed; its output
// goes into *out.
bool RunSelfOnOwnXServer(const char* childVar, const std::string& testName, std::string* out);

// ---- Every test bounded, none leaving a process behind ----
// The test binaries' main (main.cpp of the test support) calls
// InstallTestGuard before it runs the tests. It makes the binary a child
// subreaper, so that a process a test started stays under the binary even
// when the process that started it ends first, and
// - after every test, ends each process still running under the binary
//   (children first) and fails that test, naming each one;
// - when a test runs past its limit, prints the test's name and the
//   processes still running under it, ends them all and exits with status 1,
//   before CTest would kill the binary alone and leave them running;
// - when the binary is told to end (SIGTERM, SIGINT, SIGHUP: CTest or make
//   stopped), ends everything the running test started the same way, then
//   exits with status 128 + the signal's number.
// A test's limit is $VORLIE_TEST_TIMEOUT seconds (CTest sets it to the
// test's TIMEOUT), else 300 s; the guard acts a few seconds before it ends.
void InstallTestGuard();

// The running test's own limit, and the moment the guard will end it.
std::chrono::seconds TestLimit();
std::chrono::steady_clock::time_point TestDeadline();

// Whether the process pid is running: it exists and has not ended (a
// zombie, ended but not yet reaped, has).
bool Running(int pid);

// Asks done() every 10 ms until it holds, up to limit (a bound for a
// failure, never a pace: it answers as soon as done() does; stretched in a
// slow build, waitscale.h); answers done()'s last answer.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30));

// The process id a program wrote to file (as `echo $$ > file` does), once
// the whole line is there, waited for up to limit (as WaitUntil's); 0 when
// none came.
int WaitForPid(const std::string& file, std::chrono::milliseconds limit = std::chrono::seconds(30));

// The processes under pid (its children, theirs, and so on), one line each:
// "<pid> <command line>", parents before their children. Zombies are left
// out.
std::vector<std::string> ProcessesUnder(int pid);

}  // namespace testsupport
