/*
 * Keeps the workspaces, each a pane tree with a name, and which one is active. Every tree is tied
 * to one shared id sequence, so pane ids stay unique across workspaces. A tree entering the list
 * goes through adopt, which gives its leaves fresh ids and renumbers the inner nodes of a tree
 * made on another sequence; Duplicate clones a tree with fresh ids instead. Removing or replacing
 * a tree drops a pending drag whose source pane was in it. The bar geometry at the end places
 * chips 20 plus GapChip wide after a Pad margin, with one extra slot for the add chip.
 */
#include "ui/workspaces.h"

#include "theme/theme.h"

namespace ui {
namespace {

// A copy of n's subtree with fresh ids, parent before children, A's subtree
// before B's; no states.
std::unique_ptr<Node> cloneNode(const Node* n, idSeq& ids) {
  if (!n) return nullptr;
  auto c = std::make_unique<Node>();
  c->id = ids.next();
  c->Dir = n->Dir;
  c->Ratio = n->Ratio;
  c->Kind = n->Kind;
  c->Opt = n->Opt;
  c->Collapsed = n->Collapsed;
  if (!n->IsLeaf()) {
    c->A = cloneNode(n->A.get(), ids);
    c->B = cloneNode(n->B.get(), ids);
    // An inner node is taken to have both children; each clone points back to its new parent.
    c->A->parent = c->B->parent = c.get();
  }
  return c;
}

// The leaf with that id, else null.
Node* findLeaf(Node* n, int id) {
  if (!n) return nullptr;
  // Only leaves can match, so an inner node's id is never found here.
  if (n->IsLeaf()) return n->id == id ? n : nullptr;
  if (Node* a = findLeaf(n->A.get(), id)) return a;
  return findLeaf(n->B.get(), id);
}

// Gives the inner nodes fresh ids in preorder and leaves the leaves alone.
void renumberInner(Node* n, idSeq& ids) {
  if (!n || n->IsLeaf()) return;
  n->id = ids.next();
  renumberInner(n->A.get(), ids);
  renumberInner(n->B.get(), ids);
}

}  // namespace

// The first workspace is built from t; kinds is kept for TreeFromSpec.
Workspaces::Workspaces(int kinds, ui::Tree t) : ids_(std::make_shared<idSeq>()), kinds_(kinds) {
  adopt(t);
  list_.push_back(Workspace{std::move(t), {}});
}

// Leaves get fresh ids in Leaves order. Inner nodes keep theirs when the
// tree was made on the shared sequence; a tree from any other sequence is
// renumbered whole, since its inner ids could name panes elsewhere.
void Workspaces::adopt(ui::Tree& t) {
  // Whether the tree is foreign is decided by comparing sequence pointers before the tree is
  // switched over.
  const bool foreign = t.ids != ids_;
  t.ids = ids_;
  for (Node* leaf : t.Leaves()) leaf->id = ids_->next();
  if (foreign) renumberInner(t.Root.get(), *ids_);
}

void Workspaces::dropDragFrom(const ui::Tree& t) {
  // drag_->src is a leaf id; the drag ends when its source pane lives in t.
  if (drag_ && findLeaf(t.Root.get(), drag_->src)) drag_.reset();
}

int Workspaces::Add(ui::Tree t) {
  // With no room the call returns -1 and t is discarded.
  if (!CanAdd()) return -1;
  adopt(t);
  list_.push_back(Workspace{std::move(t), {}});
  return Len() - 1;
}

std::optional<Workspace> Workspaces::Remove(int i) {
  // The last remaining workspace cannot be removed.
  if (i < 0 || i >= Len() || Len() == 1) return std::nullopt;
  Workspace out = std::move(list_[size_t(i)]);
  list_.erase(list_.begin() + i);
  // Active 2 of 3, remove 0: active becomes 1. Active 2, remove 2: the list shrinks to 2 and
  // active clamps to 1. Active 1, remove 1: active stays 1, now the next workspace.
  if (i < active_) {
    --active_;
  } else if (active_ >= Len()) {
    active_ = Len() - 1;
  }
  dropDragFrom(out.Tree);
  return out;
}

int Workspaces::Duplicate(int i) {
  if (i < 0 || i >= Len() || !CanAdd()) return -1;
  ui::Tree t;
  t.ids = ids_;
  // The clone copies layout fields but no states; focus goes to its first leaf and the name is
  // copied.
  t.Root = cloneNode(list_[size_t(i)].Tree.Root.get(), *ids_);
  t.Focused = firstLeaf(t.Root.get());
  // The copy is appended at the end, not next to i.
  list_.push_back(Workspace{std::move(t), list_[size_t(i)].Name});
  return Len() - 1;
}

ui::Tree Workspaces::SetActiveTree(ui::Tree t) {
  adopt(t);
  // After the swap t holds the old tree, which is checked for the drag and handed back.
  std::swap(t, list_[size_t(active_)].Tree);
  dropDragFrom(t);
  return t;
}

std::vector<Workspace> Workspaces::SetAll(std::vector<Workspace> list, int active) {
  // An empty list changes nothing, and an empty vector comes back.
  if (list.empty()) return {};
  for (Workspace& w : list) adopt(w.Tree);
  std::swap(list, list_);
  // An active index out of range falls back to 0.
  active_ = active >= 0 && active < Len() ? active : 0;
  drag_.reset();
  return list;
}

bool Workspaces::Switch(int i) {
  // Returns false when the index is invalid or already active.
  if (i < 0 || i >= Len() || i == active_) return false;
  active_ = i;
  return true;
}

void Workspaces::Rename(int i, std::string name) {
  if (Workspace* w = At(i)) w->Name = std::move(name);
}

std::vector<std::string> Workspaces::Names() const {
  std::vector<std::string> out;
  out.reserve(list_.size());
  for (const Workspace& w : list_) out.push_back(w.Name);
  return out;
}

std::vector<Node*> Workspaces::Leaves() const {
  std::vector<Node*> out;
  for (const Workspace& w : list_) {
    for (Node* n : w.Tree.Leaves()) out.push_back(n);
  }
  return out;
}

int Workspaces::indexOf(const Node* n) const {
  if (!n) return -1;
  for (int i = 0; i < Len(); ++i) {
    if (list_[size_t(i)].Tree.holds(n)) return i;
  }
  return -1;
}

Node* Workspaces::findPane(int id) const {
  for (const Workspace& w : list_) {
    if (Node* n = findLeaf(w.Tree.Root.get(), id)) return n;
  }
  return nullptr;
}

ui::Tree Workspaces::NewEmptyTree() const {
  ui::Tree t;
  t.ids = ids_;
  return t;
}

std::optional<ui::Tree> Workspaces::TreeFromSpec(const Spec& s) const { return treeFromSpec(s, kinds_, ids_); }

std::unique_ptr<Node> Workspaces::NewLoosePane(int kind) {
  ui::Tree t = NewEmptyTree();
  return t.newLeaf(kind);
}

ui::Tree Workspaces::NewTree(int kind) {
  ui::Tree t = NewEmptyTree();
  t.SetRoot(kind);
  return t;
}

// ---- bar geometry -------------------------------------------------------------

float WorkspaceChipW() { return 20 + theme::GapChip; }

rl::Rectangle WorkspaceBarSlot(rl::Rectangle bar, int i) {
  const float w = WorkspaceChipW();
  // For slot 2 the x is bar.x + Pad + 2 × (20 + GapChip); each slot spans the bar's full height.
  return {bar.x + theme::Pad + float(i) * w, bar.y, w, bar.height};
}

std::vector<rl::Rectangle> WorkspaceBarSlots(rl::Rectangle bar, int n) {
  std::vector<rl::Rectangle> out;
  // Gives n + 1 slots, the last one for the add chip.
  for (int i = 0; i <= n; ++i) out.push_back(WorkspaceBarSlot(bar, i));
  return out;
}

// n chips plus the add chip, with Pad on both sides.
float WorkspaceBarW(int n) { return float(n + 1) * WorkspaceChipW() + 2 * theme::Pad; }

}  // namespace ui
