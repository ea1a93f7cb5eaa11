#pragma once
// A few threads beside the one that asks, for a long pass split into pieces.
// Each step hands out pieces 0 … n − 1, every piece to one thread (the
// asking thread takes pieces too while it waits), and ends when all are done.
// A piece that computes the same whichever thread runs it gives a result
// that does not depend on the number of threads.
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vector {

// The threads a long pass may run beside the one that asks: the processors
// this program may run on, less the asking thread and one for the frames,
// at most six.
int SpareThreads();

class crew {
 public:
  // threads beside the caller; none (or none that could be made) leaves
  // every piece to the caller.
  explicit crew(int threads);
  ~crew();
  crew(const crew&) = delete;
  crew& operator=(const crew&) = delete;

  // Hands out pieces 0 … n − 1, each to be done by work(piece), and returns
  // at once; the previous step must be finished.
  void Start(int n, std::function<void(int)> work);
  // Does pieces until none is left, then waits for those still being done;
  // the first exception a piece threw is thrown here.
  void Finish();
  int Threads() const { return int(threads_.size()); }

 private:
  struct task;
  static void pieces(task& t);
  std::mutex mu_;
  std::condition_variable go_;
  std::shared_ptr<task> now_;
  bool quit_ = false;
  std::vector<std::jthread> threads_;  // last: ended before the rest goes
};

// One step of pieces 0 … n − 1 on a crew of that many threads, waited for.
void RunPieces(int threads, int n, std::function<void(int)> work);

// A pass over n items in contiguous pieces, about eight a thread: the
// threads asked (−1: SpareThreads() from `many` items on, none below).
struct split {
  int threads = 0, pieces = 1;
  split(size_t n, int asked, size_t many) {
    threads = asked >= 0 ? asked : n >= many ? SpareThreads() : 0;
    pieces = threads > 0 ? int(std::min(std::max<size_t>(n, 1), size_t(8 * (threads + 1)))) : 1;
  }
  // Where piece k of n items starts (k = pieces: the end).
  size_t from(size_t n, int k) const { return n * size_t(k) / size_t(pieces); }
  void Run(const std::function<void(int)>& work) const { RunPieces(threads, pieces, work); }
};

// The lists in order as one, each let go of once moved; with threads, the
// lists are moved into their places on that many threads beside the caller.
template <class T>
std::vector<T> Joined(std::vector<std::vector<T>>& lists, int threads = 0) {
  std::vector<size_t> at(lists.size() + 1, 0);
  for (size_t k = 0; k < lists.size(); k++) at[k + 1] = at[k] + lists[k].size();
  std::vector<T> out;
  if (threads > 0 && lists.size() > 1) {
    out.resize(at.back());
    RunPieces(threads, int(lists.size()), [&](int k) {
      std::vector<T>& l = lists[size_t(k)];
      std::move(l.begin(), l.end(), out.begin() + ptrdiff_t(at[size_t(k)]));
      std::vector<T>().swap(l);
    });
    return out;
  }
  out.reserve(at.back());
  for (std::vector<T>& l : lists) {
    std::move(l.begin(), l.end(), std::back_inserter(out));
    std::vector<T>().swap(l);
  }
  return out;
}

}  // namespace vector
