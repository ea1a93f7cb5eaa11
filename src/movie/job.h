#pragma once
// The handle of a background write: progress, a result that never blocks,
// wait and cancel. A default-made Job is absent ("no recording being
// written"); copies share one job.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"

namespace movie {

// The outcome of a write: the paths written under the first stem, the
// frames the recording holds, and texts of outputs that failed while the
// job as a whole succeeded.
struct Result {
  std::vector<std::string> Paths;
  int Frames = 0;
  std::vector<std::string> Warnings;
};

// A cancelled job settles with this error; recognise it by its kind
// (Canceled), which wrapping keeps, never by its text.
inline const base::Error ErrStopped{"the recording was stopped before it was written", base::ErrKind::Canceled};

class Job {
 public:
  Job() = default;

  // For the writers: a new unfinished job; stop (may be empty) is run by
  // the first Cancel.
  static Job newJob(std::function<void()> stop, int total);
  // Stores the outcome and raises the done signal; once per job.
  void settle(movie::Result res, base::Status err) const;
  // Sets the progress count (not an increment).
  void wrote(int made) const;

  bool Absent() const { return s_ == nullptr; }
  bool Done() const;
  // Never blocks: "that recording is still being written" until settled.
  base::Result<movie::Result> Result() const;
  base::Result<movie::Result> Wait() const;
  // (made, total); (0, 0) for an absent job.
  std::pair<int, int> Written() const;
  float Progress() const;
  void Cancel() const;

 private:
  struct State;
  std::shared_ptr<State> s_;
};

// A job settled at once with total 0 and this error.
Job settledJob(int frames, base::Error err);

// Background threads of the library: started here and joined at shutdown
// (finished ones are joined as new ones start). After shutdown the work runs
// on the calling thread.
void spawnTask(std::function<void()> work);
void joinTasks();

// The shell's shutdown step, after it cancelled its job: kills every running
// encoder, refuses new ones, and joins every thread this library started.
void Shutdown();

// Opens the library again after Shutdown: encoders and threads start as
// before. The shell calls it when it is made, so that a shell made after
// another one was shut down (several in one test process) records again.
void Open();

}  // namespace movie
