// The Layout pane on the application's side: its model (rebuilt only when
// the workspaces, the library, the window, the language or the layout the
// workspaces came from changed, since capturing the workspaces allocates),
// and the handler of its actions on the workspaces, the user's layout
// library and the configuration.
#include <bit>
#include <cstring>

#include "app/app.h"
#include "app/failure.h"
#include "app/layouts.h"
#include "app/setup/setup.h"
#include "base/textcase.h"
#include "i18n/i18n.h"
#include "rl/rl.h"
#include "ui/draw.h"
#include "views/setup/layoutspane.h"

namespace app {

namespace {

// Xors v into h, then multiplies by a fixed odd constant, wrapping modulo 2^64.
uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ull; }

// Mixes each byte, then the length, so the end of a string shows in the hash as well as its bytes.
uint64_t mixText(uint64_t h, std::string_view s) {
  for (char c : s) h = mix(h, uint8_t(c));
  return mix(h, s.size());
}

}  // namespace

// A node with neither side is one leaf; a node with a single side is walked through that side and
// counts nothing itself. Null gives 0.
int countLeaves(const config::PaneLayout* n) {
  if (!n) return 0;
  // Walked with a stack: stored trees are bounded in depth, but not by us.
  int leaves = 0;
  std::vector<const config::PaneLayout*> todo{n};
  while (!todo.empty()) {
    const config::PaneLayout* p = todo.back();
    todo.pop_back();
    if (!p->A && !p->B) {
      ++leaves;
      continue;
    }
    if (p->A) todo.push_back(p->A.get());
    if (p->B) todo.push_back(p->B.get());
  }
  return leaves;
}

// A null set gives 0; a workspace without panes adds 0.
int countPanes(const config::WorkspaceSet* set) {
  if (!set) return 0;
  int n = 0;
  for (const config::Workspace& w : set->Workspaces) n += countLeaves(w.Panes ? &*w.Panes : nullptr);
  return n;
}

// ID and Name are always filled; counts and shape only when the layout has a set. The shape comes
// from the active workspace, or from the first when Active is out of range: Active 5 with 2
// workspaces uses index 0.
views::LayoutEntry layoutEntry(const layout::Layout& l) {
  views::LayoutEntry e;
  e.ID = l.ID;
  e.Name = l.Name;
  if (!l.Set) return e;
  const auto& ws = l.Set->Workspaces;
  e.Spaces = int(ws.size());
  e.Panes = countPanes(&*l.Set);
  if (!ws.empty()) {
    const size_t a = l.Set->Active >= 0 && size_t(l.Set->Active) < ws.size() ? size_t(l.Set->Active) : 0;
    if (ws[a].Panes) e.Shape = layoutShape(&*ws[a].Panes);
  }
  return e;
}

// A hash of every name and node (collapsed flag, leaf kind and option, split direction and exact
// ratio), used as one part of layoutModel's cache key; identical workspaces give the same print.
uint64_t App::workspacesPrint() const {
  uint64_t h = 0xcbf29ce484222325ull;
  for (const ui::Workspace& w : spaces_->All()) {
    h = mixText(h, w.Name);
    // Every node in order, without allocating: down the A sides, then up to
    // the first B side not yet walked.
    for (const ui::Node* n = w.Tree.Root.get(); n;) {
      h = mix(h, n->Collapsed);
      if (n->IsLeaf()) {
        h = mix(mix(h, uint64_t(n->Kind)), uint64_t(n->Opt));
        while (n->parent && n == n->parent->B.get()) n = n->parent;
        n = n->parent ? n->parent->B.get() : nullptr;
      } else {
        // The ratio is mixed by its bit pattern, so any change to the float changes the print.
        h = mix(mix(h, uint64_t(n->Dir) + 7), std::bit_cast<uint32_t>(n->Ratio));
        n = n->A.get();
      }
    }
    // A marker after each workspace keeps one workspace's nodes from running into the next one's
    // name.
    h = mix(h, 0xff);
  }
  return h;
}

const views::LayoutModel& App::layoutModel() {
  const float W = float(rl::GetScreenWidth()), H = float(rl::GetScreenHeight());
  const uint64_t print = workspacesPrint();
  const std::string lang = i18n::Current();
  // The model is reused only when every part of the key matches: the print, the library
  // generation, the screen size, the language and layoutFrom_; any change rebuilds it with a new
  // Serial.
  if (layoutModel_ && layoutKey_.print == print && layoutKey_.lib == layoutsGen_ && layoutKey_.w == W &&
      layoutKey_.h == H && layoutKey_.lang == lang && layoutKey_.from == layoutFrom_)
    return *layoutModel_;
  layoutKey_ = {print, layoutsGen_, W, H, lang, layoutFrom_};
  auto m = std::make_unique<views::LayoutModel>();
  m->Serial = ++layoutSerial_;
  m->Dir = layouts_.Dir();
  // A zero height falls back to the width instead of dividing by zero.
  m->Aspect = H > 0 ? W / H : W;
  if (layouts_.Err()) m->Err = userError(*layouts_.Err());
  for (const layout::Layout& l : builtinLayouts()) m->Builtin.push_back(layoutEntry(l));
  for (const auto& l : layouts_.All()) m->User.push_back(layoutEntry(*l));
  if (!layoutFrom_.empty()) {
    // A layoutFrom_ that no longer resolves leaves CurrentID empty and Modified false.
    if (auto l = findLayout(layoutFrom_)) {
      m->CurrentID = l->ID;
      m->CurrentName = l->Name;
      const config::WorkspaceSet now = workspaceSet();
      // Modified compares a freshly captured set, which also refreshes pane options, with the
      // layout as stored.
      m->Modified = !layout::Equal(&now, l->Set ? &*l->Set : nullptr);
    }
  }
  layoutModel_ = std::move(m);
  return *layoutModel_;
}

void App::openLayoutPane() { showPane(kKindLayout, i18n::T("layouts")); }

void App::drawLayoutPane(std::string_view id, views::LayoutState& st, rl::Rectangle r) {
  const views::LayoutModel& m = layoutModel();
  views::LayoutAction act;
  ui::Clip(r, [&] { act = views::DrawLayoutPane(ctx_, id, r, st, m); });
  applyLayoutAction(act);
}

// Only the first set flag is acted on, in this order.
void App::applyLayoutAction(const views::LayoutAction& a) {
  if (a.Apply) {
    auto l = pickLayout(a.ApplyID, a.ApplyBuiltin);
    if (l) applyLayout(&*l, i18n::Tf("using %s", l->Name));
  } else if (a.Duplicate) {
    duplicateLayout(a.DuplicateID, a.DuplicateBuiltin);
  } else if (a.Update) {
    updateLayout(a.UpdateID);
  } else if (a.Rename) {
    renameLayout(a.RenameID, a.NewName);
  } else if (a.Delete) {
    deleteLayout(a.DeleteID);
  } else if (a.SaveNew) {
    saveLayoutAs();
  } else if (a.Revert) {
    revertLayout();
  }
}

void App::duplicateLayout(std::string_view id, bool builtin) {
  const auto src = pickLayout(id, builtin);
  if (!src || !src->Set) return;
  auto added = layouts_.Add(i18n::Tf("%s copy", src->Name), *src->Set);
  // The generation is bumped whether or not Add succeeded, so the model is rebuilt either way.
  ++layoutsGen_;
  if (!added) {
    status_ = i18n::Tf("could not copy it: %s", userError(added.error()));
    return;
  }
  selectLayout((*added)->ID);
  status_ = i18n::Tf("copied to %q — double-click it to rename", (*added)->Name);
}

void App::updateLayout(std::string_view id) {
  // Overwrites that stored layout with the running workspaces; on success they are tied to it and
  // the session is stored.
  auto up = layouts_.Update(id, workspaceSet());
  ++layoutsGen_;
  if (!up) {
    status_ = i18n::Tf("could not update it: %s", userError(up.error()));
    return;
  }
  layoutFrom_ = (*up)->ID;
  persistWorkspaces();
  status_ = i18n::Tf("%s updated", (*up)->Name);
}

void App::renameLayout(std::string_view id, std::string_view name) {
  // A blank name would change nothing: it is refused, as a palette's is.
  if (base::TrimSpace(name).empty()) {
    status_ = i18n::Tf("could not rename it: %s", i18n::T("a layout needs a name"));
    return;
  }
  auto re = layouts_.Rename(id, name);
  ++layoutsGen_;
  if (!re) {
    status_ = i18n::Tf("could not rename it: %s", userError(re.error()));
    return;
  }
  status_ = i18n::Tf("renamed to %q", (*re)->Name);
}

// An unknown id does nothing, with no status. A failed delete sets a status only when the library
// reports an error.
void App::deleteLayout(std::string_view id) {
  const layout::Layout* l = layouts_.Find(id);
  if (!l) return;
  // The name and id are copied first, so neither is read through the deleted entry afterwards.
  const std::string name = l->Name;
  const std::string gone(id);
  const bool ok = layouts_.Delete(gone);
  ++layoutsGen_;
  if (!ok) {
    if (layouts_.Err()) status_ = i18n::Tf("could not delete it: %s", userError(*layouts_.Err()));
    return;
  }
  // Deleting the layout the workspaces came from unties them and stores the session.
  if (layoutFrom_ == gone) {
    layoutFrom_.clear();
    persistWorkspaces();
  }
  status_ = i18n::Tf("deleted %q", name);
}

// Always saved under the translated "My layout"; the new entry is selected in every Layout pane
// and becomes the workspaces' source.
void App::saveLayoutAs() {
  auto added = layouts_.Add(i18n::T("My layout"), workspaceSet());
  ++layoutsGen_;
  if (!added) {
    status_ = i18n::Tf("could not save the layout: %s", userError(added.error()));
    return;
  }
  selectLayout((*added)->ID);
  layoutFrom_ = (*added)->ID;
  persistWorkspaces();
  status_ = i18n::Tf("saved as %q — double-click it to rename", (*added)->Name);
}

void App::revertLayout() {
  // Nothing happens when the workspaces came from no layout or that layout is no longer found.
  if (layoutFrom_.empty()) return;
  auto l = findLayout(layoutFrom_);
  if (l) applyLayout(&*l, i18n::Tf("reverted to %s", l->Name));
}

void App::selectLayout(std::string_view id) {
  // Selection uses the user-layout key, and any pending delete confirmation is cleared in every
  // Layout pane.
  const std::string key = views::UserLayoutKey(id);
  eachPaneState<views::LayoutState>(kKindLayout, [&](views::LayoutState& s) {
    s.SelectedID = key;
    s.confirmDelete.clear();
  });
}

}  // namespace app
