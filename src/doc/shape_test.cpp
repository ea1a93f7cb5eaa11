/*
 * Tests the shape primitives and Document::StrokePrim together: box, solidity and fill-mode flags,
 * exact cell sets for rectangles, ellipses, lines and polygons, brush-sized outlines, canvas
 * growth, Multiply blending with its per-pass stamp marks, clipping of huge shapes, and mirror
 * symmetry. Most tests build a fresh canvas with New, stroke one shape and compare its cells with
 * counts or sets worked out by hand. A last test checks brush coverage through Covers.
 */
#include "doc/shape.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "doc/document.h"
#include "doc/paint.h"
#include "doc/test_util.h"

namespace doc {
namespace {

constexpr Color kRed{200, 0, 0, 255};
constexpr Color kBlue{0, 0, 200, 255};
constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kGrey{128, 128, 128, 255};

// The filled cells of the active layer.
std::set<std::pair<int, int>> filledCells(const Document& d) {
  std::set<std::pair<int, int>> out;
  // Scans only 0..W−1 × 0..H−1 through at(), so cells off the canvas never appear; any alpha above
  // zero counts as filled, whatever the colour.
  for (int y = 0; y < d.H; y++)
    for (int x = 0; x < d.W; x++)
      if (at(d, x, y).a > 0) out.insert({x, y});
  return out;
}

int countColor(const Document& d, Color c) {
  int n = 0;
  // Exact colour matches on layer 0 only, not on whichever layer is active.
  for (Color p : d.Layers[0]->Pixels) n += p == c;
  return n;
}

// The two corners may come in any order, because Box takes the min and max; rect(2, 3, 5, 1) spans
// cells x 2..5, y 1..3.
Prim rect(int x0, int y0, int x1, int y1) { return Prim{PrimKind::Rectangle, {{x0, y0}, {x1, y1}}, false}; }
Prim ellipse(int x0, int y0, int x1, int y1) { return Prim{PrimKind::Ellipse, {{x0, y0}, {x1, y1}}, false}; }

TEST(Prim, DerivedProperties) {
  EXPECT_EQ(rect(2, 3, 5, 1).Box(), Rect::Of(2, 1, 6, 4));
  EXPECT_TRUE(Prim{}.Empty());
  EXPECT_EQ(Prim{}.Box(), Rect{});
  EXPECT_FALSE(HasInside(PrimKind::Line));
  EXPECT_TRUE(HasInside(PrimKind::Polygon));
  EXPECT_TRUE(rect(0, 0, 1, 1).Solid());
  // Open, so not solid even with three points.
  EXPECT_FALSE((Prim{PrimKind::Polygon, {{0, 0}, {4, 0}, {0, 4}}, false}.Solid()));
  EXPECT_TRUE((Prim{PrimKind::Polygon, {{0, 0}, {4, 0}, {0, 4}}, true}.Solid()));
  // Closed but with only two points, below the three that Solid needs.
  EXPECT_FALSE((Prim{PrimKind::Polygon, {{0, 0}, {4, 0}}, true}.Solid()));
  EXPECT_EQ(Draws(PrimFill::Outline), std::pair(true, false));
  EXPECT_EQ(Draws(PrimFill::Filled), std::pair(false, true));
  EXPECT_EQ(Draws(PrimFill::FilledOutline), std::pair(true, true));
}

// The rectangle from (2, 3) to (5, 1) with brush size 1 in the three modes.
TEST(StrokePrim, RectangleInEachFillMode) {
  struct Case {
    PrimFill mode;
    // The box is 4 × 3 = 12 cells. Its rim is rows 1 and 3 in full (4 + 4) plus the two end cells
    // of row 2, giving 10. In FilledOutline mode the fill goes in red and the rim in blue on top
    // of it, so only the 2 interior cells stay red.
    int red, blue;
  } cases[] = {
      {PrimFill::Outline, 10, 0},
      {PrimFill::Filled, 12, 0},
      {PrimFill::FilledOutline, 2, 10},
  };
  for (const auto& c : cases) {
    auto d = New(8, 8);
    d->BeginStroke();
    EXPECT_TRUE(d->StrokePrim(rect(2, 3, 5, 1), c.mode, kRed, kBlue));
    d->Commit();
    EXPECT_EQ(countColor(*d, kRed), c.red) << String(c.mode);
    EXPECT_EQ(countColor(*d, kBlue), c.blue) << String(c.mode);
    // With brush size 1, no mode paints outside the shape's own box.
    for (auto [x, y] : filledCells(*d)) EXPECT_TRUE(Rect::Of(2, 1, 6, 4).Contains(x, y)) << x << "," << y;
    // BeginStroke and Commit around the call make one history step.
    EXPECT_EQ(d->HistoryUse().steps, 1);
  }
  auto d = New(8, 8);
  // No stroke here; the two interior cells of row 2 are checked directly.
  d->StrokePrim(rect(2, 3, 5, 1), PrimFill::FilledOutline, kRed, kBlue);
  EXPECT_EQ(at(*d, 3, 2), kRed);
  EXPECT_EQ(at(*d, 4, 2), kRed);
}

// Every filled ellipse from 1 × 1 to 40 × 40 holds exactly the cells whose
// centres satisfy (2i + 1 − w)²·h² + (2j + 1 − h)²·w² ≤ w²·h².
TEST(StrokePrim, FilledEllipsesMatchTheInequality) {
  // 44 × 44 holds the largest 40 × 40 box placed at (2, 2) and leaves a margin, so cells outside
  // the box are checked too.
  auto d = New(44, 44);
  for (int w = 1; w <= 40; w++)
    for (int h = 1; h <= 40; h++) {
      // Clearing layer 0 between sizes means each check sees only the current ellipse.
      std::fill(d->Layers[0]->Pixels.begin(), d->Layers[0]->Pixels.end(), Color{});
      d->StrokePrim(ellipse(2, 2, 2 + w - 1, 2 + h - 1), PrimFill::Filled, kRed, kBlue);
      int wrong = 0;
      for (int y = 0; y < d->H; y++)
        for (int x = 0; x < d->W; x++) {
          int64_t i = x - 2, j = y - 2;
          bool inBox = i >= 0 && j >= 0 && i < w && j < h;
          // Doubled offsets of the cell centre from the box centre; for example w = 5, i = 0 gives
          // a = −4.
          int64_t a = 2 * i + 1 - w, b = 2 * j + 1 - h;
          // int64 keeps w²·h², at most 40⁴, exact.
          bool want = inBox && a * a * h * h + b * b * w * w <= int64_t(w) * w * h * h;
          wrong += want != (at(*d, x, y).a > 0);
        }
      EXPECT_EQ(wrong, 0) << w << " x " << h;
    }
}

TEST(StrokePrim, SmallEllipses) {
  struct Case {
    int w, h;
    std::vector<int> rows;  // cells per row
  } cases[] = {{1, 1, {1}}, {3, 3, {3, 3, 3}}, {5, 3, {3, 5, 3}}};
  for (const auto& c : cases) {
    auto d = New(8, 8);
    // ellipse(1, 1, w, h) has corners (1, 1) and (w, h), so its box is w × h cells starting at (1,
    // 1).
    d->StrokePrim(ellipse(1, 1, c.w, c.h), PrimFill::Filled, kRed, kBlue);
    for (int r = 0; r < c.h; r++) {
      int n = 0;
      for (int x = 0; x < 8; x++) n += at(*d, x, 1 + r).a > 0;
      EXPECT_EQ(n, c.rows[size_t(r)]) << c.w << "x" << c.h << " row " << r;
    }
  }
}

// The outline of an ellipse is closed (8-connected rows with no gap where the
// span jumps) and lies on the filled shape.
TEST(StrokePrim, EllipseOutlineIsTheRimOfTheFill) {
  // Wide, tall, round and very narrow ellipses, including rows where the span jumps by several
  // cells.
  for (auto [w, h] : {std::pair{30, 7}, std::pair{7, 30}, std::pair{21, 21}, std::pair{2, 9}}) {
    auto filled = New(40, 40), outlined = New(40, 40);
    filled->StrokePrim(ellipse(1, 1, w, h), PrimFill::Filled, kRed, kBlue);
    outlined->StrokePrim(ellipse(1, 1, w, h), PrimFill::Outline, kRed, kBlue);
    auto fill = filledCells(*filled), rim = filledCells(*outlined);
    // Every outline cell is also a fill cell.
    for (auto c : rim) EXPECT_TRUE(fill.contains(c));
    // Every filled cell with a 4-neighbour outside the fill is on the rim.
    for (auto [x, y] : fill) {
      bool edge = !fill.contains({x - 1, y}) || !fill.contains({x + 1, y}) || !fill.contains({x, y - 1}) ||
                  !fill.contains({x, y + 1});
      if (edge) {
        EXPECT_TRUE(rim.contains({x, y})) << w << "x" << h << " at " << x << "," << y;
      }
    }
  }
}

TEST(StrokePrim, ShapesWithoutInsideAreOutlinedInPrimary) {
  auto d = New(8, 8);
  // A line is not solid, so Filled mode still draws only its outline, in primary; Bresenham from
  // (0, 0) to (7, 3) takes max(7, 3) + 1 = 8 cells.
  EXPECT_TRUE(d->StrokePrim(Prim{PrimKind::Line, {{0, 0}, {7, 3}}, false}, PrimFill::Filled, kRed, kBlue));
  EXPECT_EQ(countColor(*d, kRed), 8);
  EXPECT_EQ(countColor(*d, kBlue), 0);

  auto open = New(8, 8);
  // Open, so not solid: 7 cells on the first edge plus 6 on the second, whose shared first cell is
  // skipped, give 13.
  Prim corner{PrimKind::Polygon, {{0, 0}, {6, 0}, {6, 6}}, false};
  open->StrokePrim(corner, PrimFill::FilledOutline, kRed, kBlue);
  EXPECT_EQ(countColor(*open, kRed), 13) << "two edges sharing a corner";
  EXPECT_EQ(countColor(*open, kBlue), 0);
}

// A closed triangle fills the cells whose centres lie inside (boundary
// included) plus the Bresenham cells of its edges, and nothing else.
TEST(StrokePrim, ClosedTriangleFillsCentresAndEdges) {
  const Point v[3] = {{1, 1}, {12, 4}, {4, 10}};
  auto d = New(16, 16);
  EXPECT_TRUE(d->StrokePrim(Prim{PrimKind::Polygon, {v[0], v[1], v[2]}, true}, PrimFill::Filled, kRed, kBlue));
  std::set<std::pair<int, int>> want;
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++) {
      // Doubled coordinates: cell centres and vertices are odd numbers.
      int s[3];
      for (int k = 0; k < 3; k++) {
        Point a = v[k], b = v[(k + 1) % 3];
        // Cross product of edge k with the vector from its start to the cell centre; its sign
        // tells which side of the edge the centre lies on.
        s[k] = (2 * b.X - 2 * a.X) * (2 * y - 2 * a.Y) - (2 * b.Y - 2 * a.Y) * (2 * x - 2 * a.X);
      }
      // Inside or on the boundary when no two signs disagree, whichever way the triangle winds.
      if ((s[0] >= 0 && s[1] >= 0 && s[2] >= 0) || (s[0] <= 0 && s[1] <= 0 && s[2] <= 0)) want.insert({x, y});
    }
  for (int k = 0; k < 3; k++) {
    Point a = v[k], b = v[(k + 1) % 3];
    // Adds each edge's Bresenham cells, which the fill takes in through Outline even where their
    // centres lie outside.
    walkLine(a.X, a.Y, b.X, b.Y, [&](int x, int y) { return want.insert({x, y}).second; });
  }
  EXPECT_EQ(filledCells(*d), want);
}

TEST(StrokePrim, ThickOutlineAndExactFill) {
  auto d = New(20, 20);
  // A size-3 brush spreads each rim cell one cell each way. The 8 × 6 box's outline therefore
  // covers x 4..13, y 4..11, leaving a hole at x 7..10, y 7..8.
  d->Tool.Size = 3;
  d->StrokePrim(rect(5, 5, 12, 10), PrimFill::Outline, kRed, kBlue);
  std::set<std::pair<int, int>> want;
  for (int y = 4; y <= 11; y++)
    for (int x = 4; x <= 13; x++)
      if (!(x >= 7 && x <= 10 && y >= 7 && y <= 8)) want.insert({x, y});
  EXPECT_EQ(filledCells(*d), want);

  auto f = New(20, 20);
  f->Tool.Size = 3;
  // The fill ignores the brush and covers exactly the 8 × 6 box.
  f->StrokePrim(rect(5, 5, 12, 10), PrimFill::Filled, kRed, kBlue);
  EXPECT_EQ(countColor(*f, kRed), 8 * 6);
  EXPECT_EQ(f->ContentBounds(0), Rect::Of(5, 5, 13, 11));
}

TEST(StrokePrim, AutoGrowMovesTheShape) {
  auto d = New(8, 8);
  d->AutoGrow = true;
  d->BeginStroke();
  // The box starts at (−2, −2), so the canvas grows by 2 at the left and top and the shape moves
  // by (2, 2) to cells 0..5.
  EXPECT_TRUE(d->StrokePrim(rect(-2, -2, 3, 3), PrimFill::Outline, kRed, kBlue));
  d->Commit();
  EXPECT_EQ(d->W, 10);
  EXPECT_EQ(d->H, 10);
  EXPECT_EQ(d->Shift(), (Point{2, 2}));
  EXPECT_EQ(d->ContentBounds(0), Rect::Of(0, 0, 6, 6));
  // The 6 × 6 rim: 36 − 16 inner cells = 20.
  EXPECT_EQ(countColor(*d, kRed), 20);
  EXPECT_EQ(d->HistoryUse().steps, 1);
  // Undo reverses the growth together with the painting, as one step.
  EXPECT_TRUE(d->Undo());
  EXPECT_EQ(d->W, 8);

  // Blending and erasing shapes never grow the canvas.
  auto e = New(8, 8);
  e->AutoGrow = true;
  // In Outline mode the outline uses primary, which here has alpha 0, so growForPrim returns
  // early.
  e->StrokePrim(rect(-2, -2, 3, 3), PrimFill::Outline, Color{}, kBlue);
  EXPECT_EQ(e->W, 8);
  e->Tool.Blend = BlendMode::Multiply;
  e->StrokePrim(rect(-2, -2, 3, 3), PrimFill::Outline, kRed, kBlue);
  EXPECT_EQ(e->W, 8);
}

TEST(StrokePrim, MultiplyTintsFillOnceAndOutlineAgain) {
  auto d = New(12, 12);
  std::fill(d->Layers[0]->Pixels.begin(), d->Layers[0]->Pixels.end(), kWhite);
  // Multiply on white at intensity 1 gives the tint colour itself on the first pass.
  d->Tool.Blend = BlendMode::Multiply;
  d->Tool.Intensity = 1;
  d->BeginStroke();
  // StrokePrim starts a new stamp pass between the fill and the outline, so rim cells are
  // multiplied twice and interior cells once.
  EXPECT_TRUE(d->StrokePrim(rect(1, 1, 5, 4), PrimFill::FilledOutline, kGrey, kGrey));
  d->Commit();
  EXPECT_EQ(at(*d, 2, 2), kGrey) << "interior tinted once";
  // 128·128/255 ≈ 64 on the rim.
  EXPECT_EQ(at(*d, 1, 1), (Color{64, 64, 64, 255})) << "outline tints the fill again";
  EXPECT_EQ(at(*d, 7, 7), kWhite);

  // A polygon's edge cells are given twice by the fill; they tint once.
  auto p = New(12, 12);
  std::fill(p->Layers[0]->Pixels.begin(), p->Layers[0]->Pixels.end(), kWhite);
  p->Tool.Blend = BlendMode::Multiply;
  p->Tool.Intensity = 1;
  p->BeginStroke();
  // The fill's scanlines and its trailing Outline both give the edge cells; the stamp marks of the
  // single pass stop a second tint.
  p->StrokePrim(Prim{PrimKind::Polygon, {{1, 1}, {9, 1}, {1, 9}}, true}, PrimFill::Filled, kGrey, kBlue);
  p->Commit();
  EXPECT_EQ(at(*p, 1, 1), kGrey);
  EXPECT_EQ(at(*p, 5, 5), kGrey);
  EXPECT_EQ(at(*p, 3, 3), kGrey);

  // Zero intensity writes nothing; empty cells are never tinted.
  auto z = New(8, 8);
  z->Tool.Blend = BlendMode::Multiply;
  z->Tool.Intensity = 1;
  // The canvas starts empty, and Multiply never tints empty cells, so nothing changes.
  EXPECT_FALSE(z->StrokePrim(rect(1, 1, 5, 4), PrimFill::Filled, kGrey, kGrey));
  std::fill(z->Layers[0]->Pixels.begin(), z->Layers[0]->Pixels.end(), kWhite);
  z->Tool.Intensity = 0;
  // The cells are white now, but intensity 0 makes fillPrim return before writing anything.
  EXPECT_FALSE(z->StrokePrim(rect(1, 1, 5, 4), PrimFill::Filled, kGrey, kGrey));
}

// A rectangle reaching far past every edge touches only canvas cells, and
// its rows are clipped before they are walked.
TEST(StrokePrim, HugeShapesAreClippedToTheCanvas) {
  // A box of 200001 × 200001 cells around a 32 × 32 canvas.
  const Prim huge = rect(-100000, -100000, 100000, 100000);
  auto d = New(32, 32);
  EXPECT_TRUE(d->StrokePrim(huge, PrimFill::Filled, kRed, kBlue));
  EXPECT_EQ(countColor(*d, kRed), 32 * 32);
  EXPECT_EQ(d->W, 32);
  // Without symmetry, mirrorReach is the canvas, widened by the brush reach for the outline. The
  // rim at ±100000 lies far outside that, so no cell is painted.
  auto o = New(32, 32);
  EXPECT_FALSE(o->StrokePrim(huge, PrimFill::Outline, kRed, kBlue)) << "the rim lies off the canvas";

  const Rect canvas = Rect::Of(0, 0, 32, 32);
  // Called directly with the canvas as the clip, Fill must give one run per canvas row, all inside
  // the canvas, and Outline no cells at all.
  for (const Prim& p : {huge, ellipse(-100000, -100000, 100000, 100000)}) {
    int runs = 0, outside = 0, cells = 0;
    p.Fill(
        [&](int x0, int x1, int y) {
          runs++;
          outside += !canvas.Contains(x0, y) || !canvas.Contains(x1, y);
        },
        canvas);
    p.Outline(
        [&](int x, int y) {
          cells++;
          outside += !canvas.Contains(x, y);
        },
        canvas);
    EXPECT_EQ(runs, 32);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(cells, 0);
  }
  auto e = New(32, 32);
  EXPECT_TRUE(e->StrokePrim(ellipse(-100000, -100000, 100000, 100000), PrimFill::Filled, kRed, kBlue));
  EXPECT_EQ(countColor(*e, kRed), 32 * 32);
}

TEST(StrokePrim, MirroredShapes) {
  auto d = New(16, 8);
  // AxisX2 is the axis position doubled; the expectations below put the image of (1, 1) at (14, 1)
  // and of (3, 2) at (12, 2).
  d->Sym.On[int(Axis::Vertical)] = true;
  d->Sym.AxisX2 = 16;
  d->StrokePrim(rect(1, 1, 3, 2), PrimFill::Filled, kRed, kBlue);
  // The 6 cells of the 3 × 2 box plus their 6 images.
  EXPECT_EQ(countColor(*d, kRed), 12);
  EXPECT_EQ(at(*d, 14, 1), kRed);
  EXPECT_EQ(at(*d, 12, 2), kRed);

  // A shape off the canvas still lands through its mirror image (axis at x = 1).
  auto m = New(16, 8);
  m->Sym.On[int(Axis::Vertical)] = true;
  m->Sym.AxisX2 = 2;
  // mirrorReach covers the canvas and the images of its corners, reaching x = −14 here. The fill
  // is therefore not clipped away before mirroring, and the box at x −6..−3 lands at 4..7.
  EXPECT_TRUE(m->StrokePrim(rect(-6, 1, -3, 2), PrimFill::FilledOutline, kRed, kBlue));
  // Only the images reach the canvas: 4 × 2 = 8 cells, in whichever colour was written last.
  EXPECT_EQ(countColor(*m, kRed) + countColor(*m, kBlue), 8);
  EXPECT_EQ(m->ContentBounds(0), Rect::Of(4, 1, 8, 3));
}

TEST(StrokePrim, NothingWithoutPointsOrLayer) {
  auto d = New(8, 8);
  EXPECT_FALSE(d->StrokePrim(Prim{PrimKind::Rectangle, {}, false}, PrimFill::Filled, kRed, kBlue));
  // An active index with no layer makes StrokePrim return false before drawing anything.
  d->Active = 5;
  EXPECT_FALSE(d->StrokePrim(rect(0, 0, 3, 3), PrimFill::Filled, kRed, kBlue));
}

TEST(BrushShape, Covers) {
  // At sizes 1 to 3 the circle brush covers its whole square.
  for (int size = 1; size <= 3; size++)
    for (int y = 0; y < size; y++)
      for (int x = 0; x < size; x++) EXPECT_TRUE(Covers(BrushShape::Circle, x, y, size)) << size;
  int covered = 0;
  // Size 4: 16 cells minus the four corners gives 12.
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 4; x++) covered += Covers(BrushShape::Circle, x, y, 4);
  EXPECT_EQ(covered, 12);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{3, 0}, std::pair{0, 3}, std::pair{3, 3}})
    EXPECT_FALSE(Covers(BrushShape::Circle, x, y, 4));
  EXPECT_TRUE(Covers(BrushShape::Square, 3, 3, 4));
  EXPECT_FALSE(Covers(BrushShape::Square, 4, 0, 4));
  EXPECT_EQ(String(BrushShape(1)), "Circle");
  EXPECT_EQ(String(BrushShape(7)), "?");
}

}  // namespace
}  // namespace doc
