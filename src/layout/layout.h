#pragma once
// Saved workspace layouts: the layout item and its file, comparison of two
// arrangements, and the user's layout library (one JSON file per layout in
// the "layouts" folder of the configuration).
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "config/workspace.h"
#include "userlib/store.h"

namespace layout {

inline constexpr int kVersion = 1;
inline constexpr int kLimit = 200;  // layouts a library holds at most
// The largest layout file read (a thousand panes take some 100 KiB).
inline constexpr int64_t kMaxFileBytes = int64_t(4) << 20;

struct Layout : userlib::Meta {
  bool Builtin = false;  // one of the shell's built-in layouts (never stored)
  // The arrangement. A stored layout's set never carries From.
  std::optional<config::WorkspaceSet> Set;
  // What reading the file cut from the arrangement (past the workspace and
  // pane limits), for the status line; never stored.
  std::vector<std::string> Notices;

  // The file bytes: version, generator, the stored metadata, then the
  // workspaces and the active index.
  base::Result<std::vector<uint8_t>> encode() const;
};

// Reads one layout file; its id is the file's base name without extension,
// and its name the id when the file gives none.
base::Result<Layout> Load(const std::string& path);
// The same from a file's bytes (name is the file's base name).
base::Result<Layout> Decode(std::string_view data, std::string_view name);

// A built-in layout item (not stored).
Layout Builtin(std::string_view id, std::string_view name, config::WorkspaceSet set);

// A copy sharing no node with the source (absent stays absent).
std::optional<config::WorkspaceSet> Clone(const std::optional<config::WorkspaceSet>& set);

// Whether two arrangements are the same: the same workspaces, names and pane
// trees. Active and From are not compared; split ratios may differ by 0.005.
bool Equal(const config::WorkspaceSet* a, const config::WorkspaceSet* b);
bool Equal(const std::optional<config::WorkspaceSet>& a, const std::optional<config::WorkspaceSet>& b);
bool EqualPanes(const config::PaneLayout* a, const config::PaneLayout* b);

// The library's file codec: ".json", metadata inside the file.
class Codec : public userlib::Codec<Layout> {
 public:
  base::Result<Layout> Decode(const std::string& path) const override { return Load(path); }
  base::Result<std::vector<uint8_t>> Encode(const Layout& l) const override { return l.encode(); }
  std::string Ext() const override { return ".json"; }
  bool Sidecar() const override { return false; }
};

class Library {
 public:
  explicit Library(userlib::Store<Layout> store) : store_(std::move(store)) {}

  const std::string& Dir() const { return store_.Dir(); }
  const std::optional<base::Error>& Err() const { return store_.Err(); }
  const std::vector<std::unique_ptr<Layout>>& All() const { return store_.All(); }
  Layout* Find(std::string_view id) const { return store_.Find(id); }

  // Ids no saved layout may take (the built-in layouts').
  void Reserve(std::span<const std::string> ids) { store_.Reserve(ids); }
  void Reserve(std::initializer_list<std::string_view> ids) { store_.Reserve(ids); }

  // Saves a copy of the set (without From) as a new layout.
  base::Result<Layout*> Add(std::string_view name, const config::WorkspaceSet& set);
  // Replaces a saved layout's arrangement by a copy of the set and rewrites
  // its file.
  base::Result<Layout*> Update(std::string_view id, const config::WorkspaceSet& set);
  base::Result<Layout*> Rename(std::string_view id, std::string_view name);
  bool Delete(std::string_view id) { return store_.Delete(id); }

  userlib::Store<Layout>& Store() { return store_; }

 private:
  userlib::Store<Layout> store_;
};

// The library in the user's layouts folder; when that folder cannot be
// located, a library that holds nothing and whose writes fail with that error.
Library New();
Library NewIn(std::string dir);

}  // namespace layout
