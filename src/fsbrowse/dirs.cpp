/*
 * Reads one folder into filtered Entry records, orders them, and answers path questions for the
 * pickers: parents, the start folder, the nearest existing folder, whether a folder can be made or
 * written to, and which names a new folder may take. List first gets the sorted names and a
 * duplicated descriptor of the folder from readNames, then stats each name relative to that
 * descriptor. KnownPlaces reads the user-dirs file beside the configuration folder and parses it
 * with parseUserDirs. The only shared state is writeProbeName, which CheckWritable calls once per
 * probe attempt.
 */
#include "fsbrowse/dirs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <random>
#include <set>

#include "base/file.h"
#include "base/textcase.h"
#include "base/sprintf.h"
#include "config/config.h"
#include "i18n/i18n.h"

namespace fsbrowse {
namespace {

// The names of a folder, sorted byte-wise; errno set on failure.
base::Result<std::vector<std::string>> readNames(const std::string& folder, int* dirfd) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return base::Fail(base::ErrnoError("open " + folder, errno));
  std::vector<std::string> names;
  // errno is cleared first because readdir returns null both at the end and on error; only a
  // changed errno tells the two apart.
  errno = 0;
  while (const dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  if (errno != 0) {
    const int err = errno;
    ::closedir(d);
    return base::Fail(base::ErrnoError("readdirent " + folder, err));
  }
  *dirfd = ::dup(::dirfd(d));
  ::closedir(d);
  // List keeps this order, so a listing is byte-wise with capitals first: "A.PNG" comes before
  // "a.png".
  std::sort(names.begin(), names.end());
  return names;
}

// Adds the whole seconds and the nanoseconds of the stat modification time, then casts the sum to
// the system clock's own tick.
std::chrono::system_clock::time_point mtime(const struct stat& st) {
  using namespace std::chrono;
  return system_clock::time_point(duration_cast<system_clock::duration>(seconds(st.st_mtim.tv_sec) +
                                                                       nanoseconds(st.st_mtim.tv_nsec)));
}

// The generator is per thread and seeded once; the numeric suffix is always below 10^10.
std::string randomProbeName() {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  return ".vorlie-write-test-" + std::to_string(rng() % 10000000000ull);
}

}  // namespace

// Can be replaced so a test can force a fixed name; CheckWritable calls it again for each attempt.
std::function<std::string()> writeProbeName = randomProbeName;

base::Result<std::vector<Entry>> List(const std::string& folder, const std::vector<std::string>& exts,
                                      bool showHidden, bool dirsOnly) {
  // Filled by readNames with a duplicate of the folder's descriptor, so every fstatat below
  // resolves names in the folder that was read; closed at the end of List.
  int fd = -1;
  auto names = readNames(folder, &fd);
  if (!names) return base::Fail(names.error());
  std::set<std::string, std::less<>> allowed;
  // The extensions are lowered once here; each file's suffix is lowered the same way, so ".JPG"
  // matches "b.jpg".
  for (const std::string& e : exts) allowed.insert(base::ToLower(e));
  std::vector<Entry> out;
  out.reserve(names->size());
  for (const std::string& n : *names) {
    if (!showHidden && n.starts_with('.')) continue;
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW first shows whether the name is a link; a name that fails to stat, such
    // as one removed since the read, is skipped without an error.
    if (::fstatat(fd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // A link is stat'ed again through itself, so st describes the target; a link whose target is
    // missing is dropped.
    if (S_ISLNK(st.st_mode) && ::fstatat(fd, n.c_str(), &st, 0) != 0) continue;  // broken link
    const bool dir = S_ISDIR(st.st_mode);
    if (dirsOnly && !dir) continue;
    if (!dir && !allowed.empty()) {
      // The suffix starts at the last dot and keeps it: "a.tar.gz" gives ".gz" and ".hidden.png"
      // gives ".png"; a name with no dot is dropped whenever a filter is set.
      const size_t dot = n.rfind('.');
      if (dot == std::string::npos || !allowed.contains(base::ToLower(std::string_view(n).substr(dot)))) continue;
    }
    // Special is set for any non-folder whose target is not a regular file: a pipe, a device, or a
    // link to either.
    out.push_back({n, dir, int64_t(st.st_size), mtime(st), !dir && !S_ISREG(st.st_mode)});
  }
  ::close(fd);
  return out;
}

// decided is false on equal keys so the caller can fall back to names.
bool lessBy(const Entry& a, const Entry& b, SortKey key, bool* decided) {
  if (key == SortByModified) {
    *decided = a.Modified != b.Modified;
    return a.Modified < b.Modified;
  }
  *decided = a.Name != b.Name;
  return a.Name < b.Name;
}

void SortEntries(std::vector<Entry>& entries, SortKey key, bool descending) {
  std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    // Folders come before files whatever the direction.
    if (a.IsDir != b.IsDir) return a.IsDir;
    bool decided = false;
    const bool less = lessBy(a, b, key, &decided);
    // Descending swaps the arguments only for a key that decided; equal keys fall through to
    // names, which stay ascending, so with SortByModified two files with the same time keep name
    // order.
    if (decided) return descending ? lessBy(b, a, key, &decided) : less;
    return a.Name < b.Name;
  });
}

// Cleaning first drops trailing slashes and dot segments: "/a/./b/../c" becomes "/a/c", whose
// parent is "/a".
std::string Parent(std::string_view path) { return base::DirName(base::CleanPath(path)); }

std::string Home() {
  const char* h = std::getenv("HOME");
  return h ? std::string(h) : std::string();
}

std::string StartDir() {
  std::string h = Home();
  return h.empty() ? "/" : h;
}

std::string NearestFolder(std::string_view path) {
  if (path.empty()) return StartDir();
  // Climbs one level at a time: "art/not/yet/made" under home gives "art" once it exists; the loop
  // ends with StartDir when going up no longer changes the path.
  for (std::string p = base::CleanPath(path);;) {
    if (base::IsDir(p)) return p;
    const std::string up = base::DirName(p);
    if (up == p) return StartDir();
    p = up;
  }
}

std::vector<Place> Roots() { return {{"/", "/"}}; }

bool CanMakeDir(const std::string& folder) {
  std::string p = base::CleanPath(folder);
  // Climbs to the nearest part of the path that exists; that part must be a folder, so a file on
  // the way gives false.
  while (!base::Exists(p)) {
    const std::string up = base::DirName(p);
    if (up == p) return false;
    p = up;
  }
  return base::IsDir(p);
}

base::Status EnsureDir(const std::string& folder) {
  // %w keeps the cause, behind a translated "creating <folder>" prefix.
  if (auto st = base::MakeDirs(folder, 0755); !st) {
    return base::Fail(base::Errorf("%s: %w", i18n::Tf("creating %s", folder), st.error()));
  }
  return {};
}

bool DirHasEntries(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  // Only a missing folder counts as empty; any other open failure, such as a file giving ENOTDIR,
  // answers true.
  if (!d) return errno != ENOENT;
  bool any = false;
  while (const dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n != "." && n != "..") {
      any = true;
      break;
    }
  }
  ::closedir(d);
  return any;
}

base::Status CheckWritable(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return base::Fail(base::ErrnoError("stat " + folder, errno));
  if (!S_ISDIR(st.st_mode)) return base::Fail(i18n::Tf("%s is not a directory", folder), base::ErrKind::Invalid);
  int fd = -1;
  int err = EEXIST;
  std::string probe;
  // Up to 16 names are tried, and only EEXIST retries; any other error stops at once. O_EXCL fails
  // with EEXIST even on a link, dangling or not, so a fixed name that is a link uses all 16
  // attempts and fails.
  for (int attempt = 0; attempt < 16 && fd < 0 && err == EEXIST; attempt++) {
    probe = base::JoinPath(folder, writeProbeName());
    // Exclusive and never through a link: a planted link is neither
    // followed nor truncated.
    fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) err = errno;
  }
  if (fd < 0) {
    // err holds the errno of the last attempt.
    return base::Fail(base::Errorf("%s: %w", i18n::Tf("%s is not writable", folder), base::ErrnoError("", err)));
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return {};
}

base::Status ValidName(std::string_view name) {
  // Rules run in order and the first that fails is the one reported.
  if (name.empty()) return base::Fail(i18n::T("the name is empty"), base::ErrKind::Invalid);
  if (name == "." || name == "..") return base::Fail(i18n::T("that name is reserved"), base::ErrKind::Invalid);
  if (name.find('/') != std::string_view::npos) {
    return base::Fail(i18n::T("the name cannot contain a path separator"), base::ErrKind::Invalid);
  }
  // The explicit length 9 puts the trailing NUL byte in the set; a view built from the literal
  // alone would end before it.
  static constexpr std::string_view kBad("<>:\"\\|?*\0", 9);
  if (const size_t at = name.find_first_of(kBad); at != std::string_view::npos) {
    // The byte goes through unsigned char so values above 127 are not sign-extended on their way
    // to %q.
    return base::Fail(i18n::Tf("the name cannot contain %q", char32_t(static_cast<unsigned char>(name[at]))),
                      base::ErrKind::Invalid);
  }
  return {};
}

std::map<std::string, std::string> parseUserDirs(std::string_view text, std::string_view home) {
  std::map<std::string, std::string> out;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = base::TrimSpace(text.substr(0, nl));
    // The last line may have no newline; then the rest of the text is taken and the loop ends.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (line.empty() || line.starts_with('#')) continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = base::TrimSpace(line.substr(0, eq));
    // The key must look like XDG_<NAME>_DIR; the size check drops "XDG_DIR", which matches both
    // affixes through a shared underscore but has no name, and keeps the substr below in range.
    if (!key.starts_with("XDG_") || !key.ends_with("_DIR") || key.size() < 8) continue;
    std::string_view v = base::TrimSpace(line.substr(eq + 1));
    while (v.starts_with('"')) v.remove_prefix(1);
    while (v.ends_with('"')) v.remove_suffix(1);
    std::string path;
    // Only a bare $HOME or a $HOME/ prefix is expanded; relative values such as "docs" and any
    // other form are skipped.
    if (v == "$HOME") {
      path = home;
    } else if (v.starts_with("$HOME/")) {
      path = base::JoinPath(home, v.substr(6));
    } else if (v.starts_with('/')) {
      path = v;
    } else {
      continue;
    }
    // The name lies between the prefix and the suffix: XDG_DOWNLOAD_DIR gives "DOWNLOAD"; a later
    // line with the same key overwrites an earlier one.
    out[std::string(key.substr(4, key.size() - 8))] = std::move(path);
  }
  return out;
}

std::vector<Place> KnownPlaces() {
  const std::string home = Home();
  if (home.empty()) return {};
  // The configuration's own rule for its folder (an empty or relative
  // XDG_CONFIG_HOME means ~/.config), so the two never disagree.
  auto ours = config::Dir();
  // Without a configuration folder the user-dirs file cannot be found, and the answer is no
  // places.
  if (!ours) return {};
  std::map<std::string, std::string> dirs;
  // A few lines; anything larger is not the desktop's list of folders.
  constexpr int64_t kUserDirsLimit = 64 << 10;
  // The file sits beside the configuration folder; if it is missing, too large or unreadable, dirs
  // stays empty and every entry falls back to its default name at home.
  if (auto text = base::ReadFileText(base::JoinPath(base::DirName(*ours), "user-dirs.dirs"), kUserDirsLimit)) {
    dirs = parseUserDirs(*text, home);
  }
  static constexpr std::pair<std::string_view, std::string_view> kTable[] = {
      {"DESKTOP", "Desktop"}, {"DOWNLOAD", "Downloads"}, {"DOCUMENTS", "Documents"}, {"PICTURES", "Pictures"}};
  std::vector<Place> out;
  const std::string cleanHome = base::CleanPath(home);
  for (const auto& [key, def] : kTable) {
    auto it = dirs.find(std::string(key));
    const std::string path = it != dirs.end() ? it->second : base::JoinPath(home, def);
    // A place that is home itself, as with DESKTOP set to $HOME, or that is not a folder is left
    // out; both sides are cleaned, so "/h/" equals "/h".
    if (base::CleanPath(path) == cleanHome || !base::IsDir(path)) continue;
    // The label is the folder's last path component on disk, such as "Pobrane", not the key.
    out.push_back({base::BaseName(path), path});
  }
  return out;
}

}  // namespace fsbrowse
