// Random trees: whatever the rules (negative minimums, values and padding
// included), no rectangle has a negative or non-finite size, and siblings in a non-wrapping, non-overflowing row never
// overlap and stay inside their row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "flex/flex.h"

namespace flex {
namespace {

class TreeGen {
 public:
  explicit TreeGen(uint32_t seed) : rng_(seed) {}

  Node Tree() {
    count_ = 0;
    return Make(0);
  }

 private:
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  float Real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  bool Chance(float p) { return Real(0, 1) < p; }

  Size RandomSize() {
    Size s;
    s.Mode = SizeMode(Int(0, 4));
    switch (s.Mode) {
      case SizeFixed: s.Val = Real(0, 120); break;
      case SizeGrow:
      case SizeShare: s.Val = Real(0, 3); break;
      case SizeFraction: s.Val = Real(0, 1.2f); break;
      default: break;
    }
    if (Chance(0.05f)) s.Val = -s.Val;
    if (Chance(0.2f)) s.Min = Real(-20, 40);
    if (Chance(0.2f)) s.Max = Real(-10, 100);
    return s;
  }

  Node Make(int depth) {
    Node n;
    n.Key = "n" + std::to_string(count_++);
    n.Dir = Chance(0.6f) ? (Chance(0.5f) ? DirRow : DirRowReverse) : Dir(Int(0, 3));
    n.Wrap = Chance(0.6f) ? WrapNone : Wrap(Int(0, 2));
    n.Justify = flex::Justify(Int(0, 5));
    n.Items = Align(Int(0, 4));
    n.Self = Align(Int(0, 4));
    n.Lines = Content(Int(0, 6));
    n.W = RandomSize();
    n.H = RandomSize();
    if (Chance(0.5f)) n.Pad = {Real(-2, 8), Real(-2, 8), Real(-2, 8), Real(-2, 8)};
    n.Gap = Chance(0.5f) ? Real(0, 8) : 0;
    n.LineGap = Chance(0.5f) ? Real(0, 8) : 0;
    n.Shrink = Chance(0.4f) ? Real(0, 2) : 0;
    n.Place = {Int(0, 5) * Int(0, 1), Int(0, 4) * Int(0, 1), Int(0, 3), Int(0, 3)};
    if (depth < 4 && count_ < 80) {
      const bool grid = Chance(0.15f);
      if (grid) {
        n.Grid.emplace();
        for (int i = Int(0, 4); i > 0; --i) n.Grid->Cols.push_back(RandomSize());
        for (int i = Int(0, 3); i > 0; --i) n.Grid->Rows.push_back(RandomSize());
        n.Grid->AutoCols = RandomSize();
        n.Grid->AutoRows = RandomSize();
        n.Grid->Flow = uint8_t(Int(0, 3));
        n.Grid->Items = Align(Int(0, 4));
        n.Grid->Justify = Align(Int(0, 4));
      }
      for (int i = Int(0, depth == 0 ? 6 : 5); i > 0 && count_ < 80; --i) n.Kids.push_back(Make(depth + 1));
    }
    return n;
  }

  std::mt19937 rng_;
  int count_ = 0;
};

// Pre-order walk: node i of the tree is record i of the layout.
void Collect(const Node& n, std::vector<const Node*>& out) {
  out.push_back(&n);
  for (const Node& k : n.Kids) Collect(k, out);
}

TEST(SolveProperty, RandomTrees) {
  constexpr int kTrees = 10000;
  int rowsChecked = 0;
  for (int seed = 0; seed < kTrees; ++seed) {
    TreeGen gen(uint32_t(seed) * 2654435761u + 1);
    Node root = gen.Tree();
    std::mt19937 rng{uint32_t(seed)};
    std::uniform_real_distribution<float> pos(-50, 50), len(0, 800);
    const float h = std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? -1 : len(rng);
    Layout l = Solve(root, pos(rng), pos(rng), len(rng), h);

    std::vector<const Node*> nodes;
    Collect(root, nodes);
    ASSERT_EQ(l.all.size(), nodes.size()) << "seed " << seed;
    for (size_t i = 0; i < nodes.size(); ++i) {
      const Rect& r = l.all[i].Rect;
      ASSERT_EQ(l.all[i].Key, nodes[i]->Key);
      ASSERT_TRUE(std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.W) && std::isfinite(r.H))
          << "seed " << seed << " node " << i;
      ASSERT_GE(r.W, 0) << "seed " << seed << " node " << i;
      ASSERT_GE(r.H, 0) << "seed " << seed << " node " << i;
    }

    for (size_t i = 0; i < nodes.size(); ++i) {
      const Node& n = *nodes[i];
      const bool row = n.Dir == DirRow || n.Dir == DirRowReverse;
      if (!row || n.Wrap != WrapNone || n.Grid || n.Kids.size() < 2) continue;
      // Records of the children: skip over each child's subtree.
      std::vector<Rect> kids;
      size_t j = i + 1;
      for (const Node& k : n.Kids) {
        kids.push_back(l.all[j].Rect);
        std::vector<const Node*> sub;
        Collect(k, sub);
        j += sub.size();
      }
      const Rect& box = l.all[i].Rect;
      float sum = n.Gap * float(kids.size() - 1);
      for (const Rect& k : kids) sum += k.W + 1;  // each snapped width is within 1 px
      const float inner = box.W - 1 - n.Pad.L - n.Pad.R;
      if (sum > inner) continue;  // may overflow
      ++rowsChecked;
      std::sort(kids.begin(), kids.end(), [](const Rect& a, const Rect& b) {
        return a.X < b.X || (a.X == b.X && a.W < b.W);  // an empty box may share its neighbour's edge
      });
      for (size_t k = 0; k + 1 < kids.size(); ++k) {
        ASSERT_LE(kids[k].X + kids[k].W, kids[k + 1].X) << "seed " << seed << " row " << i;
      }
      ASSERT_GE(kids.front().X, box.X + n.Pad.L - 1) << "seed " << seed << " row " << i;
      ASSERT_LE(kids.back().X + kids.back().W, box.X + box.W - n.Pad.R + 1) << "seed " << seed << " row " << i;
    }
  }
  // The generator must actually produce rows to check.
  EXPECT_GT(rowsChecked, kTrees / 4);
}

// One solver and one layout kept across trees of every shape and size (each
// solved twice, at two rectangles) answer exactly as fresh one-shot solves:
// nothing of an earlier tree leaks into a later one.
TEST(SolveProperty, KeptSolverMatchesFreshSolves) {
  Solver solver;
  Layout kept;
  for (int seed = 0; seed < 2000; ++seed) {
    TreeGen gen(uint32_t(seed) * 2246822519u + 3);
    const Node root = gen.Tree();
    std::mt19937 rng{uint32_t(seed)};
    std::uniform_real_distribution<float> pos(-50, 50), len(0, 800);
    for (int pass = 0; pass < 2; ++pass) {
      const float x = pos(rng), y = pos(rng), w = len(rng), h = len(rng);
      solver.Solve(root, x, y, w, h, kept);
      const Layout fresh = Solve(root, x, y, w, h);
      ASSERT_EQ(kept.all.size(), fresh.all.size()) << "seed " << seed;
      ASSERT_EQ(kept.root, fresh.root) << "seed " << seed;
      for (size_t i = 0; i < fresh.all.size(); ++i) {
        const Solved& k = kept.all[i];
        ASSERT_TRUE(k.Id == fresh.all[i].Id && k.Key == fresh.all[i].Key && k.Rect == fresh.all[i].Rect &&
                    k.Depth == fresh.all[i].Depth)
            << "seed " << seed << " pass " << pass << " node " << i;
        // Keys are unique here, so each one finds its own record.
        ASSERT_EQ(kept.Find(k.Id), &k) << "seed " << seed << " node " << i;
      }
    }
  }
}

}  // namespace
}  // namespace flex
