/*
 * Starts external commands and tracks each one in a process-wide registry until it is waited for
 * or forgotten, so StopAll can kill whatever is still running. Each command's own mutex orders
 * start against signalStop: a stop marked before the start prevents it, and one after it kills the
 * process. refuseNewStarts and allowStarts close and reopen the registry to new starts without
 * touching running ones.
 */
#include "movie/process.h"

#include <unordered_set>

namespace movie {
namespace {

struct Registry {
  std::mutex mu;
  std::unordered_set<Cmd> running;
  bool closed = false;
};

// Never destroyed: threads may still use it while the program exits.
Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

}  // namespace

Cmd command(std::stop_token token, const std::string& path, const std::vector<std::string>& args,
            Clock::time_point deadline) {
  auto c = std::make_shared<Command>();
  c->path = path;
  c->args = args;
  c->opts.stop = std::move(token);
  c->opts.deadline = deadline;
  c->opts.drainLimit = std::chrono::milliseconds(2000);
  return c;
}

base::Status start(const Cmd& cmd) {
  Registry& r = registry();
  {
    std::lock_guard lock(r.mu);
    if (r.closed) return base::Fail("the program is shutting down", base::ErrKind::Canceled);
    // The command is registered before its process exists, so a StopAll in between still reaches
    // it through the stopped flag.
    r.running.insert(cmd);
  }
  base::Status st;
  {
    std::lock_guard lock(cmd->mu);
    // This is checked under the same lock signalStop takes, so a stop either keeps the process
    // from starting or finds proc set and kills it.
    if (cmd->stopped) {
      st = base::Fail("the command was stopped before it started", base::ErrKind::Canceled);
    } else {
      auto p = base::Process::Start(cmd->path, cmd->args, cmd->opts);
      if (p) {
        cmd->proc = std::move(*p);
      } else {
        st = base::Fail(std::move(p.error()));
      }
    }
  }
  // A command that never started leaves the registry at once.
  if (!st) forget(cmd);
  return st;
}

base::Status wait(const Cmd& cmd) {
  std::shared_ptr<base::Process> p;
  {
    std::lock_guard lock(cmd->mu);
    // The process pointer is copied out so Wait runs without cmd->mu, leaving signalStop free to
    // take the lock and kill it meanwhile.
    p = cmd->proc;
  }
  base::Status st;
  if (p) st = p->Wait();
  // The command is forgotten whatever Wait returned.
  forget(cmd);
  return st;
}

void signalStop(const Cmd& cmd) {
  if (!cmd) return;
  std::lock_guard lock(cmd->mu);
  // Marking it keeps a command registered but not yet started from starting
  // after the kill was asked for.
  cmd->stopped = true;
  if (cmd->proc) cmd->proc->Kill();
}

void killCmd(const Cmd& cmd) {
  if (!cmd) return;
  signalStop(cmd);
  bool started;
  {
    std::lock_guard lock(cmd->mu);
    started = cmd->proc != nullptr;
  }
  // A started command is waited for so it is reaped; an unstarted one only needs removing from the
  // registry.
  if (started) {
    (void)wait(cmd);
  } else {
    forget(cmd);
  }
}

void forget(const Cmd& cmd) {
  Registry& r = registry();
  std::lock_guard lock(r.mu);
  r.running.erase(cmd);
}

RunOutput run(std::stop_token token, const std::string& path, const std::vector<std::string>& args,
              Clock::time_point deadline) {
  Cmd cmd = command(std::move(token), path, args, deadline);
  // Only the reader thread appends, and wait joins it before we read.
  auto out = std::make_shared<std::string>();
  cmd->opts.out = base::Sink::Capture;
  cmd->opts.err = base::Sink::Capture;
  // Standard output and error are both captured into one string, in the order the callback
  // receives them.
  cmd->opts.onOutput = [out](std::string_view s) { out->append(s); };
  RunOutput res;
  res.status = start(cmd);
  if (res.status) res.status = wait(cmd);
  // When start fails, nothing was captured and the output stays empty.
  res.output = *out;
  return res;
}

void StopAll() {
  Registry& r = registry();
  std::vector<Cmd> snapshot;
  {
    std::lock_guard lock(r.mu);
    snapshot.assign(r.running.begin(), r.running.end());
  }
  // Signals are sent after the registry lock is released, so start and forget on other threads are
  // not held up while each command is killed.
  for (const Cmd& c : snapshot) signalStop(c);
}

size_t runningCount() {
  Registry& r = registry();
  std::lock_guard lock(r.mu);
  return r.running.size();
}

void refuseNewStarts() {
  Registry& r = registry();
  std::lock_guard lock(r.mu);
  r.closed = true;
}

void allowStarts() {
  Registry& r = registry();
  std::lock_guard lock(r.mu);
  r.closed = false;
}

}  // namespace movie
