#pragma once
// A folder-backed library of items of one type: one file per item named by
// its id and the codec's extension, the item's metadata inside that file or
// in a sidecar "<id>.meta.json", all items loaded at start-up and kept sorted
// by name, unique ids derived from names, an item limit, and every change
// written straight to disk. Main thread only.
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/file.h"
#include "base/json.h"
#include "base/textcase.h"
#include "userlib/filter.h"
#include "userlib/meta.h"

namespace userlib {

// What the store needs of an item type: its metadata.
template <class T>
concept Item = requires(T& t, const T& c) {
  { t.Metadata() } -> std::same_as<Meta&>;
  { c.Metadata() } -> std::same_as<const Meta&>;
};

// An item type that carries more fields in its sidecar under "extra".
template <class T>
concept Extra = requires(T& t, const T& c, const base::Json& j) {
  { t.DecodeExtra(j) } -> std::same_as<base::Status>;
  { c.EncodeExtra() } -> std::same_as<base::Result<base::Json>>;
};

// Reads and writes the files of one item type.
template <class T>
class Codec {
 public:
  virtual ~Codec() = default;
  // A new item from a file; the store overwrites its ID.
  virtual base::Result<T> Decode(const std::string& path) const = 0;
  // The complete file bytes of an item.
  virtual base::Result<std::vector<uint8_t>> Encode(const T& item) const = 0;
  // The file extension with its dot (".json").
  virtual std::string Ext() const = 0;
  // True when the metadata lives in a sidecar rather than the item file.
  virtual bool Sidecar() const = 0;
};

// The count of items written by a bulk tag operation and its error, if any.
struct TagResult {
  int N = 0;
  base::Status Err;
  explicit operator bool() const { return Err.has_value(); }
};

namespace detail {

struct Entry {
  std::string name;
  bool dir = false;
  bool regular = false;  // a plain file (a pipe or a device is neither)
};
// The folder's entries in ascending name order; NotFound when it is missing.
base::Result<std::vector<Entry>> List(const std::string& dir);
bool HasSuffixFold(std::string_view s, std::string_view suffix);
// Modification time of a file (0 when it cannot be read).
Time ModTime(const std::string& path);
// Whether anything (file, folder, link) exists at path.
bool Present(const std::string& path);
// Removes a file of the folder through the folder's descriptor; an absent
// file is no error.
base::Status Remove(const std::string& dir, std::string_view name);
// The largest sidecar read.
inline constexpr int64_t kSidecarLimit = int64_t(1) << 20;
std::string SidecarPath(const std::string& dir, std::string_view id);

struct Sidecar {
  StoredMeta meta;
  std::optional<base::Json> extra;
};
// The sidecar's content, or nothing when it is missing, unreadable, invalid
// or of a newer version.
std::optional<Sidecar> ReadSidecar(const std::string& path);
// The same from the file's text.
std::optional<Sidecar> DecodeSidecar(std::string_view text);
base::Status WriteSidecar(const std::string& path, const Meta& m, const std::optional<base::Json>& extra);
base::Status WriteFile(const std::string& path, std::span<const uint8_t> bytes);

base::Error Nowhere(const std::optional<base::Error>& kept);
base::Error Full(int max);
base::Error NotInLibrary(std::string_view id);
base::Error NoAssetToRename(std::string_view id);
base::Error NotATag(std::string_view text);
base::Error NotAFileName(std::string_view id);
base::Error Deleting(std::string_view id, const base::Error& cause);
base::Error Reading(std::string_view dir, const base::Error& cause);

std::string IdBase(std::string_view name);
std::string IdCandidate(const std::string& base, int n);
std::string CleanName(std::string_view name);

std::vector<TagCount> Vocabulary(std::span<const Meta* const> metas);

}  // namespace detail

template <Item T>
class Store {
 public:
  // A store over a folder; scans it at once (a scan error is kept in Err).
  Store(std::string dir, std::unique_ptr<const Codec<T>> codec, int max)
      : dir_(std::move(dir)), codec_(std::move(codec)), max_(max) {
    (void)Scan();
  }

  // A store with no folder: empty, every write fails with err.
  static Store Failed(base::Error err, std::unique_ptr<const Codec<T>> codec) {
    Store s;
    s.codec_ = std::move(codec);
    s.err_ = std::move(err);
    return s;
  }

  Store(Store&&) noexcept = default;
  Store& operator=(Store&&) noexcept = default;

  // ---- queries (no disk access)

  // Every item, sorted by name. The list is the store's own: do not keep it
  // (or pointers into it) across changes.
  const std::vector<std::unique_ptr<T>>& All() const { return items_; }
  int Count() const { return int(items_.size()); }
  const std::string& Dir() const { return dir_; }
  // The error of the last failed scan or delete, or the construction error.
  const std::optional<base::Error>& Err() const { return err_; }

  T* Find(std::string_view id) const {
    for (const auto& it : items_) {
      if (it->Metadata().ID == id) return it.get();
    }
    return nullptr;
  }
  bool Has(std::string_view id) const { return Find(id) != nullptr; }

  // The item file's path: the folder joined with id + extension (the
  // extension as the file on disk spells it, for an item loaded from one).
  std::string PathFor(std::string_view id) const { return dir_ + "/" + FileName(id); }
  // The item file's name in the folder.
  std::string FileName(std::string_view id) const {
    if (auto it = fileNames_.find(std::string(id)); it != fileNames_.end()) return it->second;
    return std::string(id) + codec_->Ext();
  }

  std::vector<T*> Filtered(const Filter& f, const ProjectRefs& refs,
                           const std::function<int(const T&)>& role = nullptr) const {
    std::vector<T*> ptrs = Pointers();
    return Apply<T>(ptrs, role, f, refs);
  }

  // ---- changes

  // Reloads the folder.
  base::Status Scan() {
    items_.clear();
    fileNames_.clear();
    if (dir_.empty()) {
      if (err_) return base::Fail(*err_);
      return {};
    }
    // Writes cut short by a kill or a crash leave their temporary files.
    base::RemoveStaleTemporariesIn(dir_);
    auto entries = detail::List(dir_);
    if (!entries) {
      if (entries.error().Is(base::ErrKind::NotFound)) {
        err_.reset();
        return {};
      }
      err_ = detail::Reading(dir_, entries.error());
      return base::Fail(*err_);
    }
    const std::string ext = codec_->Ext();
    for (const detail::Entry& e : *entries) {
      // Only plain files are decoded: a pipe in the folder would block the scan.
      if (!e.regular || detail::HasSuffixFold(e.name, ".meta.json")) continue;
      if (e.name.size() <= ext.size() || !detail::HasSuffixFold(e.name, ext)) continue;
      std::string id = e.name.substr(0, e.name.size() - ext.size());
      // An id names the item's files: a hidden or overlong name is passed
      // over like any file that does not decode.
      if (!base::ValidID(id)) continue;
      // Two files whose extensions differ only in case would share an id;
      // the first in name order wins.
      if (Has(id)) continue;
      std::string path = dir_ + "/" + e.name;
      auto item = codec_->Decode(path);
      if (!item) continue;
      auto p = std::make_unique<T>(std::move(*item));
      Meta& m = p->Metadata();
      m.ID = id;
      if (codec_->Sidecar()) readSidecar(*p);
      if (m.Added == 0) m.Added = detail::ModTime(path);
      if (e.name != id + ext) fileNames_[id] = e.name;
      items_.push_back(std::move(p));
      if (max_ > 0 && int(items_.size()) >= max_) break;
    }
    sort();
    err_.reset();
    return {};
  }

  // While *flag is true (a scripted run), changes stay in memory: nothing is
  // written to or removed from the folder. Null: every change is written.
  void HoldWritesWhile(const bool* flag) { hold_ = flag; }
  bool Held() const { return hold_ && *hold_; }

  // Ids that new items may not take.
  void Reserve(std::initializer_list<std::string_view> ids) { Reserve(std::span(ids.begin(), ids.size())); }
  void Reserve(std::span<const std::string_view> ids) {
    for (std::string_view id : ids) reserved_.emplace(id);
  }
  void Reserve(std::span<const std::string> ids) {
    for (const std::string& id : ids) reserved_.insert(id);
  }

  // A free id for a name: its slug ("item" when empty), else slug-2, -3, ...
  // (the slug cut so that every id is at most base::kMaxIDBytes long).
  std::string NewID(std::string_view name) const {
    std::string base = detail::IdBase(name);
    if (!taken(base)) return base;
    for (int n = 2;; ++n) {
      std::string id = detail::IdCandidate(base, n);
      if (!taken(id)) return id;
    }
  }

  // Claims a new item (name, id, tags, added time), writes its file and
  // inserts it. Returns the stored item.
  base::Result<T*> Add(T item) {
    if (auto st = claim(item); !st) return base::Fail(st.error());
    if (auto st = Write(item); !st) return base::Fail(st.error());
    return insert(std::move(item));
  }

  // The same with the exact file bytes to store for the item.
  base::Result<T*> AddBytes(T item, std::span<const uint8_t> bytes) {
    if (auto st = claim(item); !st) return base::Fail(st.error());
    if (auto st = writeRaw(item, bytes); !st) return base::Fail(st.error());
    return insert(std::move(item));
  }

  // Encodes and writes an item's file (and sidecar); the item need not be in
  // the list.
  base::Status Write(const T& item) const {
    if (dir_.empty()) return base::Fail(detail::Nowhere(err_));
    auto bytes = codec_->Encode(item);
    if (!bytes) return base::Fail(bytes.error());
    return writeRaw(item, *bytes);
  }

  // Writes an item's metadata: only the sidecar for a sidecar codec, else the
  // whole file.
  base::Status WriteMeta(const T& item) const {
    if (!codec_->Sidecar()) return Write(item);
    if (dir_.empty()) return base::Fail(detail::Nowhere(err_));
    return writeSidecar(item);
  }

  // Replace the stored item with the same id by item, write it and re-sort.
  base::Status Update(const T& item) { return update(item, false); }
  base::Status UpdateMeta(const T& item) { return update(item, true); }

  // Renames an item (the id and file name never change). A blank name
  // changes nothing.
  base::Result<T*> Rename(std::string_view id, std::string_view name) {
    T* it = Find(id);
    if (!it) return base::Fail(detail::NoAssetToRename(id));
    std::string clean = detail::CleanName(name);
    if (clean.empty()) return it;
    it->Metadata().Name = std::move(clean);
    if (auto st = WriteMeta(*it); !st) return base::Fail(st.error());
    sort();
    return it;
  }

  // Removes an item and its file (and sidecar). False when the id is not
  // held or the file cannot be removed (the error is kept in Err).
  bool Delete(std::string_view id) {
    auto pos = std::find_if(items_.begin(), items_.end(),
                            [&](const auto& it) { return it->Metadata().ID == id; });
    if (pos == items_.end()) return false;
    if (!Held()) {
      if (auto st = detail::Remove(dir_, FileName(id)); !st) {
        err_ = detail::Deleting(id, st.error());
        return false;
      }
      if (codec_->Sidecar()) (void)detail::Remove(dir_, std::string(id) + ".meta.json");
    }
    fileNames_.erase(std::string(id));
    items_.erase(pos);
    return true;
  }

  // ---- tags

  // Every tag in the library with its count, sorted by key.
  std::vector<TagCount> Tags() const {
    std::vector<const Meta*> metas;
    for (const auto& it : items_) metas.push_back(&it->Metadata());
    return detail::Vocabulary(metas);
  }

  TagResult TagAll(std::span<const std::string> ids, std::span<const std::string> tags) {
    return bulk(ids, tags, addTag);
  }
  TagResult UntagAll(std::span<const std::string> ids, std::span<const std::string> tags) {
    return bulk(ids, tags, removeTag);
  }

  TagResult RenameTag(std::string_view oldTag, std::string_view newTag) {
    std::string oldKey = TagKey(oldTag), newKey = TagKey(newTag);
    if (oldKey.empty()) return {0, base::Fail(detail::NotATag(oldTag))};
    if (newKey.empty()) return {0, base::Fail(detail::NotATag(newTag))};
    TagResult r;
    std::string_view trimmed = base::TrimSpace(newTag);
    for (T* it : Pointers()) {
      Meta& m = it->Metadata();
      if (!HasTag(m, oldTag)) continue;
      if (oldKey == newKey) {
        for (std::string& t : m.Tags) {
          if (TagKey(t) == oldKey) t = trimmed;
        }
      } else {
        removeTag(m, oldTag);
        addTag(m, newTag);
      }
      if (auto st = WriteMeta(*it); !st) return {r.N, base::Fail(st.error())};
      ++r.N;
    }
    return r;
  }

  TagResult DeleteTag(std::string_view tag) {
    TagResult r;
    for (T* it : Pointers()) {
      if (!removeTag(it->Metadata(), tag)) continue;
      if (auto st = WriteMeta(*it); !st) return {r.N, base::Fail(st.error())};
      ++r.N;
    }
    return r;
  }

  // Sets the item's Used time to now and writes it, unless it was marked
  // less than a second ago.
  base::Status MarkUsed(std::string_view id) {
    T* it = Find(id);
    if (!it) return {};
    Meta& m = it->Metadata();
    Time prev = m.Used;
    Touch(m);
    if (prev != 0 && m.Used - prev < 1) {
      m.Used = prev;
      return {};
    }
    return WriteMeta(*it);
  }

 private:
  Store() = default;

  std::vector<T*> Pointers() const {
    std::vector<T*> out;
    out.reserve(items_.size());
    for (const auto& it : items_) out.push_back(it.get());
    return out;
  }

  void sort() {
    std::stable_sort(items_.begin(), items_.end(),
                     [](const auto& a, const auto& b) { return lessByName(a->Metadata(), b->Metadata()); });
  }

  bool taken(const std::string& id) const {
    if (reserved_.contains(id) || Has(id)) return true;
    return !dir_.empty() && detail::Present(PathFor(id));
  }

  base::Status claim(T& item) const {
    if (dir_.empty()) return base::Fail(detail::Nowhere(err_));
    if (max_ > 0 && int(items_.size()) >= max_) return base::Fail(detail::Full(max_));
    Meta& m = item.Metadata();
    m.Name = detail::CleanName(m.Name);
    if (m.Name.empty()) m.Name = "untitled";
    m.ID = NewID(m.Name);
    m.Tags = CleanTags(m.Tags);
    if (m.Added == 0) m.Added = Now();
    return {};
  }

  base::Result<T*> insert(T item) {
    auto p = std::make_unique<T>(std::move(item));
    T* raw = p.get();
    items_.push_back(std::move(p));
    sort();
    return raw;
  }

  base::Status writeRaw(const T& item, std::span<const uint8_t> bytes) const {
    if (dir_.empty()) return base::Fail(detail::Nowhere(err_));
    if (!base::ValidID(item.Metadata().ID)) return base::Fail(detail::NotAFileName(item.Metadata().ID));
    if (Held()) return {};
    if (auto st = detail::WriteFile(PathFor(item.Metadata().ID), bytes); !st) return st;
    if (codec_->Sidecar()) return writeSidecar(item);
    return {};
  }

  base::Status writeSidecar(const T& item) const {
    if (!base::ValidID(item.Metadata().ID)) return base::Fail(detail::NotAFileName(item.Metadata().ID));
    if (Held()) return {};
    std::optional<base::Json> extra;
    if constexpr (Extra<T>) {
      auto e = item.EncodeExtra();
      if (!e) return base::Fail(e.error());
      if (!e->is_null()) extra = std::move(*e);
    }
    return detail::WriteSidecar(detail::SidecarPath(dir_, item.Metadata().ID), item.Metadata(), extra);
  }

  void readSidecar(T& item) const {
    auto sc = detail::ReadSidecar(detail::SidecarPath(dir_, item.Metadata().ID));
    if (!sc) return;
    Meta& m = item.Metadata();
    std::string name = m.Name;
    sc->meta.Into(m);
    if (base::TrimSpace(sc->meta.Name).empty()) m.Name = std::move(name);
    if constexpr (Extra<T>) {
      if (sc->extra) (void)item.DecodeExtra(*sc->extra);
    }
  }

  base::Status update(const T& item, bool metaOnly) {
    T* slot = Find(item.Metadata().ID);
    if (!slot) return base::Fail(detail::NotInLibrary(item.Metadata().ID));
    if (slot != &item) *slot = item;
    if (auto st = metaOnly ? WriteMeta(*slot) : Write(*slot); !st) return st;
    sort();
    return {};
  }

  TagResult bulk(std::span<const std::string> ids, std::span<const std::string> tags, bool (*op)(Meta&, std::string_view)) {
    TagResult r;
    for (const std::string& id : ids) {
      T* it = Find(id);
      if (!it) continue;
      bool changed = false;
      for (const std::string& t : tags) changed |= op(it->Metadata(), t);
      if (!changed) continue;
      if (auto st = WriteMeta(*it); !st) return {r.N, base::Fail(st.error())};
      ++r.N;
    }
    return r;
  }

  std::string dir_;
  std::unique_ptr<const Codec<T>> codec_;
  int max_ = 0;
  std::vector<std::unique_ptr<T>> items_;
  std::optional<base::Error> err_;
  std::set<std::string, std::less<>> reserved_;
  const bool* hold_ = nullptr;
  // Item files whose extension is spelled differently on disk ("Sky.JSON"),
  // so that rewriting and deleting reach the file that was loaded.
  std::map<std::string, std::string> fileNames_;
};

template <Item T>
Store<T> NewStore(std::string dir, std::unique_ptr<const Codec<T>> codec, int max) {
  return Store<T>(std::move(dir), std::move(codec), max);
}

template <Item T>
Store<T> NewFailed(base::Error err, std::unique_ptr<const Codec<T>> codec) {
  return Store<T>::Failed(std::move(err), std::move(codec));
}

}  // namespace userlib
