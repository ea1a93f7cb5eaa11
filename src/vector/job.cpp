// Rendering off the main thread.
#include "vector/job.h"

#include <new>
#include <system_error>
#include <utility>
#include <vector>

namespace vector {

namespace {

// The thread Discard hands its blocks to. It is never destroyed: a pane
// freed while the program ends may still hand it something, and whatever is
// queued then goes with the process.
class reaper {
 public:
  void Take(std::shared_ptr<const void> p) {
    std::unique_lock<std::mutex> l(mu_);
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { run(); });
      } catch (const std::system_error&) {
      }
    }
    if (!thread_.joinable()) {
      l.unlock();
      p.reset();
      return;
    }
    queue_.push_back(std::move(p));
    l.unlock();
    woken_.notify_one();
  }

 private:
  void run() {
    std::vector<std::shared_ptr<const void>> batch;
    std::unique_lock<std::mutex> l(mu_);
    for (;;) {
      woken_.wait(l, [this] { return !queue_.empty(); });
      batch.swap(queue_);
      l.unlock();
      batch.clear();
      l.lock();
    }
  }
  std::mutex mu_;
  std::condition_variable woken_;
  std::vector<std::shared_ptr<const void>> queue_;
  std::thread thread_;
};

}  // namespace

void Discard(std::shared_ptr<const void> p) {
  if (!p) return;
  static reaper* r = new reaper;
  r->Take(std::move(p));
}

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
      // A style that draws the surface alone needs the model no more: its
      // copy goes before the layout, the render's largest part.
      if (!in.renderer->ReadsModel()) {
        q.Model = nullptr;
        in.model.reset();
      }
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
  // What a cancelled render made is freed off this thread.
  else Discard(std::make_shared<JobResult>(std::move(result_)));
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
  // A render that ended before it was stopped may hold a whole picture.
  if (!result_.scene.Shapes.empty() || result_.surface) Discard(std::make_shared<JobResult>(std::move(result_)));
  result_ = {};
}

}  // namespace vector
