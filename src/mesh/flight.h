#pragma once
// A model built away from the main thread: one build at a time, on a copy
// of what a build reads of the document, so the frame never waits for it.
// Nothing is queued: the owner starts the next build from the document as
// it is once it has taken the last result, so edits made meanwhile fold
// into one build. A cancelled build stops at its next stage and leaves no
// memory or model behind. The builds run on one thread kept for them (made
// by the first), which also runs the builds the owner waits for (Run): each
// finds the memory and scratch the builds before it left, already in the
// process, instead of fresh pages (tens of microseconds a page on some
// machines: seconds for a big model's first build on a new thread).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "doc/document.h"
#include "mesh/model.h"

namespace mesh {

// What a model build reads of d (its size, layers with their cells, shade,
// scale, pivot and orientation), copied into a document of its own.
std::unique_ptr<doc::Document> ModelCopy(const doc::Document& d);

// Whether a build of d on prev takes prev's quads as they are where no cell
// changed: prev was built by classes for the same canvas size, built layers
// and slabs. False without prev.
bool Reuses(const Model* prev, const doc::Document& d, int mode);

// The vertex lists of every quad of a model, as Model::SoupRange writes
// them, made beside its build for a GPU copy that takes the model whole.
struct Soup {
  std::vector<float> Positions, Normals, UVs;
};

class Flight {
 public:
  Flight() = default;
  Flight(const Flight&) = delete;
  Flight& operator=(const Flight&) = delete;
  // Cancels the build in flight and ends the thread.
  ~Flight();

  // Builds BuildAside(*d, islands, prev, mode) on a thread of its own. prev
  // (may be null) is read by the build: it must not change until the result
  // is taken or the build cancelled. False, with nothing started, while a
  // build is in flight or not yet taken.
  // With soup, a model that copied nothing from prev comes with its soup.
  bool Start(std::unique_ptr<const doc::Document> d, std::vector<doc::Island> islands, const Model* prev, int mode,
             bool soup = false);
  // Runs fn on the builds' thread and waits for it (what it throws is
  // thrown here); nothing may be in flight (a build in flight is cancelled).
  void Run(const std::function<void()>& fn);
  // A build started and not yet taken (it may be done).
  bool Busy() const { return busy_; }
  // The build is done and its result waits to be taken.
  bool Done() const { return Busy() && done_.load(std::memory_order_acquire); }
  // The result once done; nullopt while it runs or
  // when nothing is in flight, and when the build failed (out of memory).
  // soup (may be null) receives the model's soup when one was made, and
  // nullopt otherwise.
  std::optional<Model> Take(std::optional<Soup>* soup = nullptr);
  // Whether the last build taken failed.
  bool Failed() const { return failed_; }
  // How long the last build taken ran (its soup left out), in seconds, and
  // whether it copied quads from its prev.
  double Seconds() const { return seconds_; }
  bool Reused() const { return reused_; }
  // The clock the build is timed by (steady_clock::now by default). Read
  // on the build's thread.
  using Clock = std::chrono::steady_clock::time_point (*)();
  void SetClock(Clock now) { now_ = now ? now : std::chrono::steady_clock::now; }
  // Stops the build in flight, if any, waits for it (it ends at its next
  // stage) and drops what it made.
  void Cancel();

  // Tests: called on the build's thread before it starts building, with the
  // stop flag Cancel raises.
  using Gate = std::function<void(const std::atomic<bool>& stop)>;
  void SetGateForTesting(Gate gate) { gate_ = std::move(gate); }

 private:
  // Hands job to the thread (made on first use) and returns.
  void post(std::function<void()> job);
  // Waits until the job posted last has ended.
  void await();
  std::thread th_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::function<void()> job_;  // the job waiting for the thread
  bool quit_ = false, busy_ = false;
  std::atomic<bool> stop_{false}, done_{false};
  std::optional<Model> result_;
  std::optional<Soup> soup_;
  bool failed_ = false, failing_ = false, reused_ = false;
  double seconds_ = 0, took_ = 0;
  Clock now_ = std::chrono::steady_clock::now;
  Gate gate_;
};

}  // namespace mesh
