/*
 * Runs model builds on one worker thread that post creates on first use and that takes one job at
 * a time from job_, under mu_ and cv_. Start resets the result state and posts a build, the worker
 * sets done_ when a job ends, and Take hands the result over and clears busy_. Run posts any
 * function and blocks until it ends, rethrowing what it threw.
 */
#include "mesh/flight.h"

#include <new>

namespace mesh {

std::unique_ptr<doc::Document> ModelCopy(const doc::Document& d) {
  auto c = std::make_unique<doc::Document>();
  c->W = d.W;
  c->H = d.H;
  c->Layers.reserve(d.Layers.size());
  for (const auto& l : d.Layers) c->Layers.push_back(std::make_unique<doc::Layer>(*l));
  c->Shade = d.Shade;
  c->PixelsPerUnit = d.PixelsPerUnit;
  c->Pivot = d.Pivot;
  c->Orientation = d.Orientation;
  return c;
}

bool Reuses(const Model* prev, const doc::Document& d, int mode) {
  // A prev whose Serial is 0 or that has no columns is never reused.
  return prev && prev->Serial() != 0 && prev->Columns && prev->Columns->Fits(d, mode);
}

bool Flight::Start(std::unique_ptr<const doc::Document> d, std::vector<doc::Island> islands, const Model* prev,
                   int mode, bool soup) {
  if (Busy() || !d) return false;
  stop_.store(false);
  result_.reset();
  soup_.reset();
  failing_ = false;
  took_ = 0;
  busy_ = true;
  // The document moves into a shared_ptr because std::function needs a copyable callable and
  // unique_ptr cannot be copied.
  post([this, d = std::shared_ptr<const doc::Document>(std::move(d)), islands = std::move(islands), prev, mode,
        soup]() mutable {
    if (gate_) gate_(stop_);
    try {
      const auto t0 = now_();
      result_ = BuildAside(*d, std::move(islands), prev, mode, &stop_);
      took_ = std::chrono::duration<double>(now_() - t0).count();
      // The soup of a model sent whole: made here, off the frame.
      if (soup && result_ && result_->BuiltFrom() == 0 && !stop_.load(std::memory_order_relaxed)) {
        const size_t n = result_->Quads.size();
        Soup& s = soup_.emplace();
        s.Positions.resize(n * 18);
        s.Normals.resize(n * 18);
        s.UVs.resize(n * 12);
        result_->SoupRange(0, n, s.Positions.data(), s.Normals.data(), s.UVs.data());
      }
    } catch (const std::bad_alloc&) {
      result_.reset();
      soup_.reset();
      failing_ = true;
    }
    // The copy goes with the build, on its thread.
    d.reset();
  });
  return true;
}

void Flight::Run(const std::function<void()>& fn) {
  Cancel();
  std::exception_ptr thrown;
  // Capturing by reference holds because await blocks until the job has ended.
  post([&] {
    try {
      fn();
    } catch (...) {
      thrown = std::current_exception();
    }
  });
  await();
  if (thrown) std::rethrow_exception(thrown);
}

void Flight::post(std::function<void()> job) {
  // done_ is cleared before the job is handed over so await cannot return on the previous job's
  // flag.
  done_.store(false);
  {
    std::lock_guard lock(mu_);
    job_ = std::move(job);
  }
  if (!th_.joinable()) {
    th_ = std::thread([this] {
      std::unique_lock lock(mu_);
      for (;;) {
        cv_.wait(lock, [this] { return quit_ || job_; });
        // Woken with quit_ and no job, the thread ends; a job already waiting still runs first.
        if (!job_) return;
        std::function<void()> job = std::move(job_);
        job_ = nullptr;
        lock.unlock();
        job();
        job = nullptr;  // what it holds goes on this thread too
        lock.lock();
        // done_ is set only after the job and what it captured are destroyed, so the owner never
        // sees done while this thread still frees them.
        done_.store(true, std::memory_order_release);
        cv_.notify_all();
      }
    });
  }
  cv_.notify_all();
}

void Flight::await() {
  std::unique_lock lock(mu_);
  cv_.wait(lock, [this] { return done_.load(std::memory_order_acquire); });
}

std::optional<Model> Flight::Take(std::optional<Soup>* soup) {
  if (soup) soup->reset();
  if (!Done()) return std::nullopt;
  busy_ = false;
  failed_ = failing_;
  seconds_ = took_;
  reused_ = result_ && result_->BuiltFrom() != 0;
  if (soup) *soup = std::move(soup_);
  soup_.reset();
  return std::exchange(result_, std::nullopt);
}

void Flight::Cancel() {
  if (!Busy()) return;
  stop_.store(true);
  await();
  busy_ = false;
  result_.reset();
  soup_.reset();
}

Flight::~Flight() {
  Cancel();
  {
    std::lock_guard lock(mu_);
    // quit_ is set under the lock so the waiting thread's predicate sees it.
    quit_ = true;
  }
  cv_.notify_all();
  if (th_.joinable()) th_.join();
}

}  // namespace mesh
