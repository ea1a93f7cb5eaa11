/*
 * Tests the document's painting code end to end: blend and shade arithmetic, brush footprints and
 * mirror images, the once-per-stroke rule for mixing, side colours with their undo, lines that
 * grow the canvas, top-down sampling and flood-fill tolerance. Most tests build a fresh document
 * with New(w, h), seed or read cells through put, at and filled, and compare exact colours or
 * counts. Writes that must land in history are wrapped in BeginStroke or BeginSideStroke and
 * Commit, so that HistoryUse, Undo and Redo can be checked.
 */
#include <gtest/gtest.h>

#include <limits>

#include "doc/document.h"
#include "doc/test_util.h"
#include "doc/paint.h"

namespace doc {
namespace {

constexpr Color kInk{10, 20, 30, 255};
constexpr Color kWhite{255, 255, 255, 255};


TEST(Blend, Modes) {
  // 128 / 255 ≈ 0.502; halfway from 1 toward it gives 0.751, stored as 192.
  EXPECT_EQ(Blend(kWhite, {128, 128, 128, 255}, BlendMode::Multiply, 0.5f), (Color{192, 192, 192, 255}));
  EXPECT_EQ(Blend({10, 20, 30, 77}, kWhite, BlendMode::Normal, 1), (Color{255, 255, 255, 77})) << "dst alpha kept";
  EXPECT_EQ(Blend({10, 20, 30, 255}, kWhite, BlendMode::Screen, 0), (Color{10, 20, 30, 255}));
  // An amount of 5 is capped at 1, and Lighten keeps the larger channel, 100.
  EXPECT_EQ(Blend({100, 100, 100, 255}, {0, 0, 0, 255}, BlendMode::Lighten, 5), (Color{100, 100, 100, 255}));
  EXPECT_EQ(Blend({100, 200, 0, 255}, {200, 100, 0, 255}, BlendMode::Darken, 1), (Color{100, 100, 0, 255}));
  // Soft light on a dark base with a light paint takes the polynomial branch.
  Color s = Blend({51, 51, 51, 255}, {255, 255, 255, 255}, BlendMode::SoftLight, 1);
  EXPECT_EQ(s.r, 114);  // a = 0.2: g = ((3.2 - 12) * 0.2 + 4) * 0.2 = 0.448 = v; 0.448 * 255 + 0.5
}

// A second write of the colour already in the cell changes nothing, so neither the revision nor
// the history step count moves.
TEST(Paint, SameColourIsNoChange) {
  auto d = New(4, 4);
  d->BeginStroke();
  EXPECT_TRUE(d->Paint(1, 1, kInk));
  d->Commit();
  uint64_t rev = d->Rev();
  d->BeginStroke();
  EXPECT_FALSE(d->Paint(1, 1, kInk));
  d->Commit();
  EXPECT_EQ(d->Rev(), rev);
  EXPECT_EQ(d->HistoryUse().steps, 1);
}

// ShapeRev rises only when a cell turns between empty and filled: painting, recolouring, then
// erasing gives +1, still +1, then +2.
TEST(Paint, RevisionsAndDirtyRect) {
  auto d = New(8, 8);
  d->TakeDirty();
  uint64_t shape = d->ShapeRev();
  d->Paint(3, 4, kInk);
  EXPECT_EQ(d->ShapeRev(), shape + 1) << "empty to filled";
  EXPECT_EQ(d->TakeDirty(), Rect::Of(3, 4, 4, 5));
  d->Paint(3, 4, Color{1, 2, 3, 255});
  EXPECT_EQ(d->ShapeRev(), shape + 1) << "a colour-only write";
  d->Paint(3, 4, Color{});
  EXPECT_EQ(d->ShapeRev(), shape + 2);
}

TEST(Paint, Footprints) {
  struct Case {
    int size;
    BrushShape shape;
    int want;
  } cases[] = {
      {1, BrushShape::Circle, 1}, {3, BrushShape::Circle, 9}, {4, BrushShape::Circle, 12},
      {4, BrushShape::Square, 16}, {0, BrushShape::Square, 1}, {5, BrushShape::Circle, 21},
  };
  for (const auto& c : cases) {
    auto d = New(16, 16);
    d->Tool.Size = c.size;
    d->Tool.Shape = c.shape;
    d->Paint(8, 8, kInk);
    EXPECT_EQ(filled(*d), c.want) << c.size;
  }
  auto d = New(16, 16);
  d->Tool.Size = 4;  // half 2: covers 6..9
  d->Paint(8, 8, kInk);
  EXPECT_EQ(at(*d, 6, 6), kInk);
  EXPECT_EQ(at(*d, 9, 9), kInk);
  EXPECT_EQ(at(*d, 10, 10), Color{});
}

TEST(Paint, MirrorsAndCanvasEdge) {
  auto d = New(8, 8);
  // With one axis on an 8-wide canvas, painting (0, 0) also paints its image at (7, 0).
  d->Sym.On[0] = true;
  d->Paint(0, 0, kInk);
  EXPECT_EQ(at(*d, 7, 0), kInk);
  EXPECT_EQ(filled(*d), 2);

  auto e = New(8, 8);
  // Axes at doubled position 10 put most images of (0, 1) off the 8 × 8 canvas; only the original
  // and (1, 0) remain.
  e->Sym.On = {true, true, true, true};
  e->Sym.AxisX2 = 10;  // images off the canvas are skipped
  e->Sym.AxisY2 = 10;
  e->Paint(0, 1, kInk);  // images (9, 1), (0, 8), (8, 9) ... fall outside
  EXPECT_EQ(filled(*e), 2);
  EXPECT_EQ(at(*e, 1, 0), kInk);
}

// Within one stroke a Multiply pass tints a cell once, so the second Paint on it returns false.
TEST(Paint, MultiplyTintsOncePerStroke) {
  auto d = New(4, 1);
  d->Tool.Blend = BlendMode::Multiply;
  d->Tool.Intensity = 0.5f;
  put(*d, 0, 0, kWhite);
  d->BeginStroke();
  EXPECT_TRUE(d->Paint(0, 0, {128, 128, 128, 255}));
  EXPECT_EQ(at(*d, 0, 0), (Color{192, 192, 192, 255}));
  EXPECT_FALSE(d->Paint(0, 0, {128, 128, 128, 255})) << "once per pass";
  EXPECT_FALSE(d->Paint(1, 0, {128, 128, 128, 255})) << "empty cells stay empty";
  d->Commit();
  d->BeginStroke();
  EXPECT_TRUE(d->Paint(0, 0, {128, 128, 128, 255})) << "a new stroke tints again";
  d->Commit();

  auto b = New(1, 1);
  b->Tool.Blend = BlendMode::Multiply;
  b->Tool.BuildUp = true;
  b->Tool.BuildUpRate = 0.25f;
  b->Tool.Intensity = 0.6f;
  // With build-up on, the mix amount is Intensity × BuildUpRate = 0.6 × 0.25.
  EXPECT_FLOAT_EQ(b->Tool.mixAmount(), 0.15f);
  put(*b, 0, 0, kWhite);
  b->BeginStroke();
  EXPECT_TRUE(b->Paint(0, 0, {0, 0, 0, 255}));
  EXPECT_TRUE(b->Paint(0, 0, {0, 0, 0, 255})) << "build-up repeats";
  b->Commit();
  EXPECT_EQ(at(*b, 0, 0).r, 184);  // 1 - 0.15 = 0.85 → 217; 0.851 * 0.85 → 184
  b->Tool.BuildUpRate = 0;
  EXPECT_FLOAT_EQ(b->Tool.mixAmount(), 0.6f);
  b->Tool.BuildUp = false;
  b->Tool.Intensity = 0;
  // Intensity 0 makes the mix amount 0, so Paint does nothing and returns false.
  EXPECT_FALSE(b->Paint(0, 0, {0, 0, 0, 255}));
}

// The side colour goes on (1, 1), cell index 5 in a 4-wide grid. Erasing both cells in one stroke
// clears it, and one undo restores the pixels and the wall together.
TEST(Paint, ErasingSideColourUndoesAsPair) {
  auto d = New(4, 4);
  put(*d, 1, 1, kInk);
  put(*d, 2, 1, kInk);
  d->BeginSideStroke(0);
  EXPECT_TRUE(d->PaintSide(0, 1, 1, {9, 9, 9, 255}));
  EXPECT_FALSE(d->PaintSide(0, 1, 1, {9, 9, 9, 255}));
  EXPECT_FALSE(d->PaintSide(0, 3, 3, {9, 9, 9, 255})) << "no walls on empty cells";
  d->Commit();
  int64_t bytes = d->HistoryUse().bytes;

  d->BeginStroke();
  EXPECT_TRUE(d->Paint(1, 1, Color{}));
  EXPECT_TRUE(d->Paint(2, 1, Color{}));
  d->Commit();
  EXPECT_EQ(d->Layers[0]->SideAt(5), Color{});
  EXPECT_EQ(d->HistoryUse().steps, 2);
  EXPECT_EQ(d->HistoryUse().bytes - bytes, 4 * 16 * 4) << "a pair of pixel and side grids";

  EXPECT_TRUE(d->Undo());
  EXPECT_EQ(at(*d, 1, 1), kInk);
  EXPECT_EQ(at(*d, 2, 1), kInk);
  EXPECT_EQ(d->Layers[0]->SideAt(5), (Color{9, 9, 9, 255}));
  EXPECT_TRUE(d->Redo());
  EXPECT_EQ(d->Layers[0]->SideAt(5), Color{});
  EXPECT_EQ(at(*d, 1, 1), Color{});
}

// A layer gets a side list only when a side stroke really stores a colour,
// and undoing that first stroke takes the list away again: the layer (and so
// the saved file) is exactly what it was before.
TEST(Paint, FirstSideStrokeUndoesToNoList) {
  struct Case {
    const char* name;
    std::vector<std::pair<Point, Color>> strokes;  // PaintSide calls in order
    bool recorded;                                 // an undo step and a list remain
  } cases[] = {
      {"one colour", {{{1, 1}, {9, 9, 9, 255}}}, true},
      {"colour on an empty cell", {{{3, 3}, {9, 9, 9, 255}}}, false},
      {"clearing what is not there", {{{1, 1}, Color{}}}, false},
      {"painted and cleared again", {{{1, 1}, {9, 9, 9, 255}}, {{1, 1}, Color{}}}, false},
      {"transparent tint kept", {{{1, 1}, {9, 9, 9, 255}}, {{1, 1}, {5, 5, 5, 0}}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = New(4, 4);
    d->BeginStroke();
    d->Paint(1, 1, kInk);
    d->Commit();
    const Layer before = *d->Layers[0];
    const int steps = d->HistoryUse().steps;

    d->BeginSideStroke(0);
    EXPECT_FALSE(d->Layers[0]->HasSides()) << "opening the stroke makes no list";
    // The cases expect an undo step and a list only when a stored colour remains after all the
    // calls.
    for (auto [p, col] : c.strokes) d->PaintSide(0, p.X, p.Y, col);
    d->Commit();
    EXPECT_EQ(d->HistoryUse().steps, steps + (c.recorded ? 1 : 0));
    EXPECT_EQ(d->Layers[0]->HasSides(), c.recorded);
    // Only the recorded cases go on to check that undo restores the layer exactly and that redo
    // brings the list back.
    if (!c.recorded) continue;

    std::vector<Color> after = d->Layers[0]->SideColors;
    ASSERT_TRUE(d->Undo());
    EXPECT_FALSE(d->Layers[0]->HasSides());
    EXPECT_EQ(d->Layers[0]->Pixels, before.Pixels);
    EXPECT_EQ(d->Layers[0]->SideColors, before.SideColors);
    ASSERT_TRUE(d->Redo());
    EXPECT_EQ(d->Layers[0]->SideColors, after);
  }
}

TEST(Paint, SideColourAndShade) {
  auto d = New(2, 1);
  put(*d, 0, 0, {200, 100, 0, 255});
  // A new document's shade turns 200, 100 into 130, 65, which matches a factor of 0.65 with the
  // fraction dropped.
  EXPECT_EQ(d->SideColor(0, 0), (Color{130, 65, 0, 255}));
  d->Shade = 2;
  // Shade 2 doubles each channel: 400 is capped at 255 and 100 becomes 200.
  EXPECT_EQ(d->SideColor(0, 0), (Color{255, 200, 0, 255}));
  d->Shade = -1;
  EXPECT_EQ(d->SideColor(0, 0), (Color{0, 0, 0, 255}));
  EXPECT_FALSE(d->PaintSide(0, 0, 0, Color{})) << "nothing to clear";
  EXPECT_TRUE(d->PaintSide(0, 0, 0, {1, 2, 3, 255}));
  EXPECT_EQ(d->SideColor(0, 0), (Color{1, 2, 3, 255}));
  // Layer 3 does not exist in a one-layer document.
  EXPECT_FALSE(d->PaintSide(3, 0, 0, {1, 2, 3, 255}));
}

// Drawing left from x 0 to -3 needs three new columns: width 6 grows to 9, the content shifts
// right by 3, and the line's four cells end up at x 0..3.
TEST(Paint, LineGrowsAcrossTheLeftEdge) {
  auto d = New(6, 2);
  d->AutoGrow = true;
  d->BeginStroke();
  EXPECT_TRUE(d->PaintLine(0, 0, -3, 0, kInk));
  d->Commit();
  EXPECT_EQ(d->W, 9);
  EXPECT_EQ(d->Shift(), (Point{3, 0}));
  for (int x = 0; x < 4; x++) EXPECT_EQ(at(*d, x, 0), kInk) << x;
  EXPECT_EQ(filled(*d), 4);
}

TEST(Paint, LineAndWalkLine) {
  std::vector<Point> pts;
  walkLine(0, 0, 4, 2, [&](int x, int y) {
    pts.push_back({x, y});
    return false;
  });
  // From (0, 0) to (4, 2), err starts at 2 and y advances together with x on the second and fourth
  // steps.
  EXPECT_EQ(pts, (std::vector<Point>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}));
  auto d = New(5, 3);
  EXPECT_TRUE(d->PaintLine(0, 0, 4, 2, kInk));
  EXPECT_EQ(filled(*d), 5);
  EXPECT_EQ(at(*d, 2, 1), kInk);
}

// The top layer wins, hiding it falls through to the layer below, soloing overrides visibility,
// and (2, 0) lies off the 2 × 2 canvas.
TEST(Sample, WalksVisibleLayersTopDown) {
  auto d = New(2, 2);
  put(*d, 0, 0, kInk);
  d->AddLayer("top", 2);
  put(*d, 0, 0, kWhite, 1);
  EXPECT_EQ(d->Sample(0, 0), kWhite);
  d->SetLayerVisible(1, false);
  EXPECT_EQ(d->Sample(0, 0), kInk);
  d->SetLayerVisible(0, false);
  EXPECT_EQ(d->Sample(0, 0), std::nullopt) << "hidden layers are not sampled";
  d->SetSolo(1);
  EXPECT_EQ(d->Sample(0, 0), kWhite) << "unless soloed";
  EXPECT_EQ(d->Sample(2, 0), std::nullopt);
}

// Column 2 is a wall. The empty cells with different hidden RGB still match the empty start and
// are filled, while the fill never crosses to x 3 and 4.
TEST(Fill, EmptyCellsMatchWhateverTheirRGB) {
  auto d = New(5, 5);
  for (int y = 0; y < 5; y++) put(*d, 2, y, kInk);  // a wall
  put(*d, 0, 0, {50, 60, 70, 0});                    // empty, hidden RGB
  put(*d, 1, 4, {1, 1, 1, 0});
  EXPECT_TRUE(d->Fill(1, 1, kWhite));
  for (int y = 0; y < 5; y++)
    for (int x = 0; x < 5; x++) EXPECT_EQ(at(*d, x, y), x < 2 ? kWhite : x == 2 ? kInk : Color{}) << x << "," << y;
}

// Tolerance 10 is inclusive per channel: 110, 90 and alpha 245 are 10 away and spread, while 111,
// 89 and 244 are 11 away and stop the fill, which also keeps the third cell unfilled.
TEST(Fill, ToleranceBoundary) {
  struct Case {
    Color neighbour;
    bool spreads;
  } cases[] = {
      {{110, 100, 100, 255}, true},  {{111, 100, 100, 255}, false}, {{100, 90, 100, 255}, true},
      {{100, 100, 89, 255}, false},  {{100, 100, 100, 245}, true},  {{100, 100, 100, 244}, false},
  };
  for (const auto& c : cases) {
    auto d = New(3, 1);
    d->Tool.Tolerance = 10;
    put(*d, 0, 0, {100, 100, 100, 255});
    put(*d, 1, 0, c.neighbour);
    put(*d, 2, 0, {100, 100, 100, 255});
    EXPECT_TRUE(d->Fill(0, 0, kInk));
    EXPECT_EQ(at(*d, 1, 0) == kInk, c.spreads);
    EXPECT_EQ(at(*d, 2, 0) == kInk, c.spreads) << "matching is against the start colour";
  }
}

// The third cell is 10 from the start colour, beyond tolerance 6, so it keeps its colour even
// though its neighbour matched.
TEST(Fill, TargetIsTheStartColourNotTheNeighbour) {
  auto d = New(3, 1);
  d->Tool.Tolerance = 6;
  put(*d, 0, 0, {100, 0, 0, 255});
  put(*d, 1, 0, {105, 0, 0, 255});
  put(*d, 2, 0, {110, 0, 0, 255});  // 5 from its neighbour but 10 from the start
  d->Fill(0, 0, kInk);
  EXPECT_EQ(at(*d, 2, 0), (Color{110, 0, 0, 255}));
}

TEST(Fill, SelectionBoundsAndGlobal) {
  auto d = New(6, 6);
  d->Select(Rect::Of(1, 1, 4, 4));
  EXPECT_FALSE(d->Fill(0, 0, kInk)) << "started outside the selection";
  EXPECT_TRUE(d->Fill(2, 2, kInk));
  EXPECT_EQ(filled(*d), 9);
  EXPECT_FALSE(d->Fill(2, 2, kInk)) << "same colour, tolerance 0";

  auto g = New(5, 1);
  // A non-contiguous fill takes every cell that matches the start at tolerance 0, so 250 differs
  // and stays.
  g->Tool.Contiguous = false;
  put(*g, 0, 0, kWhite);
  put(*g, 2, 0, kWhite);
  put(*g, 4, 0, {250, 255, 255, 255});
  EXPECT_TRUE(g->Fill(0, 0, kInk));
  EXPECT_EQ(at(*g, 2, 0), kInk) << "not connected but the same colour";
  EXPECT_EQ(at(*g, 1, 0), Color{});
  EXPECT_EQ(at(*g, 4, 0), (Color{250, 255, 255, 255}));
}

// Filling an empty 256 × 256 canvas from its centre reaches all 65536 cells, and one undo empties
// it again.
TEST(Fill, WholeCanvasNeedsNoRecursion) {
  auto d = New(256, 256);
  d->BeginStroke();
  EXPECT_TRUE(d->Fill(128, 128, kInk));
  d->Commit();
  EXPECT_EQ(filled(*d), 256 * 256);
  EXPECT_TRUE(d->Undo());
  EXPECT_EQ(filled(*d), 0);
}

// The wall shade of one channel, and the table the 3D model shades with:
// the same values, a shade that is no number or negative giving black.
TEST(Paint, ShadeChannelAndTable) {
  struct testCase {
    float f;
    uint8_t v, want;
  };
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // 0.65 × 50 = 32.5 truncates to 32; infinity times 0 gives 0; 1e30 × 1 is capped at 255; NaN and
  // negative factors give 0.
  const testCase cases[] = {
      {0.65f, 200, 130}, {0.65f, 50, 32}, {2, 100, 200}, {2, 200, 255}, {-1, 200, 0},
      {0, 200, 0},       {nan, 200, 0},   {inf, 200, 255}, {inf, 0, 0},  {1e30f, 1, 255},
  };
  for (const testCase& c : cases) {
    EXPECT_EQ(ShadeChannel(c.v, c.f), c.want) << c.f << " × " << int(c.v);
    EXPECT_EQ(ShadeTable(c.f)[c.v], c.want) << c.f << " × " << int(c.v);
  }
  // Alpha 77 passes through unchanged.
  EXPECT_EQ(shade(Color{200, 100, 50, 77}, 0.65f), (Color{130, 65, 32, 77}));
}

}  // namespace
}  // namespace doc
