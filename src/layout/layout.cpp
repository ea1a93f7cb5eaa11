/*
 * Reads and writes layout files as JSON objects, compares pane arrangements, and wraps a userlib
 * store as the layout library. Decode checks in a fixed order: valid JSON, an object, a version
 * not newer than kVersion, the fields, and then at least one workspace. Encode writes only the
 * workspaces and active entries of the serialised set, so From never reaches a file. Library
 * methods copy the caller's set and clear From before handing the item to the store.
 */
#include "layout/layout.h"

#include <cmath>

#include "base/file.h"
#include "base/json.h"
#include "base/sprintf.h"
#include "base/textcase.h"
#include "config/config.h"
#include "base/jsonfield.h"

namespace layout {

base::Result<std::vector<uint8_t>> Layout::encode() const {
  base::Json j = base::Json::object();
  j["version"] = kVersion;
  j["generator"] = "Vorlie";
  // The store's metadata follows version and generator, so those two keys lead the file.
  Store().AppendTo(j);
  if (Set) {
    base::Json s = config::WorkspaceSetToJson(*Set);
    // Only these two keys are copied from the serialised set, which leaves out any "from" it
    // holds.
    if (s.contains("workspaces")) j["workspaces"] = std::move(s["workspaces"]);
    if (s.contains("active")) j["active"] = std::move(s["active"]);
  }
  auto text = base::DumpJson(j);
  if (!text) return base::Fail(text.error());
  return std::vector<uint8_t>(text->begin(), text->end());
}

base::Result<Layout> Decode(std::string_view data, std::string_view name) {
  auto j = base::ParseJson(data);
  if (!j) return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "layout: %s is not valid JSON: %w", name, j.error()));
  if (!j->is_object()) {
    return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "layout: %s is not valid JSON: it holds %s, not an object",
                                    name, base::JsonKindName(*j)));
  }
  base::FieldReader r(*j);
  int version = 0;
  r("version", version);
  // Checked only when the field read; a file without "version" keeps 0 and is accepted.
  if (r.Ok() && version > kVersion) {
    return base::Fail(base::ErrorfK(base::ErrKind::Newer,
                                    "layout: %s is version %d, newer than this build understands (%d)", name, version,
                                    kVersion));
  }
  Layout l;
  userlib::StoredMeta::Read(r).Into(l);
  // The id is the file name without its extension.
  const std::string file(name);
  // Strips the extension: for "night.json" Ext has five characters, so the id is "night".
  l.ID = file.substr(0, file.size() - base::Ext(file).size());
  if (base::TrimSpace(l.Name).empty()) l.Name = l.ID;
  auto set = config::WorkspaceSetFromJson(*j, "", &l.Notices, base::Sprintf("%q", l.Name));
  if (!r.Ok() || !set) {
    // A field error from the reader wins over the workspace parser's error, so the first fault
    // read is the one reported.
    base::Error cause = r.Ok() ? set.error() : r.Status().error();
    return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "layout: %s is not valid JSON: %w", name, cause));
  }
  if (set->Workspaces.empty()) {
    return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "layout: %s has no workspaces in it", name));
  }
  // A stored layout never carries From, even if the file named one.
  set->From.clear();
  l.Set = std::move(*set);
  return l;
}

base::Result<Layout> Load(const std::string& path) {
  std::string name = base::BaseName(path);
  // Reading is capped at kMaxFileBytes, and errors name only the base name.
  auto data = base::ReadFileText(path, kMaxFileBytes);
  if (!data) return base::Fail(base::Errorf("layout: reading %s: %w", name, data.error()));
  return Decode(*data, name);
}

Layout Builtin(std::string_view id, std::string_view name, config::WorkspaceSet set) {
  Layout l;
  l.ID = id;
  l.Name = name;
  l.Builtin = true;
  l.Set = std::move(set);
  return l;
}

std::optional<config::WorkspaceSet> Clone(const std::optional<config::WorkspaceSet>& set) {
  return set;  // copies of pane trees are deep
}

// Walks both trees with an explicit stack instead of recursion. B is pushed before A, so the A
// subtrees are compared first. Two nulls are equal, and one null against a node is not. The
// negated comparison also rejects a NaN ratio. Example: ratios 0.5 and 0.504 differ by 0.004 and
// pass, while 0.506 fails.
bool EqualPanes(const config::PaneLayout* a, const config::PaneLayout* b) {
  const float tolerance = 0.005f;
  std::vector<std::pair<const config::PaneLayout*, const config::PaneLayout*>> todo{{a, b}};
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    if (!x || !y) {
      if (x != y) return false;
      continue;
    }
    if (x->Kind != y->Kind || x->Opt != y->Opt || x->Collapsed != y->Collapsed) return false;
    if (bool(x->A) != bool(y->A) || bool(x->B) != bool(y->B)) return false;
    if (!x->A && !x->B) continue;  // two leaves: direction and ratio do not matter
    if (x->Dir != y->Dir || !(std::fabs(x->Ratio - y->Ratio) <= tolerance)) return false;
    todo.emplace_back(x->B.get(), y->B.get());
    todo.emplace_back(x->A.get(), y->A.get());
  }
  return true;
}

bool Equal(const config::WorkspaceSet* a, const config::WorkspaceSet* b) {
  if (!a || !b) return a == b;
  if (a->Workspaces.size() != b->Workspaces.size()) return false;
  // Workspaces are compared by position, so the same workspaces in another order are unequal.
  for (size_t i = 0; i < a->Workspaces.size(); ++i) {
    const config::Workspace& wa = a->Workspaces[i];
    const config::Workspace& wb = b->Workspaces[i];
    if (wa.Name != wb.Name) return false;
    if (!EqualPanes(wa.Panes ? &*wa.Panes : nullptr, wb.Panes ? &*wb.Panes : nullptr)) return false;
  }
  return true;
}

bool Equal(const std::optional<config::WorkspaceSet>& a, const std::optional<config::WorkspaceSet>& b) {
  return Equal(a ? &*a : nullptr, b ? &*b : nullptr);
}

base::Result<Layout*> Library::Add(std::string_view name, const config::WorkspaceSet& set) {
  Layout l;
  l.Name = base::TrimSpace(name);
  l.Set = set;
  // The store receives a copy without From, and the caller's set keeps its own.
  l.Set->From.clear();
  return store_.Add(std::move(l));
}

base::Result<Layout*> Library::Update(std::string_view id, const config::WorkspaceSet& set) {
  Layout* l = store_.Find(id);
  if (!l) return base::Fail(base::ErrorfK(base::ErrKind::NotFound, "layout: no layout %q to update", id));
  l->Set = set;
  l->Set->From.clear();
  // The new arrangement is whole, so notices about an earlier cut no longer apply.
  l->Notices.clear();
  if (auto st = store_.Update(*l); !st) return base::Fail(st.error());
  // Returns the item as the store finds it after the write.
  return store_.Find(id);
}

base::Result<Layout*> Library::Rename(std::string_view id, std::string_view name) {
  // Checked here so the error is a layout NotFound with its own wording.
  if (!store_.Has(id)) return base::Fail(base::ErrorfK(base::ErrKind::NotFound, "layout: no layout %q to rename", id));
  return store_.Rename(id, name);
}

Library NewIn(std::string dir) {
  return Library(userlib::NewStore<Layout>(std::move(dir), std::make_unique<Codec>(), kLimit));
}

Library New() {
  auto dir = config::LayoutsDir();
  // The failed store holds nothing and returns the locating error on every write.
  if (!dir) return Library(userlib::NewFailed<Layout>(dir.error(), std::make_unique<Codec>()));
  return NewIn(*dir);
}

}  // namespace layout
