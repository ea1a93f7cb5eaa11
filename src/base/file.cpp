#include "base/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include "base/sprintf.h"

namespace base {

Result<std::vector<uint8_t>> ReadFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(ErrnoError("open " + path, errno));
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Fail(ErrnoError("read " + path, EISDIR));
  }
  std::vector<uint8_t> out;
  if (st.st_size > 0) out.reserve(size_t(st.st_size));
  uint8_t buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return Fail(ErrnoError("read " + path, err));
    }
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  return out;
}

Result<std::string> ReadFileText(const std::string& path) {
  auto bytes = ReadFile(path);
  if (!bytes) return Fail(bytes.error());
  return std::string(bytes->begin(), bytes->end());
}

Status MakeDirs(const std::string& path, unsigned perm) {
  std::string clean = CleanPath(path);
  if (IsDir(clean)) return {};
  std::string parent = DirName(clean);
  if (parent != clean && !IsDir(parent)) {
    if (auto st = MakeDirs(parent, perm); !st) return st;
  }
  if (::mkdir(clean.c_str(), perm) != 0 && errno != EEXIST) return Fail(ErrnoError("mkdir " + clean, errno));
  if (!IsDir(clean)) return Fail(ErrnoError("mkdir " + clean, ENOTDIR));
  return {};
}

namespace {

// The step of an atomic write that failed, so that callers can word each
// failure their own way without reading the message.
enum class WriteStep { Folder, Create, Write, Rename };

struct WriteFailure {
  WriteStep step;
  Error err;
};

// Creates a fresh temporary file for path in its folder (".<name>.tmp-" and
// eight hexadecimal digits), opened for writing and locked with flock: the
// lock, held until the file is renamed or removed, tells
// RemoveStaleTemporaries that it is being written (a fresh file is never
// locked by anyone else, so taking it cannot block). Returns the descriptor
// and sets *tmp, or returns -1 with errno set and *tmp the last name tried.
int createTemporary(const std::string& path, unsigned perm, std::string* tmp) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  const std::string dir = DirName(path), name = "." + BaseName(path);
  for (int attempt = 0; attempt < 16; attempt++) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".tmp-%08llx", static_cast<unsigned long long>(rng() & 0xFFFFFFFFu));
    *tmp = JoinPath(dir, name + suffix);
    const int fd = ::open(tmp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, perm);
    if (fd >= 0) {
      (void)::flock(fd, LOCK_EX | LOCK_NB);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// Makes a rename into dir durable.
void syncDir(const std::string& dir) {
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

std::expected<void, WriteFailure> writeAtomicWith(const std::string& path, const WriteProducer& produce,
                                                  unsigned perm) {
  auto failAt = [](WriteStep step, Error e) { return std::unexpected(WriteFailure{step, std::move(e)}); };
  std::string dir = DirName(path);
  if (auto st = MakeDirs(dir); !st) return failAt(WriteStep::Folder, st.error());
  std::string tmp;
  const int fd = createTemporary(path, perm, &tmp);
  if (fd < 0) return failAt(WriteStep::Create, ErrnoError("create " + tmp, errno));
  // A failed write removes its file while it still holds the lock.
  auto fail = [&](const std::string& what, int err) {
    ::unlink(tmp.c_str());
    ::close(fd);
    return failAt(WriteStep::Write, ErrnoError(what, err));
  };
  int writeErr = 0;
  const WriteChunk chunk = [&](std::span<const uint8_t> data) -> Status {
    size_t off = 0;
    while (off < data.size()) {
      ssize_t n = ::write(fd, data.data() + off, data.size() - off);
      if (n < 0) {
        if (errno == EINTR) continue;
        writeErr = errno;
        return Fail(ErrnoError("write " + tmp, writeErr));
      }
      off += size_t(n);
    }
    return {};
  };
  if (auto st = produce(chunk); !st) {
    ::unlink(tmp.c_str());
    ::close(fd);
    return failAt(WriteStep::Write, writeErr != 0 ? ErrnoError("write " + tmp, writeErr) : st.error());
  }
  if (::fchmod(fd, perm) != 0) return fail("chmod " + tmp, errno);
  if (::fsync(fd) != 0) return fail("sync " + tmp, errno);
  // Renamed while still open, so the lock covers the file's whole life
  // under its temporary name.
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    ::close(fd);
    return failAt(WriteStep::Rename, ErrnoError("rename " + tmp + " " + path, err));
  }
  // The bytes reached the disk at fsync; closing cannot lose them now.
  ::close(fd);
  // Make the rename itself durable.
  syncDir(dir);
  return {};
}

std::expected<void, WriteFailure> writeAtomic(const std::string& path, std::span<const uint8_t> data, unsigned perm) {
  return writeAtomicWith(path, [&](const WriteChunk& w) { return w(data); }, perm);
}

}  // namespace

Status WriteFileAtomicWith(const std::string& path, const WriteProducer& produce, unsigned perm) {
  auto st = writeAtomicWith(path, produce, perm);
  if (!st) return Fail(std::move(st.error().err));
  return {};
}

Status WriteFileAtomic(const std::string& path, std::span<const uint8_t> data, unsigned perm) {
  auto st = writeAtomic(path, data, perm);
  if (!st) return Fail(std::move(st.error().err));
  return {};
}

namespace {

Status writeWorded(const std::string& path, std::span<const uint8_t> data, std::string_view prefix) {
  auto st = writeAtomic(path, data, 0600);
  if (st) return {};
  const Error& e = st.error().err;
  const std::string dir = DirName(path);
  switch (st.error().step) {
    case WriteStep::Folder: return Fail(Errorf("%screating %s: %w", prefix, dir, e));
    case WriteStep::Create: return Fail(Errorf("%screating a temporary file in %s: %w", prefix, dir, e));
    case WriteStep::Rename: return Fail(Errorf("%sreplacing %s: %w", prefix, path, e));
    case WriteStep::Write: break;
  }
  return Fail(Errorf("%swriting %s: %w", prefix, path, e));
}

}  // namespace

Status WriteAtomic(const std::string& path, std::span<const uint8_t> data) {
  return writeWorded(path, data, "config: ");
}

Status WriteAtomicWorded(const std::string& path, std::string_view data, std::string_view prefix) {
  return writeWorded(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()),
                     prefix);
}

Status WriteAtomic(const std::string& path, std::string_view data) {
  return WriteAtomic(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

namespace {

// Whether name is a temporary file of an atomic write: "." + the target's
// name + ".tmp-" + eight hexadecimal digits. With target empty, of any
// target.
bool isTemporaryOf(std::string_view name, std::string_view target) {
  constexpr std::string_view kMark = ".tmp-";
  constexpr size_t kDigits = 8;
  if (name.size() < 1 + kMark.size() + kDigits + (target.empty() ? 1 : target.size()) || name[0] != '.') return false;
  std::string_view digits = name.substr(name.size() - kDigits);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
    return false;
  std::string_view stem = name.substr(1, name.size() - 1 - kMark.size() - kDigits);
  if (name.substr(1 + stem.size(), kMark.size()) != kMark) return false;
  return target.empty() ? !stem.empty() : stem == target;
}

// Removes the file when it is stale: a regular file older than a minute
// whose lock can be taken. Another write in progress holds the lock (ours or
// another process's: flock conflicts between separate opens even within one
// process); the age rule covers the instant between a writer's creating the
// file and taking its lock. A killed writer's lock is gone with it.
bool removeIfStale(int dirFd, const char* name, time_t now) {
  struct stat st {};
  if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return false;
  if (now - st.st_mtim.tv_sec <= 60) return false;
  int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat again {};
  bool removed = false;
  // The name must still be the file just looked at, and nobody writing it.
  if (::fstat(fd, &again) == 0 && again.st_ino == st.st_ino && again.st_dev == st.st_dev &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    removed = ::unlinkat(dirFd, name, 0) == 0;
  }
  ::close(fd);
  return removed;
}

int removeStale(const std::string& dir, std::string_view target) {
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return 0;
  DIR* d = ::fdopendir(dfd);
  if (!d) {
    ::close(dfd);
    return 0;
  }
  const time_t now = ::time(nullptr);
  int removed = 0;
  while (dirent* e = ::readdir(d)) {
    if (isTemporaryOf(e->d_name, target) && removeIfStale(dfd, e->d_name, now)) removed++;
  }
  ::closedir(d);
  return removed;
}

}  // namespace

// ---- PendingFile

Result<PendingFile> PendingFile::Create(const std::string& path, unsigned perm) {
  if (auto st = MakeDirs(DirName(path)); !st) return Fail(st.error());
  PendingFile f;
  f.path_ = path;
  f.fd_ = createTemporary(path, perm, &f.tmp_);
  if (f.fd_ < 0) return Fail(ErrnoError("create " + f.tmp_, errno));
  f.perm_ = perm;
  return f;
}

PendingFile::PendingFile(PendingFile&& o) noexcept
    : path_(std::move(o.path_)), tmp_(std::move(o.tmp_)), fd_(std::exchange(o.fd_, -1)), perm_(o.perm_) {}

PendingFile& PendingFile::operator=(PendingFile&& o) noexcept {
  if (this != &o) {
    Drop();
    path_ = std::move(o.path_);
    tmp_ = std::move(o.tmp_);
    fd_ = std::exchange(o.fd_, -1);
    perm_ = o.perm_;
  }
  return *this;
}

PendingFile::~PendingFile() { Drop(); }

Status PendingFile::Commit() {
  if (fd_ < 0) return Fail("the file was already finished or dropped", ErrKind::Invalid);
  // Whoever wrote the bytes (this descriptor or another program that opened
  // the temporary name), fsync reaches them through the same file.
  if (::fchmod(fd_, perm_) != 0 || ::fsync(fd_) != 0) {
    const int err = errno;
    Drop();
    return Fail(ErrnoError("sync " + tmp_, err));
  }
  // Renamed while still open, so the lock covers its whole life under the
  // temporary name.
  if (::rename(tmp_.c_str(), path_.c_str()) != 0) {
    const int err = errno;
    Drop();
    return Fail(ErrnoError("rename " + tmp_ + " " + path_, err));
  }
  ::close(std::exchange(fd_, -1));
  syncDir(DirName(path_));
  return {};
}

void PendingFile::Drop() {
  if (fd_ < 0) return;
  // Removed while the lock is held.
  ::unlink(tmp_.c_str());
  ::close(std::exchange(fd_, -1));
}

int RemoveStaleTemporaries(const std::string& path) { return removeStale(DirName(path), BaseName(path)); }

int RemoveStaleTemporariesIn(const std::string& dir) { return removeStale(dir, ""); }

Status WriteFileAtomic(const std::string& path, std::string_view text, unsigned perm) {
  return WriteFileAtomic(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), perm);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool IsDir(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string CleanPath(std::string_view path) {
  if (path.empty()) return ".";
  bool rooted = path[0] == '/';
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view el = path.substr(i, j - i);
    i = j + 1;
    if (el.empty() || el == ".") continue;
    if (el == "..") {
      if (!parts.empty() && parts.back() != "..") parts.pop_back();
      else if (!rooted) parts.push_back(el);
      continue;
    }
    parts.push_back(el);
  }
  std::string out = rooted ? "/" : "";
  for (size_t k = 0; k < parts.size(); k++) {
    if (k) out += '/';
    out += parts[k];
  }
  if (out.empty()) out = ".";
  return out;
}

std::string JoinPath(std::string_view a, std::string_view b) {
  if (a.empty()) return b.empty() ? std::string() : CleanPath(b);
  if (b.empty()) return CleanPath(a);
  std::string s(a);
  s += '/';
  s += b;
  return CleanPath(s);
}

std::string BaseName(std::string_view path) {
  if (path.empty()) return ".";
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path == "/") return "/";
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string DirName(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return CleanPath(path.substr(0, slash));
}

std::string Ext(std::string_view path) {
  for (size_t i = path.size(); i > 0; i--) {
    char c = path[i - 1];
    if (c == '/') break;
    if (c == '.') return std::string(path.substr(i - 1));
  }
  return {};
}

bool IsAbs(std::string_view path) { return !path.empty() && path[0] == '/'; }

}  // namespace base
