#pragma once
// A render of a vector style on a thread of its own, so that no frame waits
// for a big drawing's layout. The thread works on what it was given and
// nothing else: a surface (or a model to build one from) that nobody
// changes while it runs, the request's values by copy. The frame looks at
// the job without blocking (Done, Take); a newer edit cancels it (the layout
// gives up within a few milliseconds), and a job that goes away cancels and
// joins its thread, so nothing is left behind.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "vector/renderer.h"

namespace vector {

struct JobInput {
  const Renderer* renderer = nullptr;  // one of the registry's styles
  Request request;
  // The request has no Surface: build it from model first.
  bool buildSurface = false;
  // What request.Model is set to, kept alive (and unchanged) by the job.
  std::shared_ptr<const mesh::Model> model;
  // The clock the render's cost is measured on.
  std::chrono::steady_clock::time_point (*now)() = std::chrono::steady_clock::now;
};

// Why a render came back without a scene.
enum class JobFailure { None, Memory, Other };

struct JobResult {
  Scene scene;
  std::shared_ptr<const Surface> surface;  // the one it rendered from
  double seconds = 0;                      // the render's own time
  JobFailure failure = JobFailure::None;
};

class Job {
 public:
  Job() = default;
  ~Job() { Stop(); }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  // Starts rendering in; a job still running is cancelled and waited for
  // first. A thread that cannot be made fails the job at once.
  void Start(JobInput in);
  // Started, and its end not taken yet.
  bool Busy() const { return thread_.joinable(); }
  // The render has ended (made, failed or given up).
  bool Done() const { return done_.load(std::memory_order_acquire); }
  // Asks the render to give up; its end is still to be taken.
  void Cancel();
  bool Cancelled() const { return cancelled_; }
  // Waits at most bound for the render to end; true when it has.
  bool Wait(std::chrono::milliseconds bound);
  // The render's end, once: the result of one that was made or failed,
  // nothing while it runs, and nothing for one that was cancelled (Busy
  // turns false either way once it has ended).
  std::optional<JobResult> Take();
  // Cancels and waits for the thread: a few milliseconds at most.
  void Stop();

 private:
  std::jthread thread_;
  std::atomic<bool> done_{false};
  bool cancelled_ = false;
  std::mutex mu_;
  std::condition_variable ended_;
  JobResult result_;  // written by the thread before done_
};

// Lets go of p on a thread of its own: a big scene's or surface's many
// small blocks are freed there, never in a frame. The thread starts on the
// first call and, when the program ends, frees what is left and ends; where
// it cannot start, p is let go of here.
void Discard(std::shared_ptr<const void> p);

}  // namespace vector
