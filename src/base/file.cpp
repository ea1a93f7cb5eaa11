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

std::string ByteSize(int64_t n) {
  // Exact below a MiB: a limit of 4095 bytes is not "3 KiB".
  if (n < 1024 || (n < (int64_t(1) << 20) && n % 1024 != 0)) return Sprintf("%d bytes", n);
  if (n < (int64_t(1) << 20)) return Sprintf("%d KiB", n >> 10);
  if ((n & ((int64_t(1) << 20) - 1)) == 0) return Sprintf("%d MiB", n >> 20);
  return Sprintf("%.1f MiB", double(n) / double(int64_t(1) << 20));
}

namespace {

Error tooLarge(const std::string& path, int64_t size, int64_t maxBytes) {
  // Just past the limit, a rounded size would hardly differ from it.
  const std::string have = size <= maxBytes + maxBytes / 20 ? Sprintf("%d bytes", size) : ByteSize(size);
  return Error(Sprintf("%s is too large to read (%s, at most %s)", path, have, ByteSize(maxBytes)), ErrKind::TooLarge);
}

Error notRegular(const std::string& path) { return Error(path + " is not a regular file", ErrKind::NotRegular); }

// Reads from fd until the end or until more than limit bytes came.
Status readAll(int fd, const std::string& path, int64_t limit, std::vector<uint8_t>& out) {
  uint8_t buf[65536];
  for (;;) {
    // One byte past the limit is asked for, to learn that there is one.
    const int64_t room = limit - int64_t(out.size());
    const size_t want = room >= int64_t(sizeof buf) ? sizeof buf : size_t(room) + 1;
    const ssize_t n = ::read(fd, buf, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(ErrnoError("read " + path, errno));
    }
    if (n == 0) return {};
    out.insert(out.end(), buf, buf + n);
    if (int64_t(out.size()) > limit) return Fail(tooLarge(path, int64_t(out.size()), limit));
  }
}

}  // namespace

Result<int> OpenRegular(const std::string& path, int64_t maxBytes, bool noFollow) {
  // Without O_NONBLOCK, opening a pipe that nobody writes waits for a writer
  // for good; with it the open returns and fstat tells what the file is.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (noFollow ? O_NOFOLLOW : 0));
  if (fd < 0) {
    if (noFollow && errno == ELOOP) return Fail(notRegular(path));
    return Fail(ErrnoError("open " + path, errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return Fail(ErrnoError("stat " + path, err));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Fail(notRegular(path));
  }
  if (int64_t(st.st_size) > maxBytes) {
    ::close(fd);
    return Fail(tooLarge(path, int64_t(st.st_size), maxBytes));
  }
  // Reads of a regular file never block; the flag is cleared all the same
  // for readers that hand the descriptor on.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

Result<std::vector<uint8_t>> ReadFile(const std::string& path, int64_t maxBytes, bool noFollow) {
  auto fd = OpenRegular(path, maxBytes, noFollow);
  if (!fd) return Fail(fd.error());
  struct stat st {};
  std::vector<uint8_t> out;
  if (::fstat(*fd, &st) == 0 && st.st_size > 0) out.reserve(size_t(st.st_size));
  auto st2 = readAll(*fd, path, maxBytes, out);
  ::close(*fd);
  if (!st2) return Fail(st2.error());
  return out;
}

Result<std::string> ReadFileText(const std::string& path, int64_t maxBytes) {
  auto bytes = ReadFile(path, maxBytes);
  if (!bytes) return Fail(bytes.error());
  return std::string(bytes->begin(), bytes->end());
}

Result<std::vector<uint8_t>> ReadFileHead(const std::string& path, size_t n) {
  auto fd = OpenRegular(path, INT64_MAX);
  if (!fd) return Fail(fd.error());
  std::vector<uint8_t> out(n);
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(*fd, out.data() + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      const int err = errno;
      ::close(*fd);
      return Fail(ErrnoError("read " + path, err));
    }
    if (r == 0) break;
    got += size_t(r);
  }
  ::close(*fd);
  out.resize(got);
  return out;
}

bool ValidID(std::string_view id) {
  if (id.empty() || id.size() > kMaxIDBytes || id[0] == '.') return false;
  return id.find('/') == std::string_view::npos && id.find('\0') == std::string_view::npos;
}

namespace {

bool singleElement(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

Status RemoveIn(const std::string& dir, std::string_view name) {
  if (!singleElement(name)) return Fail(Sprintf("%q is not a file name", name), ErrKind::Invalid);
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) {
    if (errno == ENOENT) return {};
    return Fail(ErrnoError("open " + dir, errno));
  }
  const std::string n(name);
  Status st;
  if (::unlinkat(dfd, n.c_str(), 0) != 0 && errno != ENOENT) st = Fail(ErrnoError("remove " + JoinPath(dir, n), errno));
  ::close(dfd);
  return st;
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
int createTemporary(int dfd, const std::string& path, unsigned perm, std::string* tmp, std::string* tmpName = nullptr) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  const std::string dir = DirName(path), name = "." + BaseName(path);
  for (int attempt = 0; attempt < 16; attempt++) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".tmp-%08llx", static_cast<unsigned long long>(rng() & 0xFFFFFFFFu));
    *tmp = JoinPath(dir, name + suffix);
    if (tmpName) *tmpName = name + suffix;
    const int fd = ::openat(dfd, (name + suffix).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, perm);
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
  // Everything below goes through the folder's descriptor.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return failAt(WriteStep::Folder, ErrnoError("open " + dir, errno));
  struct dirCloser {
    int fd;
    ~dirCloser() { ::close(fd); }
  } closeDir{dfd};
  std::string tmp, tmpName;
  const int fd = createTemporary(dfd, path, perm, &tmp, &tmpName);
  if (fd < 0) return failAt(WriteStep::Create, ErrnoError("create " + tmp, errno));
  // A failed write removes its file while it still holds the lock.
  auto drop = [&] {
    ::unlinkat(dfd, tmpName.c_str(), 0);
    ::close(fd);
  };
  auto fail = [&](const std::string& what, int err) {
    drop();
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
    drop();
    return failAt(WriteStep::Write, writeErr != 0 ? ErrnoError("write " + tmp, writeErr) : st.error());
  }
  if (::fchmod(fd, perm) != 0) return fail("chmod " + tmp, errno);
  if (::fsync(fd) != 0) return fail("sync " + tmp, errno);
  // Renamed while still open, so the lock covers the file's whole life
  // under its temporary name. A link standing under the final name is
  // replaced, not followed.
  const std::string name = BaseName(path);
  if (::renameat(dfd, tmpName.c_str(), dfd, name.c_str()) != 0) {
    int err = errno;
    drop();
    return failAt(WriteStep::Rename, ErrnoError("rename " + tmp + " " + path, err));
  }
  // The bytes reached the disk at fsync; closing cannot lose them now.
  ::close(fd);
  // Make the rename itself durable.
  ::fsync(dfd);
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
  const int dfd = ::open(DirName(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return Fail(ErrnoError("open " + DirName(path), errno));
  f.fd_ = createTemporary(dfd, path, perm, &f.tmp_);
  const int err = errno;
  ::close(dfd);
  if (f.fd_ < 0) return Fail(ErrnoError("create " + f.tmp_, err));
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
