#include "flex/flex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alloc_count.h"

namespace flex {
namespace {

Node Box(std::string key, Size w, Size h) {
  Node n;
  n.Key = std::move(key);
  n.W = w;
  n.H = h;
  return n;
}

Node Leaf(std::string key, float w, float h) { return Box(std::move(key), Fixed(w), Fixed(h)); }

Rect At(const Layout& l, const std::string& key) {
  auto r = l.Rect(key);
  EXPECT_TRUE(r.has_value()) << key;
  return r.value_or(Rect{});
}

TEST(SizeClamp, OrderMaxThenMinThenZero) {
  struct Case {
    float min, max, v, want;
  } cases[] = {
      {0, 0, 500, 500},    // a Max of 0 is no maximum
      {0, 40, 50, 40},     // held at Max
      {60, 40, 50, 60},    // Min wins over Max
      {60, 40, 10, 60},
      {0, 0, -5, 0},       // never negative
      {-10, 0, -5, 0},
      {0, -3, 50, 50},     // a negative Max is no maximum
  };
  for (const Case& c : cases) {
    Size s{SizeFixed, 0, c.min, c.max};
    EXPECT_EQ(s.Clamp(c.v), c.want) << "min " << c.min << " max " << c.max << " v " << c.v;
  }
}

TEST(Solve, RootFitHeightIgnoresPassedHeight) {
  Node root;
  root.W = Fixed(50);  // width rule still resolves
  root.Pad = {1, 2, 3, 4};
  root.Kids = {Leaf("a", 10, 30)};
  for (float h : {0.f, 10.f, 500.f, -1.f}) {
    Layout l = Solve(root, 5, 7, 300, h);
    EXPECT_EQ(l.root, (Rect{5, 7, 50, 36})) << h;
  }
  // A root width always uses the passed width as the available length.
  root.W = Grow();
  EXPECT_EQ(Solve(root, 0, 0, 300, 0).root.W, 300);
  root.W = Fraction(0.5f);
  EXPECT_EQ(Solve(root, 0, 0, 300, 0).root.W, 150);
  root.W = Fit();
  EXPECT_EQ(Solve(root, 0, 0, 300, 0).root.W, 14);
  // A non-fit height resolves against the passed height.
  root.H = Grow();
  EXPECT_EQ(Solve(root, 0, 0, 300, 90).root.H, 90);
  auto [w, h] = Solve(root, 0, 0, 300, 90).Size();
  EXPECT_EQ(w, 14);
  EXPECT_EQ(h, 90);
}

TEST(Solve, FixedLengthsAreCappedByTheRoom) {
  // A fixed-width child wider than a column's inner width is narrowed to it,
  // then raised again to its Min.
  Node col = Box("col", Fixed(100), Fixed(100));
  col.Dir = DirColumn;
  col.Pad = All(10);
  col.Kids = {Leaf("wide", 300, 10), Leaf("min", 300, 10)};
  col.Kids[1].W.Min = 90;
  Layout l = Solve(col, 0, 0, 100, 100);
  EXPECT_EQ(At(l, "wide"), (Rect{10, 10, 80, 10}));
  EXPECT_EQ(At(l, "min"), (Rect{10, 20, 90, 10}));

  // A fixed main length in a row is capped at the available main length.
  Node row = Box("row", Fixed(100), Fit());
  row.Kids = {Leaf("a", 250, 10)};
  l = Solve(row, 0, 0, 100, 100);
  EXPECT_EQ(At(l, "a").W, 100);
}

TEST(Solve, RowCrossSizeAndStretch) {
  Node row = Box("row", Fixed(100), Fit());
  row.Pad = {0, 5, 0, 5};
  Node fit = Box("fit", Fixed(10), Fit());  // fit height, stretches by default
  Node tall = Leaf("tall", 10, 40);
  Node start = Box("start", Fixed(10), Fit());
  start.Self = AlignStart;
  start.Kids = {Leaf("", 10, 8)};
  row.Kids = {fit, tall, start};

  // Unbounded height: the line is as tall as the tallest child.
  Layout l = Solve(row, 0, 0, 100, 0);
  EXPECT_EQ(At(l, "row").H, 50);
  EXPECT_EQ(At(l, "fit"), (Rect{0, 5, 10, 40}));
  EXPECT_EQ(At(l, "start"), (Rect{20, 5, 10, 8}));

  // Bounded height: the line fills the inner height.
  row.H = Fixed(100);
  l = Solve(row, 0, 0, 100, 0);
  EXPECT_EQ(At(l, "fit"), (Rect{0, 5, 10, 90}));
  EXPECT_EQ(At(l, "tall"), (Rect{10, 5, 10, 40}));  // fixed never stretches
  EXPECT_EQ(At(l, "start"), (Rect{20, 5, 10, 8}));

  // Grow on the cross axis stretches whatever the alignment.
  row.Kids[2].H = Grow();
  l = Solve(row, 0, 0, 100, 0);
  EXPECT_EQ(At(l, "start").H, 90);
}

TEST(Solve, CrossAlignment) {
  struct Case {
    Align items, self;
    float y, h;
  } cases[] = {
      {AlignAuto, AlignAuto, 0, 100},  // stretch
      {AlignStart, AlignAuto, 0, 20},
      {AlignEnd, AlignAuto, 80, 20},
      {AlignCenter, AlignAuto, 40, 20},
      {AlignEnd, AlignCenter, 40, 20},   // Self wins over Items
      {AlignStart, AlignStretch, 0, 100},
  };
  for (const Case& c : cases) {
    Node row = Box("row", Fixed(100), Fixed(100));
    row.Items = c.items;
    Node k = Box("k", Fixed(10), Fit());
    k.Self = c.self;
    k.Kids = {Leaf("", 10, 20)};
    row.Kids = {k};
    Layout l = Solve(row, 0, 0, 100, 100);
    EXPECT_EQ(At(l, "k"), (Rect{0, c.y, 10, c.h})) << int(c.items) << " " << int(c.self);
  }
}

TEST(Solve, GrowShares) {
  struct Case {
    const char* name;
    float w1, w2, max2, min1;
    float want1, want2;
  } cases[] = {
      {"weights 1:3", 1, 3, 0, 0, 25, 75},
      {"second frozen at its maximum", 1, 3, 40, 0, 60, 40},
      {"equal weights", 1, 1, 0, 0, 50, 50},
      {"basis raised by a minimum", 1, 1, 0, 70, 85, 15},
  };
  for (const Case& c : cases) {
    Node row = Box("row", Fixed(100), Fixed(10));
    row.Kids = {Box("a", Grow(c.w1), Fixed(10)), Box("b", Grow(c.w2), Fixed(10))};
    row.Kids[1].W.Max = c.max2;
    row.Kids[0].W.Min = c.min1;
    Layout l = Solve(row, 0, 0, 100, 10);
    EXPECT_EQ(At(l, "a").W, c.want1) << c.name;
    EXPECT_EQ(At(l, "b").W, c.want2) << c.name;
  }
}

TEST(Solve, GrowStartsFromContentAndSkipsGaps) {
  Node row = Box("row", Fixed(110), Fixed(10));
  row.Gap = 10;
  Node a = Box("a", Grow(), Fixed(10));
  a.Kids = {Leaf("", 20, 10)};  // basis 20
  row.Kids = {a, Box("b", Grow(), Fixed(10)), Leaf("c", 10, 10)};
  // free = 110 - (20 + 0 + 10 + 2 * 10) = 60, 30 each
  Layout l = Solve(row, 0, 0, 110, 10);
  EXPECT_EQ(At(l, "a"), (Rect{0, 0, 50, 10}));
  EXPECT_EQ(At(l, "b"), (Rect{60, 0, 30, 10}));
  EXPECT_EQ(At(l, "c"), (Rect{100, 0, 10, 10}));
}

TEST(Solve, Shrink) {
  // Shrink 0: the line overflows its container.
  Node row = Box("row", Fixed(100), Fixed(10));
  row.Kids = {Leaf("a", 80, 10), Leaf("b", 60, 10)};
  Layout l = Solve(row, 0, 0, 100, 10);
  EXPECT_EQ(At(l, "a"), (Rect{0, 0, 80, 10}));
  EXPECT_EQ(At(l, "b"), (Rect{80, 0, 60, 10}));

  // Factor times length: 50 px over, the 90 px item gives 3/5 of it.
  row.Kids[0].Shrink = row.Kids[1].Shrink = 1;
  row.Kids[0].W = {SizeFit, 0, 0, 0};
  row.Kids[0].Kids = {Leaf("", 90, 10)};
  row.Kids[1].W = {SizeFit, 0, 0, 0};
  row.Kids[1].Kids = {Leaf("", 60, 10)};
  l = Solve(row, 0, 0, 100, 10);
  EXPECT_EQ(At(l, "a").W, 60);
  EXPECT_EQ(At(l, "b"), (Rect{60, 0, 40, 10}));

  // None goes below its Min; the others take the rest.
  row.Kids[0].W.Min = 90;
  l = Solve(row, 0, 0, 100, 10);
  EXPECT_EQ(At(l, "a").W, 90);
  EXPECT_EQ(At(l, "b").W, 10);

  // Mins that cannot be met: the line overflows, nothing goes negative.
  row.Kids[1].W.Min = 30;
  l = Solve(row, 0, 0, 100, 10);
  EXPECT_EQ(At(l, "a").W, 90);
  EXPECT_EQ(At(l, "b").W, 30);

  // Gaps wider than the room: cuts larger than the items stop at 0, even
  // under a negative minimum.
  Node narrow = Box("narrow", Fixed(10), Fixed(10));
  narrow.Gap = 100;
  narrow.Kids = {Leaf("a", 10, 10), Leaf("b", 10, 10)};
  for (Node& k : narrow.Kids) {
    k.Shrink = 1;
    k.W.Min = -20;
  }
  l = Solve(narrow, 0, 0, 10, 10);
  EXPECT_EQ(At(l, "a"), (Rect{0, 0, 0, 10}));
  EXPECT_EQ(At(l, "b"), (Rect{100, 0, 0, 10}));
}

TEST(Solve, WrapTolerance) {
  struct Case {
    float inner;
    int lines;
  } cases[] = {{40, 1}, {39.995f, 1}, {39.98f, 2}, {25, 2}, {24.9f, 3}, {5, 3}};
  for (const Case& c : cases) {
    Node row = Box("row", Fixed(c.inner + 2), Fit());
    row.Pad = {1, 0, 1, 0};
    row.Wrap = WrapLines;
    row.Gap = 5;
    row.LineGap = 1;
    row.Kids = {Leaf("a", 10, 10), Leaf("b", 10, 10), Leaf("c", 10, 10)};
    Layout l = Solve(row, 0, 0, 100, 0);
    EXPECT_EQ(At(l, "row").H, 10 * c.lines + (c.lines - 1)) << c.inner;
    if (c.lines == 1) {
      EXPECT_EQ(At(l, "c").X, 31) << c.inner;
    }
    if (c.lines == 3 && c.inner > 10) {
      EXPECT_EQ(At(l, "c"), (Rect{1, 22, 10, 10})) << c.inner;
    }
  }
}

TEST(Solve, WrappedLinesStackAndDistribute) {
  Node row = Box("row", Fixed(30), Fixed(100));
  row.Wrap = WrapLines;
  row.LineGap = 10;
  row.Items = AlignStart;
  row.Kids = {Leaf("a", 20, 10), Leaf("b", 20, 20)};
  struct Case {
    Content lines;
    Wrap wrap;
    float ya, yb, hb;
  } cases[] = {
      // 100 px, lines 10 + 20 + gap 10: 60 free
      {ContentStart, WrapLines, 0, 20, 20},
      {ContentEnd, WrapLines, 60, 80, 20},
      {ContentCenter, WrapLines, 30, 50, 20},
      {ContentBetween, WrapLines, 0, 80, 20},
      {ContentAround, WrapLines, 15, 65, 20},
      {ContentEvenly, WrapLines, 20, 60, 20},
      {ContentStretch, WrapLines, 0, 50, 20},  // lines grow to 40 and 50
      {ContentStart, WrapReverse, 30, 0, 20},
  };
  for (const Case& c : cases) {
    row.Lines = c.lines;
    row.Wrap = c.wrap;
    Layout l = Solve(row, 0, 0, 30, 100);
    EXPECT_EQ(At(l, "a").Y, c.ya) << int(c.lines) << " " << int(c.wrap);
    EXPECT_EQ(At(l, "b").Y, c.yb) << int(c.lines) << " " << int(c.wrap);
    EXPECT_EQ(At(l, "b").H, c.hb) << int(c.lines);
  }
  // ContentStretch with no free space changes nothing.
  row.Lines = ContentStretch;
  row.Wrap = WrapLines;
  row.H = Fit();
  Layout l = Solve(row, 0, 0, 30, 0);
  EXPECT_EQ(At(l, "a"), (Rect{0, 0, 20, 10}));
  EXPECT_EQ(At(l, "b"), (Rect{0, 20, 20, 20}));
}

TEST(Solve, JustifyAndReverse) {
  struct Case {
    Dir dir;
    flex::Justify justify;
    int count;
    std::vector<float> xs;
  } cases[] = {
      // 100 px, items of 10 with Gap 5
      {DirRow, JustifyStart, 3, {0, 15, 30}},
      {DirRow, JustifyEnd, 3, {60, 75, 90}},
      {DirRow, JustifyCenter, 3, {30, 45, 60}},
      {DirRow, JustifyBetween, 3, {0, 45, 90}},
      {DirRow, JustifyBetween, 1, {0}},  // a single item stays at the start
      {DirRow, JustifyAround, 2, {18.75f, 71.25f}},
      {DirRow, JustifyEvenly, 2, {25, 65}},
      {DirRowReverse, JustifyStart, 3, {30, 15, 0}},  // the last child at the left edge
      {DirRowReverse, JustifyEnd, 3, {90, 75, 60}},
  };
  for (const Case& c : cases) {
    Node row = Box("row", Fixed(100), Fixed(10));
    row.Dir = c.dir;
    row.Justify = c.justify;
    row.Gap = 5;
    for (int i = 0; i < c.count; ++i) row.Kids.push_back(Leaf("k" + std::to_string(i), 10, 10));
    Layout l = Solve(row, 0, 0, 100, 10);
    for (int i = 0; i < c.count; ++i) {
      EXPECT_NEAR(At(l, "k" + std::to_string(i)).X, c.xs[size_t(i)], 0.5f)
          << "dir " << int(c.dir) << " justify " << int(c.justify) << " item " << i;
    }
  }
}

TEST(Solve, Columns) {
  Node col = Box("col", Fixed(100), Fit());
  col.Dir = DirColumn;
  col.Gap = 4;
  col.Pad = All(2);
  Node text = Box("text", Fit(), Fit());  // fit width, stretches across
  text.Kids = {Leaf("", 30, 12)};
  Node half = Box("half", Fraction(0.5f), Fixed(10));
  Node narrow = Box("narrow", Fit(), Fixed(10));
  narrow.Self = AlignCenter;
  narrow.Kids = {Leaf("", 20, 10)};
  col.Kids = {text, half, narrow};
  Layout l = Solve(col, 0, 0, 100, 0);
  EXPECT_EQ(At(l, "text"), (Rect{2, 2, 96, 12}));
  EXPECT_EQ(At(l, "half"), (Rect{2, 18, 48, 10}));
  EXPECT_EQ(At(l, "narrow"), (Rect{40, 32, 20, 10}));
  EXPECT_EQ(At(l, "col").H, 2 + 12 + 4 + 10 + 4 + 10 + 2);

  // A bounded column distributes its main axis and reverses.
  col.H = Fixed(104);
  col.Dir = DirColumnReverse;
  col.Kids[1].H = Grow();
  l = Solve(col, 0, 0, 100, 0);
  EXPECT_EQ(At(l, "narrow").Y, 2);
  EXPECT_EQ(At(l, "half"), (Rect{2, 16, 48, 70}));
  EXPECT_EQ(At(l, "text").Y, 90);
}

TEST(Solve, ChildHeightFollowsItsWidth) {
  // A wrapping row inside a column: its height depends on the width it gets.
  Node col = Box("col", Fixed(25), Fit());
  col.Dir = DirColumn;
  Node tags = Box("tags", Grow(), Fit());
  tags.Wrap = WrapLines;
  tags.Kids = {Leaf("", 10, 10), Leaf("", 10, 10), Leaf("", 10, 10)};
  col.Kids = {tags, Leaf("below", 5, 5)};
  Layout l = Solve(col, 0, 0, 25, 0);
  EXPECT_EQ(At(l, "tags"), (Rect{0, 0, 25, 20}));
  EXPECT_EQ(At(l, "below").Y, 20);
  EXPECT_EQ(FitWidth(col), 25);
  col.W = Fit();
  EXPECT_EQ(FitWidth(col), 30);  // fit ignores wrapping
}

TEST(Solve, Snapping) {
  struct Case {
    float x, w;
    Rect want;
  } cases[] = {
      {0.5f, 10, {1, 0, 10, 10}},
      {10.5f, 10, {11, 0, 10, 10}},
      {2.4f, 5.2f, {2, 0, 6, 10}},
      {-0.5f, 3, {-1, 0, 4, 10}},  // halves away from zero
  };
  for (const Case& c : cases) {
    Node root = Box("root", Fixed(100), Fixed(10));
    root.Kids = {Box("k", Fixed(c.w), Fixed(10))};
    Layout l = Solve(root, c.x, 0, 100, 10);
    EXPECT_EQ(At(l, "k"), c.want) << c.x << " " << c.w;
  }
  // Neighbours with fractional widths stay flush: no gaps, no overlaps.
  Node row = Box("row", Fixed(100), Fixed(10));
  for (int i = 0; i < 3; ++i) row.Kids.push_back(Box("k" + std::to_string(i), Grow(), Fixed(10)));
  Layout l = Solve(row, 0.3f, 0, 100, 10);
  EXPECT_EQ(At(l, "k0").X + At(l, "k0").W, At(l, "k1").X);
  EXPECT_EQ(At(l, "k1").X + At(l, "k1").W, At(l, "k2").X);
  EXPECT_EQ(At(l, "k2").X + At(l, "k2").W, 100);
}

TEST(Solve, KeysAndRecords) {
  Node root = Box("dup", Fixed(100), Fixed(100));
  root.Dir = DirColumn;
  Node inner = Box("", Fit(), Fixed(50));
  inner.Kids = {Box("dup", Fixed(10), Fixed(10)), Leaf("x", 5, 5)};
  root.Kids = {inner, Leaf("dup", 20, 20), Leaf("", 1, 1)};
  Layout l = Solve(root, 0, 0, 100, 100);
  // The first box in pre-order wins.
  EXPECT_EQ(At(l, "dup"), (Rect{0, 0, 100, 100}));
  EXPECT_FALSE(l.Rect("missing").has_value());
  EXPECT_FALSE(l.Rect("").has_value());
  // Every box has a record, in pre-order, with its depth.
  std::vector<std::pair<std::string, int>> got;
  for (const Solved& s : l.all) got.emplace_back(s.Key, s.Depth);
  std::vector<std::pair<std::string, int>> want = {{"dup", 0}, {"", 1}, {"dup", 2}, {"x", 2}, {"dup", 1}, {"", 1}};
  EXPECT_EQ(got, want);
  EXPECT_EQ(l.all[4].Rect, (Rect{0, 50, 20, 20}));
  EXPECT_EQ(l.root, l.all[0].Rect);
}

TEST(KeyId, IsFnv1aWithZeroForNoKey) {
  static_assert(KeyId("") == 0);
  EXPECT_EQ(KeyId("a"), 0xe40c292cu);
  EXPECT_EQ(KeyId("foobar"), 0xbf9cf968u);
}

// Lookups go by id, so a layout answers after its tree is gone.
TEST(Layout, AnswersByIdWithoutItsTree) {
  Layout l = Solve(Leaf("only", 10, 20), 3, 4, 50, 50);
  EXPECT_EQ(l.Rect("only"), (Rect{3, 4, 10, 20}));
  ASSERT_NE(l.Find(KeyId("only")), nullptr);
  EXPECT_EQ(l.Find(KeyId("only")), &l.all[0]);
  EXPECT_EQ(l.Find(0), nullptr);
  EXPECT_FALSE(Layout{}.Rect("only").has_value());
  // A copy answers from its own records.
  const Layout copy = l;
  l = Solve(Leaf("other", 1, 1), 0, 0, 5, 5);
  EXPECT_EQ(copy.Find(KeyId("only")), &copy.all[0]);
  EXPECT_FALSE(l.Rect("only").has_value());
}

int Count(const Node& n) {
  int c = 1;
  for (const Node& k : n.Kids) c += Count(k);
  return c;
}

// A pane of 40 boxes: a wrapping toolbar, a grid placed by columns (which
// widens its bitmap while placing) and rows of labels and growing fields.
Node FortyBoxes() {
  Node pane = Box("pane", Grow(), Grow());
  pane.Dir = DirColumn;
  pane.Pad = All(4);
  pane.Gap = 2;
  Node bar = Box("bar", Grow(), Fit());
  bar.Wrap = WrapLines;
  bar.Gap = 2;
  for (int i = 0; i < 10; ++i) bar.Kids.push_back(Leaf("tool" + std::to_string(i), 24, 24));
  Node grid = Box("grid", Grow(), Fit());
  grid.Grid.emplace();
  grid.Grid->Rows.assign(2, Share());
  grid.Grid->AutoCols = Share();
  grid.Grid->Flow = FlowColumn;
  for (int i = 0; i < 8; ++i) grid.Kids.push_back(Box("cell" + std::to_string(i), Fit(), Fixed(20)));
  pane.Kids = {bar, grid};
  for (int r = 0; r < 6; ++r) {
    Node row = Box("row" + std::to_string(r), Grow(), Fit());
    row.Gap = 4;
    row.Items = AlignCenter;
    Node label = Leaf("label" + std::to_string(r), 60, 14);
    label.Shrink = 1;
    row.Kids = {label, Box("field" + std::to_string(r), Grow(), Fixed(20))};
    pane.Kids.push_back(row);
  }
  pane.Kids.push_back(Leaf("status", 100, 16));
  return pane;
}

// A kept solver and layout, warmed up once, solve again at any rectangle and
// measure without touching the heap, and answer as one-shot solves do.
TEST(Solver, ReSolvingAllocatesNothingOnceWarm) {
  const Node pane = FortyBoxes();
  ASSERT_EQ(Count(pane), 40);
  struct Area {
    float x, y, w, h;
  };
  const Area areas[] = {{0, 0, 300, 400}, {5, 5, 120, 600}, {0, 0, 900, 200}, {0.5f, 0, 300, 400}};
  Solver solver;
  Layout l;
  solver.Solve(pane, 0, 0, 300, 400, l);

  std::vector<Layout> got(std::size(areas), Layout{});
  for (Layout& g : got) g.all.reserve(40);
  testsupport::AllocCounter count;
  for (size_t i = 0; i < std::size(areas); ++i) {
    const Area& a = areas[i];
    solver.Solve(pane, a.x, a.y, a.w, a.h, l);
    got[i].all.assign(l.all.begin(), l.all.end());
  }
  const float fit = solver.FitWidth(pane);
  EXPECT_EQ(count.Allocations(), 0u);

  EXPECT_EQ(fit, FitWidth(pane));
  for (size_t i = 0; i < std::size(areas); ++i) {
    const Area& a = areas[i];
    const Layout fresh = Solve(pane, a.x, a.y, a.w, a.h);
    ASSERT_EQ(got[i].all.size(), fresh.all.size());
    for (size_t k = 0; k < fresh.all.size(); ++k) {
      EXPECT_EQ(got[i].all[k].Rect, fresh.all[k].Rect) << "area " << i << " " << fresh.all[k].Key;
    }
  }
  // The narrow area wraps the toolbar.
  EXPECT_GT(Solve(pane, 5, 5, 120, 600).Rect("bar")->H, 24);
}

TEST(Solve, ChildrenPlacedFromUnroundedOrigins) {
  // 3 columns of 33.33: the grandchild sits at its parent's unrounded origin.
  Node row = Box("row", Fixed(100), Fixed(10));
  for (int i = 0; i < 3; ++i) {
    Node k = Box("k" + std::to_string(i), Grow(), Fixed(10));
    k.Kids = {Box("g" + std::to_string(i), Fixed(0.4f), Fixed(10))};
    row.Kids.push_back(k);
  }
  Layout l = Solve(row, 0, 0, 100, 10);
  EXPECT_EQ(At(l, "g1"), (Rect{33, 0, 1, 10}));  // 33.33 to 33.73
  EXPECT_EQ(At(l, "g2"), (Rect{67, 0, 0, 10}));  // 66.67 to 67.07
}

TEST(FitWidth, SumsChildrenAndGaps) {
  Node bar;
  bar.Gap = 4;
  bar.Pad = {3, 0, 5, 0};
  bar.Kids = {Leaf("", 10, 1), Leaf("", 20, 1), Box("", Grow(), Fixed(1))};
  EXPECT_EQ(FitWidth(bar), 3 + 10 + 4 + 20 + 4 + 0 + 5);
  bar.W.Max = 30;
  EXPECT_EQ(FitWidth(bar), 30);
  bar.Dir = DirColumn;
  bar.W.Max = 0;
  EXPECT_EQ(FitWidth(bar), 3 + 20 + 5);
  EXPECT_EQ(FitWidth(Node{}), 0);
}

}  // namespace
}  // namespace flex
