// A long random run of every operation on the split trees and the
// workspaces, checking after each step that no pane is lost or doubled,
// that the trees stay well formed, that ids are never reused, and that a
// refused operation changes nothing.
//
// VORLIE_PANE_OPS sets the number of operations (100000 by default) and
// VORLIE_PANE_SEED the seed; a failure prints both and the step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "config/workspace.h"
#include "ui/drop.h"
#include "ui/workspaces.h"

namespace ui {
namespace {

// The pane kinds these trees may hold: 0 to 22, as the shell has.
constexpr int kPaneKinds = 23;

// Step trims a tree once it reaches this many leaves, before it does anything else, and Check
// reports any tree that holds more than this.
constexpr int kMaxLeaves = 32;
// Keep destroys a random loose pane once this many are held, so the pool of detached panes never
// grows past six.
constexpr size_t kMaxLoose = 6;

// Returns the fallback when the variable is unset or empty; otherwise strtoull reads it in base
// 10, so a value with no leading digits gives 0.
uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

// A compact text of a subtree's stored fields, for before/after checks.
void Shape(const Node* n, std::string& out) {
  if (!n) {
    out += '-';
    return;
  }
  if (n->IsLeaf()) {
    out += 'L' + std::to_string(n->Kind) + ',' + std::to_string(n->Opt) + (n->Collapsed ? "f" : "o");
    return;
  }
  out += '(' + std::to_string(n->Dir) + ',' + std::to_string(n->Ratio) + ' ';
  Shape(n->A.get(), out);
  out += ' ';
  Shape(n->B.get(), out);
  out += ')';
}

// Active index first, then each workspace's name and Shape, joined by '|'. Ids, focus, rects and
// pane state are not part of it, so equal snapshots show only that no stored layout field changed.
std::string Snapshot(const Workspaces& ws) {
  std::string out = std::to_string(ws.ActiveIndex());
  for (const Workspace& w : ws.All()) {
    out += '|' + w.Name + ':';
    Shape(w.Tree.Root.get(), out);
  }
  return out;
}

// Counts split levels: an empty tree or a leaf is 0, and Chain(n) is n. RoundTrip compares this
// against the limit of 24.
int Depth(const Node* n) {
  if (!n || n->IsLeaf()) return 0;
  return 1 + std::max(Depth(n->A.get()), Depth(n->B.get()));
}

// Pre-order walk that collects the ids of inner nodes as well as leaves, so Check tests both for
// duplicates and reuse.
void CollectIds(const Node* n, std::vector<int>& out) {
  if (!n) return;
  out.push_back(n->id);
  CollectIds(n->A.get(), out);
  CollectIds(n->B.get(), out);
}

// Parent links, both-or-no children; returns the leaf count.
int CheckLinks(const Node* n, const Node* parent, std::string& err) {
  if (n->parent != parent) err += "parent link broken at " + std::to_string(n->id) + "; ";
  if (!n->A != !n->B) err += "one-child node " + std::to_string(n->id) + "; ";
  if (!n->A) return 1;
  return CheckLinks(n->A.get(), n, err) + CheckLinks(n->B.get(), n, err);
}

// Holds the workspaces under test, the pool of panes lifted out of them, and one seeded generator,
// so a given seed replays the same sequence of operations.
class Walk {
 public:
  explicit Walk(uint64_t seed) : rng_(seed) {}

  // Returns 0 when n <= 0 instead of building an empty range. That 0 is still no valid index into
  // an empty container, which is why the pickers check for emptiness first.
  int Pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Coin(int oneIn) { return Pick(oneIn) == 0; }
  // The range runs past both ends of 0..1, so divider drags also land beyond either edge and have
  // to be clamped.
  float Unit() { return std::uniform_real_distribution<float>(-0.2f, 1.2f)(rng_); }

  // Relies on there being at least one workspace; Check makes that an error after every step.
  Workspace& AnyWorkspace() { return *ws.At(Pick(ws.Len())); }
  Node* AnyLeaf(const Tree& t) {
    std::vector<Node*> l = t.Leaves();
    return l.empty() ? nullptr : l[size_t(Pick(int(l.size())))];
  }
  // Depth-first walk with an explicit stack. It returns a uniformly chosen split node, or null for
  // an empty tree or a lone leaf.
  Node* AnyInner(Node* n) {
    std::vector<Node*> inner;
    std::vector<Node*> todo{n};
    while (!todo.empty()) {
      Node* x = todo.back();
      todo.pop_back();
      if (!x || x->IsLeaf()) continue;
      inner.push_back(x);
      todo.push_back(x->A.get());
      todo.push_back(x->B.get());
    }
    return inner.empty() ? nullptr : inner[size_t(Pick(int(inner.size())))];
  }
  // Any node a drop might name: a leaf anywhere, an inner node, a loose
  // pane, or nothing.
  Node* AnyNode() {
    // One draw in eight gives null, one an inner node, one a loose pane, and five a leaf. The leaf
    // and inner node come from any workspace, not necessarily the tree the caller acts on, so
    // foreign nodes get tried too.
    switch (Pick(8)) {
      case 0:
        return nullptr;
      case 1:
        return AnyInner(AnyWorkspace().Tree.Root.get());
      case 2:
        return loose.empty() ? nullptr : loose[size_t(Pick(int(loose.size())))].get();
      default:
        return AnyLeaf(AnyWorkspace().Tree);
    }
  }
  // The range -1..8 is wider than the 1..7 that Apply uses for drops a drag could make.
  int Zone() { return Between(-1, 8); }

  void Keep(std::unique_ptr<Node> n) {
    if (!n) return;
    // A null argument, from a refused Lift, is ignored above. When the pool is full, a random
    // older pane is destroyed to make room.
    if (loose.size() >= kMaxLoose) loose.erase(loose.begin() + Pick(int(loose.size())));
    loose.push_back(std::move(n));
  }

  // A tree for Add, SetActiveTree and SetAll: empty, one pane, or a copy of
  // a workspace through its stored form.
  Tree AnyTree() {
    switch (Pick(3)) {
      case 0:
        return ws.NewEmptyTree();
      case 1:
        return ws.NewTree(Pick(kPaneKinds));
      default: {
        // Falls back to an empty tree when there is no spec (an empty tree) or when the rebuild is
        // refused (a tree that is too deep).
        std::optional<Spec> s = AnyWorkspace().Tree.Spec();
        if (!s) return ws.NewEmptyTree();
        std::optional<Tree> t = ws.TreeFromSpec(*s);
        return t ? std::move(*t) : ws.NewEmptyTree();
      }
    }
  }

  // One operation. Returns false when it was refused (or did nothing), in
  // which case the workspaces must be as they were.
  bool Step(std::string& what) {
    // Keep every tree to kMaxLeaves panes.
    for (int i = 0; i < ws.Len(); ++i) {
      // Trimming takes the whole step and counts as a change. The lifted pane joins the loose
      // pool, so its id and token stay accounted for.
      Tree& t = ws.At(i)->Tree;
      if (t.Leaves().size() >= size_t(kMaxLeaves)) {
        what = "trim";
        Keep(t.Lift(AnyLeaf(t)));
        return true;
      }
    }
    // Weights keep the trees growing to many panes between the operations
    // that replace whole trees.
    static constexpr double kWeights[] = {2, 8, 0, 3, 4, 3, 2, 3, 0, 8, 0, 0, 1, 1, 1, 1, 0.4, 0.3, 0.5, 1};
    // Indexes follow the case labels. Weights of 0 at 2, 8, 10 and 11 mean those labels are never
    // drawn; they share bodies with 1, 7 and 9. Index 19 reaches the default. Of a total weight of
    // 39.2, Split and Apply each get 8, about one step in five.
    switch (std::discrete_distribution<int>(std::begin(kWeights), std::end(kWeights))(rng_)) {
      case 0: {
        what = "SetRoot";
        Tree& t = AnyWorkspace().Tree;
        const bool was = t.Empty();
        t.SetRoot(Pick(kPaneKinds));
        // Counts as a change only when the tree was empty. SetRoot on a non-empty tree must
        // therefore leave the snapshot untouched.
        return was;
      }
      case 1:
      case 2: {
        what = "Split";
        Tree& t = AnyWorkspace().Tree;
        Node* n = Coin(10) ? AnyNode() : AnyLeaf(t);
        if (Coin(3) && !t.Empty()) n = t.Leaves().back();  // grows a chain: deep trees
        // Pick(2) gives the direction 0 or 1. A null result means n was not a leaf of t and
        // nothing changed.
        return t.Split(n, Pick(2), Pick(kPaneKinds)) != nullptr;
      }
      case 3: {
        what = "Lift";
        Tree& t = AnyWorkspace().Tree;
        // One time in ten the node may be foreign, inner, loose or null, and all of these must be
        // refused.
        std::unique_ptr<Node> n = t.Lift(Coin(10) ? AnyNode() : AnyLeaf(t));
        const bool ok = n != nullptr;
        Keep(std::move(n));
        return ok;
      }
      case 4: {
        what = "fold pane";
        Node* n = AnyLeaf(AnyWorkspace().Tree);
        // Only folds that CanCollapse allows are tried, so this branch never attempts a fold that
        // would be refused.
        if (!n || !n->CanCollapse()) return false;
        n->Collapsed = !n->Collapsed;
        return true;
      }
      case 5: {
        what = "fold strip";
        Node* n = AnyLeaf(AnyWorkspace().Tree);
        if (!n || !n->CanFoldStrip()) return false;
        Node* s = n->StripRoot();
        // Flips the whole strip: open if it was all folded, otherwise folded.
        s->SetFolded(!folded(s));
        return true;
      }
      case 6: {
        what = "divider drag";
        Tree& t = AnyWorkspace().Tree;
        // Lays the tree out in a random rectangle of up to 1600 by 1000, zero included, so the
        // Rect read below is current.
        t.Layout({0, 0, float(Between(0, 1600)), float(Between(0, 1000))});
        Node* n = AnyInner(t.Root.get());
        if (!n) return false;
        // Subtracting 4 matches the divider gap: the layout tests give 400 px of room in a 404 px
        // wide split.
        const float avail = (n->Dir == 0 ? n->Rect.width : n->Rect.height) - 4;
        // Zero or negative room, which comes from narrow layouts, would divide by zero below.
        if (!(avail > 0)) return false;
        // Example: with 400 of room and Unit 1.1, the pointer is at 440, clampSpan keeps 90 px on
        // the far side to give 310, and the ratio becomes 0.775.
        n->Ratio = clampSpan(Unit() * avail, avail) / avail;
        return true;
      }
      case 7:
      case 8: {
        what = "Plant";
        if (loose.empty()) return false;
        const size_t i = size_t(Pick(int(loose.size())));
        Tree& t = AnyWorkspace().Tree;
        // One time in three the pane is planted against the whole tree through PlantRoot,
        // otherwise against any node. It is removed from the pool only when the plant succeeded.
        const bool ok = Coin(3) ? t.PlantRoot(loose[i], Zone()) : t.Plant(loose[i], AnyNode(), Zone());
        if (ok) loose.erase(loose.begin() + long(i));
        return ok;
      }
      case 9:
      case 10:
      case 11: {
        what = "Apply";
        // Fully random drop fields first. Half the time Src and Dst are replaced with leaves of
        // ws.Panes(), Dst being null one time in three, with a zone from 1 to 7.
        Drop d{AnyNode(), AnyNode(), Zone(), Between(-1, 13)};
        if (Coin(2)) {  // more often a drop the drag could make
          d.Src = AnyLeaf(ws.Panes());
          d.Dst = Coin(3) ? nullptr : AnyLeaf(ws.Panes());
          d.Zone = Between(1, 7);
        }
        return ws.Apply(d);
      }
      case 12:
        what = "Add";
        return ws.Add(AnyTree()) >= 0;
      case 13:
        what = "Duplicate";
        // Between(-1, Len) includes one index past each end, so out-of-range indexes must be
        // refused and leave everything unchanged.
        return ws.Duplicate(Between(-1, ws.Len())) >= 0;
      case 14:
        what = "Remove";
        return ws.Remove(Between(-1, ws.Len())).has_value();
      case 15:
        what = "Switch";
        return ws.Switch(Between(-1, ws.Len()));
      case 16:
        what = "SetActiveTree";
        ws.SetActiveTree(AnyTree());
        // Always reported as a change, so its effect is never compared with the snapshot.
        return true;
      case 17: {
        what = "SetAll";
        std::vector<Workspace> list;
        // Builds 0 to 12 workspaces, half of them unnamed. An empty list must be refused, so a
        // change counts only when the list is non-empty and SetAll answers with something.
        const int n = Pick(13);
        for (int i = 0; i < n; ++i) list.push_back(Workspace{AnyTree(), Coin(2) ? "w" + std::to_string(i) : ""});
        const bool ok = !list.empty();
        const bool answered = !ws.SetAll(std::move(list), Between(-1, 13)).empty();
        return ok && answered;
      }
      case 18:
        what = "NewLoosePane";
        // Workspaces are untouched; the new pane only enters the loose pool.
        Keep(ws.NewLoosePane(Pick(kPaneKinds)));
        return true;
      default:
        what = "spec round trip";
        return RoundTrip();
    }
  }

  // Rebuilds a workspace from its spec, directly and through JSON, and checks that every route
  // gives the same JSON. It always returns false, so the main loop also checks that nothing
  // changed.
  bool RoundTrip() {
    Workspace& w = AnyWorkspace();
    std::optional<Spec> s = w.Tree.Spec();
    if (!s) return false;
    const std::string before = Snapshot(ws);
    std::optional<Tree> t = ws.TreeFromSpec(*s);
    // Trees deeper than 24 splits must be refused, in line with 24 nested splits being accepted
    // and 25 refused in the spec tests. Split chains can grow past that limit here.
    if (Depth(w.Tree.Root.get()) > 24) {
      EXPECT_FALSE(t) << "a tree deeper than 24 was rebuilt";
      return false;
    }
    if (!t) {
      ADD_FAILURE() << "a tree of depth " << Depth(w.Tree.Root.get()) << " was refused";
      return false;
    }
    // The JSON text of the original spec is the reference that both rebuilt trees must match.
    const std::string json = config::PaneToJson(*s).dump();
    EXPECT_EQ(config::PaneToJson(*t->Spec()).dump(), json);
    base::Result<config::PaneLayout> back = config::PaneFromJson(config::PaneToJson(*s));
    EXPECT_TRUE(back.has_value());
    if (back) {
      std::optional<Tree> again = ws.TreeFromSpec(*back);
      EXPECT_TRUE(again);
      if (again) {
        EXPECT_EQ(config::PaneToJson(*again->Spec()).dump(), json);
      }
    }
    EXPECT_EQ(Snapshot(ws), before);
    return false;  // changes nothing either way
  }

  // Everything that must hold after every step.
  std::string Check(const std::set<int>& before, int seqBefore, std::set<int>& now) {
    std::string err;
    if (ws.Len() < 1) err += "no workspace; ";
    if (ws.ActiveIndex() < 0 || ws.ActiveIndex() >= ws.Len()) err += "active out of range; ";
    std::vector<int> ids;
    for (int i = 0; i < ws.Len(); ++i) {
      const Tree& t = ws.All()[size_t(i)].Tree;
      const std::string at = "workspace " + std::to_string(i) + ": ";
      // Every tree must draw from the workspaces' one id sequence; that is what keeps ids unique
      // across workspaces.
      if (t.ids.get() != &ws.Ids()) err += at + "not on the shared sequence; ";
      if (t.Empty()) {
        if (t.Focused) err += at + "focus in an empty tree; ";
        continue;
      }
      const int leaves = CheckLinks(t.Root.get(), nullptr, err);
      if (leaves > kMaxLeaves) err += at + "too many leaves; ";
      if (!t.Focused || !t.holds(t.Focused) || !t.Focused->IsLeaf()) err += at + "focus not a leaf of the tree; ";
      // A divider drag may only point at an inner node of this very tree.
      if (t.dragged && (!t.holds(t.dragged) || t.dragged->IsLeaf())) err += at + "stale divider drag; ";
      // A folded root means every leaf is folded, which would leave no open pane.
      if (folded(t.Root.get())) err += at + "all folded; ";
      CollectIds(t.Root.get(), ids);
    }
    for (const auto& n : loose) {
      if (n->parent || !n->IsLeaf()) err += "loose pane attached; ";
      ids.push_back(n->id);
    }
    now.clear();
    for (int id : ids) {
      if (!now.insert(id).second) err += "id " + std::to_string(id) + " twice; ";
      // A new id must come from above the old counter. Example: with seqBefore 40, an id of 12
      // that was absent last step is reported as reused.
      if (!before.count(id) && id <= seqBefore) err += "id " + std::to_string(id) + " reused; ";
      // Every id must lie in 1..n of the shared sequence.
      if (id > ws.Ids().n || id < 1) err += "id " + std::to_string(id) + " not from the sequence; ";
    }
    return err;
  }

  // Every pane's content carries a token of its own (given on first sight):
  // the sorted tokens of all panes, in the workspaces and loose.
  std::vector<int> Tokens() {
    std::vector<int> out;
    auto see = [&](Node* n) {
      // Tokens are assigned lazily, so panes made by SetRoot, Split or NewLoosePane get theirs on
      // the next call.
      if (!n->State) n->State = PaneState::Make<int>(++lastToken_);
      out.push_back(*n->State.Get<int>());
    };
    for (Node* n : ws.Leaves()) see(n);
    for (const auto& n : loose) see(n.get());
    std::sort(out.begin(), out.end());
    return out;
  }

  // kPaneKinds makes kinds 0 to 22 valid for every tree these workspaces build.
  Workspaces ws{kPaneKinds};
  std::vector<std::unique_ptr<Node>> loose;

 private:
  int lastToken_ = 0;
  std::mt19937_64 rng_;
};

// The active tree is given a root first, so the first Check has that root's id as the previous
// set.
TEST(PaneProperty, RandomOperationsKeepEveryPane) {
  const uint64_t ops = EnvNumber("VORLIE_PANE_OPS", 100000);
  const uint64_t seed = EnvNumber("VORLIE_PANE_SEED", 20261212);
  Walk run(seed);
  run.ws.Panes().SetRoot(0);
  std::set<int> ids{run.ws.Panes().Root->id}, now;
  for (uint64_t i = 0; i < ops; ++i) {
    const std::string before = Snapshot(run.ws);
    const int seqBefore = run.ws.Ids().n;
    // State, counter and tokens are all taken before the step, for the comparisons after it.
    const std::vector<int> tokens = run.Tokens();
    std::string what;
    const bool changed = run.Step(what);
    const std::string where = "seed " + std::to_string(seed) + ", " + std::to_string(ops) + " operations, step " +
                              std::to_string(i) + " (" + what + ")";
    if (!changed) {
      ASSERT_EQ(Snapshot(run.ws), before) << "a refused operation changed something at " << where;
    }
    const std::string err = run.Check(ids, seqBefore, now);
    ASSERT_EQ(err, "") << where;
    // Moves, folds and drags keep every pane's content exactly once.
    const std::vector<int> after = run.Tokens();
    // Only these operations must keep the token set exactly. Split, Lift, trims and the whole-tree
    // operations add or destroy panes, so only the duplicate check below applies to them.
    if (what == "Apply" || what == "Plant" || what.starts_with("fold") || what == "divider drag") {
      ASSERT_EQ(after, tokens) << "panes lost or doubled at " << where;
    }
    ASSERT_TRUE(std::adjacent_find(after.begin(), after.end()) == after.end()) << "a pane in two places at " << where;
    // Stops at the first step where a non-fatal EXPECT, such as one in RoundTrip, has failed.
    ASSERT_FALSE(::testing::Test::HasFailure()) << where;
    // What is present now becomes the previous set for the next step; Check clears the old
    // contents before refilling them.
    ids.swap(now);
  }
}

}  // namespace
}  // namespace ui
