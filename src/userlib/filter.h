#pragma once
// The library query of the library panes: text, tags, scope, role and sort,
// evaluated against the open project's references, and the display order.
#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "userlib/meta.h"

namespace userlib {

// Which part of the library to show. Values outside the list pass every item.
enum class Scope : int {
  Everything = 0,
  Project = 1,   // "This project": belongs to the open project
  Untagged = 2,  // has no tags
  Unused = 3,    // never used and not in the project
  Missing = 4,   // passes nothing; see ProjectRefs::Missing
};

// The order. Values outside the list sort by name.
enum class Sort : int {
  ByName = 0,
  Newest = 1,        // by Added, latest first
  RecentlyUsed = 2,  // by Used, latest first; never used last
};

// The open project's references into the libraries (all empty with no
// open document).
struct ProjectRefs {
  std::vector<std::string> Tags;     // pinned tags
  std::vector<std::string> Items;    // pinned item ids
  std::vector<std::string> UsedIDs;  // ids of media and palettes the document uses

  // The id is pinned or used.
  bool Refers(std::string_view id) const;
  // The id is pinned.
  bool Pinned(std::string_view id) const;
  // The item carries a pinned tag (by key).
  bool tagged(const Meta& m) const;
  // The item belongs to the project: referred to or tagged.
  bool belongs(const Meta& m) const;
  // The non-empty pinned ids that has() does not know, ascending, each once.
  std::vector<std::string> Missing(const std::function<bool(std::string_view)>& has) const;
};

struct Filter {
  std::string Text;               // case-insensitive substring of the display name
  std::vector<std::string> Tags;  // tags an item must all carry
  userlib::Scope Scope = userlib::Scope::Everything;
  int Role = 0;                   // 0: any role
  userlib::Sort Sort = userlib::Sort::ByName;

  bool Match(const Meta& m, int role, const ProjectRefs& refs) const;
  bool operator==(const Filter&) const = default;
};

namespace detail {
// Indices of the passing metas in display order.
std::vector<size_t> Order(std::span<const Meta* const> metas, std::span<const int> roles, const Filter& f,
                          const ProjectRefs& refs);
}  // namespace detail

// The items that pass the filter, in display order. role gives an item's role
// (absent: 0 for every item).
template <class T>
std::vector<T*> Apply(std::span<T* const> items, const std::function<int(const T&)>& role, const Filter& f,
                      const ProjectRefs& refs) {
  std::vector<const Meta*> metas;
  std::vector<int> roles;
  metas.reserve(items.size());
  roles.reserve(items.size());
  for (T* it : items) {
    metas.push_back(&it->Metadata());
    roles.push_back(role ? role(*it) : 0);
  }
  std::vector<T*> out;
  for (size_t i : detail::Order(metas, roles, f, refs)) out.push_back(items[i]);
  return out;
}

}  // namespace userlib
