/*
 * Keeps the user's remembered state in Config: most-recent lists of projects, folders and layouts,
 * the parent folder for new projects, the picker's sort order, the saved workspace set and tuning
 * values per id. Each Note call rebuilds its list with the new entry first, skips older duplicates
 * and stops at a fixed cap. The tuning getters and setters share two templates over maps keyed by
 * id.
 */
#include <cstdlib>

#include "base/file.h"
#include "base/timefmt.h"
#include "base/utf8.h"
#include "config/config.h"

namespace config {

namespace {

// Caps include the new entry: 12 means the new project plus at most 11 earlier ones.
constexpr size_t kMaxRecentProjects = 12;
constexpr size_t kMaxRecentFolders = 10;
constexpr size_t kMaxRecentLayouts = 4;

template <class M, class V>
void SetTuning(M& outer, std::string_view id, const V& values) {
  std::string key(id);
  if (values.empty()) {
    // Setting an empty value removes the id, so a later get returns nullopt rather than an empty
    // value.
    outer.erase(key);  // an empty outer map is left out of the file
    return;
  }
  outer[key] = values;
}

template <class M>
auto GetTuning(const M& outer, std::string_view id) -> std::optional<typename M::mapped_type> {
  auto it = outer.find(std::string(id));
  if (it == outer.end()) return std::nullopt;
  return it->second;
}

}  // namespace

void Config::NoteRecentProject(std::string_view dir, std::string_view title) {
  // Relative paths are ignored, not resolved, so the list gets only absolute, cleaned paths.
  if (dir.empty() || !base::IsAbs(dir)) return;
  std::string clean = base::CleanPath(dir);
  std::vector<RecentProject> list;
  // The entry is stamped with the current time in RFC 3339 form.
  list.push_back({clean, std::string(title), base::FormatRFC3339(base::NowUnix())});
  for (const RecentProject& p : RecentProjects) {
    // The cap is checked before the duplicate test, so the oldest entries fall off once the list
    // is full.
    if (list.size() >= kMaxRecentProjects) break;
    // Comparison is on cleaned forms, so an older entry whose Dir cleans to the same path is
    // dropped.
    if (base::CleanPath(p.Dir) == clean) continue;
    list.push_back(p);
  }
  RecentProjects = std::move(list);
}

void Config::ForgetRecentProject(std::string_view dir) {
  // Unlike NoteRecentProject, a relative path is accepted here and cleaned before matching.
  if (dir.empty()) return;
  std::string clean = base::CleanPath(dir);
  std::erase_if(RecentProjects, [&](const RecentProject& p) { return base::CleanPath(p.Dir) == clean; });
}

void Config::NoteRecentFolder(std::string_view dir) {
  if (dir.empty() || !base::IsAbs(dir)) return;
  std::string clean = base::CleanPath(dir);
  std::vector<std::string> list{clean};
  for (const std::string& d : RecentFolders) {
    if (list.size() >= kMaxRecentFolders) break;
    if (base::CleanPath(d) == clean) continue;
    list.push_back(d);
  }
  RecentFolders = std::move(list);
}

void Config::NoteRecentLayout(std::string_view id, bool builtin) {
  if (id.empty()) return;
  std::vector<LayoutRef> list{{std::string(id), builtin}};
  for (const LayoutRef& r : RecentLayouts) {
    if (list.size() >= kMaxRecentLayouts) break;
    // A match needs both the id and the builtin flag, so a built-in layout and a user layout with
    // one id are separate entries.
    if (r.ID == id && r.Builtin == builtin) continue;
    list.push_back(r);
  }
  RecentLayouts = std::move(list);
}

void Config::SetNewProjectParent(std::string_view dir) {
  if (dir.empty() || !base::IsAbs(dir)) return;
  NewProjectParent = base::CleanPath(dir);
}

std::string Config::StartParent() const {
  if (!NewProjectParent.empty()) return NewProjectParent;
  const char* home = std::getenv("HOME");
  // With no chosen parent this is the "Vorlie" folder in $HOME, or "." when HOME is unset or
  // empty.
  if (home && *home) return base::JoinPath(home, "Vorlie");
  return ".";
}

std::optional<WorkspaceSet> Config::WorkspaceSet() const {
  // A session with no workspaces counts as none.
  if (!Session || Session->Workspaces.empty()) return std::nullopt;
  return Session;
}

std::pair<std::string, bool> Config::PickerSortBy() const {
  // With no stored column the order is ascending by name, and PickerSortDesc is ignored.
  if (PickerSort.empty()) return {"name", false};
  return {PickerSort, PickerSortDesc};
}

void Config::SetPickerSort(std::string_view column, bool desc) {
  PickerSort = column;
  PickerSortDesc = desc;
}

std::optional<ValueMap> Config::ShaderValues(std::string_view id) const { return GetTuning(ShaderParams, id); }
void Config::SetShaderValues(std::string_view id, const ValueMap& v) { SetTuning(ShaderParams, id, v); }
std::optional<ValueMap> Config::VectorValues(std::string_view id) const { return GetTuning(VectorParams, id); }
void Config::SetVectorValues(std::string_view id, const ValueMap& v) { SetTuning(VectorParams, id, v); }
std::optional<ValueMap> Config::GeneratorValues(std::string_view id) const { return GetTuning(GeneratorParams, id); }
void Config::SetGeneratorValues(std::string_view id, const ValueMap& v) { SetTuning(GeneratorParams, id, v); }
std::optional<std::vector<std::string>> Config::GeneratorShelf(std::string_view id) const {
  return GetTuning(GeneratorShelves, id);
}
void Config::SetGeneratorShelf(std::string_view id, const std::vector<std::string>& colors) {
  SetTuning(GeneratorShelves, id, colors);
}


}  // namespace config
