// Rendering off the main thread.
#include "vector/job.h"

#include <new>
#include <system_error>

namespace vector {

void Job::Start(JobInput in) {
  Stop();
  done_.store(false, std::memory_order_relaxed);
  cancelled_ = false;
  result_ = {};
  auto work = [this, in = std::move(in)](std::stop_token stop) mutable {
    JobResult r;
    const auto t0 = in.now();
    try {
      Request q = std::move(in.request);
      q.Stop = stop;
      q.Model = in.model.get();
      if (in.buildSurface && !q.Surface && in.model) q.Surface = std::make_shared<const Surface>(BuildSurface(in.model.get(), stop));
      r.scene = in.renderer->Render(q);
      r.surface = std::move(q.Surface);
    } catch (const std::bad_alloc&) {
      r = {};
      r.failure = JobFailure::Memory;
    } catch (...) {
      r = {};
      r.failure = JobFailure::Other;
    }
    r.seconds = std::chrono::duration<double>(in.now() - t0).count();
    // What the thread kept of its input goes before the frame hears of the
    // end, so that a model it held is not freed on the main thread later.
    in = {};
    {
      std::lock_guard<std::mutex> l(mu_);
      result_ = std::move(r);
      done_.store(true, std::memory_order_release);
    }
    ended_.notify_all();
  };
  try {
    thread_ = std::jthread(std::move(work));
  } catch (const std::system_error&) {
    result_.failure = JobFailure::Other;
    done_.store(true, std::memory_order_release);
    // No thread: Busy stays false, so the end is taken as a failure by the
    // next Take only through done_.
  }
}

void Job::Cancel() {
  if (!thread_.joinable()) return;
  thread_.request_stop();
  cancelled_ = true;
}

bool Job::Wait(std::chrono::milliseconds bound) {
  std::unique_lock<std::mutex> l(mu_);
  return ended_.wait_for(l, bound, [this] { return done_.load(std::memory_order_acquire); });
}

std::optional<JobResult> Job::Take() {
  if (!Done()) return std::nullopt;
  if (thread_.joinable()) thread_.join();
  thread_ = {};
  done_.store(false, std::memory_order_relaxed);
  std::optional<JobResult> r;
  if (!cancelled_) r = std::move(result_);
  result_ = {};
  cancelled_ = false;
  return r;
}

void Job::Stop() {
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
  thread_ = {};
  done_.store(false, std::memory_order_relaxed);
  cancelled_ = false;
  result_ = {};
}

}  // namespace vector
