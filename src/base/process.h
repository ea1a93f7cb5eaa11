#pragma once
// Running external programs safely: started from an absolute path and an
// argument vector (never through a shell), every descriptor of ours closed in
// the child, standard input /dev/null unless a pipe is asked for, and the
// captured output read by a thread of its own while the program runs, so a
// program that fills its output pipe while we feed its input cannot block us
// both. The process is signalled only through its pidfd, which keeps naming
// the same process after it was reaped, so a signal can never reach a stranger
// that got the pid afterwards.
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/error.h"

namespace base {

// The absolute path of an executable regular file called name in one of the
// folders of pathList (":"-separated, as $PATH). Empty and relative entries
// are skipped: they would run a program from whatever the working folder is.
// Empty when there is none.
std::string FindProgram(std::string_view name, std::string_view pathList);
// The same over the environment's PATH.
std::string FindProgram(std::string_view name);

// Where a standard stream of the program goes. Capture sends it into the one
// output pipe (standard output and standard error captured together share it,
// so their order is kept).
enum class Sink { Null, Capture };

struct ProcessOptions {
  bool pipeInput = false;  // otherwise standard input is /dev/null
  Sink out = Sink::Null;
  Sink err = Sink::Null;
  // Called on the reader thread with each piece of captured output; without
  // it the output is read and dropped.
  std::function<void(std::string_view)> onOutput{};
  // When this token is stopped, or the deadline passes, while the program
  // runs, it is killed (SIGKILL). A token already stopped at Start, or a
  // deadline already past, means the program never starts.
  std::stop_token stop{};
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  // How long Wait keeps reading output after the program has ended (a
  // grandchild may still hold the pipe open).
  std::chrono::milliseconds drainLimit{2000};
};

// Write's answer when the program took too long to read its input.
inline const Error ErrTimedOut{"the program took no input before the deadline", ErrKind::TimedOut};

class Process {
 public:
  // Starts path (which must be absolute) with argv[0] = path and then args.
  static Result<std::shared_ptr<Process>> Start(const std::string& path, const std::vector<std::string>& args,
                                                ProcessOptions opts);
  // A process still running when its last owner lets go is killed and reaped.
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t Pid() const { return pid_; }

  // Writes all of data into the program's input; fails (never raises
  // SIGPIPE) when the program has stopped reading. Blocks while the pipe is
  // full. Only one thread may write.
  Status Write(std::span<const uint8_t> data);
  // The same, giving up with ErrTimedOut when the program has not taken all
  // of data by the deadline (what it took stays taken).
  Status Write(std::span<const uint8_t> data, std::chrono::steady_clock::time_point deadline);
  // Closes our end of the input pipe (the program sees end of input).
  // Closing twice does nothing.
  Status CloseInput();

  // Sends SIGKILL unless the process has already been reaped. Safe from any
  // thread at any time.
  void Kill();

  // Waits for the end of the process and of its output (at most drainLimit
  // after the end), then reports how it ended: success, "exit status N",
  // "signal: killed" ... Later calls return the same answer.
  Status Wait();
  // Wait's answer when the process ends within d, else nothing (it goes on
  // running). Not concurrently with Wait.
  std::optional<Status> WaitFor(std::chrono::milliseconds d);

 private:
  Process() = default;
  void readLoop();

  pid_t pid_ = -1;
  int pidfd_ = -1;
  int in_ = -1;    // write end of the program's input
  int out_ = -1;   // read end of the captured output
  int wake_ = -1;  // eventfd that ends the reader early
  ProcessOptions opts_;
  std::jthread reader_;
  std::optional<std::stop_callback<std::function<void()>>> onStop_;

  std::mutex mu_;
  std::condition_variable cv_;
  bool readerDone_ = false;
  std::atomic<bool> reaped_{false};

  std::mutex waitMu_;
  std::optional<Status> waited_;
};

}  // namespace base
