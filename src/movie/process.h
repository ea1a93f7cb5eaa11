#pragma once
// Encoder processes: every external encoder is started, waited for and
// killed through these few operations, which keep a registry of the ones
// running so that shutdown can kill them all and no encoder outlives us.
#include <chrono>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/process.h"

namespace movie {

using Clock = std::chrono::steady_clock;

// One encoder invocation. The caller may set the output and input options
// before start; the process handle exists once it has started.
struct Command {
  std::string path;
  std::vector<std::string> args;
  base::ProcessOptions opts;

  std::mutex mu;
  bool stopped = false;  // signalled before or while starting
  std::shared_ptr<base::Process> proc;
};
using Cmd = std::shared_ptr<Command>;

// A command bound to a cancellation token (and a deadline): when either ends
// while the process runs, it is killed. Waiting drains its output at most 2 s
// after it ended.
Cmd command(std::stop_token token, const std::string& path, const std::vector<std::string>& args,
            Clock::time_point deadline = Clock::time_point::max());

// Registers and starts the command; a failed start leaves the registry as it
// was. Refused once shutdown has begun.
base::Status start(const Cmd& cmd);
// Waits for the end of the process and of its output, then forgets it.
base::Status wait(const Cmd& cmd);
// SIGKILL, without waiting; nothing for an absent or finished command.
void signalStop(const Cmd& cmd);
// signalStop, then wait (a started command) or forget (one never started).
void killCmd(const Cmd& cmd);
void forget(const Cmd& cmd);

// Runs the program with standard output and standard error into one buffer,
// in the order they were written, and standard input /dev/null.
struct RunOutput {
  std::string output;
  base::Status status;
};
RunOutput run(std::stop_token token, const std::string& path, const std::vector<std::string>& args,
              Clock::time_point deadline = Clock::time_point::max());

// Kills every encoder running now (a snapshot of the registry); their
// waiting threads reap them.
void StopAll();

// How many commands the registry holds.
size_t runningCount();

// From now on no encoder starts (the shutdown join must not wait on one
// started after StopAll's snapshot).
void refuseNewStarts();
// Lets commands start again after refuseNewStarts.
void allowStarts();

}  // namespace movie
