/*
 * Keeps a workspace's panes as a binary tree: each inner node owns its two children through
 * unique_ptr, and each child points back with a raw parent pointer. Fold state lives only on
 * leaves; folded, foldedWith and foldedWithBlock derive it for any subtree, and layout and the
 * fold controls read it through them. layout gives each side a share of its parent's rectangle
 * minus one divider gap. Split, Lift, Plant and PlantRoot reshape the tree in place and keep
 * Focused and dragged pointing into it. specOf and nodeFromSpec convert to and from the stored
 * form, and Dividers drives divider hover and drag once per frame after layout.
 */
#include "ui/tree.h"

#include <algorithm>

#include "theme/theme.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/ids.h"

namespace ui {
namespace {

// Any direction other than 0 splits stacked.
int norm(int dir) { return dir == 0 ? 0 : 1; }

// Searches by address, recursing once per level of depth; holds relies on it.
bool contains(const Node* t, const Node* n) {
  if (!t) return false;
  if (t == n) return true;
  return contains(t->A.get(), n) || contains(t->B.get(), n);
}

// The const counterpart of Node::root, for the fold tests.
const Node* topOf(const Node* n) {
  while (n->parent) n = n->parent;
  return n;
}

// Nodes deeper than this are refused when building from the stored form.
constexpr int kDeepest = config::kMaxPaneDepth - 1;

}  // namespace

// ---- nodes ------------------------------------------------------------------

Node::~Node() {
  // Each child is moved onto the list before its node is dropped, so a node's own destructor finds
  // A and B empty and never recurses. The stack depth stays constant whatever the tree's depth.
  std::vector<std::unique_ptr<Node>> todo;
  if (A) todo.push_back(std::move(A));
  if (B) todo.push_back(std::move(B));
  while (!todo.empty()) {
    std::unique_ptr<Node> n = std::move(todo.back());
    todo.pop_back();
    if (n->A) todo.push_back(std::move(n->A));
    if (n->B) todo.push_back(std::move(n->B));
  }
}

Node* Node::root() {
  Node* n = this;
  while (n->parent) n = n->parent;
  return n;
}

bool Node::Folded() const { return folded(this); }

// Only a leaf below a split can fold. An already folded leaf may always be unfolded. An open leaf
// may fold only if some other leaf stays open.
bool Node::CanCollapse() const {
  if (!IsLeaf() || !parent) return false;
  if (Collapsed) return true;
  return !foldedWith(topOf(this), this);
}

void Node::SetFolded(bool v) {
  if (IsLeaf()) {
    Collapsed = v;
    return;
  }
  A->SetFolded(v);
  B->SetFolded(v);
}

// Climbs while each parent splits the same way as this node's first parent. The loop runs at least
// once, so n is always an inner node. In a stacked root whose A is a side-by-side pair, either
// leaf of the pair gets the pair. The root's own leaf B gets null, because its run reaches the
// top.
Node* Node::StripRoot() {
  if (!parent) return nullptr;
  const int d = norm(parent->Dir);
  Node* n = this;
  while (n->parent && norm(n->parent->Dir) == d) n = n->parent;
  return n->parent && !n->IsLeaf() ? n : nullptr;
}

namespace {

// A strip can fold when it is already folded (to unfold it), or when folding all of it leaves some
// leaf outside it open.
bool stripFoldable(Node* root, Node* s) { return s && (folded(s) || !foldedWithBlock(root, s)); }

}  // namespace

bool Node::CanFoldStrip() { return stripFoldable(root(), StripRoot()); }

// Climbs past every ancestor whose whole subtree would be folded once this node is, stopping below
// the root. The first split that keeps something open absorbs the fold. The second value says
// whether the folding part is that split's A.
std::pair<int, bool> Node::FoldTarget() const {
  if (!parent) return {1, true};
  const Node* c = this;
  const Node* p = parent;
  while (p->parent && foldedWith(p, this)) {
    c = p;
    p = p->parent;
  }
  return {norm(p->Dir), c == p->A.get()};
}

// Every strip field keeps its default when the node has no strip.
FoldPlan Node::PlanFold() {
  FoldPlan p;
  p.Lone = !parent;
  p.CanFold = CanCollapse();
  p.Target = FoldTarget();
  p.Strip = StripRoot();
  if (p.Strip) {
    p.StripFolded = folded(p.Strip);
    p.CanFoldStrip = stripFoldable(root(), p.Strip);
    p.StripTarget = p.Strip->FoldTarget();
  }
  return p;
}

bool folded(const Node* n) {
  if (!n) return false;
  if (n->IsLeaf()) return n->Collapsed;
  return folded(n->A.get()) && folded(n->B.get());
}

bool foldedWith(const Node* n, const Node* x) {
  if (!n) return false;
  // x is counted as collapsed, to test what folding it would do.
  if (n->IsLeaf()) return n->Collapsed || n == x;
  return foldedWith(n->A.get(), x) && foldedWith(n->B.get(), x);
}

bool foldedWithBlock(const Node* n, const Node* block) {
  if (!n) return false;
  // Reaching block counts its whole subtree as folded, without looking inside.
  if (n == block) return true;
  if (n->IsLeaf()) return n->Collapsed;
  return foldedWithBlock(n->A.get(), block) && foldedWithBlock(n->B.get(), block);
}

Node* firstLeaf(Node* n) {
  while (n && n->A) n = n->A.get();
  return n;
}

// ---- layout -----------------------------------------------------------------

float clampSpan(float v, float avail) {
  // Below 180 px, two 90 px minimums cannot both fit, so each side gets half. For example, avail
  // 300 turns v 250 into 210 and v 40 into 90.
  if (avail < 180) return avail * 0.5f;
  if (v > avail - 90) return avail - 90;
  if (!(v >= 90)) return 90;  // NaN too
  return v;
}

float foldedExtent(const Node* n, int dir) {
  if (!n) return 0;
  // A folded leaf keeps only its title bar. Along the split's axis the sides add up, with a
  // divider between them; across it the larger side sets the size.
  if (n->IsLeaf()) return theme::TitleBarH;
  const float a = foldedExtent(n->A.get(), dir), b = foldedExtent(n->B.get(), dir);
  if (norm(n->Dir) == norm(dir)) return a + theme::DividerSize + b;
  return std::max(a, b);
}

float splitSpan(const Node* n, float avail) {
  if (!(avail > 0)) return 0;
  const bool fa = folded(n->A.get()), fb = folded(n->B.get());
  // Both sides open, or both folded: the ratio decides, clamped. Exactly one side folded: that
  // side gets its folded length, and the other takes the rest.
  if (fa == fb) return clampSpan(n->Ratio * avail, avail);
  if (fa) return std::clamp(foldedExtent(n->A.get(), n->Dir), 0.0f, avail);
  return avail - std::clamp(foldedExtent(n->B.get(), n->Dir), 0.0f, avail);
}

void layout(Node* n, rl::Rectangle r) {
  if (!n) return;
  // Negative sizes are treated as 0, so the children never get negative spans.
  r.width = std::max(0.0f, r.width);
  r.height = std::max(0.0f, r.height);
  n->Rect = r;
  if (n->IsLeaf()) return;
  const float gap = theme::DividerSize;
  if (norm(n->Dir) == 0) {
    // The divider gap is taken out first. B starts one gap after A ends, and A and B together fill
    // avail.
    const float avail = std::max(0.0f, r.width - gap);
    const float a = splitSpan(n, avail);
    layout(n->A.get(), {r.x, r.y, a, r.height});
    layout(n->B.get(), {r.x + a + gap, r.y, avail - a, r.height});
  } else {
    const float avail = std::max(0.0f, r.height - gap);
    const float a = splitSpan(n, avail);
    layout(n->A.get(), {r.x, r.y, r.width, a});
    layout(n->B.get(), {r.x, r.y + a + gap, r.width, avail - a});
  }
}

// ---- stored form --------------------------------------------------------------

std::optional<Spec> specOf(const Node* n) {
  if (!n) return std::nullopt;
  Spec out;
  // Uses an explicit stack of (source, destination) pairs. Child specs are allocated before they
  // are pushed, so each destination pointer stays valid until it is popped.
  std::vector<std::pair<const Node*, Spec*>> todo{{n, &out}};
  while (!todo.empty()) {
    auto [src, dst] = todo.back();
    todo.pop_back();
    if (src->IsLeaf()) {
      dst->Kind = src->Kind;
      dst->Opt = src->Opt;
      dst->Collapsed = src->Collapsed;
      continue;
    }
    dst->Dir = src->Dir;
    dst->Ratio = src->Ratio;
    dst->A = std::make_unique<Spec>();
    dst->B = std::make_unique<Spec>();
    todo.push_back({src->A.get(), dst->A.get()});
    todo.push_back({src->B.get(), dst->B.get()});
  }
  return out;
}

std::unique_ptr<Node> Tree::nodeFromSpec(const ui::Spec& s, int kinds, int depth) {
  // The depth check comes first, so an over-deep spec is refused before its children are read.
  if (depth > kDeepest) return nullptr;
  if (!s.A && !s.B) {
    if (s.Kind < 0 || s.Kind >= kinds) return nullptr;
    std::unique_ptr<Node> leaf = newLeaf(s.Kind);
    leaf->Opt = s.Opt;
    leaf->Collapsed = s.Collapsed;
    return leaf;
  }
  // A node with exactly one child is refused. The children are built before their parent, and on
  // refusal the unique_ptrs free whatever was already built.
  if (!s.A || !s.B) return nullptr;
  std::unique_ptr<Node> a = nodeFromSpec(*s.A, kinds, depth + 1);
  if (!a) return nullptr;
  std::unique_ptr<Node> b = nodeFromSpec(*s.B, kinds, depth + 1);
  if (!b) return nullptr;
  auto n = std::make_unique<Node>();
  n->id = seq().next();
  n->Dir = norm(s.Dir);
  // A ratio outside (0, 1), or NaN, becomes 0.5.
  n->Ratio = s.Ratio > 0 && s.Ratio < 1 ? s.Ratio : 0.5f;
  a->parent = b->parent = n.get();
  n->A = std::move(a);
  n->B = std::move(b);
  return n;
}

std::optional<Tree> treeFromSpec(const Spec& s, int kinds, std::shared_ptr<idSeq> ids) {
  Tree t;
  // The sequence is set before building, so every new node draws its id from the shared sequence.
  t.ids = std::move(ids);
  std::unique_ptr<Node> root = t.nodeFromSpec(s, kinds, 0);
  if (!root) return std::nullopt;
  t.Root = std::move(root);
  t.Focused = firstLeaf(t.Root.get());
  // A stored layout with every pane folded opens its first pane.
  t.unfoldRoot();
  return t;
}

// ---- tree operations ------------------------------------------------------------

bool Tree::holds(const Node* n) const { return n && contains(Root.get(), n); }

idSeq& Tree::seq() {
  // Created lazily, so a default-constructed tree gets its own sequence on first use.
  if (!ids) ids = std::make_shared<idSeq>();
  return *ids;
}

std::unique_ptr<Node> Tree::newLeaf(int kind) {
  auto n = std::make_unique<Node>();
  n->id = seq().next();
  n->Kind = kind;
  return n;
}

void Tree::unfoldRoot() {
  if (Root && folded(Root.get())) firstLeaf(Root.get())->Collapsed = false;
}

// Does nothing once a root exists.
void Tree::SetRoot(int kind) {
  if (Root) return;
  Root = newLeaf(kind);
  Focused = Root.get();
}

std::vector<Node*> Tree::Leaves() const {
  std::vector<Node*> out;
  std::vector<Node*> todo;
  if (Root) todo.push_back(Root.get());
  while (!todo.empty()) {
    Node* n = todo.back();
    todo.pop_back();
    if (n->IsLeaf()) {
      out.push_back(n);
    } else {
      // B is pushed before A so that A is popped first; leaves come out in A-first order, left to
      // right and top to bottom.
      todo.push_back(n->B.get());
      todo.push_back(n->A.get());
    }
  }
  return out;
}

Node* Tree::Split(Node* leaf, int dir, int kind) {
  if (!holds(leaf) || !leaf->IsLeaf()) return nullptr;
  // The leaf becomes the inner node in place. Its address and id stay valid for its parent and for
  // callers, while its content moves to a new first child with a new id.
  std::unique_ptr<Node> a = newLeaf(leaf->Kind);
  a->State = std::move(leaf->State);
  std::unique_ptr<Node> b = newLeaf(kind);
  a->parent = b->parent = leaf;
  leaf->Kind = 0;
  leaf->State.Reset();
  leaf->Dir = norm(dir);
  leaf->Ratio = 0.5f;
  // Focus follows the content into the new first child.
  if (Focused == leaf) Focused = a.get();
  leaf->A = std::move(a);
  leaf->B = std::move(b);
  return leaf->B.get();
}

std::unique_ptr<Node> Tree::Lift(Node* leaf) {
  if (!holds(leaf) || !leaf->IsLeaf()) return nullptr;
  Node* p = leaf->parent;
  // Lifting the only pane hands over the whole root and leaves the tree empty.
  if (!p) {  // the root
    Focused = nullptr;
    dragged = nullptr;
    return std::move(Root);
  }
  const bool isA = p->A.get() == leaf;
  std::unique_ptr<Node> out = std::move(isA ? p->A : p->B);
  std::unique_ptr<Node> sib = std::move(isA ? p->B : p->A);
  // The sibling and grandparent are captured before any move, because assigning the sibling into
  // p's slot frees p.
  Node* s = sib.get();
  Node* g = p->parent;
  sib->parent = g;
  // Focus on the lifted leaf or on the vanishing parent moves to the sibling's first leaf. dragged
  // is cleared only when it is p.
  if (Focused == leaf || Focused == p) Focused = firstLeaf(s);
  if (dragged == p) dragged = nullptr;
  if (g) {
    (g->A.get() == p ? g->A : g->B) = std::move(sib);  // frees p
  } else {
    Root = std::move(sib);
  }
  out->parent = nullptr;
  // Removing an open leaf can leave every remaining leaf folded; this reopens one.
  unfoldRoot();
  return out;
}

bool zoneAxis(int zone, int& dir, bool& first) {
  if (zone < 1 || zone > 4) return false;
  // Zones 1 and 2 split side by side, and 3 and 4 stack. Zones 1 and 3 put the new pane left or on
  // top, so zone 4 gives dir 1 with the new pane below.
  dir = zone <= 2 ? 0 : 1;
  first = zone == 1 || zone == 3;
  return true;
}

// Id, fold flag, ratio and position stay with each node.
void swapPayload(Node& a, Node& b) {
  std::swap(a.Kind, b.Kind);
  std::swap(a.State, b.State);
  std::swap(a.Opt, b.Opt);
}

bool Tree::MoveTo(Node* src, Node* dst, int zone) {
  if (!holds(src) || !holds(dst) || src == dst) return false;
  if (!src->IsLeaf() || !dst->IsLeaf() || !src->parent) return false;
  // Zone 5 swaps the two panes' content instead of moving a node.
  if (zone == 5) {
    swapPayload(*src, *dst);
    Focused = dst;
    return true;
  }
  int dir;
  bool first;
  // Validates the zone before Lift, so an unknown zone changes nothing.
  if (!zoneAxis(zone, dir, first)) return false;
  std::unique_ptr<Node> s = Lift(src);
  return Plant(s, dst, zone);  // dst is still held: only src and its parent left
}

bool Tree::MoveToRoot(Node* src, int zone) {
  int dir;
  bool first;
  // A root leaf is refused, so a move never empties the tree.
  if (!holds(src) || !src->IsLeaf() || !src->parent || !zoneAxis(zone, dir, first)) return false;
  std::unique_ptr<Node> s = Lift(src);
  return PlantRoot(s, zone);
}

namespace {
bool detachedLeaf(const std::unique_ptr<Node>& src, const Tree& t) {
  // The leaf must be cut loose: no parent, and not this tree's own root.
  return src && src->IsLeaf() && !src->parent && src.get() != t.Root.get();
}
}  // namespace

bool Tree::Plant(std::unique_ptr<Node>& src, Node* dst, int zone) {
  int dir;
  bool first;
  if (!detachedLeaf(src, *this) || !holds(dst) || !dst->IsLeaf() || !zoneAxis(zone, dir, first)) return false;
  // As in Split, dst becomes the inner node in place, and its content, option and fold flag move
  // to a new leaf with a new id.
  std::unique_ptr<Node> keep = newLeaf(dst->Kind);
  keep->State = std::move(dst->State);
  keep->Opt = dst->Opt;
  keep->Collapsed = dst->Collapsed;
  dst->Kind = 0;
  dst->State.Reset();
  dst->Opt = 0;
  dst->Collapsed = false;
  dst->Dir = dir;
  dst->Ratio = 0.5f;
  Node* s = src.get();
  s->parent = keep->parent = dst;
  dst->A = first ? std::move(src) : std::move(keep);
  dst->B = first ? std::move(keep) : std::move(src);
  Focused = s;
  unfoldRoot();
  return true;
}

bool Tree::PlantRoot(std::unique_ptr<Node>& src, int zone) {
  if (!detachedLeaf(src, *this)) return false;
  if (!Root) {
    // Into an empty tree the leaf becomes the root, unfolded.
    src->Collapsed = false;
    Root = std::move(src);
    Focused = Root.get();
    return true;
  }
  int dir;
  bool first;
  if (!zoneAxis(zone, dir, first)) return false;
  auto n = std::make_unique<Node>();
  n->id = seq().next();
  n->Dir = dir;
  // Ratio is A's share, so the planted pane gets 30 % either way: 0.3 as A, or 1 - 0.7 as B.
  n->Ratio = first ? 0.3f : 0.7f;
  Node* s = src.get();
  s->parent = Root->parent = n.get();
  n->A = first ? std::move(src) : std::move(Root);
  n->B = first ? std::move(Root) : std::move(src);
  Root = std::move(n);
  Focused = s;
  unfoldRoot();
  return true;
}

// ---- dividers -------------------------------------------------------------------

rl::Rectangle Tree::gutter(const Node& n) {
  const rl::Rectangle a = n.A->Rect;
  const float w = theme::DividerSize + 6;
  // Starts 3 px before A's far edge and is DividerSize + 6 wide, so it covers the gap and 3 px of
  // each side.
  if (norm(n.Dir) == 0) return {a.x + a.width - 3, n.Rect.y, w, n.Rect.height};
  return {n.Rect.x, a.y + a.height - 3, n.Rect.width, w};
}

namespace {

// Side-by-side splits get one cursor code and stacked splits the other.
int cursorOf(const Node& n) { return norm(n.Dir) == 0 ? 5 : 6; }

void applyDrag(Context& ctx, Node& n) {
  const float g = theme::DividerSize;
  const bool side = norm(n.Dir) == 0;
  const float avail = (side ? n.Rect.width : n.Rect.height) - g;
  if (!(avail > 0)) return;
  // Half a gap is subtracted so that the divider's centre follows the pointer. For example, avail
  // 400 and a pointer 100 + g / 2 past the node's edge give a = 100 and a ratio of 0.25.
  const float a = side ? ctx.Mouse.x - n.Rect.x - g * 0.5f : ctx.Mouse.y - n.Rect.y - g * 0.5f;
  n.Ratio = clampSpan(a, avail) / avail;
}

void hoverDividers(Context& ctx, Tree& t, Node* n) {
  if (!n || n->IsLeaf()) return;
  // A divider next to a folded side is drawn but cannot be hovered or dragged. The recursion still
  // visits both children.
  if (!folded(n->A.get()) && !folded(n->B.get())) {
    IdBuf id("div");
    id.Add(n->id);
    if (ctx.hover(id, Tree::gutter(*n))) {
      ctx.SetCursor(cursorOf(*n));
      ctx.SetFrameLock(id);
      if (ctx.MousePressed(1)) {
        t.dragged = n;
        ctx.GrabMouse(id);
      }
    }
  }
  hoverDividers(ctx, t, n->A.get());
  hoverDividers(ctx, t, n->B.get());
}

void drawDividers(Context& ctx, const Tree& t, const Node* n) {
  if (!n || n->IsLeaf()) return;
  IdBuf id("div");
  id.Add(n->id);
  // Dragged wins over hot, and hot wins over the plain colour.
  const rl::Color c = n == t.dragged ? theme::Accent : ctx.Hot(id) ? theme::DividerActive() : theme::Divider;
  FillR(Tree::gutter(*n), theme::shape.RadiusControl, c);
  drawDividers(ctx, t, n->A.get());
  drawDividers(ctx, t, n->B.get());
}

}  // namespace

void Tree::Dividers(Context& ctx) {
  // Drops a dragged pointer that this tree no longer holds, or that has become a leaf, before
  // reading it.
  if (dragged && (!holds(dragged) || dragged->IsLeaf())) dragged = nullptr;
  if (dragged) {
    IdBuf id("div");
    id.Add(dragged->id);
    if (ctx.MouseDown(1)) {
      // While the button is held, the drag keeps the grab and returns before hover testing, so no
      // other divider lights up mid-drag.
      applyDrag(ctx, *dragged);
      ctx.GrabMouse(id);
      ctx.SetCursor(cursorOf(*dragged));
      drawDividers(ctx, *this, Root.get());
      return;
    }
    dragged = nullptr;
    // On release the grab is given up only if this divider still holds it.
    if (ctx.Grabbed(id)) ctx.ReleaseMouse();
  }
  hoverDividers(ctx, *this, Root.get());
  drawDividers(ctx, *this, Root.get());
}

// ---- chrome ids -----------------------------------------------------------------

std::string PaneID(std::string_view scope, int id) {
  IdBuf b(scope);
  b.Add(id);
  return std::string(b.View());
}

std::array<std::string, kPaneScopes> PaneScopes(int id) {
  // The index order is fixed: slot i of the result uses scope i, and there are exactly kPaneScopes
  // of them.
  static constexpr std::array<std::string_view, kPaneScopes> kScopes{
      "pane", "view", "div", "kind", "grip", "help", "close", "fold", "splitv", "splith", "strip"};
  std::array<std::string, kPaneScopes> out;
  for (int i = 0; i < kPaneScopes; ++i) out[size_t(i)] = PaneID(kScopes[size_t(i)], id);
  return out;
}

}  // namespace ui
