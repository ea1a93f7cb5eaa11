/*
 * Opens the path and takes a non-blocking exclusive flock on the descriptor, which the FileLock
 * owns until Release closes it. The Outcome separates a lock someone else holds from a file system
 * that refuses locks and from a path that would not open.
 */
#include "base/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace base {

FileLock FileLock::Take(const std::string& path, bool create, Outcome* outcome, Error* why) {
  const int flags = create ? O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC : O_RDONLY | O_NONBLOCK | O_CLOEXEC;
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) {
    *outcome = Outcome::Failed;
    if (why) *why = ErrnoError("open " + path, errno);
    return {};
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    *outcome = err == EWOULDBLOCK ? Outcome::Busy : Outcome::Unlockable;
    if (why) *why = ErrnoError("lock " + path, err);
    return {};
  }
  *outcome = Outcome::Held;
  FileLock l;
  l.fd_ = fd;
  return l;
}

void FileLock::Release() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

}  // namespace base
