#pragma once
// The workspaces: up to twelve split trees of panes, one shown at a time,
// all drawing pane ids from one shared sequence so that a pane id names one
// pane across every workspace and the popped-out pane. Also the pane drag
// in progress (drop.h) and the workspace bar's geometry (workspace_bar.h).
//
// Trees given in (Add, SetActiveTree, SetAll, the constructor) are adopted:
// they take the shared sequence and every leaf gets a fresh id. Trees taken
// out (Remove, SetActiveTree, SetAll) come back whole with their panes'
// states, for the shell to release. Refusals change nothing.
//
// Main thread only.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rl/core/types.h"
#include "ui/tree.h"

namespace ui {

class Context;

inline constexpr int kMaxWorkspaces = 12;

struct Workspace {
  ui::Tree Tree;
  std::string Name;  // empty: called by its number
};

// Where a drag may land (DropZone).
enum : int {
  ZoneNone = 0,
  ZoneLeft = 1,
  ZoneRight = 2,
  ZoneTop = 3,
  ZoneBottom = 4,
  ZoneCentre = 5,  // the two panes swap contents
  ZoneChip = 6,    // a workspace chip or the add chip
  ZoneEmpty = 7,   // the whole area of an empty workspace
};
using DropZone = int;

// A finished pane drag, applied later in the same frame.
struct Drop {
  Node* Src = nullptr;  // the dragged leaf
  Node* Dst = nullptr;  // the target leaf; null for a workspace edge, a chip or an empty workspace
  DropZone Zone = ZoneNone;
  int To = 0;  // target workspace; -1 a new one
};

// The drag in progress. Panes are remembered by id and looked up each frame.
struct paneDrag {
  int src = 0;
  rl::Vector2 press{};
  bool started = false;
  bool primed = false;
  int target = 0;  // pane id aimed at (zones 1 to 5), else 0
  DropZone zone = ZoneNone;
  bool root = false;  // zone is an edge of the whole workspace
  int to = 0;
  int tab = -1;  // chip under the pointer: -2 the add chip, -1 none
  float dwell = 0;
  rl::Rectangle tabRect{};
};

class Workspaces {
 public:
  // One unnamed workspace holding t (adopted). kinds: how many pane kinds
  // the shell has; a stored leaf's kind is 0 to kinds - 1 (TreeFromSpec).
  explicit Workspaces(int kinds, ui::Tree t = {});

  // Appends an unnamed workspace (t adopted, or a new empty tree); its index,
  // or -1 at twelve. The active workspace stays.
  int Add(ui::Tree t = {});
  // Cuts workspace i out and hands it over; nullopt for an invalid index or
  // the only workspace.
  std::optional<Workspace> Remove(int i);
  // Appends a copy of workspace i's splits, kinds, options and folds with
  // fresh ids and no states, under the same name; its index or -1.
  int Duplicate(int i);
  // Puts t (adopted) in the active workspace and hands the old tree over.
  ui::Tree SetActiveTree(ui::Tree t = {});
  // Replaces every workspace (any number, not none); active when valid,
  // else 0. Hands the old list over; an empty list is refused (empty answer).
  std::vector<Workspace> SetAll(std::vector<Workspace> list, int active);
  // Carries a drop out (drop.cpp); true when something moved.
  bool Apply(const Drop& d);
  bool Switch(int i);
  void Rename(int i, std::string name);

  int Len() const { return int(list_.size()); }
  int ActiveIndex() const { return active_; }
  const std::vector<Workspace>& All() const { return list_; }
  Workspace* At(int i) { return i >= 0 && i < Len() ? &list_[size_t(i)] : nullptr; }
  std::vector<std::string> Names() const;
  bool CanAdd() const { return Len() < kMaxWorkspaces; }
  ui::Tree& Panes() { return list_[size_t(active_)].Tree; }
  std::vector<Node*> Leaves() const;
  // The workspace whose tree holds n (by address), -1 when none.
  int indexOf(const Node* n) const;
  bool holds(const Node* n) const { return indexOf(n) >= 0; }
  // The leaf with that pane id in any workspace, else null.
  Node* findPane(int id) const;

  // Trees and panes on the shared sequence.
  ui::Tree NewEmptyTree() const;
  std::optional<ui::Tree> TreeFromSpec(const Spec& s) const;
  std::unique_ptr<Node> NewLoosePane(int kind);
  ui::Tree NewTree(int kind);
  const idSeq& Ids() const { return *ids_; }

  // ---- the pane drag (drop.cpp) ----
  void BeginPaneDrag(Node* n, rl::Vector2 p);
  // Advances the drag one frame; a drop in the frame the button is released
  // over a zone.
  std::pair<Drop, bool> PaneDragPass(Context& ctx, rl::Rectangle area, rl::Rectangle bar);
  bool Dragging() const { return drag_ && drag_->started; }
  int DragTab() const { return Dragging() ? drag_->tab : -1; }
  const std::optional<paneDrag>& drag() const { return drag_; }

 private:
  void adopt(ui::Tree& t);
  void dropDragFrom(const ui::Tree& t);
  bool moveWithin(const Drop& d, int from);
  bool moveAcross(const Drop& d, int from, int target);
  bool moveToNewWorkspace(Node* src, int from);
  void aim(Context& ctx, rl::Rectangle area, rl::Rectangle bar);
  void endDrag(Context& ctx);
  void drawDrag(Context& ctx, rl::Rectangle area);

  std::vector<Workspace> list_;
  int active_ = 0;
  std::shared_ptr<idSeq> ids_;
  int kinds_ = 0;
  std::optional<paneDrag> drag_;
};

// ---- workspace bar geometry ----
// One chip per workspace, then the add chip, side by side from bar.x + pad,
// each WorkspaceChipW wide and as high as the bar.
float WorkspaceChipW();
rl::Rectangle WorkspaceBarSlot(rl::Rectangle bar, int i);
std::vector<rl::Rectangle> WorkspaceBarSlots(rl::Rectangle bar, int n);
// The width that holds n chips and the add chip, with pad on both sides.
float WorkspaceBarW(int n);

inline Workspaces NewWorkspaces(int kinds, ui::Tree t = {}) { return Workspaces(kinds, std::move(t)); }

}  // namespace ui
