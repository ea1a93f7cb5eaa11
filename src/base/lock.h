#pragma once
// An advisory lock (flock) held on a file or a folder for as long as the
// object lives. The kernel lets it go when the descriptor closes, and so when
// the process ends however it ends: a killed holder never leaves a lock
// behind that blocks the next taker. Two opens of one path conflict even
// within one process.
#include <string>
#include <utility>

#include "base/error.h"

namespace base {

class FileLock {
 public:
  // How Take went.
  enum class Outcome {
    Held,        // the lock is ours
    Busy,        // another holder has it (another process, or another open here)
    Unlockable,  // the path opened but its file system takes no lock (some network mounts)
    Failed,      // the path could not be opened (missing, no permission)
  };

  // Takes the lock on path without waiting. With create the path is a file,
  // made (0644) when missing and never through a link in its last place;
  // without it the path is opened as it is, read-only (a folder, or a file
  // that must already be there). Fills why when the lock is not held.
  static FileLock Take(const std::string& path, bool create, Outcome* outcome, Error* why = nullptr);

  FileLock() = default;
  FileLock(FileLock&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  FileLock& operator=(FileLock&& o) noexcept {
    if (this != &o) {
      Release();
      fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() { Release(); }

  bool Held() const { return fd_ >= 0; }
  // Lets the lock go (nothing when none is held).
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace base
