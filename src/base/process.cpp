/*
 * Starts programs with posix_spawn and tracks each one through a pidfd. Start makes the pipes and
 * an eventfd, spawns the child with its three standard streams redirected, and opens the pidfd. It
 * then gives the output pipe to a reader thread running readLoop and registers a stop callback
 * that calls Kill. readLoop reads output and enforces the deadline until the eventfd wakes it.
 * Wait reaps through the pidfd once under waitMu_, caches the answer, and lets the reader drain
 * for at most drainLimit before waking and joining it; reaped_ tells Kill that signalling is over.
 */
#include "base/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/file.h"
#include "base/sprintf.h"

extern char** environ;

#ifndef P_PIDFD
#define P_PIDFD 3  // waitid on a pidfd (Linux 5.4)
#endif

namespace base {
namespace {

using Clock = std::chrono::steady_clock;

// Resetting to -1 lets cleanup run again after ownership has moved out without closing a
// descriptor twice.
void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Writing into a pipe whose reader has gone must be an error, not the end of
// the program.
void ignoreSigpipe() {
  static std::once_flag once;
  std::call_once(once, [] { ::signal(SIGPIPE, SIG_IGN); });
}

// For CLD_EXITED, si_status is the exit code; otherwise it is the signal number. The libc text has
// its first letter lowered, so SIGKILL reads "signal: killed", as the tests expect.
std::string exitText(const siginfo_t& info) {
  if (info.si_code == CLD_EXITED) return Sprintf("exit status %d", info.si_status);
  std::string name = ::strsignal(info.si_status);
  if (!name.empty()) name[0] = char(std::tolower(static_cast<unsigned char>(name[0])));
  return "signal: " + name;
}

}  // namespace

// Trace of "::/x/b": the two empty entries are not absolute and are skipped, then /x/b is tried. A
// trailing colon gives one more empty entry, and the loop ends after the last entry, which has no
// colon.
std::string FindProgram(std::string_view name, std::string_view pathList) {
  if (name.empty() || name.find('/') != std::string_view::npos) return "";
  while (true) {
    const size_t colon = pathList.find(':');
    const std::string_view dir = pathList.substr(0, colon);
    if (IsAbs(dir)) {
      const std::string file = JoinPath(dir, name);
      struct stat st {};
      if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0) return file;
    }
    if (colon == std::string_view::npos) return "";
    pathList.remove_prefix(colon + 1);
  }
}

std::string FindProgram(std::string_view name) {
  const char* path = std::getenv("PATH");
  return FindProgram(name, path ? path : "");
}

Result<std::shared_ptr<Process>> Process::Start(const std::string& path, const std::vector<std::string>& args,
                                                ProcessOptions opts) {
  if (!IsAbs(path)) return Fail(Sprintf("%q is not an absolute path", path), ErrKind::Invalid);
  if (opts.stop.stop_requested() || Clock::now() >= opts.deadline)
    return Fail("the command was cancelled before it started", ErrKind::Canceled);
  ignoreSigpipe();

  std::shared_ptr<Process> p(new Process());
  p->opts_ = std::move(opts);
  // /dev/null stands in for each stream that is not piped.
  int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1};
  auto cleanup = [&] {
    closeFd(devnull);
    closeFd(inPipe[0]);
    closeFd(inPipe[1]);
    closeFd(outPipe[0]);
    closeFd(outPipe[1]);
  };
  // When both streams are captured, they share outPipe[1], which is what keeps their interleaving
  // in order.
  const bool capture = p->opts_.out == Sink::Capture || p->opts_.err == Sink::Capture;
  if (devnull < 0 || (p->opts_.pipeInput && ::pipe2(inPipe, O_CLOEXEC) != 0) ||
      (capture && ::pipe2(outPipe, O_CLOEXEC) != 0)) {
    // errno is saved before cleanup, whose close calls may change it.
    const int e = errno;
    cleanup();
    return Fail(ErrnoError("making the pipes", e));
  }
  p->wake_ = ::eventfd(0, EFD_CLOEXEC);
  if (p->wake_ < 0) {
    const int e = errno;
    cleanup();
    return Fail(ErrnoError("making the pipes", e));
  }

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // In the child, dup2 clears close-on-exec on the new descriptor, while the originals carry
  // O_CLOEXEC and vanish at exec.
  posix_spawn_file_actions_adddup2(&fa, p->opts_.pipeInput ? inPipe[0] : devnull, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&fa, p->opts_.out == Sink::Capture ? outPipe[1] : devnull, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&fa, p->opts_.err == Sink::Capture ? outPipe[1] : devnull, STDERR_FILENO);
  // Whatever a library opened without close-on-exec stays with us.
  posix_spawn_file_actions_addclosefrom_np(&fa, 3);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Ignored dispositions survive exec, so SIGPIPE is reset to default in the child, and the child
  // starts with an empty signal mask.
  sigset_t none, dflt;
  sigemptyset(&none);
  sigemptyset(&dflt);
  sigaddset(&dflt, SIGPIPE);  // we ignore it; the program should not inherit that
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &dflt);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // posix_spawn returns the error number instead of setting errno; a missing path gives ENOENT.
  const int err = ::posix_spawn(&p->pid_, path.c_str(), &fa, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  if (err != 0) {
    cleanup();
    closeFd(p->wake_);
    p->pid_ = -1;
    return Fail(ErrnoError(Sprintf("starting %s", path), err));
  }
  // Nobody else reaps our children, so the pid still names this child here.
  p->pidfd_ = int(::syscall(SYS_pidfd_open, p->pid_, 0));
  if (p->pidfd_ < 0) {
    const int e = errno;
    ::kill(p->pid_, SIGKILL);
    int st = 0;
    while (::waitpid(p->pid_, &st, 0) < 0 && errno == EINTR) {
    }
    cleanup();
    closeFd(p->wake_);
    p->pid_ = -1;
    return Fail(ErrnoError("watching the started program", e));
  }
  // The ends we keep are moved out and marked -1. cleanup then closes only the child's ends and
  // /dev/null, which the reader needs in order to see end of output once the child's side closes.
  p->in_ = inPipe[1];
  // Our end only (the program's end is another open file): Write waits
  // for room with poll, so it can give up at a deadline.
  if (p->in_ >= 0) (void)::fcntl(p->in_, F_SETFL, ::fcntl(p->in_, F_GETFL) | O_NONBLOCK);
  inPipe[1] = -1;
  p->out_ = outPipe[0];
  outPipe[0] = -1;
  cleanup();

  // The thread and the callback hold a raw pointer. Wait joins the reader, and the destructor
  // drops the callback, before the object goes.
  Process* raw = p.get();
  p->reader_ = std::jthread([raw] { raw->readLoop(); });
  // A stop requested after the check in Start runs Kill right here, because a stop_callback built
  // on a stopped token is invoked at once.
  if (p->opts_.stop.stop_possible()) p->onStop_.emplace(p->opts_.stop, std::function<void()>([raw] { raw->Kill(); }));
  return p;
}

// pid_ is below zero only when Start failed before any child existed. onStop_ is reset before
// pidfd_ closes: destroying a stop_callback waits for a call already running, so no Kill from the
// token is still running once the pidfd is closed. readLoop closes out_ itself.
Process::~Process() {
  if (pid_ < 0) return;
  if (!reaped_.load()) Kill();
  (void)Wait();
  onStop_.reset();
  closeFd(in_);
  closeFd(pidfd_);
  closeFd(wake_);
}

void Process::readLoop() {
  char buf[16384];
  auto deadline = opts_.deadline;
  // With no captured output, readerDone_ is set at once, so Wait does not spend drainLimit
  // waiting. The loop still runs, to enforce the deadline.
  bool eof = out_ < 0;
  if (eof) {
    std::lock_guard lock(mu_);
    readerDone_ = true;
  }
  while (true) {
    int timeout = -1;
    if (deadline != Clock::time_point::max()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      // Durations are truncated: 250.6 ms left gives 250, and the timeout of 251 wakes just after
      // the deadline, not before it. Once killed, the deadline becomes max, so Kill runs once and
      // later polls block until woken.
      if (left <= 0) {
        Kill();
        deadline = Clock::time_point::max();
        continue;
      }
      timeout = int(std::min<int64_t>(left + 1, 1 << 30));
    }
    // poll skips an entry whose descriptor is -1, so after end of output only the eventfd is
    // watched.
    pollfd fds[2] = {{wake_, POLLIN, 0}, {eof ? -1 : out_, POLLIN, 0}};
    const int n = ::poll(fds, 2, timeout);
    if (n < 0 && errno != EINTR) break;
    if (n <= 0) continue;
    // The wake from Wait ends the loop even while output is still arriving, for example from a
    // grandchild; anything after that is dropped.
    if (fds[0].revents) break;
    if (fds[1].revents) {
      const ssize_t got = ::read(out_, buf, sizeof buf);
      if (got > 0) {
        if (opts_.onOutput) opts_.onOutput(std::string_view(buf, size_t(got)));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        eof = true;
        std::lock_guard lock(mu_);
        readerDone_ = true;
        cv_.notify_all();
      }
    }
  }
  closeFd(out_);
}

Status Process::Write(std::span<const uint8_t> data) {
  return Write(data, std::chrono::steady_clock::time_point::max());
}

Status Process::Write(std::span<const uint8_t> data, std::chrono::steady_clock::time_point deadline) {
  using namespace std::chrono;
  // in_ is -1 when pipeInput was not asked for or after CloseInput.
  if (in_ < 0) return Fail("the program's input is closed", ErrKind::Invalid);
  while (!data.empty()) {
    const ssize_t n = ::write(in_, data.data(), data.size());
    if (n >= 0) {
      data = data.subspan(size_t(n));
      continue;
    }
    if (errno == EINTR) continue;
    // A program that has gone makes write fail with EPIPE here, because SIGPIPE is ignored.
    if (errno != EAGAIN && errno != EWOULDBLOCK) return Fail(ErrnoError("writing to the program", errno));
    // The pipe is full: wait for the program to read, until the deadline.
    int wait = -1;
    if (deadline != steady_clock::time_point::max()) {
      const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
      // Bytes written before the deadline stay in the pipe.
      if (left <= 0) return Fail(ErrTimedOut);
      wait = int(std::min<int64_t>(left + 1, 1 << 30));
    }
    pollfd pfd{in_, POLLOUT, 0};
    if (::poll(&pfd, 1, wait) < 0 && errno != EINTR) return Fail(ErrnoError("waiting to write to the program", errno));
    // A program that closed its input shows POLLERR; the next write says
    // EPIPE.
  }
  return {};
}

// in_ is cleared first so it is never closed twice. A close interrupted by EINTR is counted as
// done, since Linux releases the descriptor even then.
Status Process::CloseInput() {
  if (in_ < 0) return {};
  const int fd = in_;
  in_ = -1;
  if (::close(fd) != 0 && errno != EINTR) return Fail(ErrnoError("closing the program's input", errno));
  return {};
}

void Process::Kill() {
  if (pidfd_ < 0 || reaped_.load()) return;
  // On a reaped process this fails with ESRCH and signals no one.
  ::syscall(SYS_pidfd_send_signal, pidfd_, SIGKILL, nullptr, 0);
}

// waitMu_ makes the reaping happen once; later callers get the cached answer. If waitid fails for
// a reason other than EINTR, the end is reported as exit status 255.
Status Process::Wait() {
  std::lock_guard wl(waitMu_);
  if (waited_) return *waited_;
  siginfo_t info{};
  while (::waitid(idtype_t(P_PIDFD), id_t(pidfd_), &info, WEXITED) != 0) {
    if (errno != EINTR) {
      info.si_code = CLD_EXITED;
      info.si_status = 255;
      break;
    }
  }
  reaped_.store(true);
  {
    std::unique_lock lock(mu_);
    // When a grandchild holds the pipe open, readerDone_ stays false and this returns after
    // drainLimit (2000 ms by default).
    cv_.wait_for(lock, opts_.drainLimit, [this] { return readerDone_; });
  }
  const uint64_t one = 1;
  (void)!::write(wake_, &one, sizeof one);
  if (reader_.joinable()) reader_.join();
  Status st;
  if (!(info.si_code == CLD_EXITED && info.si_status == 0)) st = Fail(exitText(info));
  waited_ = st;
  return st;
}

// The pidfd is polled with the time left, clamped at 0, so 0 ms only checks; EINTR retries. After
// the end, Wait can still spend up to drainLimit on output, so the whole call may take d plus
// drainLimit.
std::optional<Status> Process::WaitFor(std::chrono::milliseconds d) {
  if (!reaped_.load()) {
    // The pidfd reads as ready once the process has ended.
    const auto until = std::chrono::steady_clock::now() + d;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      pollfd p{pidfd_, POLLIN, 0};
      const int n = ::poll(&p, 1, int(std::max<int64_t>(0, left.count())));
      if (n > 0) break;
      if (n == 0 || errno != EINTR) return std::nullopt;
    }
  }
  return Wait();
}

}  // namespace base
