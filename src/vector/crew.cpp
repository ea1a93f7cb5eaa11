// Threads for long passes.
#include "vector/crew.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <utility>

namespace vector {

int SpareThreads() {
  cpu_set_t set;
  CPU_ZERO(&set);
  int cores = 1;
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    cores = CPU_COUNT(&set);
  else
    cores = int(std::max(1u, std::thread::hardware_concurrency()));
  // With 8 usable processors this gives 6; with 2 or fewer it gives 0.
  return std::clamp(cores - 2, 0, 6);
}

// One step. Threads that come late to a step find no piece left in it, and
// never touch a later one.
struct crew::task {
  std::function<void(int)> work;
  int n = 0;
  std::atomic<int> next{0};
  std::mutex mu;
  std::condition_variable ended;
  int done = 0;
  std::exception_ptr error;
};

void crew::pieces(task& t) {
  // fetch_add gives each index to exactly one thread. A thread that draws an index ≥ n stops, so a
  // late thread does nothing in a finished step.
  for (int k; (k = t.next.fetch_add(1)) < t.n;) {
    std::exception_ptr e;
    try {
      t.work(k);
    } catch (...) {
      e = std::current_exception();
    }
    // Counting under the lock keeps only the first error. The piece that brings done to n wakes
    // Finish.
    std::lock_guard l(t.mu);
    if (e && !t.error) t.error = e;
    if (++t.done == t.n) t.ended.notify_all();
  }
}

crew::crew(int threads) {
  for (int k = 0; k < threads; k++) {
    try {
      threads_.emplace_back([this] {
        std::shared_ptr<task> seen;
        std::unique_lock l(mu_);
        for (;;) {
          // A worker wakes only for a task pointer it has not yet seen, so it never reruns the
          // step it just finished.
          go_.wait(l, [&] { return quit_ || now_ != seen; });
          if (quit_) return;
          seen = now_;
          l.unlock();
          pieces(*seen);
          l.lock();
        }
      });
    } catch (const std::system_error&) {
      // If a thread cannot be made, the crew keeps the threads already started; Threads() reports
      // how many.
      break;
    }
  }
}

crew::~crew() {
  {
    std::lock_guard l(mu_);
    quit_ = true;
  }
  go_.notify_all();
  // Clearing the jthreads joins them, which happens only after quit_ is set and every worker has
  // been woken.
  threads_.clear();
}

void crew::Start(int n, std::function<void(int)> work) {
  auto t = std::make_shared<task>();
  t->work = std::move(work);
  t->n = n;
  {
    std::lock_guard l(mu_);
    now_ = t;
  }
  go_.notify_all();
}

void RunPieces(int threads, int n, std::function<void(int)> work) {
  crew team(threads);
  team.Start(n, std::move(work));
  team.Finish();
}

void crew::Finish() {
  std::shared_ptr<task> t;
  {
    std::lock_guard l(mu_);
    t = now_;
  }
  if (!t) return;
  pieces(*t);
  std::unique_lock l(t->mu);
  // With n = 0 this returns at once. The error is swapped out for null, so a rethrow leaves the
  // task clear.
  t->ended.wait(l, [&] { return t->done >= t->n; });
  if (std::exception_ptr e = std::exchange(t->error, nullptr)) std::rethrow_exception(e);
}

}  // namespace vector
