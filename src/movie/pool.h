#pragma once
// Frames on their way from the main thread to the writer's own threads: a
// small pool of buffers, a queue in frame order, and workers that store
// each frame. The main thread copies a frame into a free buffer and goes on;
// when every buffer is taken it waits for one (Ready says whether it would),
// so the pool never grows and no frame is ever dropped. The first frame that
// cannot be stored stops the pool; its error comes back from the next Put
// and from Drain.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "base/error.h"

namespace movie {

class framePool {
 public:
  // At most workers threads store frames at once, and at most buffers frames
  // wait or are being stored.
  void Configure(int workers, int buffers);
  // Whether Put would take a frame without waiting.
  bool Ready() const;
  // Copies px into a free buffer, waiting while none is, and queues it as
  // frame index. *spawn is set when the caller is to start one more worker
  // thread running Work.
  base::Status Put(int index, std::span<const uint8_t> px, bool* spawn);
  // A worker: stores queued frames with store until none is left or the
  // pool stopped. True for the worker that stored the last frame of a pool
  // stopped while it stored (it cleans up after the frames). store may lend
  // the buffer out (swap it into an image) but gives it back.
  using storeFn = std::function<base::Status(int index, std::vector<uint8_t>& px)>;
  bool Work(const storeFn& store);
  // Waits until every queued frame is stored; the first error.
  base::Status Drain();
  // The first error so far, if any.
  std::optional<base::Error> Failed() const;
  // Fails the pool from outside (a frame that could not be stored another
  // way): later Puts get the error.
  void Fail(base::Error e);
  // Drops the queued frames and takes no more. True when no frame is being
  // stored now (the caller cleans up at once); else the worker storing the
  // last one does (Work answers true).
  bool Stop();

 private:
  struct item {
    int index = 0;
    std::vector<uint8_t> px;
  };
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::deque<item> queue_;
  std::vector<std::vector<uint8_t>> spare_;
  int workers_ = 1, buffers_ = 2;
  int made_ = 0;     // buffers made so far
  int running_ = 0;  // worker threads
  int storing_ = 0;  // frames being stored now
  bool stopped_ = false;
  std::optional<base::Error> failed_;
};

// Workers and buffers for frames of a given size: a thread per spare core
// (at most maxWorkers) and two buffers more, within 256 MiB of frames
// (never fewer than two buffers).
std::pair<int, int> poolShape(int64_t frameBytes, int maxWorkers);

}  // namespace movie
