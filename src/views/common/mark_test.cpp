// Mark sizes by tool and the outlines of footprints, masks and stencils,
// the latter checked against an edge set built another way: every pair of
// 4-neighbours that differ, and the mask's border.
#include "views/common/mark.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <tuple>

namespace views {
namespace {

using EdgeKey = std::tuple<int, int, int, int, int, int>;

// Flattens an edge into an ordered tuple so that edges can be compared and kept in a std::set. The
// key covers both ends and the normal, so one segment with opposite normals gives two keys.
EdgeKey keyOf(const cellEdge& e) { return {e.X0, e.Y0, e.X1, e.Y1, e.NX, e.NY}; }

// The outline as an independent set: for each on cell, a side is an edge
// when the cell across it is off or outside; normals point away from the
// on cell.
template <class Test>
std::set<EdgeKey> independentEdges(int w, int h, Test&& on) {
  // Cells outside the w × h grid count as off, so the mask's border yields edges without on ever
  // being asked about a cell outside it.
  auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && on(x, y); };
  std::set<EdgeKey> out;
  // Horizontal lines y = 0..h between rows y-1 and y.
  for (int y = 0; y <= h; y++) {
    for (int x = 0; x < w; x++) {
      // For y = 0 the cell above lies in row −1, outside the grid, so every on cell in row 0 gets
      // a top edge; for y = h the cell below is outside.
      bool above = in(x, y - 1), below = in(x, y);
      // Normal (0, 1) points down, away from the on cell above the line.
      if (above && !below) out.insert({x, y, x + 1, y, 0, 1});
      if (below && !above) out.insert({x, y, x + 1, y, 0, -1});
    }
  }
  // Vertical lines x = 0..w between columns x−1 and x follow the same rule. The normal is (1, 0)
  // when the left cell is on and (−1, 0) when the right one is.
  for (int x = 0; x <= w; x++) {
    for (int y = 0; y < h; y++) {
      bool left = in(x - 1, y), right = in(x, y);
      // Example: a 1 × 1 grid with its cell on gives four keys: top (0,0,1,0,0,−1), bottom
      // (0,1,1,1,0,1), left (0,0,0,1,−1,0) and right (1,0,1,1,1,0).
      if (left && !right) out.insert({x, y, x, y + 1, 1, 0});
      if (right && !left) out.insert({x, y, x, y + 1, -1, 0});
    }
  }
  return out;
}

template <class Test>
void expectSameEdges(const std::vector<cellEdge>& got, int w, int h, Test&& on) {
  std::set<EdgeKey> mine;
  // insert reports false for a key already present, so a repeated edge from the code under test
  // fails here; the set comparison below could not catch it.
  for (const cellEdge& e : got) EXPECT_TRUE(mine.insert(keyOf(e)).second) << "duplicate edge";
  // Set equality ignores order, so only which edges appear is checked.
  EXPECT_EQ(mine, independentEdges(w, h, on));
}

TEST(Outline, FootprintsAndRing) {
  struct Case {
    int size;
    doc::BrushShape shape;
    size_t edges;
  };
  // The expected counts treat sizes 0 and −5 like size 1: one cell with four edges. A size-3
  // circle has as many edges as a 3 × 3 square, 12.
  const Case cases[] = {
      {1, doc::BrushShape::Square, 4},  {3, doc::BrushShape::Square, 12}, {4, doc::BrushShape::Circle, 16},
      {0, doc::BrushShape::Square, 4},  {-5, doc::BrushShape::Circle, 4}, {3, doc::BrushShape::Circle, 12},
  };
  std::vector<cellEdge> buf;
  for (const Case& c : cases) {
    // The buffer is cleared between cases so that each count covers a single call.
    buf.clear();
    footprintOutline(&buf, c.size, c.shape);
    EXPECT_EQ(buf.size(), c.edges) << "size " << c.size;
  }
  // Rows in order, sides top, bottom, left, right.
  buf.clear();
  footprintOutline(&buf, 1, doc::BrushShape::Square);
  EXPECT_EQ(buf[0], (cellEdge{0, 0, 1, 0, 0, -1}));
  EXPECT_EQ(buf[1], (cellEdge{0, 1, 1, 1, 0, 1}));
  EXPECT_EQ(buf[2], (cellEdge{0, 0, 0, 1, -1, 0}));
  EXPECT_EQ(buf[3], (cellEdge{1, 0, 1, 1, 1, 0}));

  // A 3 × 3 ring: 12 outer edges and 4 around the hole, pointing into it.
  buf.clear();
  maskOutline(&buf, 3, 3, [](int x, int y) { return !(x == 1 && y == 1); });
  ASSERT_EQ(buf.size(), 16u);
  // Keeps only the edges inside the square (1,1)–(2,2), the four sides of the hole. Their normals
  // point away from the ring cells, into the hole.
  std::set<EdgeKey> inner;
  for (const cellEdge& e : buf)
    if (e.X0 >= 1 && e.X1 <= 2 && e.Y0 >= 1 && e.Y1 <= 2) inner.insert(keyOf(e));
  const std::set<EdgeKey> want = {
      {1, 1, 2, 1, 0, 1}, {1, 2, 2, 2, 0, -1}, {1, 1, 1, 2, 1, 0}, {2, 1, 2, 2, -1, 0}};
  EXPECT_EQ(inner, want);
}

TEST(Outline, RandomMasksAndStencilsMatchAnIndependentEdgeSet) {
  // A fixed seed makes the random masks the same on every run.
  std::mt19937 rng(20261212);
  for (int round = 0; round < 200; round++) {
    // Odd rounds test stencilOutline on sides up to 64; even rounds test maskOutline on sides up
    // to 16.
    const bool stencil = round % 2 == 1;
    const int maxSide = stencil ? 64 : 16;
    // rng() % maxSide + 1 gives sides from 1 to maxSide, never 0.
    const int w = int(rng() % uint32_t(maxSide)) + 1, h = int(rng() % uint32_t(maxSide)) + 1;
    // Density runs 0.00..0.99. A cell is on when its draw in [0, 0.999] falls below it, so density
    // 0 gives an all-off mask.
    const double density = double(rng() % 100) / 100;
    doc::Stencil s;
    s.W = w;
    s.H = h;
    s.On.resize(size_t(w) * size_t(h));
    for (size_t i = 0; i < s.On.size(); i++) s.On[i] = double(rng() % 1000) / 1000 < density;
    std::vector<cellEdge> buf;
    if (stencil) {
      stencilOutline(&buf, s);
    } else {
      maskOutline(&buf, w, h, [&](int x, int y) {
        // The callback checks its own bounds, so maskOutline must ask only about cells inside the
        // grid.
        EXPECT_TRUE(x >= 0 && y >= 0 && x < w && y < h) << "test called outside the mask";
        return s.At(x, y);
      });
    }
    expectSameEdges(buf, w, h, [&](int x, int y) { return s.At(x, y); });
  }
  std::vector<cellEdge> buf;
  // A default stencil has no cells and must give no edges.
  stencilOutline(&buf, doc::Stencil{});
  EXPECT_TRUE(buf.empty());
}

TEST(MarkSize, BoundsAndSteps) {
  struct Case {
    const char* name;
    doc::ToolKind kind;
    int canvasH;
    int stored;
    int delta;
    bool changed;
    int after;  // stored value afterwards
    int read;   // MarkSize afterwards
  };
  const Case cases[] = {
      {"brush at the top", doc::ToolKind::Brush, 32, 16, 1, false, 16, 16},
      {"brush steps down", doc::ToolKind::Brush, 32, 16, -1, true, 15, 15},
      {"flextrude at the bottom", doc::ToolKind::Flextrude, 32, 1, -1, false, 1, 1},
      {"glyph up to the canvas height", doc::ToolKind::GlyphStamp, 32, 30, 5, true, 32, 32},
      {"glyph at least 4", doc::ToolKind::GlyphStamp, 32, 6, -9, true, 4, 4},
      {"glyph on a short canvas stops at 4", doc::ToolKind::GlyphStamp, 2, 4, 3, false, 4, 4},
      {"generator from 2", doc::ToolKind::Generator, 32, 3, -5, true, 2, 2},
      {"generator up to max(H, 4)", doc::ToolKind::Generator, 3, 2, 10, true, 4, 4},
      {"an out-of-range brush is read clamped, not rewritten", doc::ToolKind::Brush, 32, 40, 0, true, 16, 16},
      {"a huge delta does not overflow", doc::ToolKind::Brush, 32, 5, INT32_MAX, true, 16, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = doc::New(32, c.canvasH);
    d->Tool.Kind = c.kind;
    // Picks the stored size field this tool kind uses: GlyphSize for glyph stamps, GenSize for the
    // generator, Size for the rest.
    int* field = c.kind == doc::ToolKind::GlyphStamp  ? &d->Tool.GlyphSize
                 : c.kind == doc::ToolKind::Generator ? &d->Tool.GenSize
                                                      : &d->Tool.Size;
    *field = c.stored;
    // Reading clamps to markBoundsOf's range without writing back. For example, a brush stored at
    // 40 reads 16, the top of its range here.
    EXPECT_EQ(MarkSize(*d), std::clamp(c.stored, markBoundsOf(*d).lo, markBoundsOf(*d).hi));
    EXPECT_EQ(*field, c.stored) << "reading rewrote the stored value";
    // ResizeMark reports whether the stored value changed. With delta 0, the stored 40 becomes 16,
    // so it reports a change. On a canvas 2 high the glyph range is 4..4, so a step up changes
    // nothing. 5 + INT32_MAX must end at the top, 16, without overflow.
    EXPECT_EQ(ResizeMark(*d, c.delta), c.changed);
    EXPECT_EQ(*field, c.after);
    EXPECT_EQ(MarkSize(*d), c.read);
  }
}

TEST(MarkSize, CursorFootprint) {
  auto d = doc::New(16, 16);
  d->Tool.Shape = doc::BrushShape::Circle;
  d->Tool.Size = 5;
  // A brush gives its Size with the tool's shape.
  EXPECT_EQ(cursorFootprint(*d), std::make_pair(5, doc::BrushShape::Circle));
  d->Tool.Kind = doc::ToolKind::Generator;
  d->Tool.GenSize = 7;
  // The generator gives GenSize with a square, even though the tool's shape is still Circle.
  EXPECT_EQ(cursorFootprint(*d), std::make_pair(7, doc::BrushShape::Square));
}

}  // namespace
}  // namespace views
