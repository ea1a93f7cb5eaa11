#include "rl/programcache.h"

#include <epoxy/gl.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "base/file.h"
#include "base/hash.h"
#include "rl/internal.h"

namespace rl::detail {
namespace {

// A kept program: this header, then the driver's binary.
constexpr char kMagic[8] = {'V', 'O', 'R', 'L', 'P', 'R', 'G', '1'};
struct header {
  char magic[8];
  uint32_t format;  // the driver's binary format
  uint32_t length;  // bytes of binary after the header
  programKey key;  // what it was made for (the file's name says the same)
  programKey sum;  // the binary's SHA-1
};
static_assert(sizeof(header) == 56);
// Far above any real program; a larger file is not one of ours.
constexpr int64_t kMaxFile = int64_t(16) << 20;
constexpr int64_t kOneDay = 24 * 60 * 60;

struct cache {
  std::string dir;
  uint64_t hits = 0;
};
cache& C() {
  static cache c;
  return c;
}

bool binariesSupported() {
  if (epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_get_program_binary")) return false;
  GLint n = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &n);
  return n > 0;
}

const char* glText(GLenum name) {
  const auto* s = reinterpret_cast<const char*>(glGetString(name));
  return s ? s : "";
}

// The sources and the driver a binary is good for.
programKey keyOf(std::string_view vs, std::string_view fs) {
  std::string all;
  for (std::string_view part : {std::string_view(glText(GL_VENDOR)), std::string_view(glText(GL_RENDERER)),
                                std::string_view(glText(GL_VERSION)), vs, fs}) {
    all.append(part);
    all.push_back('\0');
  }
  return base::Sha1(all);
}

std::string pathOf(const programKey& key) {
  return base::JoinPath(C().dir, base::HexLower(key) + ".bin");
}

void drainErrors() {
  while (glGetError() != GL_NO_ERROR) {
  }
}

// Writes the file under a temporary name and renames it into place. A cache
// needs no sync to the disk: a file cut short by a crash fails its check.
bool writeKept(const std::string& path, const std::vector<uint8_t>& file) {
  if (!base::MakeDirs(C().dir)) return false;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".tmp-%08x", unsigned(getpid()));
  const std::string tmp = base::JoinPath(C().dir, "." + base::BaseName(path) + suffix);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // Locked while it is written, as every atomic write's temporary file is,
  // so the sweep at start (base::RemoveStaleTemporariesIn) never takes it.
  (void)::flock(fd, LOCK_EX | LOCK_NB);
  bool ok = true;
  auto put = [&](const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    while (ok && n > 0) {
      const ssize_t w = ::write(fd, b, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) ok = false;
      else {
        b += w;
        n -= size_t(w);
      }
    }
  };
  put(file.data(), file.size());
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

// A kept file used again is stamped as used, at most once a day, so that
// the sweep at start can tell the files no start has used for a month.
void noteUsed(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || ::time(nullptr) - st.st_mtim.tv_sec < kOneDay) return;
  (void)::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
}

}  // namespace

int SweepKept(const std::string& dir, int64_t now) {
  int removed = base::RemoveStaleTemporariesIn(dir);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return removed;
  const int dfd = ::dirfd(d);
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name.size() != 44 || !name.ends_with(".bin")) continue;
    struct stat st {};
    if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (now - int64_t(st.st_mtim.tv_sec) > kUnusedFor && ::unlinkat(dfd, e->d_name, 0) == 0) removed++;
  }
  ::closedir(d);
  return removed;
}

std::vector<uint8_t> MakeKept(uint32_t format, std::span<const uint8_t> binary, const programKey& key) {
  header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.format = format;
  h.length = uint32_t(binary.size());
  h.key = key;
  h.sum = base::Sha1(binary);
  std::vector<uint8_t> file(sizeof h + binary.size());
  std::memcpy(file.data(), &h, sizeof h);
  if (!binary.empty()) std::memcpy(file.data() + sizeof h, binary.data(), binary.size());
  return file;
}

std::optional<keptBinary> ReadKept(std::span<const uint8_t> file, const programKey& key) {
  if (file.size() < sizeof(header)) return std::nullopt;
  header h;
  std::memcpy(&h, file.data(), sizeof h);
  const std::span<const uint8_t> bin = file.subspan(sizeof h);
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.length != bin.size() || bin.empty() || h.key != key ||
      h.sum != base::Sha1(bin))
    return std::nullopt;
  return keptBinary{h.format, bin};
}

uint64_t ProgramsFromCache() { return C().hits; }

bool KeepingPrograms() { return !C().dir.empty() && HasGL() && binariesSupported(); }

void ProgramRetrievable(unsigned prog) { glProgramParameteri(prog, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE); }

unsigned CachedProgram(std::string_view vs, std::string_view fs) {
  if (!KeepingPrograms()) return 0;
  const auto key = keyOf(vs, fs);
  const auto bytes = base::ReadFile(pathOf(key), kMaxFile, true);
  if (!bytes) return 0;
  const auto kept = ReadKept(*bytes, key);
  if (!kept) return 0;
  drainErrors();
  const unsigned prog = glCreateProgram();
  glProgramBinary(prog, kept->format, kept->binary.data(), GLsizei(kept->binary.size()));
  GLint ok = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (glGetError() != GL_NO_ERROR || !ok) {
    // Another build of the driver, or a binary it no longer takes.
    glDeleteProgram(prog);
    drainErrors();
    return 0;
  }
  ++C().hits;
  noteUsed(pathOf(key));
  return prog;
}

void KeepProgram(unsigned prog, std::string_view vs, std::string_view fs) {
  if (!KeepingPrograms()) return;
  GLint len = 0;
  glGetProgramiv(prog, GL_PROGRAM_BINARY_LENGTH, &len);
  if (len <= 0 || int64_t(len) > kMaxFile) return;
  std::vector<uint8_t> bin(static_cast<size_t>(len));
  GLsizei got = 0;
  GLenum format = 0;
  drainErrors();
  glGetProgramBinary(prog, len, &got, &format, bin.data());
  if (glGetError() != GL_NO_ERROR || got <= 0) return;
  bin.resize(size_t(got));
  const programKey key = keyOf(vs, fs);
  if (!writeKept(pathOf(key), MakeKept(format, bin, key))) TraceLog(LOG_DEBUG, "SHADER: the program could not be kept in %s", C().dir.c_str());
}

}  // namespace rl::detail

namespace rl {
void SetShaderCacheDir(std::string_view dir) {
  detail::C().dir = std::string(dir);
  if (!dir.empty()) detail::SweepKept(detail::C().dir, int64_t(::time(nullptr)));
}
}  // namespace rl
