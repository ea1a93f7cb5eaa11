// Running programs with a bound, and the guard that keeps every test within
// its limit and ends whatever a test left running.
//
// What the guard does when a test overruns happens in a SIGALRM handler, so
// the process listing and ending below use raw system calls and fixed
// buffers only (no heap, no stdio, no locks).
#include "testsupport.h"
#include "waitscale.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <gtest/gtest.h>

extern char** environ;

namespace testsupport {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;

// ---- Processes, read from /proc with raw system calls ----

struct Proc {
  pid_t pid, ppid, pgrp;
  char state;
  int depth;  // below the root; 0 when not part of the tree asked for
};

// Enough for a busy shared machine; a longer list is cut (and the tree
// under a test is found in its first part only when it was there).
constexpr size_t kMaxProcs = 16384;

size_t Digits(char* to, long v) {
  char tmp[24];
  size_t n = 0;
  do {
    tmp[n++] = char('0' + v % 10);
    v /= 10;
  } while (v > 0);
  for (size_t i = 0; i < n; i++) to[i] = tmp[n - 1 - i];
  return n;
}

// "/proc/<pid>/<leaf>" into path (64 bytes).
void ProcPath(char* path, pid_t pid, const char* leaf) {
  std::memcpy(path, "/proc/", 6);
  size_t n = 6 + Digits(path + 6, pid);
  path[n++] = '/';
  const size_t l = std::strlen(leaf);
  std::memcpy(path + n, leaf, l + 1);
}

// Up to cap bytes of a /proc file; the count read, 0 when it cannot be read.
size_t ReadProcFile(pid_t pid, const char* leaf, char* buf, size_t cap) {
  char path[64];
  ProcPath(path, pid, leaf);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  size_t got = 0;
  while (got < cap) {
    const ssize_t n = ::read(fd, buf + got, cap - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  ::close(fd);
  return got;
}

// State, parent and group of one process; false when it is gone.
bool ReadStat(pid_t pid, Proc& p) {
  char buf[512];
  const size_t n = ReadProcFile(pid, "stat", buf, sizeof buf - 1);
  if (n == 0) return false;
  buf[n] = 0;
  // "pid (command) S ppid pgrp ...": the command may hold anything, so the
  // fields are counted from its last ')'.
  const char* close = std::strrchr(buf, ')');
  if (!close || close[1] == 0 || close[2] == 0) return false;
  const char* s = close + 2;
  p.pid = pid;
  p.state = *s++;
  long fields[2] = {0, 0};
  for (long& f : fields) {
    while (*s == ' ') s++;
    while (*s >= '0' && *s <= '9') f = f * 10 + (*s++ - '0');
  }
  p.ppid = pid_t(fields[0]);
  p.pgrp = pid_t(fields[1]);
  p.depth = 0;
  return true;
}

size_t ReadProcs(Proc* procs, size_t cap) {
  const int dir = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return 0;
  alignas(dirent64) char buf[8192];
  size_t n = 0;
  for (;;) {
    const ssize_t got = ::getdents64(dir, buf, sizeof buf);
    if (got <= 0) break;
    for (ssize_t off = 0; off < got;) {
      const auto* d = reinterpret_cast<const dirent64*>(buf + off);
      off += d->d_reclen;
      long pid = 0;
      const char* c = d->d_name;
      for (; *c >= '0' && *c <= '9'; c++) pid = pid * 10 + (*c - '0');
      if (*c != 0 || pid <= 0 || n == cap) continue;
      if (ReadStat(pid_t(pid), procs[n])) n++;
    }
  }
  ::close(dir);
  return n;
}

// Marks the children of the processes marked at depth `from` (depth
// from + 1), theirs, and so on.
void Descend(Proc* procs, size_t n, int from) {
  pid_t level[4096];
  for (int d = from;; d++) {
    size_t k = 0;
    for (size_t i = 0; i < n && k < std::size(level); i++)
      if (procs[i].depth == d) level[k++] = procs[i].pid;
    if (k == 0) return;
    for (size_t i = 0; i < n; i++) {
      if (procs[i].depth != 0) continue;
      for (size_t j = 0; j < k; j++) {
        if (procs[i].ppid == level[j]) {
          procs[i].depth = d + 1;
          break;
        }
      }
    }
  }
}

// Marks (depth >= 1) every process under root, root itself when withRoot,
// and when group > 0 every member of that process group and the processes
// under them. Moves the marked ones that still run to the front, deepest
// first, and answers how many there are. Zombies are left to whoever waits
// for them.
size_t MarkTree(Proc* procs, size_t n, pid_t root, pid_t group, bool withRoot) {
  const pid_t self = ::getpid();
  for (size_t i = 0; i < n; i++) {
    procs[i].depth = 0;
    if (withRoot ? procs[i].pid == root : procs[i].ppid == root) procs[i].depth = 1;
  }
  Descend(procs, n, 1);
  if (group > 0) {
    // Members that left the tree (their parent ended) and what is under
    // them, counted from a depth of their own, then from 1.
    constexpr int kApart = 1 << 20;
    bool more = false;
    for (size_t i = 0; i < n; i++) {
      if (procs[i].depth == 0 && procs[i].pgrp == group) {
        procs[i].depth = kApart;
        more = true;
      }
    }
    if (more) {
      Descend(procs, n, kApart);
      for (size_t i = 0; i < n; i++)
        if (procs[i].depth >= kApart) procs[i].depth -= kApart - 1;
    }
  }
  // The running marked ones to the front, then deepest first (insertion
  // sort: the lists that matter are short, and this must not allocate).
  size_t m = 0;
  for (size_t i = 0; i < n; i++) {
    if (procs[i].depth == 0 || procs[i].state == 'Z' || procs[i].pid == self) continue;
    std::swap(procs[i], procs[m++]);
  }
  for (size_t i = 1; i < m; i++) {
    const Proc p = procs[i];
    size_t at = i;
    for (; at > 0 && procs[at - 1].depth < p.depth; at--) procs[at] = procs[at - 1];
    procs[at] = p;
  }
  return m;
}

void Nap(long ms) {
  timespec t{ms / 1000, (ms % 1000) * 1000000};
  while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// Whether any of the processes still runs (a zombie has ended); reaps those
// that are this process's children on the way.
bool AnyRunning(const Proc* procs, size_t n) {
  bool running = false;
  for (size_t i = 0; i < n; i++) {
    Proc now{};
    if (!ReadStat(procs[i].pid, now)) continue;
    if (now.state == 'Z') {
      if (now.ppid == ::getpid()) ::waitpid(procs[i].pid, nullptr, WNOHANG);
      continue;
    }
    running = true;
  }
  return running;
}

// Ends the processes (deepest first, as MarkTree left them): SIGTERM, up to
// 2 s for them to go (a server cleans its lock files), then SIGKILL; reaps
// the ones that are, or became, this process's children.
void EndProcs(const Proc* procs, size_t n) {
  if (n == 0) return;
  for (size_t i = 0; i < n; i++) ::kill(procs[i].pid, SIGTERM);
  for (int i = 0; i < 100 && AnyRunning(procs, n); i++) Nap(20);
  for (size_t i = 0; i < n; i++) ::kill(procs[i].pid, SIGKILL);
  // A process ended after its parent is handed to this one (a subreaper)
  // and reaped on a later round.
  for (int i = 0; i < 250 && AnyRunning(procs, n); i++) Nap(20);
  for (int round = 0; round < 50; round++) {
    bool zombieOfOurs = false;
    for (size_t i = 0; i < n; i++) {
      Proc now{};
      if (ReadStat(procs[i].pid, now) && now.state == 'Z' && now.ppid == ::getpid()) {
        ::waitpid(procs[i].pid, nullptr, WNOHANG);
        zombieOfOurs = true;
      }
    }
    if (!zombieOfOurs) break;
    Nap(10);
  }
}

// A process's command line with spaces between its words, at most cap - 1
// bytes, NUL-ended; "[name]" from its stat when it has none.
size_t CommandLine(pid_t pid, char* buf, size_t cap) {
  size_t n = ReadProcFile(pid, "cmdline", buf, cap - 1);
  while (n > 0 && buf[n - 1] == 0) n--;
  for (size_t i = 0; i < n; i++)
    if (buf[i] == 0 || buf[i] == '\n') buf[i] = ' ';
  if (n == 0) {
    char stat[512];
    const size_t s = ReadProcFile(pid, "stat", stat, sizeof stat);
    const char* open = static_cast<const char*>(std::memchr(stat, '(', s));
    const char* close = open ? static_cast<const char*>(std::memchr(open, ')', stat + s - open)) : nullptr;
    if (open && close && size_t(close - open) + 1 < cap) {
      n = size_t(close - open) + 1;
      std::memcpy(buf, open, n);
      buf[0] = '[';
      buf[n - 1] = ']';
    }
  }
  buf[n] = 0;
  return n;
}

// The listing non-signal code shares (one test thread at a time).
std::mutex listMu;
Proc listBuf[kMaxProcs];

struct Line {
  pid_t pid;
  std::string text;
};

// The running processes under root (and of group), parents first, as
// "<pid> <command line>"; ends them all when end is set.
std::vector<Line> Under(pid_t root, pid_t group, bool withRoot, bool end) {
  std::lock_guard lock(listMu);
  const size_t m = MarkTree(listBuf, ReadProcs(listBuf, kMaxProcs), root, group, withRoot);
  std::vector<Line> lines;
  for (size_t i = m; i-- > 0;) {
    char cmd[512];
    CommandLine(listBuf[i].pid, cmd, sizeof cmd);
    lines.push_back({listBuf[i].pid, std::to_string(listBuf[i].pid) + " " + cmd});
  }
  if (end) EndProcs(listBuf, m);
  return lines;
}

// ---- The running test's limit ----

std::atomic<long> limitSeconds{0};
// When the guard ends the running test, on the steady clock.
std::atomic<steady_clock::rep> guardAt{0};
std::atomic<bool> firstTest{true};
char testName[512] = "(before the first test)";
std::atomic<size_t> testNameLength{0};

long LimitFromEnvironment() {
  const char* v = std::getenv("VORLIE_TEST_TIMEOUT");
  char* end = nullptr;
  const long s = v ? std::strtol(v, &end, 10) : 0;
  return (v && end != v && *end == 0 && s > 0) ? s : 300;
}

// The guard acts this long before the limit, so that CTest (which kills the
// binary alone) never has to.
long GuardMargin(long limit) { return std::min<long>(8, limit / 4); }

void Arm() {
  const long limit = limitSeconds.load();
  const long after = std::max<long>(1, limit - GuardMargin(limit));
  guardAt = (steady_clock::now() + seconds(after)).time_since_epoch().count();
  ::alarm(unsigned(after));
}

// The output may be a pipe whose reader has gone (CTest ended before the
// binary): the write then fails instead of ending this process by SIGPIPE
// before it has ended what the test started.
void Say(const char* s, size_t n) {
  struct sigaction quiet {};
  quiet.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &quiet, nullptr);
  while (n > 0) {
    const ssize_t w = ::write(STDOUT_FILENO, s, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    s += w;
    n -= size_t(w);
  }
}
void Say(const char* s) { Say(s, std::strlen(s)); }

Proc alarmBuf[kMaxProcs];

// The limit has come: name the test and what still runs under it, end it
// all, exit. Raw system calls only.
void OnLimit(int) {
  Say("\n[ TIMEOUT  ] ");
  Say(testName, testNameLength.load());
  char num[24];
  Say(" is still running at its limit of ");
  Say(num, Digits(num, limitSeconds.load()));
  Say(" s, less a margin; ending it");
  const size_t m = MarkTree(alarmBuf, ReadProcs(alarmBuf, kMaxProcs), ::getpid(), 0, false);
  Say(m ? " and what it was waiting for:\n" : " (it started no process that still runs)\n");
  for (size_t i = m; i-- > 0;) {
    char cmd[512];
    Say("    ");
    Say(num, Digits(num, alarmBuf[i].pid));
    Say(" ");
    Say(cmd, CommandLine(alarmBuf[i].pid, cmd, sizeof cmd));
    Say("\n");
  }
  EndProcs(alarmBuf, m);
  ::_exit(1);
}

// Asked to end from outside (CTest stopped, a Ctrl+C, the terminal gone):
// what the running test started runs in process groups of its own, which
// the signal does not reach, so it is ended here, as at the limit, before
// this process goes. Raw system calls only.
void OnStop(int sig) {
  Say("\n[ STOPPED  ] ");
  Say(testName, testNameLength.load());
  char num[24];
  Say(" was stopped by signal ");
  Say(num, Digits(num, sig));
  const size_t m = MarkTree(alarmBuf, ReadProcs(alarmBuf, kMaxProcs), ::getpid(), 0, false);
  Say(m ? "; ending what it started\n" : "\n");
  EndProcs(alarmBuf, m);
  ::_exit(128 + sig);
}

// Whether this process has a child (orphans of its children become its own
// as it is a subreaper): a look at its threads' lists, cheaper than a walk
// of /proc. Answers true when the lists cannot be read.
bool HaveChildren() {
  DIR* tasks = ::opendir("/proc/self/task");
  if (!tasks) return true;
  bool any = false;
  while (dirent* t = ::readdir(tasks)) {
    if (t->d_name[0] == '.') continue;
    const std::string file = std::string("/proc/self/task/") + t->d_name + "/children";
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    char c;
    if (fd < 0 || ::read(fd, &c, 1) != 0) any = true;
    if (fd >= 0) ::close(fd);
    if (any) break;
  }
  ::closedir(tasks);
  return any;
}

class Guard : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& t) override {
    const std::string name = std::string(t.test_suite_name()) + "." + t.name();
    const size_t n = std::min(name.size(), sizeof testName - 1);
    testNameLength = 0;
    std::memcpy(testName, name.data(), n);
    testNameLength = n;
    // The first test's time counts from the start of the binary, as
    // CTest's does.
    if (!firstTest.exchange(false)) Arm();
  }
  // The processor time the run took, this binary's and that of every
  // process it started and waited for (orphans it reaped as a subreaper
  // too): scripts/test_costs.sh reads it from the run's record (the JUnit
  // file scripts/test.sh keeps) beside the wall time, to tell a test's real
  // weight.
  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    rusage self{}, children{};
    ::getrusage(RUSAGE_SELF, &self);
    ::getrusage(RUSAGE_CHILDREN, &children);
    const auto secs = [](const timeval& a, const timeval& b) {
      return double(a.tv_sec + b.tv_sec) + double(a.tv_usec + b.tv_usec) / 1e6;
    };
    std::printf("[ CPU      ] %.2f s of processor time (user %.2f, system %.2f)\n",
                secs(self.ru_utime, children.ru_utime) + secs(self.ru_stime, children.ru_stime),
                secs(self.ru_utime, children.ru_utime), secs(self.ru_stime, children.ru_stime));
    std::fflush(stdout);
  }
  // A process the test left running fails it; all of them are ended. Those
  // on their way out (a fake that wrote what the test waited for, then
  // exits) are given a few seconds to go by themselves.
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (!HaveChildren()) return;
    WaitUntil([] { return Under(::getpid(), 0, false, false).empty(); }, seconds(5));
    const std::vector<Line> left = Under(::getpid(), 0, false, true);
    if (left.empty()) return;
    std::string list;
    for (const Line& l : left) list += "\n    " + l.text;
    ADD_FAILURE() << "the test left " << left.size() << (left.size() == 1 ? " process" : " processes")
                  << " running (now ended):" << list;
  }
};

std::string Describe(const std::vector<std::string>& argv) {
  std::string d;
  const bool shell = argv.size() == 3 && argv[0] == "/bin/sh" && argv[1] == "-c";
  for (size_t i = shell ? 2 : 0; i < argv.size(); i++) d += (d.empty() ? "" : " ") + argv[i];
  if (d.size() > 600) d = d.substr(0, 600) + " …";
  return d;
}

}  // namespace

seconds TestLimit() {
  if (limitSeconds.load() == 0) limitSeconds = LimitFromEnvironment();
  return seconds(limitSeconds.load());
}

steady_clock::time_point TestDeadline() {
  const steady_clock::rep at = guardAt.load();
  if (at != 0) return steady_clock::time_point(steady_clock::duration(at));
  // No guard: the limit from now.
  const long limit = TestLimit().count();
  return steady_clock::now() + seconds(limit - GuardMargin(limit));
}

void InstallTestGuard() {
  TestLimit();
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  // The handlers share one buffer: each blocks the others while it runs.
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGALRM, SIGTERM, SIGINT, SIGHUP}) sigaddset(&sa.sa_mask, sig);
  sa.sa_handler = OnLimit;
  ::sigaction(SIGALRM, &sa, nullptr);
  // A signal the binary was started with ignored (SIGINT in a background
  // job of a shell) stays ignored.
  sa.sa_handler = OnStop;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction was {};
    if (::sigaction(sig, nullptr, &was) == 0 && was.sa_handler != SIG_IGN) ::sigaction(sig, &sa, nullptr);
  }
  Arm();
  ::testing::UnitTest::GetInstance()->listeners().Append(new Guard);
}

bool WaitUntil(const std::function<bool()>& done, milliseconds limit) {
  const auto until = steady_clock::now() + std::chrono::duration_cast<steady_clock::duration>(
                                               std::chrono::duration<double, std::milli>(limit) * WaitScale());
  while (!done()) {
    if (steady_clock::now() >= until) return done();
    Nap(10);
  }
  return true;
}

int WaitForPid(const std::string& file, milliseconds limit) {
  int pid = 0;
  WaitUntil(
      [&] {
        char buf[32];
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const ssize_t n = ::read(fd, buf, sizeof buf - 1);
        ::close(fd);
        if (n < 2 || buf[n - 1] != '\n') return false;
        buf[n - 1] = 0;
        char* end = nullptr;
        const long v = std::strtol(buf, &end, 10);
        if (*end != 0 || v <= 0) return false;
        pid = int(v);
        return true;
      },
      limit);
  return pid;
}

bool Running(int pid) {
  Proc p{};
  return pid > 0 && ReadStat(pid, p) && p.state != 'Z';
}

std::vector<std::string> ProcessesUnder(int pid) {
  std::vector<std::string> out;
  for (Line& l : Under(pid, 0, false, false)) out.push_back(std::move(l.text));
  return out;
}

int Run(const std::vector<std::string>& argv, std::string* out, milliseconds limit) {
  if (argv.empty()) return -1;
  const auto started = steady_clock::now();
  // What is left of the test's time, less a few seconds for the guard to
  // report after this call has; at least a second.
  const auto deadline = limit > milliseconds::zero()
                            ? started + limit
                            : std::max(TestDeadline() - seconds(5), started + seconds(1));
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The child's own limit ends a few seconds before this one.
  const long childLimit =
      std::max<long>(1, std::chrono::duration_cast<seconds>(deadline - started).count() - 3);
  const std::string limitVar = "VORLIE_TEST_TIMEOUT=" + std::to_string(childLimit);
  std::vector<char*> env;
  for (char** e = environ; *e; e++)
    if (std::strncmp(*e, "VORLIE_TEST_TIMEOUT=", 20) != 0) env.push_back(*e);
  env.push_back(const_cast<char*>(limitVar.c_str()));
  env.push_back(nullptr);

  int pipefd[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out) {
    if (::pipe2(pipefd, O_CLOEXEC) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      return -1;
    }
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], STDOUT_FILENO);
  }
  // A group of its own, so that everything it starts can be ended with it.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = 0;
  const int err = ::posix_spawnp(&pid, args[0], &actions, &attr, args.data(), env.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (out) ::close(pipefd[1]);
  if (err != 0) {
    if (out) ::close(pipefd[0]);
    return -1;
  }

  // Waits for the program's end and, when collecting, the end of its output
  // (a process it left behind may hold that open), up to the deadline.
  const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
  int readFd = out ? pipefd[0] : -1;
  bool reaped = false, lost = false;
  int status = 0;
  bool overran = false;
  char buf[65536];
  while (readFd >= 0 || !reaped) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    if (left <= 0) {
      overran = true;
      break;
    }
    pollfd fds[2];
    nfds_t n = 0;
    if (readFd >= 0) fds[n++] = {readFd, POLLIN, 0};
    if (!reaped && pidfd >= 0) fds[n++] = {pidfd, POLLIN, 0};
    // Without a pidfd (an old kernel), look every 20 ms.
    const long wait = !reaped && pidfd < 0 ? std::min<long>(left, 20) : std::min<long>(left, 1000);
    if (::poll(fds, n, int(wait)) < 0 && errno != EINTR) {
      lost = true;
      break;
    }
    if (readFd >= 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      const ssize_t got = ::read(readFd, buf, sizeof buf);
      if (got > 0) {
        out->append(buf, size_t(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(readFd);
        readFd = -1;
      }
    }
    if (!reaped) {
      const pid_t w = ::waitpid(pid, &status, WNOHANG);
      if (w == pid) reaped = true;
      if (w < 0 && errno != EINTR) reaped = lost = true;
    }
  }
  if (pidfd >= 0) ::close(pidfd);
  if (overran) {
    Under(pid, pid, !reaped, true);
    if (readFd >= 0) {
      // What it printed before it was ended.
      ::fcntl(readFd, F_SETFL, O_NONBLOCK);
      ssize_t got;
      while ((got = ::read(readFd, buf, sizeof buf)) > 0) out->append(buf, size_t(got));
    }
    const auto took = std::chrono::duration_cast<seconds>(steady_clock::now() - started).count();
    std::string said;
    if (out) {
      said = out->size() > 4000 ? "…" + out->substr(out->size() - 4000) : *out;
      said = said.empty() ? "\nIt printed nothing." : "\nIt printed:\n" + said;
    }
    ADD_FAILURE() << "gave up after " << took << " s waiting for: " << Describe(argv)
                  << "\nIt and every process it started were ended." << said;
    if (readFd >= 0) ::close(readFd);
    return 128 + SIGKILL;
  }
  if (readFd >= 0) ::close(readFd);
  if (lost) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

int Run(const std::string& command, std::string* out, milliseconds limit) {
  return Run({"/bin/sh", "-c", command}, out, limit);
}

}  // namespace testsupport
