/*
 * Maps a project folder to the paths inside it and answers quick questions about it without
 * loading it: whether a project file is there, whether it reads as one JSON object, and whether
 * the user may write there. Open and SaveTo turn a folder or file path into the project file's
 * path and hand the work to Load and Save. Claim keeps one folder lock per window, and it drops
 * the old lock only after the lock on the new folder has been taken.
 */
#include "project/folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "base/file.h"
#include "base/json.h"
#include "base/sprintf.h"
#include "project/file.h"

namespace project {
namespace {

// Export stems name files: only what Slugify lets through, "untitled" when
// nothing is left, so a stem never leaves its folder.
std::string stemName(std::string_view slug) {
  std::string s = doc::Slugify(slug);
  return s.empty() ? std::string("untitled") : s;
}

}  // namespace

std::string Layout::File() const { return base::JoinPath(Dir, kFileName); }

std::string Layout::Exports() const { return base::JoinPath(Dir, "exports"); }

std::string Layout::Latest() const { return base::JoinPath(Exports(), "latest"); }

std::string Layout::ArchiveStem(std::string_view slug, const std::tm& t) const {
  // Fields are zero-padded so stems of one slug sort by time as text; tm_year counts from 1900 and
  // tm_mon from 0, hence the added 1900 and 1.
  const std::string name = fmt::format("{:04d}-{:02d}-{:02d}_{:02d}{:02d}{:02d}_{}", t.tm_year + 1900, t.tm_mon + 1,
                                       t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, stemName(slug));
  return base::JoinPath(Exports(), name);
}

std::string Layout::ArchiveStem(std::string_view slug, std::chrono::system_clock::time_point t) const {
  // to_time_t drops the fraction of a second, so every point within one second gives the same
  // stem.
  const std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  // The reentrant form writes into the caller's own local rather than into shared storage.
  localtime_r(&secs, &local);
  return ArchiveStem(slug, local);
}

std::string Layout::LatestStem(std::string_view slug) const { return base::JoinPath(Latest(), stemName(slug)); }

base::Status Layout::EnsureExports() const {
  // MakeDirs on Latest also creates Exports and Dir; a folder that already exists passes, and what
  // it holds is left as it is.
  if (auto st = base::MakeDirs(Latest(), 0755); !st) {
    return base::Fail(base::Errorf("creating the exports folder: %w", st.error()));
  }
  return {};
}

bool IsProject(const std::string& folder) {
  if (folder.empty()) return false;
  struct stat st {};
  const std::string file = base::JoinPath(folder, kFileName);
  // A pipe or a device under the name is no project: opening it is refused.
  return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool LooksWhole(const std::string& folder) {
  // 32 << 20 bytes, that is 32 MiB.
  constexpr int64_t kQuickLook = int64_t(32) << 20;
  struct stat st {};
  const std::string file = base::JoinPath(folder, kFileName);
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // A file this large is not read at all and counts as whole, so listing many folders stays fast.
  if (int64_t(st.st_size) > kQuickLook) return true;
  auto bytes = base::ReadFile(file);
  if (!bytes) return false;
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  const size_t first = text.find_first_not_of(" \t\r\n");
  // The first non-blank byte must be '{', so valid JSON that is an array or a bare value fails,
  // and so does an empty or all-blank file; accept then checks the whole text.
  return first != std::string_view::npos && text[first] == '{' && base::Json::accept(text);
}

bool CanSaveIn(const std::string& folder) {
  // As the user's effective ids and capabilities allow, not the real ones.
  return !folder.empty() && ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::string DirOf(std::string_view path) {
  if (path.empty()) return {};
  std::string ext = base::Ext(path);
  // ASCII-only lowering, so ".VORLE" and ".Vorle" match.
  for (char& c : ext) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  // A project file path gives its directory; any other path counts as a folder and is only
  // cleaned, so "a/b/" gives "a/b".
  if (ext == ".vorle") return base::DirName(path);
  return base::CleanPath(path);
}

std::string TitleFallback(std::string_view folder) {
  const std::string last = base::BaseName(base::CleanPath(folder));
  if (last.empty() || last == "." || last == "/") return "untitled";
  return last;
}

base::Result<std::unique_ptr<doc::Document>> Open(std::string_view path, std::vector<std::string>* notices,
                                                  DiskStamp* stamp) {
  return Load(base::JoinPath(DirOf(path), kFileName), notices, stamp);
}

base::Result<std::string> SaveTo(const std::string& folder, const doc::Document& d, DiskStamp* stamp) {
  // The empty path is refused before MakeDirs, so nothing is written into the working directory.
  if (folder.empty()) return base::Fail("no project folder to save into", base::ErrKind::Invalid);
  // A plain file standing at the folder's path makes this fail, and the file is left untouched.
  if (auto st = base::MakeDirs(folder, 0755); !st) {
    return base::Fail(base::Errorf("creating the project folder: %w", st.error()));
  }
  return Save(base::JoinPath(folder, kFileName), d, stamp);
}

void Claim::Take(Claim& c, const std::string& folder) {
  // The folder is compared as a string, as given, so "p" and "p/" count as different folders and
  // the second is locked again.
  if (c.Is == State::Held && c.Dir == folder) return;
  // Taken before the old one goes: a project opened again in its own
  // window is not refused by that window's own lock.
  base::FileLock::Outcome how{};
  // The new lock is taken while the old one is still held, and only then is the old one released.
  base::FileLock lock = base::FileLock::Take(folder, false, &how);
  c.Release();
  c.Dir = folder;
  c.Lock = std::move(lock);
  switch (how) {
    case base::FileLock::Outcome::Held: c.Is = State::Held; break;
    case base::FileLock::Outcome::Busy: c.Is = State::Elsewhere; break;
    // Any outcome other than Held or Busy leaves the folder unguarded rather than refused; a
    // missing folder ends up here.
    default: c.Is = State::Unlockable; break;
  }
}

void Claim::Release() {
  // Clearing Dir lets the next Take on any folder, the same one included, lock afresh.
  Lock.Release();
  Is = State::None;
  Dir.clear();
}

}  // namespace project
