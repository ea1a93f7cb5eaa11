#include "movie/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/file.h"
#include "base/sprintf.h"

namespace movie {

base::Result<FramesClaim> FramesClaim::Take(const std::string& dir) {
  if (auto st = base::MakeDirs(dir, 0755); !st) return base::Fail(st.error());
  base::FileLock::Outcome how{};
  base::Error why;
  FramesClaim c;
  c.lock_ = base::FileLock::Take(dir + "/" + kFramesLock, true, &how, &why);
  if (how == base::FileLock::Outcome::Busy)
    return base::Fail(base::Errorf("another recording is writing its frames in %s", dir));
  if (!c.lock_.Held()) return base::Fail(why);
  c.dir_ = dir;
  return c;
}

void FramesClaim::Keep() {
  if (!lock_.Held()) return;
  // Removed while still locked, so no sweep sees it unlocked first.
  ::unlink((dir_ + "/" + kFramesLock).c_str());
  Release();
}

void FramesClaim::Release() { lock_.Release(); }

namespace {

// How deep a frames folder's own folders may go before the sweep gives up
// on it (a writer makes none; each level holds a descriptor open).
constexpr size_t kMaxDepth = 32;

// Removes everything inside the folder open at fd (which it closes) but the
// entry keep at its top: files and links are unlinked, folders emptied the
// same way and removed. Nothing is followed: a link is removed, never what
// it names. Whether all of it went.
bool emptyFolder(int fd, std::string_view keep) {
  struct level {
    DIR* d;
    std::string name;  // in the folder above
  };
  DIR* top = ::fdopendir(fd);
  if (!top) {
    ::close(fd);
    return false;
  }
  std::vector<level> levels{{top, {}}};
  bool whole = true;
  while (!levels.empty()) {
    const int at = ::dirfd(levels.back().d);
    const dirent* e = ::readdir(levels.back().d);
    if (!e) {
      const std::string name = std::move(levels.back().name);
      ::closedir(levels.back().d);
      levels.pop_back();
      if (!levels.empty() && ::unlinkat(::dirfd(levels.back().d), name.c_str(), AT_REMOVEDIR) != 0) whole = false;
      continue;
    }
    const std::string_view n(e->d_name);
    if (n == "." || n == ".." || (levels.size() == 1 && n == keep)) continue;
    struct stat st {};
    if (::fstatat(at, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      whole = false;
      continue;
    }
    if (!S_ISDIR(st.st_mode)) {
      if (::unlinkat(at, e->d_name, 0) != 0) whole = false;
      continue;
    }
    const int sub = levels.size() < kMaxDepth
                        ? ::openat(at, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                        : -1;
    DIR* d = sub >= 0 ? ::fdopendir(sub) : nullptr;
    if (!d) {
      if (sub >= 0) ::close(sub);
      whole = false;
      continue;
    }
    levels.push_back({d, std::string(n)});
  }
  return whole;
}

// Empties and removes the frames folder name of parent, whose lock the
// caller holds. The lock file goes last, and only once everything else has
// gone: a folder that could not be emptied keeps its lock file, so it is
// never taken for a kept recording, and the next sweep tries again.
bool removeFolder(int parent, const char* name) {
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const int again = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool whole = again >= 0 && emptyFolder(again, kFramesLock);
  if (whole) ::unlinkat(fd, kFramesLock, 0);
  ::close(fd);
  return whole && ::unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

bool isFramesName(std::string_view n) {
  constexpr std::string_view kSuffix = ".frames";
  return n.size() > kSuffix.size() && n.substr(n.size() - kSuffix.size()) == kSuffix;
}

// sweepFrames for the folder open at dfd (which stays open).
int sweepFramesAt(int dfd) {
  const int listing = ::openat(dfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return 0;
  DIR* d = ::fdopendir(listing);
  if (!d) {
    ::close(listing);
    return 0;
  }
  std::vector<std::string> candidates;
  while (dirent* e = ::readdir(d)) {
    if (isFramesName(e->d_name)) candidates.emplace_back(e->d_name);
  }
  ::closedir(d);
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
  return removed;
}

// Both sweeps of the folder open at dfd. The temporary files are swept
// through the descriptor's own name under /proc, which stands for the
// folder that was opened, not for the path it was reached by.
void sweepAt(int dfd) {
  base::RemoveStaleTemporariesIn("/proc/self/fd/" + std::to_string(dfd));
  sweepFramesAt(dfd);
}

}  // namespace

int sweepFrames(const std::string& folder) {
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return 0;
  const int removed = sweepFramesAt(dfd);
  ::close(dfd);
  return removed;
}

void SweepLeftovers(const std::string& folder) {
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  sweepAt(dfd);
  ::close(dfd);
}

void SweepLeftoversBelow(const std::string& root, const std::string& folder) {
  const std::string top = base::CleanPath(root), inside = base::CleanPath(folder);
  if (!inside.starts_with(top)) return;
  const std::string_view rest = std::string_view(inside).substr(top.size());
  if (!rest.empty() && rest[0] != '/' && !top.ends_with('/')) return;
  int dfd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  // One name at a time, none of them a link.
  size_t at = 0;
  while (dfd >= 0 && at < rest.size()) {
    const size_t slash = rest.find('/', at);
    const std::string name(rest.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at));
    at = slash == std::string_view::npos ? rest.size() : slash + 1;
    if (name.empty() || name == ".") continue;
    const int next = name == ".." ? -1 : ::openat(dfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(dfd);
    dfd = next;
  }
  if (dfd < 0) return;
  sweepAt(dfd);
  ::close(dfd);
}

}  // namespace movie
