#include "movie/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string_view>
#include <utility>
#include <vector>

#include "base/file.h"
#include "base/sprintf.h"

namespace movie {

base::Result<FramesClaim> FramesClaim::Take(const std::string& dir) {
  if (auto st = base::MakeDirs(dir, 0755); !st) return base::Fail(st.error());
  const std::string lock = dir + "/" + kFramesLock;
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) return base::Fail(base::ErrnoError("open " + lock, errno));
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return base::Fail(base::Errorf("another recording is writing its frames in %s", dir));
    return base::Fail(base::ErrnoError("lock " + lock, err));
  }
  FramesClaim c;
  c.dir_ = dir;
  c.fd_ = fd;
  return c;
}

FramesClaim::FramesClaim(FramesClaim&& o) noexcept : dir_(std::move(o.dir_)), fd_(std::exchange(o.fd_, -1)) {}

FramesClaim& FramesClaim::operator=(FramesClaim&& o) noexcept {
  if (this != &o) {
    Release();
    dir_ = std::move(o.dir_);
    fd_ = std::exchange(o.fd_, -1);
  }
  return *this;
}

FramesClaim::~FramesClaim() { Release(); }

void FramesClaim::Keep() {
  if (fd_ < 0) return;
  // Removed while still locked, so no sweep sees it unlocked first.
  ::unlink((dir_ + "/" + kFramesLock).c_str());
  Release();
}

void FramesClaim::Release() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

namespace {

// Empties and removes the folder name of parent (its files only, through
// the folder's descriptor; a folder inside it keeps it).
bool removeFolder(int parent, const char* name) {
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return false;
  }
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    const std::string_view n(e->d_name);
    if (n != "." && n != ".." && n != kFramesLock) names.emplace_back(n);
  }
  for (const std::string& n : names) ::unlinkat(::dirfd(d), n.c_str(), 0);
  // The lock file last, while it is still held.
  ::unlinkat(::dirfd(d), kFramesLock, 0);
  ::closedir(d);
  return ::unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

bool isFramesName(std::string_view n) {
  constexpr std::string_view kSuffix = ".frames";
  return n.size() > kSuffix.size() && n.substr(n.size() - kSuffix.size()) == kSuffix;
}

}  // namespace

int sweepFrames(const std::string& folder) {
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return 0;
  DIR* d = ::fdopendir(dfd);
  if (!d) {
    ::close(dfd);
    return 0;
  }
  std::vector<std::string> candidates;
  while (dirent* e = ::readdir(d)) {
    if (isFramesName(e->d_name)) candidates.emplace_back(e->d_name);
  }
  const time_t now = ::time(nullptr);
  int removed = 0;
  for (const std::string& name : candidates) {
    struct stat st {};
    if (::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) continue;
    const int sub = ::openat(dfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) continue;
    const int lock = ::openat(sub, kFramesLock, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    ::close(sub);
    if (lock < 0) {
      // No lock: a kept recording's frames, or a folder whose writer died
      // before it took the lock (then it is empty; rmdir takes only that).
      if (errno == ENOENT && now - st.st_mtim.tv_sec > 60 && ::unlinkat(dfd, name.c_str(), AT_REMOVEDIR) == 0) removed++;
      continue;
    }
    // A live writer holds the lock; a killed one's went with it.
    if (::flock(lock, LOCK_EX | LOCK_NB) == 0 && removeFolder(dfd, name.c_str())) removed++;
    ::close(lock);
  }
  ::closedir(d);
  return removed;
}

void SweepLeftovers(const std::string& folder) {
  base::RemoveStaleTemporariesIn(folder);
  sweepFrames(folder);
}

}  // namespace movie
