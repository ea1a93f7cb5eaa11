/*
 * Evaluates the library query. ProjectRefs answers by linear search whether an id or item belongs
 * to the open project. Filter::Match checks role, text, tags, then scope. detail::Order keeps the
 * passing metas and stable-sorts their indices: pinned first (only in Project scope), then time,
 * lowered display name and id.
 */
#include "userlib/filter.h"

#include "base/textcase.h"

namespace userlib {

namespace {

bool Contains(const std::vector<std::string>& list, std::string_view s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

bool ProjectRefs::Refers(std::string_view id) const { return Contains(Items, id) || Contains(UsedIDs, id); }

bool ProjectRefs::Pinned(std::string_view id) const { return Contains(Items, id); }

bool ProjectRefs::tagged(const Meta& m) const {
  for (const std::string& t : Tags) {
    if (HasTag(m, t)) return true;
  }
  return false;
}

bool ProjectRefs::belongs(const Meta& m) const { return Refers(m.ID) || tagged(m); }

std::vector<std::string> ProjectRefs::Missing(const std::function<bool(std::string_view)>& has) const {
  std::vector<std::string> out;
  for (const std::string& id : Items) {
    // A null has treats every pinned id as missing: Items {"b", "a", "b", ""} give {"a", "b"}.
    if (!id.empty() && !(has && has(id))) out.push_back(id);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

bool Filter::Match(const Meta& m, int role, const ProjectRefs& refs) const {
  if (Role != 0 && Role != role) return false;
  // The query text is trimmed and lowered on each call; an empty text passes every item.
  std::string text = base::ToLower(base::TrimSpace(Text));
  if (!text.empty() && base::ToLower(DisplayName(m)).find(text) == std::string::npos) return false;
  // Every filter tag must be carried, compared by key.
  for (const std::string& t : Tags) {
    if (!HasTag(m, t)) return false;
  }
  switch (Scope) {
    case userlib::Scope::Everything: return true;
    case userlib::Scope::Project: return refs.belongs(m);
    case userlib::Scope::Untagged: return m.Tags.empty();
    case userlib::Scope::Unused: return m.Used == 0 && !refs.belongs(m);
    case userlib::Scope::Missing: return false;
  }
  // Reached only for a Scope value outside the enumerators.
  return true;
}

namespace detail {

std::vector<size_t> Order(std::span<const Meta* const> metas, std::span<const int> roles, const Filter& f,
                          const ProjectRefs& refs) {
  struct Key {
    size_t i;
    bool pinned;
    Time t;
    std::string name;
  };
  std::vector<Key> keys;
  for (size_t i = 0; i < metas.size(); ++i) {
    const Meta& m = *metas[i];
    if (!f.Match(m, roles[i], refs)) continue;
    // ByName and unknown sorts give every key time 0, so the time step ties and names decide.
    Time t = f.Sort == Sort::Newest ? m.Added : f.Sort == Sort::RecentlyUsed ? m.Used : 0;
    // Names are lowered once per item here rather than inside each comparison.
    keys.push_back({i, f.Scope == Scope::Project && refs.Pinned(m.ID), t, base::ToLower(DisplayName(m))});
  }
  std::stable_sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    if (a.pinned != b.pinned) return a.pinned;
    if (a.t != b.t) {
      if (a.t == 0 || b.t == 0) return b.t == 0;  // a zero time is earlier than any other
      return a.t > b.t;
    }
    if (a.name != b.name) return a.name < b.name;
    // Ids break the remaining ties, so equal display names still get a fixed order.
    return metas[a.i]->ID < metas[b.i]->ID;
  });
  std::vector<size_t> out;
  out.reserve(keys.size());
  for (const Key& k : keys) out.push_back(k.i);
  return out;
}

}  // namespace detail

}  // namespace userlib
