// Depth columns, greedy caps and walls, the build pipeline and its
// placement.
#include <gtest/gtest.h>

#include <cmath>

#include "mesh/greedy.h"
#include "mesh/model.h"

namespace mesh {
namespace {

// Every painted cell in these tests takes this one colour.
constexpr doc::Color kRed{200, 100, 50, 255};

// A document of w × h cells whose layers have the given (ZOffset, Depth) and
// are painted at the listed cells.
struct layerSpec {
  // The expected spans below show a layer covering depths [2·z − depth, 2·z + depth]: z 0 and
  // depth 2 give [-2, 2], and z 1 gives [0, 4].
  int z = 0, depth = 2;
  std::vector<doc::Point> cells;
};

// Layer k of the document is spec k, so the Layer field of the expected quads and spans matches
// the spec's position in the list.
std::unique_ptr<doc::Document> docOf(int w, int h, const std::vector<layerSpec>& layers) {
  auto d = doc::New(w, h);
  for (size_t k = 0; k < layers.size(); k++) {
    // doc::New already holds one layer, so the first spec reuses it rather than adding one; every
    // later spec adds a layer.
    doc::Layer& l = k == 0 ? *d->Layers[0] : d->AddLayer("layer", 2);
    l.ZOffset = layers[k].z;
    l.Depth = layers[k].depth;
    // Row-major cell index; the listed points must lie on the w × h canvas.
    for (doc::Point p : layers[k].cells) l.Pixels[size_t(p.X + p.Y * w)] = kRed;
  }
  return d;
}

// Inclusive on both ends: row(3, 0, 7) gives the eight cells of row 3.
std::vector<doc::Point> row(int y, int x0, int x1) {
  std::vector<doc::Point> out;
  for (int x = x0; x <= x1; x++) out.push_back({x, y});
  return out;
}

// Build runs with no previous model, so each case shows a fresh merge, and the quads are compared
// whole and in order. Caps carry one depth twice; walls carry the depth range they cover.
TEST(Quads, ExamplesGiveTheirQuadsInOrder) {
  struct testCase {
    const char* name;
    int w, h;
    std::vector<layerSpec> layers;
    std::vector<Quad> want;
  };
  const std::vector<testCase> cases = {
      {"one cell: front, back, right, left, top, bottom",
       1, 1, {{0, 2, {{0, 0}}}},
       {{Front, 0, 0, 0, 0, 0, 2, 2}, {Back, 0, 0, 0, 0, 0, -2, -2}, {Right, 0, 0, 0, 0, 0, -2, 2},
        {Left, 0, 0, 0, 0, 0, -2, 2}, {Top, 0, 0, 0, 0, 0, -2, 2}, {Bottom, 0, 0, 0, 0, 0, -2, 2}}},
      {"a row of three merges",
       3, 1, {{0, 2, row(0, 0, 2)}},
       {{Front, 0, 0, 0, 2, 0, 2, 2}, {Back, 0, 0, 0, 2, 0, -2, -2}, {Left, 0, 0, 0, 0, 0, -2, 2},
        {Right, 0, 2, 0, 2, 0, -2, 2}, {Top, 0, 0, 0, 2, 0, -2, 2}, {Bottom, 0, 0, 0, 2, 0, -2, 2}}},
      {"a neighbour at [0, 4] leaves the piece [-2, 0] of the right wall",
       2, 1, {{0, 2, {{0, 0}}}, {1, 2, {{1, 0}}}},
       {{Front, 0, 0, 0, 0, 0, 2, 2}, {Front, 1, 1, 0, 1, 0, 4, 4},
        {Back, 0, 0, 0, 0, 0, -2, -2}, {Back, 1, 1, 0, 1, 0, 0, 0},
        {Right, 0, 0, 0, 0, 0, -2, 0}, {Left, 0, 0, 0, 0, 0, -2, 2},
        {Right, 1, 1, 0, 1, 0, 0, 4}, {Left, 1, 1, 0, 1, 0, 2, 4},
        {Top, 0, 0, 0, 0, 0, -2, 2}, {Top, 1, 1, 0, 1, 0, 0, 4},
        {Bottom, 0, 0, 0, 0, 0, -2, 2}, {Bottom, 1, 1, 0, 1, 0, 0, 4}}},
      {"touching spans of two layers: one cap each end, two walls a side",
       1, 1, {{0, 2, {{0, 0}}}, {1, 2, {{0, 0}}}},
       {{Front, 1, 0, 0, 0, 0, 4, 4}, {Back, 0, 0, 0, 0, 0, -2, -2},
        {Right, 0, 0, 0, 0, 0, -2, 0}, {Right, 1, 0, 0, 0, 0, 0, 4},
        {Left, 0, 0, 0, 0, 0, -2, 0}, {Left, 1, 0, 0, 0, 0, 0, 4},
        {Top, 0, 0, 0, 0, 0, -2, 0}, {Top, 1, 0, 0, 0, 0, 0, 4},
        {Bottom, 0, 0, 0, 0, 0, -2, 0}, {Bottom, 1, 0, 0, 0, 0, 0, 4}}},
      {"a gap in the column shows both inner caps",
       1, 1, {{-2, 2, {{0, 0}}}, {2, 2, {{0, 0}}}},
       {{Front, 0, 0, 0, 0, 0, -2, -2}, {Front, 1, 0, 0, 0, 0, 6, 6},
        {Back, 0, 0, 0, 0, 0, -6, -6}, {Back, 1, 0, 0, 0, 0, 2, 2},
        {Right, 0, 0, 0, 0, 0, -6, -2}, {Right, 1, 0, 0, 0, 0, 2, 6},
        {Left, 0, 0, 0, 0, 0, -6, -2}, {Left, 1, 0, 0, 0, 0, 2, 6},
        {Top, 0, 0, 0, 0, 0, -6, -2}, {Top, 1, 0, 0, 0, 0, 2, 6},
        {Bottom, 0, 0, 0, 0, 0, -6, -2}, {Bottom, 1, 0, 0, 0, 0, 2, 6}}},
      {"a layer of depth 0 gives nothing", 2, 2, {{0, 0, row(0, 0, 1)}}, {}},
  };
  // The triangle count follows the quad count: two per quad.
  for (const testCase& c : cases) {
    auto d = docOf(c.w, c.h, c.layers);
    Model m = Build(*d);
    EXPECT_EQ(m.Quads, c.want) << c.name;
    EXPECT_EQ(m.TriangleCount(), 2 * int(c.want.size())) << c.name;
  }
}

// A cancelled build aside must not sit out a whole merge of a big drawing:
// with the flag raised, the caps and the walls end at their first look.
TEST(Quads, MergesEndEarlyOnceTheStopFlagIsRaised) {
  // Two overlapping rows on different layers, so the merges have real work to do before the flag
  // is tested.
  const auto d = docOf(8, 8, {{0, 2, row(3, 0, 7)}, {1, 2, row(5, 2, 6)}});
  const Columns c = BuildColumns(*d, 1);
  const std::vector<Quad> whole = buildQuads(c);
  ASSERT_FALSE(whole.empty());
  std::atomic<bool> stop{false};
  {
    // The scope makes the merges read this flag; while it is lowered, the output must match the
    // unscoped run exactly.
    const StopScope scope(&stop);
    EXPECT_EQ(buildQuads(c), whole) << "a flag not raised changes nothing";
    // Raised between calls, so the next merge stops at its first check and returns nothing.
    stop = true;
    EXPECT_TRUE(buildQuads(c).empty());
  }
  // The flag is still raised here, but with the scope gone nothing reads it any more.
  EXPECT_EQ(buildQuads(c), whole) << "the scope ends with its holder";
}

// The stages before and after the merges stop the same way: the depth
// columns and a fresh atlas end at their first look, and are whole with the
// flag lowered or the scope gone.
TEST(Quads, ColumnsAndAFreshAtlasEndEarlyOnceTheStopFlagIsRaised) {
  const auto d = docOf(8, 8, {{0, 2, row(3, 0, 7)}, {1, 2, row(5, 2, 6)}});
  const Columns whole = BuildColumns(*d, 1);
  const Atlas atlas = BuildAtlas(*d);
  // 64 = 8 × 8: one class entry per cell, so an empty Class can only mean a stopped build.
  ASSERT_EQ(whole.Class.size(), 64u);
  std::atomic<bool> stop{false};
  {
    const StopScope scope(&stop);
    EXPECT_EQ(BuildColumns(*d, 1).Class, whole.Class) << "a flag not raised changes nothing";
    EXPECT_EQ(BuildAtlas(*d).Img.data, atlas.Img.data);
    stop = true;
    EXPECT_TRUE(BuildColumns(*d, 1).Class.empty());
    EXPECT_TRUE(BuildAtlas(*d).Img.data.empty());
  }
  EXPECT_EQ(BuildColumns(*d, 1).Class, whole.Class) << "the scope ends with its holder";
  EXPECT_EQ(BuildAtlas(*d).Img.data, atlas.Img.data);
}

// The mask is 3 × 2 with one clear cell. Each rect reads as inclusive corners (x0, y0, x1, y1):
// the run (0..1, row 0) extends down through row 1, and the leftover (2, 1) becomes its own rect.
TEST(Quads, MergeRectsTakesTheLongestRunThenFullRows) {
  // Row 0: set, set, clear; row 1: set, set, set.
  std::vector<uint8_t> mask = {1, 1, 0, 1, 1, 1}, used(6, 0);
  std::vector<rect> got = mergeRects(mask, 3, 2, used);
  EXPECT_EQ(got, (std::vector<rect>{{0, 0, 1, 1}, {2, 1, 2, 1}}));
  EXPECT_EQ(used, (std::vector<uint8_t>{1, 1, 0, 1, 1, 1}));
  // Cells already used are not set.
  std::vector<uint8_t> full(4, 1), taken = {1, 0, 0, 0};
  // Cell (0, 0) is already used, so the first run is just (1, 0), which extends down to (1, 1);
  // then (0, 1) stands alone, and in the end every cell is marked used.
  EXPECT_EQ(mergeRects(full, 2, 2, taken), (std::vector<rect>{{1, 0, 1, 1}, {0, 1, 0, 1}}));
  EXPECT_EQ(taken, full);
}

// Spans read as (ZMin, ZMax, Layer). Where depths overlap, the layer whose front reaches further
// keeps the overlap, and the other layer is cut back to the overlap's start or dropped entirely.
TEST(Columns, NearerFrontOwnsSharedDepths) {
  struct testCase {
    const char* name;
    std::vector<layerSpec> layers;
    std::vector<Span> want;
  };
  // Worked case 3: A spans [-4, 4] and B spans [3, 5]. B's front, 5, is nearer, so B keeps [3, 5]
  // and A is cut to [-4, 3]. In case 4, layer 2 spans [-6, 2] and ties layer 0's front at 2, so
  // layer 2 takes the column and layer 0 ([-2, 2]) vanishes inside it.
  const std::vector<testCase> cases = {
      {"B [0, 4] in front of A [-2, 2]", {{0, 2, {{0, 0}}}, {1, 2, {{0, 0}}}}, {{-2, 0, 0}, {0, 4, 1}}},
      {"B inside A leaves nothing of B", {{0, 4, {{0, 0}}}, {0, 1, {{0, 0}}}}, {{-4, 4, 0}}},
      {"a nearer, thinner layer cuts the front of a thick one", {{0, 4, {{0, 0}}}, {2, 1, {{0, 0}}}},
       {{-4, 3, 0}, {3, 5, 1}}},
      {"equal fronts: the higher index claims first", {{0, 2, {{0, 0}}}, {1, 0, {}}, {-1, 4, {{0, 0}}}},
       {{-6, 2, 2}}},
  };
  for (const testCase& c : cases) {
    auto d = docOf(1, 1, c.layers);
    Columns col = BuildColumns(*d, 1);
    std::vector<Span> got(col.Spans(0).begin(), col.Spans(0).end());
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST(Columns, RunsAndOccupancy) {
  // Cell 0 spans [-2, 2], [0, 4] and [7, 9] (z 4, depth 1). The first two touch and form one run,
  // [-2, 4]; the gap 4..7 separates the third.
  auto d = docOf(2, 1, {{0, 2, {{0, 0}}}, {1, 2, {{0, 0}}}, {4, 1, {{0, 0}}}});
  Columns c = BuildColumns(*d, 1);
  std::vector<std::pair<int32_t, int32_t>> runs;
  c.EachRun(0, [&](std::span<const Span> r) { runs.emplace_back(r.front().ZMin, r.back().ZMax); });
  EXPECT_EQ(runs, (std::vector<std::pair<int32_t, int32_t>>{{-2, 4}, {7, 9}}));
  int calls = 0;
  // Cell 1 is unpainted, so it has no runs and is not solid.
  c.EachRun(1, [&](std::span<const Span>) { calls++; });
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(c.Solid(0, 0));
  EXPECT_FALSE(c.Solid(1, 0));
  EXPECT_TRUE(c.Occupied(0, 0, -2));
  // Occupied treats a run as half-open: depth 3 lies inside [-2, 4), while 4 and 9, the run ends,
  // do not.
  EXPECT_TRUE(c.Occupied(0, 0, 3));
  EXPECT_FALSE(c.Occupied(0, 0, 4));
  EXPECT_FALSE(c.Occupied(0, 0, 9));
  // Cells off the canvas are never occupied.
  EXPECT_FALSE(c.Occupied(-1, 0, 0));
  EXPECT_FALSE(c.Occupied(0, 1, 0));
}

TEST(Columns, WhichLayersBuild) {
  // Layer 0 visible, layer 1 visible, layer 2 hidden and soloed.
  auto d = docOf(1, 1, {{0, 2, {{0, 0}}}, {3, 2, {{0, 0}}}, {6, 2, {{0, 0}}}});
  d->Layers[2]->Visible = false;
  d->Layers[2]->Solo = true;
  auto layersOf = [](const Columns& c) {
    std::vector<int> out;
    for (const Span& s : c.Spans(0)) out.push_back(s.Layer);
    return out;
  };
  // Mode 0 keeps only the soloed layer, even though it is hidden. Mode 1 keeps the visible layers
  // and ignores solo, and once nothing is soloed, mode 0 matches it.
  EXPECT_EQ(layersOf(BuildColumns(*d, 0)), (std::vector<int>{2}));
  EXPECT_EQ(layersOf(BuildColumns(*d, 1)), (std::vector<int>{0, 1}));
  d->Layers[2]->Solo = false;
  EXPECT_EQ(layersOf(BuildColumns(*d, 0)), (std::vector<int>{0, 1}));
}

// Layer 1's pixel count is not W·H, so both the columns and the atlas skip it, leaving only layer
// 0's quads.
TEST(Columns, LayerOfTheWrongSizeIsSkipped) {
  auto d = docOf(2, 2, {{0, 2, row(0, 0, 1)}, {0, 2, row(1, 0, 1)}});
  d->Layers[1]->Pixels.resize(3);  // not W·H
  Model m = Build(*d);
  for (const Quad& q : m.Quads) EXPECT_EQ(q.Layer, 0);
  EXPECT_FALSE(m.Quads.empty());
  // The atlas leaves its bands empty.
  for (size_t i = size_t(m.Atlas->FrontBlock(1)) * 2 * 4; i < m.Atlas->Img.data.size(); i++)
    ASSERT_EQ(m.Atlas->Img.data[i], 0) << i;
}

// Even with nothing painted, the atlas exists at 4 × 6, twice the canvas height for the one layer.
TEST(Build, EmptyDocumentGivesAnEmptyModel) {
  auto d = docOf(4, 3, {{0, 2, {}}});
  Model m = Build(*d);
  EXPECT_TRUE(m.Quads.empty());
  EXPECT_EQ(m.Min, (Vec3{0, 0, 0}));
  EXPECT_EQ(m.Max, (Vec3{0, 0, 0}));
  EXPECT_EQ(m.pivotZ, 0);
  ASSERT_TRUE(m.Atlas);
  EXPECT_EQ(m.Atlas->W, 4);
  EXPECT_EQ(m.Atlas->H, 6);
}

// Depths are [-2, 2] everywhere plus [2, 6] at (0, 0), so zmin is -2, zmax is 6, and pivotZ = (−2
// + 6)·0.25 = 1. For bottom centre extruded at 2 pixels per unit: x (0..4 − 2)/2 gives [-1, 1], y
// (2 − 0..2)/2 gives [0, 1], and z (−1..3 − 1)/2 gives [-1, 1].
TEST(Build, PivotAndBounds) {
  struct testCase {
    const char* name;
    doc::Pivot pivot;
    doc::Orientation orient;
    float ppu;
    Vec3 min, max;
  };
  // A 4 × 2 canvas fully painted, slab [-2, 2] plus a layer at [2, 6].
  const std::vector<testCase> cases = {
      {"bottom centre extruded: the bottom edge at height 0", doc::Pivot::BottomCentre, doc::Orientation::Extruded, 2,
       {-1, 0, -1}, {1, 1, 1}},
      {"bottom centre stacked: the lowest face at height 0", doc::Pivot::BottomCentre, doc::Orientation::Stacked, 2,
       {-1, 0, -0.5f}, {1, 2, 0.5f}},
      {"centre", doc::Pivot::Centre, doc::Orientation::Extruded, 1, {-2, -1, -2}, {2, 1, 2}},
      {"top left", doc::Pivot::TopLeft, doc::Orientation::Extruded, 1, {0, -2, -2}, {4, 0, 2}},
      {"pixels per unit 0 reads as 1", doc::Pivot::Centre, doc::Orientation::Extruded, 0, {-2, -1, -2}, {2, 1, 2}},
  };
  std::vector<doc::Point> all = row(0, 0, 3), second = row(1, 0, 3);
  all.insert(all.end(), second.begin(), second.end());
  for (const testCase& c : cases) {
    auto d = docOf(4, 2, {{0, 2, all}, {2, 2, {{0, 0}}}});
    d->Pivot = c.pivot;
    d->Orientation = c.orient;
    d->PixelsPerUnit = c.ppu;
    Model m = Build(*d);
    EXPECT_EQ(m.Min, c.min) << c.name;
    EXPECT_EQ(m.Max, c.max) << c.name;
    EXPECT_EQ(m.midX, 2) << c.name;
    EXPECT_EQ(m.midY, 1) << c.name;
    EXPECT_EQ(m.midZ, 1) << c.name;
  }
}

TEST(Place, MapsCellsAndBack) {
  // 16 pixels per unit, pivot (8, 16, 0.5). X(8) = 0, Y(0) = (16 − 0)/16 = 1, and Z(3) = (3/2 −
  // 0.5)/16 = 0.0625.
  Place p{16, 8, 16, 0.5f, doc::Orientation::Extruded};
  EXPECT_EQ(p.X(8), 0);
  EXPECT_EQ(p.Y(0), 1);
  EXPECT_EQ(p.Z(3), 0.0625f);
  // Cell floors the canvas position: x 8 + 0.16 gives 8 and y 16 − 15.84 gives 0; in the next
  // line, x 7.84 gives 7 and y 15.84 gives 15.
  EXPECT_EQ(p.Cell({0.01f, 0.99f, 0}), (doc::Point{8, 0}));
  EXPECT_EQ(p.Cell({-0.01f, 0.01f, 0}), (doc::Point{7, 15}));
  Place s = p;
  s.Orient = doc::Orientation::Stacked;
  // Stacked moves depth to world y and minus canvas height to world z; Upright undoes this.
  EXPECT_EQ(s.World({1, 2, 3}), (Vec3{1, 3, -2}));
  EXPECT_EQ(s.Upright(s.World({1, 2, 3})), (Vec3{1, 2, 3}));
  // front × 16 + 0.5 − depth / 2, halves away from zero.
  EXPECT_EQ(p.ZOffsetForFront(0.25f, 2), 4);   // 4.5 − 1 = 3.5 → 4
  EXPECT_EQ(p.ZOffsetForFront(-0.25f, 2), -5);  // −3.5 − 1 = −4.5 → −5
  // Points far off the canvas (or not numbers) give cells far off, never
  // an overflow.
  EXPECT_GT(p.Cell({1e30f, 0, 0}).X, 1000000);
  EXPECT_LT(p.Cell({0, 1e30f, 0}).Y, -1000000);
  EXPECT_LT(p.Cell({NAN, 0, 0}).X, -1000000);
  EXPECT_LT(p.ZOffsetForFront(NAN, 2), -1000000);
}

TEST(Build, QuadsByIslandAndAttribution) {
  // The unpainted middle cell splits the row into two islands, and every quad's first cell names
  // its island.
  auto d = docOf(3, 1, {{0, 2, {{0, 0}, {2, 0}}}});
  Model m = Build(*d);
  ASSERT_EQ(m.Islands.size(), 2u);
  EXPECT_EQ(m.Islands[0].Name, "part_1");
  EXPECT_EQ(m.Islands[1].Cells, (std::vector<int>{2}));
  ASSERT_EQ(m.QuadIsland.size(), m.Quads.size());
  for (size_t q = 0; q < m.Quads.size(); q++) EXPECT_EQ(m.QuadIsland[q], m.Quads[q].X0 == 0 ? 0 : 1) << q;
  auto by = m.QuadsByIsland();
  ASSERT_EQ(by.size(), 2u);
  EXPECT_EQ(by[0].size() + by[1].size(), m.Quads.size());
  EXPECT_TRUE(std::is_sorted(by[0].begin(), by[0].end()));
}

TEST(Build, LargeIslandsAreFoundByLookup) {
  // Two layers, each one large island (few quads against many cells), and
  // a third layer of many one-cell islands.
  auto d = docOf(16, 16, {{0, 2, {}}, {3, 2, {}}, {6, 2, {}}});
  for (int i = 0; i < 256; i++) {
    d->Layers[0]->Pixels[size_t(i)] = kRed;
    if (i % 16 < 8) d->Layers[1]->Pixels[size_t(i)] = kRed;
  }
  Model m = Build(*d);
  ASSERT_EQ(m.Islands.size(), 2u);
  // Each layer here holds exactly one island, in layer order, so a quad's island index equals its
  // layer.
  for (size_t q = 0; q < m.Quads.size(); q++) EXPECT_EQ(m.QuadIsland[q], m.Quads[q].Layer) << q;

  // Cells where x + row is even: 128 one-cell islands on layer 2. Their hundreds of quads times
  // 130 islands far exceed 512 / 4, so this build paints the per-layer grids instead.
  for (int i = 0; i < 256; i += 2) d->Layers[2]->Pixels[size_t(i + (i / 16) % 2)] = kRed;  // a checkerboard
  Model many = Build(*d);
  ASSERT_EQ(many.Islands.size(), 130u);
  for (size_t q = 0; q < many.Quads.size(); q++) {
    const Quad& Q = many.Quads[q];
    const doc::Island& is = many.Islands[size_t(many.QuadIsland[q])];
    EXPECT_EQ(is.Layer, Q.Layer);
    EXPECT_TRUE(is.Has(Q.X0 + Q.Y0 * 16));
  }
}

}  // namespace
}  // namespace mesh
