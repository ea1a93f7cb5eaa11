// The workspaces as the user left them: stored in the configuration's
// session after every change and restored at start, and the workspace strip
// at the left of the status bar (chips, the add chip, the right-button menu,
// the rename field) with the picture of an empty workspace; and a layout
// (built in, saved or restored) put on screen as the running workspaces.
#include <algorithm>

#include "app/app.h"
#include "app/failure.h"
#include "app/layouts.h"
#include "base/textcase.h"
#include "i18n/i18n.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/workspace_bar.h"
#include "views/common/emptyspace.h"
#include "views/view3d/orbit.h"

namespace app {
namespace {

// While the rename field is open the strip is widened to at least this width, so one or two chips
// still leave room to type; the RenameField test checks that the width is under 200 before the
// prompt and at least 200 during it.
constexpr float kRenameMinW = 200;
// The one edit-field id that renameWorkspacePrompt starts, that workspaceStrip and
// drawWorkspaceStrip test with Editing, and that drawWorkspaceRename draws; if these disagree, the
// field is never drawn or widened.
constexpr std::string_view kRenameID = "status.ws.rename";

}  // namespace

// Copies each 3D view's current camera preset into its leaf's Opt, so the spec built from the tree
// carries it; leaves whose pane state is not a views::Orbit keep their Opt.
void App::capturePaneOptions() {
  for (const ui::Workspace& w : spaces_->All()) {
    eachLeaf(w.Tree.Root.get(), [&](ui::Node* n) {
      if (auto* o = dynamic_cast<views::Orbit*>(paneStates_.Find(n->ID(), n->Kind))) n->Opt = o->Preset;
    });
  }
}

// Builds the stored form of the running workspaces: the shown index, the layout they came from,
// and each workspace's name with its tree spec. It first refreshes the leaves' options, which is
// why it is not const.
config::WorkspaceSet App::workspaceSet() {
  capturePaneOptions();
  config::WorkspaceSet set;
  set.Active = spaces_->ActiveIndex();
  set.From = layoutFrom_;
  for (const ui::Workspace& w : spaces_->All()) set.Workspaces.push_back({w.Name, w.Tree.Spec()});
  return set;
}

void App::persistWorkspaces() {
  // A scripted run returns before building anything, so the configuration on disk stays as it was
  // found.
  if (scripted_) return;
  config::WorkspaceSet set = workspaceSet();
  // The file is rewritten only when the stored session changes.
  if (const auto& old = cfg_.Session; old && config::WorkspaceSetToJson(*old) == config::WorkspaceSetToJson(set)) return;
  // The new set replaces the session in memory, then saveConfig writes the whole configuration.
  cfg_.SetWorkspaceSet(std::move(set));
  saveConfig();
}

bool App::RestoreWorkspaces() {
  const std::optional<config::WorkspaceSet> set = cfg_.WorkspaceSet();
  // A session the configuration could not read is refused like one that
  // builds no trees.
  if ((!set || set->Workspaces.empty()) && !cfg_.SessionDropped) return false;
  // installWorkspaceSet builds every tree before it swaps anything in, so a refusal here leaves
  // the running workspaces as they were.
  if (!set || !installWorkspaceSet(*set)) {
    status_ = i18n::T("the saved layout could not be restored; using the default");
    return false;
  }
  // The source layout is taken over only once the trees are installed.
  layoutFrom_ = set->From;
  return true;
}

// ---- a layout put on screen ----

bool App::installBuiltinHere(std::string_view id) {
  // Only the built-in's first workspace is used, and it replaces the shown workspace's tree alone;
  // the other workspaces are untouched.
  auto l = findBuiltin(id);
  if (!l || !l->Set || l->Set->Workspaces.empty()) return false;
  const auto& panes = l->Set->Workspaces.front().Panes;
  ui::Tree t = spaces_->NewEmptyTree();
  // A built-in workspace without panes leaves the new tree empty.
  if (panes) {
    auto built = spaces_->TreeFromSpec(layoutToSpec(*panes));
    // A spec that builds no tree returns before setActiveTree, so the shown tree stays.
    if (!built) return false;
    t = std::move(*built);
  }
  setActiveTree(std::move(t));
  applyPaneOptions();
  // The workspaces are no longer tied to any stored layout.
  layoutFrom_.clear();
  return true;
}

// All or nothing: every tree is built into a local list first, and the first spec that fails
// returns false before SetAll, so nothing on screen changes. An entry without panes becomes an
// empty workspace that keeps its name.
bool App::installWorkspaceSet(const config::WorkspaceSet& set) {
  if (set.Workspaces.empty()) return false;
  std::vector<ui::Workspace> list;
  for (const auto& w : set.Workspaces) {
    ui::Workspace ws{spaces_->NewEmptyTree(), w.Name};
    if (w.Panes) {
      auto t = spaces_->TreeFromSpec(layoutToSpec(*w.Panes));
      if (!t) return false;
      ws.Tree = std::move(*t);
    }
    list.push_back(std::move(ws));
  }
  // SetAll installs the list with set.Active shown and hands back the workspaces it replaced;
  // their trees are kept in retired_.
  for (ui::Workspace& w : spaces_->SetAll(std::move(list), set.Active)) retired_.push_back(std::move(w.Tree));
  applyPaneOptions();
  // Cleared here, as in switchWorkspace and the Duplicate case, whenever the shown tree changes.
  haveModel_ = false;
  return true;
}

// A null layout returns false silently; a layout without a set, or one whose set will not install,
// names itself in the status. An empty said leaves the status alone, which is how UseBuiltinLayout
// calls it.
bool App::applyLayout(const layout::Layout* l, std::string_view said) {
  if (!l) return false;
  if (!l->Set || !installWorkspaceSet(*l->Set)) {
    status_ = i18n::Tf("%s could not be applied", l->Name);
    return false;
  }
  if (!said.empty()) {
    status_ = said;
    // The notices from reading l are appended only after a message, never on their own.
    appendNotices(status_, l->Notices);
  }
  layoutFrom_ = l->ID;
  cfg_.NoteRecentLayout(l->ID, l->Builtin);
  // The workspaces are stored with it, in one write.
  if (!scripted_) cfg_.SetWorkspaceSet(workspaceSet());
  saveConfig();
  return true;
}

// False when no built-in has that id; otherwise applyLayout's result, with no status message of
// its own.
bool App::UseBuiltinLayout(std::string_view id) {
  auto l = findBuiltin(id);
  return l && applyLayout(&*l);
}

// ---- the strip ----

rl::Rectangle App::workspaceStrip(rl::Rectangle bar) const {
  // The width follows the number of workspaces; during a rename it grows to kRenameMinW when it is
  // narrower.
  float w = ui::WorkspaceBarW(spaces_->Len());
  if (ctx_.Editing(kRenameID)) w = std::max(w, kRenameMinW);
  return {bar.x, bar.y, w, bar.height};
}

void App::drawWorkspaceStrip(rl::Rectangle r) {
  // While editing, the rename field takes the place of the chips.
  if (ctx_.Editing(kRenameID)) {
    drawWorkspaceRename(r);
    return;
  }
  // The names kept from frame to frame: copied again only when one changes.
  static std::vector<std::string> names;
  // Resizing to the current count each frame drops the names of closed workspaces off the end and
  // starts new ones empty, to be filled just below.
  names.resize(size_t(spaces_->Len()));
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& n = spaces_->All()[i].Name;
    if (names[i] != n) names[i] = n;
  }
  const ui::WorkspaceBarAnswer ws =
      ui::WorkspaceBar(ctx_, "status.ws", r, names, spaces_->ActiveIndex(), spaces_->CanAdd(), spaces_->DragTab());
  // At most one answer is acted on per frame, in this order: a click on a chip, then the add chip,
  // then the right-button menu.
  if (ws.clicked >= 0) {
    switchWorkspace(ws.clicked);
  } else if (ws.add) {
    newWorkspace();
  } else if (ws.menu >= 0) {
    openWorkspaceMenu(ws.menu, ws.at);
  }
}

// Remembers which workspace the menu is for and opens the menu above the point. For example, 3
// rows give h = 3 × RowH + 2 × Pad, and the menu's top sits at at.y - h.
void App::openWorkspaceMenu(int i, rl::Vector2 at) {
  spaceTarget_ = i;
  spaceMenuRows_ = workspaceMenuItems();
  const float h = float(spaceMenuRows_.size()) * theme::RowH + 2 * theme::Pad;
  spaceMenu_.OpenMenu("wsmenu", at.x, at.y - h, spaceMenuRows_, screenRect());
}

// The order of these rows is the case numbering in applyWorkspaceMenu (0 rename, 1 duplicate, 2
// close); changing one means changing the other.
std::vector<std::string> App::workspaceMenuItems() const {
  return {i18n::T("Rename…"), i18n::T("Duplicate"), i18n::T("Close workspace")};
}

void App::processWorkspaceMenu() {
  // The menu acts only in the frame a row is picked.
  if (auto [row, picked] = spaceMenu_.Process(ctx_); picked) applyWorkspaceMenu(row);
}

// The target is read and then reset to 0, so a call made without opening the menu acts on
// workspace 0.
void App::applyWorkspaceMenu(int row) {
  const int i = spaceTarget_;
  spaceTarget_ = 0;
  switch (row) {
    case 0: renameWorkspacePrompt(i); break;
    case 1: {
      const int j = spaces_->Duplicate(i);
      // A negative index means the limit was reached: the status says so and nothing is stored.
      if (j < 0) {
        status_ = i18n::Tf("no room for another workspace (%d is the limit)", ui::kMaxWorkspaces);
        return;
      }
      spaces_->Switch(j);
      haveModel_ = false;
      status_ = i18n::T("workspace duplicated");
      persistWorkspaces();
      break;
    }
    case 2:
      // The last workspace is refused here as in closeWorkspace.
      if (spaces_->Len() == 1) {
        status_ = i18n::T("the last workspace has to stay open");
        return;
      }
      // The close happens after the frame, so workspaceName(i) below still names the closing
      // workspace, for example "closed workspace 2" when it has no name.
      requestSpaceClose(i);
      status_ = i18n::Tf("closed %s", workspaceName(i));
      break;
    default: break;
  }
}

void App::newWorkspace() {
  // Add returns a negative index once ui::kMaxWorkspaces workspaces exist.
  const int i = spaces_->Add(spaces_->NewEmptyTree());
  if (i < 0) {
    status_ = i18n::Tf("no room for another workspace (%d is the limit)", ui::kMaxWorkspaces);
    return;
  }
  spaces_->Switch(i);
  status_ = i18n::T("new workspace — pick a view, or drag a pane into it");
  persistWorkspaces();
}

// An index with no workspace does nothing; otherwise the field opens on the current name and
// spaceRenaming_ records which workspace it is for.
void App::renameWorkspacePrompt(int i) {
  const ui::Workspace* w = spaces_->At(i);
  if (!w) return;
  spaceRenaming_ = i;
  ctx_.StartEdit(kRenameID, w->Name);
}

void App::drawWorkspaceRename(rl::Rectangle r) {
  // The field is inset 2 on each side, and clamped so a strip narrower or lower than 4 gives a
  // zero size, never a negative one.
  const rl::Rectangle f{r.x + 2, r.y + 2, std::max(0.0f, r.width - 4), std::max(0.0f, r.height - 4)};
  auto [text, commit] = ctx_.EditFieldOpts(kRenameID, f, {});
  // Zero means the edit did not end this frame; once editing has stopped without a commit
  // (Escape), the target is dropped with no rename and no status.
  if (commit == 0) {
    if (!ctx_.Editing(kRenameID)) spaceRenaming_ = -1;
    return;
  }
  // Checked again because the workspace may have closed while the field was open; a blank entry
  // trims to an empty name, which workspaceName then shows as "workspace N".
  if (spaces_->At(spaceRenaming_)) spaces_->Rename(spaceRenaming_, std::string(base::TrimSpace(text)));
  spaceRenaming_ = -1;
  status_ = i18n::T("workspace renamed");
  persistWorkspaces();
}

void App::drawEmptyWorkspace(rl::Rectangle r) {
  // The picture is lit while spaces_ reports a drag.
  const float lit = spaces_->Dragging() ? 1 : 0;
  const views::EmptyPick p = views::DrawEmptyWorkspace(ctx_, r, "empty", lit);
  if (p.picked) openKindMenuForEmpty({p.x, p.y}, r);
}

// Adds n - 1 empty workspaces after the existing ones, stopping at the limit, then shows the last;
// from one workspace, ShowWorkspaces(12) gives 12. With n of 1 or less it adds none but still
// shows the last.
void App::ShowWorkspaces(int n) {
  for (int i = 1; i < n; ++i)
    if (spaces_->Add(spaces_->NewEmptyTree()) < 0) break;
  spaces_->Switch(spaces_->Len() - 1);
}

// Out-of-range or unnamed workspaces get a 1-based label: index 1 gives "workspace 2".
std::string App::workspaceName(int i) const {
  const auto& all = spaces_->All();
  if (i >= 0 && i < int(all.size()) && !all[size_t(i)].Name.empty()) return all[size_t(i)].Name;
  return i18n::Tf("workspace %d", i + 1);
}

void App::switchWorkspace(int i) {
  // An out-of-range index or the workspace already shown does nothing, with no status and no
  // write.
  if (i < 0 || i >= spaces_->Len() || i == spaces_->ActiveIndex()) return;
  spaces_->Switch(i);
  haveModel_ = false;
  status_ = workspaceName(i);
  persistWorkspaces();
}

void App::cycleWorkspace(int step) {
  const int n = spaces_->Len();
  if (n < 2) return;
  // C++ % keeps the sign of a negative operand, hence the + n. With n = 3, active 0 and step -1:
  // (-1 % 3 + 3) % 3 = 2, the last workspace.
  switchWorkspace(((spaces_->ActiveIndex() + step) % n + n) % n);
}

void App::closeWorkspace() {
  if (spaces_->Len() == 1) {
    status_ = i18n::T("the last workspace has to stay open");
    return;
  }
  // The status is set while the index still names the closing workspace.
  status_ = i18n::Tf("closed %s", workspaceName(spaces_->ActiveIndex()));
  requestSpaceClose(spaces_->ActiveIndex());
}

}  // namespace app
