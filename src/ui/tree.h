#pragma once
// The split tree of panes: a workspace's pane area as a binary tree whose
// leaves are panes and whose inner nodes cut their rectangle in two, side by
// side or stacked, by a ratio. Plain data with pure functions (split, lift,
// fold, plant, layout, conversion to and from the stored form); only
// Dividers talks to the context.
//
// Ownership: a tree owns its nodes. Lift hands the detached leaf (with its
// state) to the caller and Plant / PlantRoot take one back, so a pane is
// never in two places and never lost. Node pointers stay valid while the
// node is in a tree; code that remembers a pane across frames keeps its id.
// Every call that takes a node first checks, by address only, that this
// tree holds it, so a stale pointer is refused and never read.
//
// Main thread only.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/workspace.h"
#include "rl/core/types.h"

namespace ui {

class Context;

// The stored form of a tree (the configuration's pane layout record).
using Spec = config::PaneLayout;

// Direction of a split: 0 side by side (A left), 1 stacked (A on top). Any
// other value lays out as stacked.
using Dir = int;

// The pane id sequence; one is shared by every tree of the workspaces.
struct idSeq {
  int n = 0;
  int next() { return ++n; }
};

// A pane's state record: any value, owned here, opaque to the toolkit.
// Moved around with its pane, never copied.
class PaneState {
 public:
  PaneState() = default;
  template <class T, class... Args>
  static PaneState Make(Args&&... args) {
    PaneState s;
    s.p_ = std::make_unique<held<T>>(std::forward<Args>(args)...);
    return s;
  }
  // The value when it is a T, else null.
  template <class T>
  T* Get() const {
    return p_ && p_->tag() == &held<T>::kTag ? &static_cast<held<T>*>(p_.get())->v : nullptr;
  }
  explicit operator bool() const { return p_ != nullptr; }
  void Reset() { p_.reset(); }

 private:
  struct base {
    virtual ~base() = default;
    virtual const void* tag() const = 0;
  };
  template <class T>
  struct held final : base {
    static constexpr char kTag = 0;
    template <class... Args>
    explicit held(Args&&... args) : v(std::forward<Args>(args)...) {}
    const void* tag() const override { return &kTag; }
    T v;
  };
  std::unique_ptr<base> p_;
};

struct Node;

// What a pane's fold controls show, asked of the tree once per draw of its
// header.
struct FoldPlan {
  bool Lone = true;                       // no parent: nowhere to fold to
  bool CanFold = false;                   // Node::CanCollapse
  std::pair<int, bool> Target{1, true};   // Node::FoldTarget
  Node* Strip = nullptr;                  // Node::StripRoot
  bool StripFolded = false;               // folded(Strip)
  bool CanFoldStrip = false;              // Node::CanFoldStrip
  std::pair<int, bool> StripTarget{1, true};  // Strip->FoldTarget()
};

struct Node {
  Node* parent = nullptr;  // empty for a root and for a detached node
  int id = 0;
  int Dir = 0;  // ui::Dir of an inner node
  float Ratio = 0.5f;
  std::unique_ptr<Node> A, B;  // both or neither
  int Kind = 0;
  PaneState State;
  int Opt = 0;
  bool Collapsed = false;
  rl::Rectangle Rect{};
  std::string label;  // title, written by the header each frame
  int icon = 0;       // icon, likewise

  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node();  // frees the subtree without recursing

  bool IsLeaf() const { return !A; }
  int ID() const { return id; }
  Node* root();
  bool Folded() const;
  // A leaf with a parent that is folded already, or whose folding leaves
  // some leaf of the tree open.
  bool CanCollapse() const;
  // Leaf: Collapsed = v; inner node: both sides, all the way down.
  void SetFolded(bool v);
  // The top of the run of same-direction splits this node sits in, when
  // that run is not the whole tree; else null.
  Node* StripRoot();
  bool CanFoldStrip();
  // The split that absorbs this node's fold: its direction and whether the
  // folding part is that split's A.
  std::pair<int, bool> FoldTarget() const;
  // All of the above at once, for one draw of the header.
  FoldPlan PlanFold();
};

// Folded tests: a leaf by its flag, an inner node when both sides are.
bool folded(const Node* n);
// The same with leaf x counted as folded.
bool foldedWith(const Node* n, const Node* x);
// The same with the whole subtree block counted as folded.
bool foldedWithBlock(const Node* n, const Node* block);
// Follows A down to a leaf; null for null.
Node* firstLeaf(Node* n);

// Span of a side: below 180 px of room exactly half, else within
// [90, avail - 90].
float clampSpan(float v, float avail);
// Length of a folded subtree along dir.
float foldedExtent(const Node* n, int dir);
// Length given to A out of avail.
float splitSpan(const Node* n, float avail);
// Lays n's subtree out in r (sizes clamped at 0).
void layout(Node* n, rl::Rectangle r);

// The stored form of a subtree: leaves carry Kind, Opt and Collapsed, inner
// nodes Dir, Ratio and their children; nullopt for null. Walks with its own
// stack, so any depth is safe.
std::optional<Spec> specOf(const Node* n);

class Tree {
 public:
  std::unique_ptr<Node> Root;
  Node* Focused = nullptr;
  std::shared_ptr<idSeq> ids;
  Node* dragged = nullptr;  // the inner node whose divider is being dragged

  Tree() = default;
  Tree(Tree&&) noexcept = default;
  Tree& operator=(Tree&&) noexcept = default;

  bool Empty() const { return !Root; }
  void SetRoot(int kind);
  void Layout(rl::Rectangle r) { layout(Root.get(), r); }
  std::vector<Node*> Leaves() const;
  // Splits a leaf of this tree: its content moves to a new first child, the
  // new pane of kind is the second child and is returned (null on refusal).
  Node* Split(Node* leaf, int dir, int kind);
  // Takes a leaf out and hands it over; null when the tree does not hold it.
  std::unique_ptr<Node> Lift(Node* leaf);
  std::unique_ptr<Node> Close(Node* leaf) { return Lift(leaf); }
  std::optional<ui::Spec> Spec() const { return specOf(Root.get()); }
  // Hover, drag and draw every divider; once per frame after Layout.
  void Dividers(Context& ctx);
  // A divider's hit and draw rectangle: the gap between the sides and 3 px
  // into each.
  static rl::Rectangle gutter(const Node& n);

  // Moves within the tree (zones as DropZone). Every check comes before the
  // source is lifted, so a refusal changes nothing.
  bool MoveTo(Node* src, Node* dst, int zone);
  bool MoveToRoot(Node* src, int zone);
  // Inserts a detached leaf beside dst (zones 1 to 4), or as a new root side
  // taking 30 %. On success src is taken (left empty); on refusal it stays.
  bool Plant(std::unique_ptr<Node>& src, Node* dst, int zone);
  bool PlantRoot(std::unique_ptr<Node>& src, int zone);

  // n is a node of this tree (compared by address, never read first).
  bool holds(const Node* n) const;
  idSeq& seq();
  std::unique_ptr<Node> newLeaf(int kind);
  // When every leaf is folded, unfolds the first.
  void unfoldRoot();
  // Rebuilds n's subtree of s; null when the spec is refused.
  std::unique_ptr<Node> nodeFromSpec(const ui::Spec& s, int kinds, int depth);
};

// An empty tree with no sequence yet.
inline Tree NewEmptyTree() { return Tree{}; }

// A tree from its stored form, ids drawn from ids (a new sequence when
// null). Refused whole (nullopt) for a node with one child, a leaf kind
// outside [0, kinds), or a node deeper than 24 (the root at 0). A ratio not
// strictly inside (0, 1) reads as 0.5 and a direction other than 0 as 1.
std::optional<Tree> treeFromSpec(const Spec& s, int kinds, std::shared_ptr<idSeq> ids);

// Zones 1 to 4 as a split: (dir, the new pane goes first); false otherwise.
bool zoneAxis(int zone, int& dir, bool& first);

// Swaps what a pane shows (kind, state, option), not where it sits.
void swapPayload(Node& a, Node& b);

// Chrome ids: scope followed by the pane id ("grip12").
inline constexpr int kPaneScopes = 11;
std::string PaneID(std::string_view scope, int id);
std::array<std::string, kPaneScopes> PaneScopes(int id);

}  // namespace ui
