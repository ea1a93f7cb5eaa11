/*
 * Tests of Workspaces: removal and the active index, the twelve-workspace cap, duplication, id
 * adoption, list and tree replacement, bad indexes and bar geometry. WithPanes gives workspace i
 * one pane of kind i, so a root's kind tells which tree is where after a change.
 */
#include "ui/workspaces.h"

#include <gtest/gtest.h>

#include "config/workspace.h"

namespace ui {
namespace {

// The pane kinds these trees may hold: 0 to 22, as the shell has.
constexpr int kPaneKinds = 23;

using config::Leaf;
using config::Split;

// Workspaces with n workspaces, each one pane of kind i.
Workspaces WithPanes(int n) {
  // The default tree is empty, so SetRoot puts the kind-0 pane in workspace 0; each Add then
  // appends a one-pane tree of kind i without moving the active index.
  Workspaces ws{kPaneKinds};
  ws.Panes().SetRoot(0);
  for (int i = 1; i < n; ++i) ws.Add(ws.NewTree(i));
  return ws;
}

TEST(Workspaces, RemoveMovesTheActiveIndexAsShown) {
  // With kinds 0 to 3: removing the active last moves the view to index 2; removing index 1 under
  // active 2 shifts the index to 1, still showing kind 2; removing the active middle keeps index
  // 1, which now holds kind 2; removing one after the active changes nothing shown.
  struct Case {
    const char* name;
    int active, remove, wantActive, wantKind;  // wantKind: the kind shown after
  } cases[] = {
      {"the active last", 3, 3, 2, 2},
      {"one before the active", 2, 1, 1, 2},
      {"the active middle", 1, 1, 1, 2},
      {"one after the active", 1, 2, 1, 1},
  };
  for (const Case& c : cases) {
    Workspaces ws = WithPanes(4);
    ASSERT_TRUE(ws.Switch(c.active));
    std::optional<Workspace> out = ws.Remove(c.remove);
    ASSERT_TRUE(out) << c.name;
    EXPECT_EQ(out->Tree.Root->Kind, c.remove) << c.name;
    EXPECT_EQ(ws.Len(), 3);
    EXPECT_EQ(ws.ActiveIndex(), c.wantActive) << c.name;
    EXPECT_EQ(ws.Panes().Root->Kind, c.wantKind) << c.name;
  }
  // The only workspace, an index past the end and -1 are all refused, and the count stays.
  Workspaces one = WithPanes(1);
  EXPECT_FALSE(one.Remove(0));
  Workspaces two = WithPanes(2);
  EXPECT_FALSE(two.Remove(2));
  EXPECT_FALSE(two.Remove(-1));
  EXPECT_EQ(two.Len(), 2);
}

TEST(Workspaces, AddAndDuplicateStopAtTwelve) {
  // Eleven workspaces leave room for one: the duplicate lands at 11 with the source's name, and
  // then Add and Duplicate both answer -1.
  Workspaces ws = WithPanes(11);
  ws.Rename(3, "paint");
  const int dup = ws.Duplicate(3);
  EXPECT_EQ(dup, 11);
  EXPECT_EQ(ws.Add(), -1);
  EXPECT_EQ(ws.Duplicate(0), -1);
  EXPECT_FALSE(ws.CanAdd());
  EXPECT_EQ(ws.At(dup)->Name, "paint");
  EXPECT_EQ(ws.ActiveIndex(), 0);
  EXPECT_EQ(ws.At(12), nullptr);
  EXPECT_EQ(ws.Duplicate(-1), -1);
}

TEST(Workspaces, DuplicateCopiesShapeWithFreshIdsAndNoStates) {
  Workspaces ws{kPaneKinds};
  std::optional<Tree> t = ws.TreeFromSpec(Split(0, 0.3f, Leaf(5, 2, true), Split(1, 0.6f, Leaf(6, 1), Leaf(7))));
  ASSERT_TRUE(t);
  ws.SetActiveTree(std::move(*t));
  ws.Panes().Leaves()[1]->State = PaneState::Make<int>(9);
  // The copy draws four fresh ids in pre-order: root before+1, first leaf before+2, inner split
  // before+3, and its two leaves before+4 and before+5.
  const int before = ws.Ids().n;
  const int i = ws.Duplicate(0);
  ASSERT_EQ(i, 1);
  const Tree& src = ws.At(0)->Tree;
  const Tree& copy = ws.At(1)->Tree;
  EXPECT_EQ(config::PaneToJson(*copy.Spec()), config::PaneToJson(*src.Spec()));
  // Pre-order ids, all fresh.
  EXPECT_EQ(copy.Root->id, before + 1);
  EXPECT_EQ(copy.Root->A->id, before + 2);
  EXPECT_EQ(copy.Root->B->id, before + 3);
  EXPECT_EQ(copy.Root->B->B->id, before + 5);
  for (Node* n : copy.Leaves()) EXPECT_FALSE(n->State);
  EXPECT_EQ(copy.Focused, copy.Root->A.get());
  EXPECT_EQ(copy.ids, src.ids);
}

TEST(Workspaces, AdoptingGivesLeavesFreshIds) {
  Workspaces ws = WithPanes(1);
  // A tree built on the shared sequence keeps its inner ids.
  std::optional<Tree> shared = ws.TreeFromSpec(Split(0, 0.5f, Leaf(1), Leaf(2)));
  ASSERT_TRUE(shared);
  // TreeFromSpec already draws on the shared sequence, so adopting keeps the root's id and
  // renumbers only the two leaves, from the next free id.
  const int inner = shared->Root->id;
  int next = ws.Ids().n + 1;
  int i = ws.Add(std::move(*shared));
  EXPECT_EQ(ws.At(i)->Tree.Root->id, inner);
  EXPECT_EQ(ws.At(i)->Tree.Root->A->id, next);
  EXPECT_EQ(ws.At(i)->Tree.Root->B->id, next + 1);

  // A tree from a sequence of its own would bring inner ids that collide
  // with panes elsewhere (here its root is 3, like a leaf above): every
  // node is renumbered, leaves first.
  std::optional<Tree> own = treeFromSpec(Split(0, 0.5f, Leaf(1), Leaf(2)), kPaneKinds, nullptr);
  ASSERT_TRUE(own);
  next = ws.Ids().n + 1;
  i = ws.Add(std::move(*own));
  const Tree& t = ws.At(i)->Tree;
  EXPECT_EQ(t.Root->A->id, next);
  EXPECT_EQ(t.Root->B->id, next + 1);
  EXPECT_EQ(t.Root->id, next + 2);

  // An empty tree still takes the shared sequence: its first pane never
  // starts again at 1.
  next = ws.Ids().n + 1;
  // Add() and SetActiveTree(Tree{}) both adopt, so each first SetRoot draws the next shared id and
  // a loose pane continues the same count.
  const int e = ws.Add();
  ws.At(e)->Tree.SetRoot(3);
  EXPECT_EQ(ws.At(e)->Tree.Root->id, next);
  ws.SetActiveTree(Tree{});
  ws.Panes().SetRoot(4);
  EXPECT_EQ(ws.Panes().Root->id, next + 1);
  EXPECT_EQ(ws.NewLoosePane(5)->id, next + 2);
}

TEST(Workspaces, SetAllAndSetActiveTreeHandTheOldTreesBack) {
  Workspaces ws = WithPanes(2);
  ws.Panes().Root->State = PaneState::Make<std::string>("kept");
  std::vector<Workspace> list(3);
  list[1].Name = "b";
  // Active 5 is out of range for three workspaces, so 0 is used; the handed-back list still
  // carries the state set before.
  std::vector<Workspace> old = ws.SetAll(std::move(list), 5);
  ASSERT_EQ(old.size(), 2u);
  ASSERT_NE(old[0].Tree.Root->State.Get<std::string>(), nullptr);
  EXPECT_EQ(*old[0].Tree.Root->State.Get<std::string>(), "kept");
  EXPECT_EQ(ws.ActiveIndex(), 0);
  EXPECT_EQ(ws.Len(), 3);
  EXPECT_EQ(ws.Names(), (std::vector<std::string>{"", "b", ""}));
  for (const Workspace& w : ws.All()) EXPECT_EQ(w.Tree.ids.get(), &ws.Ids());
  EXPECT_TRUE(ws.SetAll({}, 0).empty());
  EXPECT_EQ(ws.Len(), 3);

  // Any length is taken as it comes.
  std::vector<Workspace> many(14);
  // SetAll applies no cap: fourteen workspaces are kept with active 13, yet Add then refuses.
  ws.SetAll(std::move(many), 13);
  EXPECT_EQ(ws.Len(), 14);
  EXPECT_EQ(ws.ActiveIndex(), 13);
  EXPECT_EQ(ws.Add(), -1);

  Tree back = ws.SetActiveTree(ws.NewTree(8));
  EXPECT_TRUE(back.Empty());
  EXPECT_EQ(ws.Panes().Root->Kind, 8);
}

TEST(Workspaces, SwitchAndRenameIgnoreBadIndexes) {
  Workspaces ws = WithPanes(3);
  // Switching to the workspace already active answers false, as do indexes past either end; Rename
  // ignores index 7.
  EXPECT_FALSE(ws.Switch(0));
  EXPECT_FALSE(ws.Switch(3));
  EXPECT_FALSE(ws.Switch(-1));
  EXPECT_TRUE(ws.Switch(2));
  ws.Rename(7, "x");
  ws.Rename(1, "y");
  EXPECT_EQ(ws.Names(), (std::vector<std::string>{"", "y", ""}));
  EXPECT_EQ(ws.Leaves().size(), 3u);
  EXPECT_EQ(ws.indexOf(ws.At(1)->Tree.Root.get()), 1);
  EXPECT_EQ(ws.indexOf(nullptr), -1);
}

TEST(Workspaces, BarGeometry) {
  // Chips are 30 wide starting at 106, so the pad is 6 and chips abut: the add chip, the third
  // slot, sits at 106 + 2 × 30 = 166; three chips plus the add chip need 4 × 30 plus 6 on each
  // side.
  const std::vector<rl::Rectangle> slots = WorkspaceBarSlots({100, 10, 400, 22}, 2);
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_FLOAT_EQ(WorkspaceChipW(), 30);
  EXPECT_FLOAT_EQ(slots[0].x, 106);
  EXPECT_FLOAT_EQ(slots[2].x, 166);
  EXPECT_FLOAT_EQ(slots[2].height, 22);
  EXPECT_FLOAT_EQ(WorkspaceBarW(3), 4 * 30 + 12);
}

}  // namespace
}  // namespace ui
