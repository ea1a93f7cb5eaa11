/*
 * Tests grid placement, track sizing and measurement through the public Solve and FitWidth calls.
 * The helpers build keyed children with a placement, fixed-size leaf content and grids whose
 * tracks are all 10 px with no gaps. Cells solves such a grid and divides each child's rectangle
 * by 10 to read back its column, row and spans. Most tests are tables of cases, each compared
 * against the expected cells or rectangles, with the case name streamed into the failure message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flex/flex.h"

namespace flex {
namespace {

// Place is {col, row, cspan, rspan}. Judging by the expected cells, a zero position means
// automatic placement, a positive position is one-based (column 2, row 1 lands in column 1, row
// 0), and a zero span counts as one track.
Node Kid(std::string key, int col = 0, int row = 0, int cspan = 0, int rspan = 0) {
  Node n;
  n.Key = std::move(key);
  n.Place = {col, row, cspan, rspan};
  return n;
}

// A fixed-size leaf, used as content so that an item gets a fit size to measure.
Node Sized(float w, float h) {
  Node n;
  n.W = Fixed(w);
  n.H = Fixed(h);
  return n;
}

// A grid of 10 px tracks without gaps, so a child's rectangle shows its cell.
Node TenPx(int cols, uint8_t flow = 0, int rows = 0) {
  Node g;
  g.Key = "grid";
  g.Grid.emplace();
  g.Grid->Cols.assign(size_t(cols), Fixed(10));
  g.Grid->Rows.assign(size_t(rows), Fixed(10));
  // Implicit tracks beyond the explicit ones are also 10 px, so the divide-by-10 reading still
  // holds for rows and columns the placement adds.
  g.Grid->AutoCols = Fixed(10);
  g.Grid->AutoRows = Fixed(10);
  g.Grid->Flow = flow;
  return g;
}

struct CellAt {
  int col, row, cspan, rspan;
  friend bool operator==(const CellAt&, const CellAt&) = default;
};

std::ostream& operator<<(std::ostream& os, const CellAt& c) {
  return os << "(" << c.col << "," << c.row << " " << c.cspan << "x" << c.rspan << ")";
}

// This mapping only works because TenPx grids have no gaps and no padding, so every edge falls on
// a multiple of 10.
std::vector<CellAt> Cells(const Node& grid) {
  Layout l = Solve(grid, 0, 0, 1000, 0);
  std::vector<CellAt> out;
  for (const Node& k : grid.Kids) {
    // A key with no rectangle becomes -1 in every field, which integer division truncates to 0. It
    // then reads as a 0x0 cell, which no expected entry contains.
    Rect r = l.Rect(k.Key).value_or(Rect{-1, -1, -1, -1});
    out.push_back({int(r.X) / 10, int(r.Y) / 10, int(r.W) / 10, int(r.H) / 10});
  }
  return out;
}

// A grid, its items, and the cell each item must get.
struct PlacementCase {
  const char* name;
  Node grid;
  std::vector<CellAt> want;
};

Node With(Node grid, std::vector<Node> kids) {
  grid.Kids = std::move(kids);
  return grid;
}

TEST(GridPlacement, Cases) {
  // Worked case, spans leave a hole: a takes (0,0) at 2 wide. b is 2 wide and cannot fit in the
  // lone column 2, so it goes to row 1, and c follows the cursor to (2,1), leaving (2,0) empty.
  // With dense flow the search for c starts over from the top and fills (2,0).
  const PlacementCase cases[] = {
      {"no columns: one column, a row each", With(TenPx(0), {Kid("a"), Kid("b"), Kid("c")}),
       {{0, 0, 1, 1}, {0, 1, 1, 1}, {0, 2, 1, 1}}},
      {"row flow wraps", With(TenPx(3), {Kid("a"), Kid("b"), Kid("c"), Kid("d")}),
       {{0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {0, 1, 1, 1}}},
      {"spans leave a hole", With(TenPx(3), {Kid("a", 0, 0, 2), Kid("b", 0, 0, 2), Kid("c")}),
       {{0, 0, 2, 1}, {0, 1, 2, 1}, {2, 1, 1, 1}}},
      {"dense flow fills the hole", With(TenPx(3, FlowDense), {Kid("a", 0, 0, 2), Kid("b", 0, 0, 2), Kid("c")}),
       {{0, 0, 2, 1}, {0, 1, 2, 1}, {2, 0, 1, 1}}},
      {"explicit cells first, then auto around them",
       With(TenPx(2), {Kid("a"), Kid("x", 1, 1), Kid("b"), Kid("c")}),
       {{1, 0, 1, 1}, {0, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}}},
      {"explicit cells may overlap", With(TenPx(2), {Kid("x", 2, 1), Kid("y", 2, 1)}),
       {{1, 0, 1, 1}, {1, 0, 1, 1}}},
      {"column pin: first free row in that column",
       With(TenPx(3), {Kid("x", 3, 1), Kid("p", 3, 0), Kid("a")}),
       {{2, 0, 1, 1}, {2, 1, 1, 1}, {0, 2, 1, 1}}},
      {"row pin ahead of the cursor", With(TenPx(2), {Kid("a"), Kid("p", 0, 3)}), {{0, 0, 1, 1}, {0, 2, 1, 1}}},
      {"explicit column too far right moves left; span cut to the grid",
       With(TenPx(3), {Kid("x", 3, 2, 2), Kid("w", 0, 0, 9)}), {{1, 1, 2, 1}, {0, 0, 3, 1}}},
      {"column flow fills columns first", With(TenPx(2, FlowColumn, 2), {Kid("a"), Kid("b"), Kid("c")}),
       {{0, 0, 1, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}}},
      {"row span", With(TenPx(2), {Kid("t", 0, 0, 1, 2), Kid("a"), Kid("b")}),
       {{0, 0, 1, 2}, {1, 0, 1, 1}, {1, 1, 1, 1}}},
  };
  for (const PlacementCase& c : cases) EXPECT_EQ(Cells(c.grid), c.want) << c.name;
}

// Searches that can never succeed end, and the item gets a new row (row
// flow) or a new column (column flow).
TEST(GridPlacement, ImpossiblePinsTerminate) {
  // Each case names a pin or span that no free cell can satisfy, and the expected cells show where
  // the item lands instead of the search running forever.
  const PlacementCase cases[] = {
      {"row pin already passed", With(TenPx(2), {Kid("a"), Kid("b"), Kid("c"), Kid("p", 0, 1)}),
       {{0, 0, 1, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {0, 2, 1, 1}}},
      {"row pin on a full row", With(TenPx(1), {Kid("x", 1, 1), Kid("p", 0, 1), Kid("a")}),
       {{0, 0, 1, 1}, {0, 1, 1, 1}, {0, 2, 1, 1}}},
      {"column pin beyond the grid", With(TenPx(2), {Kid("a"), Kid("p", 5, 0)}), {{0, 0, 1, 1}, {1, 1, 1, 1}}},
      {"dense column pin beyond the grid", With(TenPx(2, FlowDense), {Kid("p", 5, 0), Kid("q", 5, 0), Kid("a")}),
       {{1, 0, 1, 1}, {1, 1, 1, 1}, {0, 0, 1, 1}}},
      {"column flow past the explicit columns",
       With(TenPx(0, FlowColumn, 2), {Kid("a"), Kid("b"), Kid("c"), Kid("d"), Kid("e")}),
       {{0, 0, 1, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}, {2, 0, 1, 1}}},
      {"column flow, taller than the lanes", With(TenPx(1, FlowColumn, 2), {Kid("a"), Kid("t", 0, 0, 1, 3)}),
       {{0, 0, 1, 1}, {1, 0, 1, 3}}},
      {"column flow, row pin outside the lanes",
       With(TenPx(1, FlowColumn | FlowDense, 2), {Kid("p", 0, 4), Kid("a")}), {{0, 3, 1, 1}, {0, 0, 1, 1}}},
  };
  for (const PlacementCase& c : cases) EXPECT_EQ(Cells(c.grid), c.want) << c.name;
}

// Padding of 4 on the left and the right leaves 100 px. Two 5 px gaps leave 90, so each share
// column is 30: k0 sits at 4, k1 at 4+30+5=39 and k2 at 74. Row 0 is as tall as its tallest item
// (content 8, 9, 10 gives 10), and row 1 starts at 10+2=12 with height 11.
TEST(GridTracks, ShareColumns) {
  Node g;
  g.W = Grow();
  g.Grid.emplace();
  g.Grid->Cols = {Share(), Share(), Share()};
  g.Gap = 5;
  g.LineGap = 2;
  g.Pad = {4, 0, 4, 0};
  for (int i = 0; i < 4; ++i) {
    Node k = Kid("k" + std::to_string(i));
    k.Kids = {Sized(3, 8 + float(i))};
    g.Kids.push_back(k);
  }
  Layout l = Solve(g, 0, 0, 108, 0);  // inner width 100
  EXPECT_EQ(*l.Rect("k0"), (Rect{4, 0, 30, 10}));  // the row is as tall as its tallest
  EXPECT_EQ(*l.Rect("k1"), (Rect{39, 0, 30, 10}));
  EXPECT_EQ(*l.Rect("k2"), (Rect{74, 0, 30, 10}));
  EXPECT_EQ(*l.Rect("k3"), (Rect{4, 12, 30, 11}));
  EXPECT_EQ(l.root.H, 23);

  // Shares are taken after minimums; a share never ends below its Min.
  g.Grid->Cols = {{SizeShare, 1, 80, 0}, {SizeShare, 1, 0, 0}, Fixed(6)};
  l = Solve(g, 0, 0, 108, 0);  // room 90: 80 + 0 + 6, leftover 4
  EXPECT_EQ(l.Rect("k0")->W, 82);
  EXPECT_EQ(l.Rect("k1")->W, 2);
  EXPECT_EQ(l.Rect("k2")->W, 6);
  // With the second weight at 0, the first share takes the whole leftover of 4, giving 84, and the
  // second stays at its minimum of 0.
  g.Grid->Cols[1].Val = 0;  // weight 1 of 1: all the leftover to the first
  l = Solve(g, 0, 0, 108, 0);
  EXPECT_EQ(l.Rect("k0")->W, 84);
  EXPECT_EQ(l.Rect("k1")->W, 0);
}

// Column 2 is half of the 60 px room, so it is 30. Five items in two columns fill the two share
// rows and then one auto row of 7.
TEST(GridTracks, RowsByRule) {
  Node g;
  g.W = Grow();
  g.Grid.emplace();
  g.Grid->Cols = {Fixed(20), Fraction(0.5f)};
  g.Grid->Rows = {Share(1), Share(3)};
  g.Grid->AutoRows = Fixed(7);
  g.LineGap = 10;
  g.H = Fixed(50);
  for (int i = 0; i < 5; ++i) g.Kids.push_back(Kid("k" + std::to_string(i)));
  g.Kids[0].Kids = {Sized(1, 30)};
  Layout l = Solve(g, 0, 0, 60, 0);
  // Bounded height: share rows split 50 - 2 * 10 - 7 = 23 as 1:3.
  EXPECT_NEAR(l.Rect("k0")->H, 5.75f, 0.5f);
  EXPECT_EQ(l.Rect("k1")->W, 30);  // half of the 60 px room
  EXPECT_NEAR(l.Rect("k2")->Y, 15.75f, 0.5f);
  EXPECT_EQ(l.Rect("k4")->H, 7);
  // Unbounded height: share rows take their content height.
  g.H = Fit();
  l = Solve(g, 0, 0, 60, 0);
  // Row 0 takes k0's 30 px content, row 1 holds empty items and collapses to 0 at y 40, and the
  // auto row sits at 50, giving 57 in all.
  EXPECT_EQ(*l.Rect("k0"), (Rect{0, 0, 20, 30}));
  EXPECT_EQ(*l.Rect("k2"), (Rect{0, 40, 20, 0}));
  EXPECT_EQ(*l.Rect("k4"), (Rect{0, 50, 20, 7}));
  EXPECT_EQ(l.root.H, 57);
}

// The cell is 30x20 and the content is 10x4. Centring gives x=(30-10)/2=10, end alignment gives
// x=20 and y=16, and an item's own centre alignment overrides Items to give y=(20-4)/2=8.
TEST(GridItems, SizeAndAlignInCell) {
  struct Case {
    const char* name;
    Size w, h;
    Align justify, items, self;
    Rect want;
  } cases[] = {
      {"stretch fills the cell", Fit(), Fit(), AlignAuto, AlignAuto, AlignAuto, {0, 0, 30, 20}},
      {"fixed wider than the cell", Fixed(50), Fixed(5), AlignAuto, AlignAuto, AlignAuto, {0, 0, 30, 5}},
      {"fit centred", Fit(), Fit(), AlignCenter, AlignAuto, AlignAuto, {10, 0, 10, 20}},
      {"fit at the end, bottom", Fit(), Fit(), AlignEnd, AlignEnd, AlignAuto, {20, 16, 10, 4}},
      {"own alignment wins", Fit(), Fit(), AlignStart, AlignEnd, AlignCenter, {0, 8, 10, 4}},
      {"grow acts as fit", Grow(), Grow(), AlignStart, AlignStart, AlignAuto, {0, 0, 10, 4}},
  };
  for (const Case& c : cases) {
    Node g;
    g.Grid.emplace();
    g.Grid->Cols = {Fixed(30)};
    g.Grid->Rows = {Fixed(20)};
    g.Grid->Justify = c.justify;
    g.Grid->Items = c.items;
    Node k = Kid("k");
    k.W = c.w;
    k.H = c.h;
    k.Self = c.self;
    k.Kids = {Sized(10, 4)};
    g.Kids = {k};
    Layout l = Solve(g, 0, 0, 30, 0);
    EXPECT_EQ(*l.Rect("k"), c.want) << c.name;
  }
}

// wide covers 3 columns plus 2 gaps: 30+4=34. tall starts at row 1, 1+10+3=14, and spans
// 10+3+10=23. a lands in the next free column, at x 1+10+2=13.
TEST(GridItems, SpansCoverGaps) {
  Node g = TenPx(3);
  g.Gap = 2;
  g.LineGap = 3;
  g.Pad = {1, 1, 1, 1};
  g.Kids = {Kid("wide", 0, 0, 3), Kid("tall", 0, 0, 1, 2), Kid("a")};
  Layout l = Solve(g, 0, 0, 100, 0);
  EXPECT_EQ(*l.Rect("wide"), (Rect{1, 1, 34, 10}));
  EXPECT_EQ(*l.Rect("tall"), (Rect{1, 14, 10, 23}));
  EXPECT_EQ(*l.Rect("a"), (Rect{13, 14, 10, 10}));
  EXPECT_EQ(l.root.H, 1 + 10 + 3 + 10 + 3 + 10 + 1);
}

// Fit width sums the children's fit widths plus gaps (10+6+10=26) and ignores the Fixed(40) track
// rules.
TEST(GridMeasure, IgnoresTrackRulesAndSpans) {
  Node g;
  g.Grid.emplace();
  g.Grid->Cols = {Fixed(40), Fixed(40)};
  g.Gap = 6;
  g.Kids = {Sized(10, 1), Sized(10, 1)};
  EXPECT_EQ(FitWidth(g), 26);
  Node wide = Kid("w", 0, 0, 2);
  wide.W = Fixed(500);
  g.Kids.push_back(wide);  // spans two columns: not counted
  EXPECT_EQ(FitWidth(g), 26);
  g.Kids.clear();
  // With no items the two columns are 0 wide, so only the single 6 px gap remains.
  EXPECT_EQ(FitWidth(g), 6);  // two empty columns and their gap
}

}  // namespace
}  // namespace flex
