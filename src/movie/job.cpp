/*
 * Holds the state shared by every copy of a Job: progress, outcome and a finished flag under one
 * mutex, with a condition variable that Wait sleeps on until settle stores the outcome. Cancel
 * runs the stop callback at most once. A process-wide registry runs background work on threads;
 * spawnTask joins threads that have finished, joinTasks closes the registry and joins the rest,
 * Shutdown stops encoders before that join, and Open reopens everything.
 */
#include "movie/job.h"

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include "movie/process.h"

namespace movie {

struct Job::State {
  std::function<void()> stop;
  std::once_flag once;
  mutable std::mutex mu;
  std::condition_variable cv;
  bool finished = false;
  movie::Result res;
  base::Status err;
  int made = 0;
  int total = 0;
};

namespace {

const char* kNoJob = "there is no recording being written";

}  // namespace

Job Job::newJob(std::function<void()> stop, int total) {
  Job j;
  j.s_ = std::make_shared<State>();
  j.s_->stop = std::move(stop);
  j.s_->total = total;
  return j;
}

// Only the first settle stores an outcome; notify_all wakes every Wait.
void Job::settle(movie::Result res, base::Status err) const {
  if (!s_) return;
  std::lock_guard lock(s_->mu);
  if (s_->finished) return;
  s_->res = std::move(res);
  s_->err = std::move(err);
  s_->finished = true;
  s_->cv.notify_all();
}

void Job::wrote(int made) const {
  if (!s_) return;
  std::lock_guard lock(s_->mu);
  s_->made = made;
}

bool Job::Done() const {
  if (!s_) return false;
  std::lock_guard lock(s_->mu);
  return s_->finished;
}

base::Result<movie::Result> Job::Result() const {
  if (!s_) return base::Fail(kNoJob);
  std::lock_guard lock(s_->mu);
  if (!s_->finished) return base::Fail("that recording is still being written");
  // A Status converts to false when it holds an error, so a failed job returns that error instead
  // of the result.
  if (!s_->err) return base::Fail(s_->err.error());
  return s_->res;
}

base::Result<movie::Result> Job::Wait() const {
  if (!s_) return base::Fail(kNoJob);
  std::unique_lock lock(s_->mu);
  s_->cv.wait(lock, [this] { return s_->finished; });
  if (!s_->err) return base::Fail(s_->err.error());
  return s_->res;
}

std::pair<int, int> Job::Written() const {
  if (!s_) return {0, 0};
  std::lock_guard lock(s_->mu);
  return {s_->made, s_->total};
}

// 15 made of 60 gives 0.25; a total of 0, as in settledJob, gives 0 instead of dividing by zero.
float Job::Progress() const {
  const auto [made, total] = Written();
  if (total <= 0) return 0;
  return float(made) / float(total);
}

// call_once runs stop at most once across all copies; it does not settle the job itself.
void Job::Cancel() const {
  if (!s_) return;
  std::call_once(s_->once, [this] {
    if (s_->stop) s_->stop();
  });
}

Job settledJob(int frames, base::Error err) {
  Job j = Job::newJob(nullptr, 0);
  movie::Result r;
  r.Frames = frames;
  j.settle(std::move(r), base::Fail(std::move(err)));
  return j;
}

namespace {

// done is set when work returns, so spawnTask can tell which threads can be joined without
// blocking.
struct Task {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> done;
};

struct Tasks {
  std::mutex mu;
  std::list<Task> list;
  bool closed = false;
};

// Never destroyed: a joinable thread destroyed at exit would end the program.
Tasks& tasks() {
  static Tasks* t = new Tasks;
  return *t;
}

}  // namespace

// Once closed, work runs on the caller. Finished threads are taken out under the lock but joined
// after it is released.
void spawnTask(std::function<void()> work) {
  Tasks& t = tasks();
  std::list<Task> finished;
  {
    std::unique_lock lock(t.mu);
    if (t.closed) {
      lock.unlock();
      work();
      return;
    }
    for (auto it = t.list.begin(); it != t.list.end();) {
      auto next = std::next(it);
      if (it->done->load()) finished.splice(finished.end(), t.list, it);
      it = next;
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    t.list.push_back({std::thread([work = std::move(work), done] {
                        work();
                        done->store(true);
                      }),
                      done});
  }
  for (Task& f : finished) f.thread.join();
}

void joinTasks() {
  Tasks& t = tasks();
  std::list<Task> all;
  {
    std::lock_guard lock(t.mu);
    // With closed set under the same lock, every later spawnTask runs inline, so no thread escapes
    // this join.
    t.closed = true;
    all.swap(t.list);
  }
  for (Task& f : all) f.thread.join();
}

// Starts are refused before StopAll, so no encoder can start between killing the running ones and
// joining the threads.
void Shutdown() {
  refuseNewStarts();
  StopAll();
  joinTasks();
}

void Open() {
  allowStarts();
  Tasks& t = tasks();
  std::lock_guard lock(t.mu);
  t.closed = false;
}

}  // namespace movie
