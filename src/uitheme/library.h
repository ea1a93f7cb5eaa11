#pragma once
// The user's theme library: one JSON theme file per theme in the user's
// "themes" folder (no sidecar; the metadata lives inside the file), at most
// 200 themes.
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "uitheme/uitheme.h"
#include "userlib/store.h"

namespace uitheme {

inline constexpr int kLibraryMax = 200;

// Reads and writes theme files for the store.
class Codec final : public userlib::Codec<Theme> {
 public:
  base::Result<Theme> Decode(const std::string& path) const override;
  base::Result<std::vector<uint8_t>> Encode(const Theme& t) const override;
  std::string Ext() const override { return ".json"; }
  bool Sidecar() const override { return false; }
};

class Library {
 public:
  explicit Library(userlib::Store<Theme> store) : store_(std::move(store)) {}

  // Themes in the store's order (by name).
  const std::vector<std::unique_ptr<Theme>>& All() const { return store_.All(); }
  Theme* Find(std::string_view id) const { return store_.Find(id); }
  bool Delete(std::string_view id) { return store_.Delete(id); }
  const std::string& Dir() const { return store_.Dir(); }
  const std::optional<base::Error>& Err() const { return store_.Err(); }
  // Ids new themes may never take (the built-in ids).
  void Reserve(std::initializer_list<std::string_view> ids) { store_.Reserve(ids); }
  void Reserve(std::span<const std::string> ids) { store_.Reserve(ids); }
  void Reserve(std::span<const std::string_view> ids) { store_.Reserve(ids); }

  // Stores a clone of the theme named name (trimmed) under a fresh id and
  // writes its file.
  base::Result<Theme*> Add(std::string_view name, const Theme& t);
  // Replaces the stored theme of that id by a clone of t that keeps the
  // stored metadata (id, name, tags, times) and rewrites its file. The
  // stored record is updated in place and returned.
  base::Result<Theme*> Update(std::string_view id, const Theme& t);

  // The underlying store (tags, filters, renames, marking use).
  userlib::Store<Theme>& Store() { return store_; }
  const userlib::Store<Theme>& Store() const { return store_; }

 private:
  userlib::Store<Theme> store_;
};

// The library in the user's themes folder; when that folder cannot be
// determined, an empty library whose Err reports why.
Library New();
// The library in a given folder (scanned at once).
Library NewIn(std::string dir);

}  // namespace uitheme
