#pragma once
// What killed recordings leave behind: the frames folder "<stem>.frames" of
// a recording that never finished. A writer holds a lock inside its frames
// folder for as long as the folder is its own; the sweep removes a frames
// folder only when it can take that lock, so never one a live writer holds.
#include <string>

#include "base/error.h"
#include "base/lock.h"

namespace movie {

// The name of the lock file inside a frames folder.
inline constexpr const char* kFramesLock = ".writing";

// A frames folder claimed by one writer: made when missing, with its lock
// taken (flock on kFramesLock inside it). Moving hands the claim on; the lock
// goes with the object (or with the process, when it is killed).
class FramesClaim {
 public:
  // Fails when the folder cannot be made or another writer holds it.
  static base::Result<FramesClaim> Take(const std::string& dir);
  FramesClaim() = default;

  // The folder is kept as the recording's frames: the lock file goes, so no
  // sweep ever takes it for a leftover.
  void Keep();
  // Lets the folder go (its owner removed it).
  void Release();

 private:
  std::string dir_;
  base::FileLock lock_;
};

// Removes every frames folder in folder ("*.frames", not through a link)
// whose lock file no writer holds, with everything in it (its own folders
// too; a link in it is removed, never followed), and an empty one without a
// lock file that is older than a minute (a writer killed between making it
// and locking it). A folder without a lock file that holds anything is a
// kept recording's and stays; one that cannot be emptied keeps its lock
// file for the next sweep. Returns how many were removed.
int sweepFrames(const std::string& folder);

// Everything killed recordings and exports left in folder: its frames
// folders as sweepFrames takes them and the temporary files of atomic
// writes that no write holds (base::RemoveStaleTemporariesIn).
void SweepLeftovers(const std::string& folder);
// The same for a folder inside root (a project's exports), reached from
// root one name at a time without following a link: when any folder on the
// way is a link (an exports folder that leads out of the project), nothing
// is touched.
void SweepLeftoversBelow(const std::string& root, const std::string& folder);

}  // namespace movie
