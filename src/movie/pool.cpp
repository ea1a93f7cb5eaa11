/*
 * Passes frames from one producer to a few worker threads. Put reuses a spare buffer or makes a
 * new one while made_ is below buffers_, copies the frame outside the lock, and may ask the caller
 * to start a worker. Work pops frames and stores them without the lock held. One condition
 * variable wakes Put, Drain and the workers on every change, and the first error is kept for later
 * Put and Drain calls.
 */
#include "movie/pool.h"

#include <algorithm>
#include <thread>

namespace movie {

void framePool::Configure(int workers, int buffers) {
  std::lock_guard lock(mu_);
  // The floors hold whatever is passed: Configure(0, 1) gives one worker and two buffers.
  workers_ = std::max(1, workers);
  buffers_ = std::max(2, buffers);
}

bool framePool::Ready() const {
  std::lock_guard lock(mu_);
  return failed_ || stopped_ || !spare_.empty() || made_ < buffers_;
}

base::Status framePool::Put(int index, std::span<const uint8_t> px, bool* spawn) {
  *spawn = false;
  std::vector<uint8_t> buf;
  {
    std::unique_lock lock(mu_);
    // A spare buffer, or room to make one, is the only way past this wait, so buffers in use never
    // exceed buffers_; failure or stop also wakes it.
    cv_.wait(lock, [&] { return failed_ || stopped_ || !spare_.empty() || made_ < buffers_; });
    if (failed_) return base::Fail(*failed_);
    if (stopped_) return base::Fail("that recording is over");
    if (!spare_.empty()) {
      buf = std::move(spare_.back());
      spare_.pop_back();
    } else {
      ++made_;
    }
  }
  // The copy is made outside the lock: the workers go on meanwhile. The
  // buffer keeps its capacity from frame to frame.
  buf.assign(px.begin(), px.end());
  std::lock_guard lock(mu_);
  queue_.push_back({index, std::move(buf)});
  // Asks for another thread only while threads are fewer than the frames waiting or being stored.
  // For example, with one running, one storing and now one queued, 1 < 2 asks for a second.
  // Counting it here, under the lock, keeps two Puts from claiming the same slot.
  if (running_ < workers_ && running_ < int(queue_.size()) + storing_) {
    ++running_;
    *spawn = true;
  }
  return {};
}

bool framePool::Work(const storeFn& store) {
  std::unique_lock lock(mu_);
  for (;;) {
    if (queue_.empty() || stopped_ || failed_) {
      // Each exit lowers running_ and notifies, so Put's next spawn check and Drain's wait see it.
      --running_;
      cv_.notify_all();
      return false;
    }
    item it = std::move(queue_.front());
    queue_.pop_front();
    ++storing_;
    lock.unlock();
    base::Status st = store(it.index, it.px);
    lock.lock();
    --storing_;
    // The buffer goes back to spare even when its store failed.
    spare_.push_back(std::move(it.px));
    if (!st && !failed_) failed_ = st.error();
    cv_.notify_all();
    // The worker whose store brings storing_ to zero after Stop answers true, since Stop then
    // answered false.
    if (stopped_ && storing_ == 0) {
      --running_;
      return true;
    }
  }
}

base::Status framePool::Drain() {
  std::unique_lock lock(mu_);
  cv_.wait(lock, [&] { return (queue_.empty() || failed_ || stopped_) && storing_ == 0; });
  if (failed_) return base::Fail(*failed_);
  return {};
}

std::optional<base::Error> framePool::Failed() const {
  std::lock_guard lock(mu_);
  return failed_;
}

void framePool::Fail(base::Error e) {
  std::lock_guard lock(mu_);
  if (!failed_) failed_ = std::move(e);
  cv_.notify_all();
}

bool framePool::Stop() {
  std::lock_guard lock(mu_);
  stopped_ = true;
  for (item& it : queue_) spare_.push_back(std::move(it.px));
  queue_.clear();
  cv_.notify_all();
  return storing_ == 0;
}

std::pair<int, int> poolShape(int64_t frameBytes, int maxWorkers) {
  // With 8 cores and maxWorkers 4, workers is 4. With 8 MiB frames, fit is 256 / 8 = 32, clamped
  // to 4 + 2 = 6 buffers; 200 MiB frames give fit 1, raised to 2.
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  const int workers = std::clamp(cores - 1, 1, std::max(1, maxWorkers));
  constexpr int64_t kBudget = int64_t(256) << 20;
  const int64_t fit = frameBytes > 0 ? kBudget / frameBytes : workers + 2;
  const int buffers = int(std::clamp<int64_t>(fit, 2, workers + 2));
  return {workers, buffers};
}

}  // namespace movie
