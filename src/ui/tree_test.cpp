#include "ui/tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "config/workspace.h"
#include "ui/test_util.h"

namespace ui {
namespace {

using config::Leaf;
using config::Split;
using testing::SameRect;

Tree Build(const Spec& s) {
  std::optional<Tree> t = treeFromSpec(s, 23, nullptr);
  EXPECT_TRUE(t.has_value());
  return t ? std::move(*t) : Tree{};
}

// n nested side-by-side splits, each with a leaf on its B side.
Spec Chain(int n) {
  Spec s = Leaf(1);
  for (int i = 0; i < n; ++i) s = Split(0, 0.5f, std::move(s), Leaf(2));
  return s;
}

TEST(SplitTree, ClampSpanHalvesBelow180AndKeeps90PerSide) {
  struct Case {
    float v, avail, want;
  } cases[] = {
      {10, 179, 89.5f}, {170, 179, 89.5f}, {10, 180, 90}, {170, 180, 90},
      {100, 400, 100},  {350, 400, 310},   {std::nanf(""), 400, 90}, {-5, 0, 0},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(clampSpan(c.v, c.avail), c.want) << c.v << " in " << c.avail;
}

TEST(SplitTree, LayoutGivesFoldedSidesTheirTitleBars) {
  // Side by side, A folded: A is one title bar wide, B takes the rest.
  Tree t = Build(Split(0, 0.5f, Leaf(1, 0, true), Leaf(2)));
  t.Layout({0, 0, 404, 300});
  Node* a = t.Root->A.get();
  Node* b = t.Root->B.get();
  EXPECT_TRUE(SameRect(a->Rect, {0, 0, 30, 300}));
  EXPECT_TRUE(SameRect(b->Rect, {34, 0, 370, 300}));

  // Stacked, the A side two folded leaves stacked: 30 + divider + 30.
  Tree s = Build(Split(1, 0.5f, Split(1, 0.5f, Leaf(1, 0, true), Leaf(2, 0, true)), Leaf(3)));
  s.Layout({0, 0, 300, 504});
  EXPECT_FLOAT_EQ(s.Root->A->Rect.height, 64);
  EXPECT_FLOAT_EQ(s.Root->B->Rect.y, 68);
  // Folded side by side inside the stacked split: the larger, 30.
  EXPECT_FLOAT_EQ(foldedExtent(Build(Split(0, 0.5f, Leaf(1), Leaf(2))).Root.get(), 1), 30);

  // A ratio applies from 180 px of room; below it the split is halved.
  struct Case {
    float width, wantA;
  } cases[] = {{183, 89.5f}, {184, 90}, {404, 90}, {1004, 200}};
  for (const Case& c : cases) {
    Tree r = Build(Split(0, 0.2f, Leaf(1), Leaf(2)));
    r.Layout({0, 0, c.width, 100});
    EXPECT_FLOAT_EQ(r.Root->A->Rect.width, c.wantA) << c.width;
  }

  // A rectangle of negative size lays out at zero, never negative.
  Tree z = Build(Split(0, 0.5f, Leaf(1), Split(1, 0.5f, Leaf(2), Leaf(3))));
  z.Layout({0, 0, -50, -10});
  for (Node* n : z.Leaves()) {
    EXPECT_GE(n->Rect.width, 0);
    EXPECT_GE(n->Rect.height, 0);
  }
}

TEST(SplitTree, SplitMovesContentAndFocusToTheFirstChild) {
  Tree t;
  t.SetRoot(4);
  Node* root = t.Root.get();
  root->State = PaneState::Make<int>(42);
  root->Opt = 3;
  const int rootID = root->id;
  Node* b = t.Split(root, 1, 17);
  ASSERT_NE(b, nullptr);
  Node* a = t.Root->A.get();
  EXPECT_EQ(t.Focused, a);
  EXPECT_EQ(t.Root->id, rootID);
  EXPECT_EQ(a->id, rootID + 1);
  EXPECT_EQ(b->id, rootID + 2);
  EXPECT_EQ(a->Kind, 4);
  ASSERT_NE(a->State.Get<int>(), nullptr);
  EXPECT_EQ(*a->State.Get<int>(), 42);
  EXPECT_EQ(a->Opt, 0);
  EXPECT_EQ(b->Kind, 17);
  EXPECT_FALSE(t.Root->State);
  EXPECT_EQ(t.Root->Dir, 1);
  // Only leaves of this tree split.
  EXPECT_EQ(t.Split(t.Root.get(), 0, 1), nullptr);
  Tree other;
  other.SetRoot(1);
  EXPECT_EQ(t.Split(other.Root.get(), 0, 1), nullptr);
  EXPECT_EQ(t.Split(nullptr, 0, 1), nullptr);
  EXPECT_EQ(t.Leaves().size(), 2u);
}

TEST(SplitTree, LiftHandsTheLeafOverAndMends) {
  {  // the only pane: the tree empties
    Tree t;
    t.SetRoot(1);
    Node* only = t.Root.get();
    std::unique_ptr<Node> out = t.Lift(only);
    EXPECT_EQ(out.get(), only);
    EXPECT_TRUE(t.Empty());
    EXPECT_EQ(t.Focused, nullptr);
  }
  {  // a pane whose sibling is a subtree: the subtree takes the parent's place
    Tree t = Build(Split(0, 0.5f, Leaf(1), Split(0, 0.5f, Leaf(2), Split(1, 0.5f, Leaf(3), Leaf(4)))));
    Node* mid = t.Root->B.get();
    Node* sub = mid->B.get();
    Node* two = mid->A.get();
    t.Focused = two;
    std::unique_ptr<Node> out = t.Lift(two);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->parent, nullptr);
    EXPECT_EQ(t.Root->B.get(), sub);
    EXPECT_EQ(sub->parent, t.Root.get());
    EXPECT_EQ(t.Focused, sub->A.get());
  }
  {  // everything left folded: the first leaf opens
    Tree t = Build(Split(0, 0.5f, Leaf(1, 0, true), Split(1, 0.5f, Leaf(2, 0, true), Leaf(3))));
    Node* open = t.Root->B->B.get();
    ASSERT_TRUE(t.Lift(open));
    EXPECT_FALSE(t.Root->A->Collapsed);
    EXPECT_TRUE(t.Root->B->Collapsed);
  }
  {  // nodes the tree does not hold, and inner nodes, are refused
    Tree t = Build(Split(0, 0.5f, Leaf(1), Leaf(2)));
    Tree other = Build(Leaf(1));
    EXPECT_FALSE(t.Lift(other.Root.get()));
    EXPECT_FALSE(t.Lift(t.Root.get()));
    EXPECT_FALSE(t.Lift(nullptr));
    EXPECT_EQ(t.Leaves().size(), 2u);
  }
}

TEST(SplitTree, FoldingRules) {
  // Three side by side under a stacked split: the row is a strip.
  Tree t = Build(Split(1, 0.5f, Split(0, 0.5f, Leaf(1), Split(0, 0.5f, Leaf(2), Leaf(3))), Leaf(4)));
  Node* row = t.Root->A.get();
  Node* one = row->A.get();
  Node* three = row->B->B.get();
  Node* four = t.Root->B.get();
  // The header's one question per draw answers as the single ones do.
  const auto planAgrees = [&](std::string_view state) {
    for (Node* n : t.Leaves()) {
      SCOPED_TRACE(std::string(state) + ", pane " + std::to_string(n->id));
      const FoldPlan p = n->PlanFold();
      EXPECT_EQ(p.Lone, n->parent == nullptr);
      EXPECT_EQ(p.CanFold, n->CanCollapse());
      EXPECT_EQ(p.Target, n->FoldTarget());
      EXPECT_EQ(p.Strip, n->StripRoot());
      EXPECT_EQ(p.CanFoldStrip, n->CanFoldStrip());
      if (!p.Strip) continue;
      EXPECT_EQ(p.StripFolded, folded(p.Strip));
      EXPECT_EQ(p.StripTarget, p.Strip->FoldTarget());
    }
  };
  planAgrees("all open");
  EXPECT_EQ(one->StripRoot(), row);
  EXPECT_EQ(three->StripRoot(), row);
  EXPECT_EQ(four->StripRoot(), nullptr);  // its strip is the whole tree
  EXPECT_TRUE(one->CanFoldStrip());
  EXPECT_EQ(one->FoldTarget(), std::make_pair(0, true));
  EXPECT_EQ(three->FoldTarget(), std::make_pair(0, false));

  // A same-direction chain up to the root has no strip.
  Tree chain = Build(Chain(3));
  for (Node* n : chain.Leaves()) EXPECT_EQ(n->StripRoot(), nullptr) << n->id;

  // CanCollapse: the only pane, the last open one, a folded one.
  Tree only = Build(Leaf(1));
  EXPECT_FALSE(only.Root->CanCollapse());
  Tree two = Build(Split(0, 0.5f, Leaf(1, 0, true), Leaf(2)));
  EXPECT_TRUE(two.Root->A->CanCollapse());
  EXPECT_FALSE(two.Root->B->CanCollapse());
  EXPECT_FALSE(two.Root->CanCollapse());  // inner

  // Folding the row leaves four open; then four can no longer fold, and
  // folding one of the row's panes moves its fold target up to the root.
  row->SetFolded(true);
  EXPECT_TRUE(row->Folded());
  EXPECT_FALSE(four->CanCollapse());
  EXPECT_TRUE(one->CanFoldStrip());  // already all folded
  planAgrees("the row folded");
  row->SetFolded(false);
  row->B->SetFolded(true);
  EXPECT_EQ(one->FoldTarget(), std::make_pair(1, true));
  planAgrees("two of the row folded");
}

TEST(SplitTree, SpecsAreCheckedWhole) {
  struct Case {
    const char* name;
    Spec spec;
    bool ok;
  };
  Spec oneChild = Split(0, 0.5f, Leaf(1), Leaf(2));
  oneChild.B.reset();
  Case cases[] = {
      {"kind -1", Split(0, 0.5f, Leaf(1), Leaf(-1)), false},
      {"kind 23", Leaf(23), false},
      {"kind 22", Leaf(22), true},
      {"one child", std::move(oneChild), false},
      {"24 nested splits", Chain(24), true},
      {"25 nested splits", Chain(25), false},
  };
  for (const Case& c : cases) {
    auto ids = std::make_shared<idSeq>();
    EXPECT_EQ(treeFromSpec(c.spec, 23, ids).has_value(), c.ok) << c.name;
  }

  struct Norm {
    float ratio;
    int dir;
    float wantRatio;
    int wantDir;
  } norms[] = {{0, 0, 0.5f, 0},
               {1, 1, 0.5f, 1},
               {1.5f, 0, 0.5f, 0},
               {std::nanf(""), 0, 0.5f, 0},
               {-std::numeric_limits<float>::infinity(), 0, 0.5f, 0},
               {0.25f, 7, 0.25f, 1},
               {0.75f, -1, 0.75f, 1}};
  for (const Norm& n : norms) {
    Tree t = Build(Split(n.dir, n.ratio, Leaf(1), Leaf(2)));
    ASSERT_TRUE(t.Root);
    EXPECT_FLOAT_EQ(t.Root->Ratio, n.wantRatio) << n.ratio;
    EXPECT_EQ(t.Root->Dir, n.wantDir) << n.dir;
  }

  // Ids are fresh and post-order; the focus is the first leaf; a spec of
  // an all-folded tree comes back with its first leaf open.
  auto ids = std::make_shared<idSeq>();
  ids->n = 40;
  std::optional<Tree> t = treeFromSpec(Split(1, 0.5f, Leaf(1, 2, true), Leaf(3, 4, true)), 23, ids);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Root->A->id, 41);
  EXPECT_EQ(t->Root->B->id, 42);
  EXPECT_EQ(t->Root->id, 43);
  EXPECT_EQ(t->Focused, t->Root->A.get());
  EXPECT_FALSE(t->Root->A->Collapsed);
  EXPECT_TRUE(t->Root->B->Collapsed);
  std::optional<Spec> back = t->Spec();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->B->Opt, 4);
  EXPECT_EQ(back->B->Kind, 3);
  EXPECT_FALSE(Tree{}.Spec().has_value());
}

TEST(SplitTree, ChromeIds) {
  EXPECT_EQ(PaneID("grip", 12), "grip12");
  const auto scopes = PaneScopes(7);
  EXPECT_EQ(scopes.front(), "pane7");
  EXPECT_EQ(scopes[2], "div7");
  EXPECT_EQ(scopes.back(), "strip7");
}

// ---- dividers, through injected input -----------------------------------------

class Dividers : public testing::UiTest {};

TEST_F(Dividers, DragFollowsThePointerWithinLimits) {
  struct Case {
    float width, pointer, wantRatio;
  } cases[] = {
      {404, 5, 90.0f / 400},           // stops with the left side at 90
      {404, 400, 310.0f / 400},        // and the right
      {404, 202, 200.0f / 400},        // the divider's centre follows the pointer
      {154, 10, 0.5f},                 // under 180 px of room it stays halved
  };
  for (const Case& c : cases) {
    Tree t = Build(Split(0, 0.5f, Leaf(1), Leaf(2)));
    t.Layout({0, 0, c.width, 200});
    const float gx = t.Root->A->Rect.width + 2;  // inside the gap
    Frame(Press(gx, 100), [&] { t.Dividers(ctx); });
    EXPECT_EQ(t.dragged, t.Root.get()) << c.width;
    Frame(Hold(c.pointer, 100), [&] {
      t.Layout({0, 0, c.width, 200});
      t.Dividers(ctx);
    });
    EXPECT_FLOAT_EQ(t.Root->Ratio, c.wantRatio) << c.width << " " << c.pointer;
    EXPECT_EQ(ctx.GrabID(), PaneID("div", t.Root->id));
    Frame(Release(c.pointer, 100), [&] { t.Dividers(ctx); });
    EXPECT_EQ(t.dragged, nullptr);
    EXPECT_EQ(ctx.GrabID(), "");
  }
}

TEST_F(Dividers, FoldedSideIsDrawnButNeverTaken) {
  Tree t = Build(Split(0, 0.5f, Leaf(1, 0, true), Leaf(2)));
  t.Layout({0, 0, 404, 200});
  const float gx = t.Root->A->Rect.width + 2;
  rl::ClearRecordedCalls();
  Frame(Press(gx, 100), [&] { t.Dividers(ctx); });
  EXPECT_EQ(t.dragged, nullptr);
  EXPECT_EQ(ctx.HotID(), "");
  bool drawn = false;
  for (const rl::Call& c : CallsOf(rl::CallKind::Rectangle)) {
    drawn |= SameRect(c.rec, Tree::gutter(*t.Root)) && c.color == theme::Divider;
  }
  EXPECT_TRUE(drawn);
}

}  // namespace
}  // namespace ui
