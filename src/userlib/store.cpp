/*
 * Holds the non-template parts of Store: a POSIX folder listing, file probes, sidecar reading and
 * writing with a version gate, the library's error values, id derivation and the tag vocabulary
 * count. Scan uses List, HasSuffixFold, ModTime and ReadSidecar. NewID uses IdBase, IdCandidate
 * and Present. Writes go through base::WriteAtomic.
 */
#include "userlib/store.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/file.h"
#include "base/sprintf.h"
#include "base/textcase.h"

namespace userlib::detail {

base::Result<std::vector<Entry>> List(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) {
    // Only a folder that does not exist counts as missing; a file in its
    // place (ENOTDIR) is a listing failure.
    int err = errno;
    base::Error e = base::ErrnoError("open " + dir, err);
    // Any errno but ENOENT is forced to Other, because Scan reads a NotFound listing as an empty
    // library rather than a failure.
    if (err != ENOENT) e.kind = base::ErrKind::Other;
    return base::Fail(std::move(e));
  }
  std::vector<Entry> out;
  // readdir returns null both at the end and on failure. errno is cleared before each call,
  // including after stat, which may set it, so a non-zero value afterwards means a real read
  // failure.
  errno = 0;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // Follow links: a link to a folder is a folder, a link to a file a file.
    const bool found = ::stat((dir + "/" + name).c_str(), &st) == 0;
    // When stat fails, as for a dangling link, both flags are false and Scan skips the entry.
    out.push_back({std::move(name), found && S_ISDIR(st.st_mode), found && S_ISREG(st.st_mode)});
    errno = 0;
  }
  int err = errno;
  ::closedir(d);
  if (err != 0) return base::Fail(base::ErrnoError("read " + dir, err));
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return out;
}

bool HasSuffixFold(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  std::string_view tail = s.substr(s.size() - suffix.size());
  return std::equal(tail.begin(), tail.end(), suffix.begin(), suffix.end(), [](char a, char b) {
    // ASCII-only folding: "Sky.JSON" ends with ".json", but non-ASCII letters must match exactly.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
    return lower(a) == lower(b);
  });
}

Time ModTime(const std::string& path) {
  struct stat st {};
  // A failed stat gives 0, which Scan then leaves as the Added time.
  if (::stat(path.c_str(), &st) != 0) return 0;
  return Time(st.st_mtim.tv_sec);
}

bool Present(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a dangling link still counts and NewID does not reuse its
  // name.
  return ::lstat(path.c_str(), &st) == 0;
}

base::Status Remove(const std::string& dir, std::string_view name) { return base::RemoveIn(dir, name); }

std::string SidecarPath(const std::string& dir, std::string_view id) {
  return dir + "/" + std::string(id) + ".meta.json";
}

std::optional<Sidecar> ReadSidecar(const std::string& path) {
  auto text = base::ReadFileText(path, kSidecarLimit);
  if (!text) return std::nullopt;
  return DecodeSidecar(*text);
}

std::optional<Sidecar> DecodeSidecar(std::string_view text) {
  auto j = base::ParseJson(text);
  if (!j || !j->is_object()) return std::nullopt;
  base::FieldReader r(*j);
  int version = 0;
  r("version", version);
  // A missing version reads as 0 and is accepted; a version above 1, or any error r records,
  // rejects the sidecar.
  if (!r.Ok() || version > 1) return std::nullopt;
  Sidecar sc;
  sc.meta = StoredMeta::Read(r);
  if (!r.Ok()) return std::nullopt;
  // extra is kept as raw JSON for the item type to decode.
  if (const base::Json* e = r.Get("extra")) sc.extra = *e;
  return sc;
}

base::Status WriteSidecar(const std::string& path, const Meta& m, const std::optional<base::Json>& extra) {
  base::Json j = base::Json::object();
  j["version"] = 1;
  j["generator"] = "Vorlie";
  m.Store().AppendTo(j);
  if (extra) j["extra"] = *extra;
  auto text = base::DumpJson(j);
  if (!text) return base::Fail(text.error());
  return base::WriteAtomic(path, *text);
}

base::Status WriteFile(const std::string& path, std::span<const uint8_t> bytes) {
  return base::WriteAtomic(path, bytes);
}

base::Error Nowhere(const std::optional<base::Error>& kept) {
  // A store built by Failed keeps its construction error, so its writes report why there is no
  // folder.
  if (kept) return *kept;
  return base::Error("userlib: there is nowhere to keep these", base::ErrKind::NotFound);
}

base::Error Full(int max) { return base::Errorf("userlib: the library is full (%d is the limit)", max); }

base::Error NotInLibrary(std::string_view id) {
  return base::ErrorfK(base::ErrKind::NotFound, "userlib: %q is not in this library", id);
}

base::Error NoAssetToRename(std::string_view id) {
  return base::ErrorfK(base::ErrKind::NotFound, "userlib: no asset %q to rename", id);
}

base::Error NotATag(std::string_view text) {
  return base::ErrorfK(base::ErrKind::Invalid, "userlib: %q is not a tag", text);
}

base::Error NotAFileName(std::string_view id) {
  return base::ErrorfK(base::ErrKind::Invalid, "userlib: %q cannot name a file in the library", id);
}

base::Error Deleting(std::string_view id, const base::Error& cause) {
  return base::Errorf("userlib: deleting %s: %w", id, cause);
}

base::Error Reading(std::string_view dir, const base::Error& cause) {
  return base::Errorf("userlib: reading %s: %w", dir, cause);
}

// Room left in an id for the largest "-N" suffix a library can need.
constexpr size_t kSuffixRoom = 8;

std::string IdBase(std::string_view name) {
  std::string stem = base::Slug(name);
  // kSuffixRoom leaves space for "-" and up to seven digits; hyphens left at the cut are dropped
  // so the base does not end in one before "-2" is added.
  if (stem.size() > base::kMaxIDBytes - kSuffixRoom) {
    stem.resize(base::kMaxIDBytes - kSuffixRoom);
    while (!stem.empty() && stem.back() == '-') stem.pop_back();
  }
  // An empty slug falls back to "item", whose later candidates are "item-2", "item-3" and so on.
  return stem.empty() ? "item" : stem;
}

std::string IdCandidate(const std::string& base, int n) { return base::Sprintf("%s-%d", base, n); }

std::string CleanName(std::string_view name) { return std::string(base::TrimSpace(name)); }

std::vector<TagCount> Vocabulary(std::span<const Meta* const> metas) {
  std::vector<TagCount> rows;
  std::map<std::string, size_t, std::less<>> index;
  for (const Meta* m : metas) {
    for (const std::string& t : m->Tags) {
      std::string key = TagKey(t);
      if (key.empty()) continue;
      // index maps a key to its row, so the first spelling met names the row and later ones only
      // add to N: "Sky" on two items gives one row with N 2.
      auto [it, fresh] = index.try_emplace(key, rows.size());
      if (fresh) rows.push_back({std::string(base::TrimSpace(t)), key, 0});
      rows[it->second].N++;
    }
  }
  // Rows start in first-met order; the sort by key gives the final order, with each key in one row
  // only.
  std::stable_sort(rows.begin(), rows.end(), [](const TagCount& a, const TagCount& b) { return a.Key < b.Key; });
  return rows;
}

}  // namespace userlib::detail
