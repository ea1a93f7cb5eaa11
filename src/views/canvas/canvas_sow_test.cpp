// The Generator on the canvas: the points of a drag, the scatter against a
// big-integer reference, the seeds, and the gesture headless on a real
// document with a small fake generator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "doc/test_util.h"
#include "generate/generate.h"
#include "testsupport.h"
#include "views/canvas/canvas_test_util.h"
#include "views/tools/tools.h"

namespace views {
namespace {

using testing::CanvasTest;
using testing::kID;

using Pts = std::vector<doc::Point>;

TEST(SowPoints, FollowTheSpacingAcrossSegments) {
  struct step {
    doc::Point from, to;
    float spacing, carry;
    Pts want;
    float wantCarry;
  };
  const step cases[] = {
      // The worked example: two segments of one drag.
      {{0, 0}, {10, 0}, 3, 0, {{3, 0}, {6, 0}, {9, 0}}, 1},
      {{10, 0}, {20, 0}, 3, 1, {{12, 0}, {15, 0}, {18, 0}}, 2},
      // Back again: the carry goes on across the reversal (the offset is
      // f·d + 0.5 cut toward zero, so -0.5 and -3.5 give 0 and -3).
      {{20, 0}, {15, 0}, 3, 2, {{20, 0}, {17, 0}}, 1},
      // A spacing below 1 counts as 1, a negative carry as 0.
      {{0, 0}, {0, 3}, 0.25f, 0, {{0, 1}, {0, 2}, {0, 3}}, 0},
      {{0, 0}, {2, 0}, 1, -5, {{1, 0}, {2, 0}}, 0},
      // Too short for a point: the carry grows by the length.
      {{0, 0}, {1, 0}, 4, 1.5f, {}, 2.5f},
      // No length: nothing, the carry unchanged.
      {{7, 7}, {7, 7}, 2, 1.25f, {}, 1.25f},
      // The same cut along a diagonal: 3-4-5, every 2.5 cells.
      {{0, 0}, {-3, -4}, 2.5f, 0, {{-1, -1}, {-2, -3}}, 0},
  };
  for (const step& c : cases) {
    const auto [pts, carry] = sowPoints(c.from, c.to, c.spacing, c.carry);
    EXPECT_EQ(pts, c.want) << c.from.X << "," << c.from.Y << " → " << c.to.X << "," << c.to.Y;
    EXPECT_FLOAT_EQ(carry, c.wantCarry) << c.from.X << "," << c.from.Y << " → " << c.to.X << "," << c.to.Y;
  }
}

TEST(ScatterPoint, MatchesTheReferenceAndPushesSideways) {
  std::string out;
  ASSERT_EQ(testsupport::Run(std::vector<std::string>{"python3", std::string(VORLIE_SOURCE_DIR) +
                                                                     "/src/generate/testdata/pcg_reference.py",
                                                      "scatter"},
                             &out),
            0);
  std::istringstream in(out);
  int lines = 0, moved = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    int px, py, dx, dy, qx, qy;
    float scatter;
    f >> px >> py >> dx >> dy >> scatter >> qx >> qy;
    const doc::Point got = scatterPoint({px, py}, {0, 0}, {dx, dy}, scatter);
    EXPECT_EQ(got, (doc::Point{qx, qy})) << line;
    // Never further than the scatter (and the rounding of each axis).
    const double ox = got.X - px, oy = got.Y - py;
    EXPECT_LE(std::hypot(ox, oy), scatter + 0.71) << line;
    // Along an axis the push is exactly across it.
    if (dx == 0) {
      EXPECT_EQ(got.Y, py) << line;
    }
    if (dy == 0) {
      EXPECT_EQ(got.X, px) << line;
    }
    moved += got != doc::Point{px, py};
    ++lines;
  }
  EXPECT_EQ(lines, 80);
  EXPECT_GT(moved, 40);
  // No scatter, or no segment: the point stays.
  EXPECT_EQ(scatterPoint({5, 5}, {0, 0}, {4, 0}, 0), (doc::Point{5, 5}));
  EXPECT_EQ(scatterPoint({5, 5}, {2, 2}, {2, 2}, 9), (doc::Point{5, 5}));
}

TEST(NextSeed, RollsPastZeroAndKeepsALockedSeed) {
  auto d = doc::New(8, 8);
  std::vector<uint64_t> answers{0, 5, 0, 7, 9};
  size_t next = 0;
  const auto source = [&] { return answers[next++]; };
  // Nothing rolled yet: 0 is drawn again, 5 is used and 7 waits.
  EXPECT_EQ(nextSeed(*d, source), 5u);
  EXPECT_EQ(d->Tool.GenSeed, 7u);
  d->Tool.GenSeedLocked = true;
  EXPECT_EQ(nextSeed(*d, source), 7u);
  EXPECT_EQ(nextSeed(*d, source), 7u);
  EXPECT_EQ(next, 4u);
  // Without a source the random one never gives 0.
  d->Tool.GenSeedLocked = false;
  for (int i = 0; i < 50; i++) EXPECT_NE(nextSeed(*d), 0u);
}

// A generator of W × H sprites in its first colour; the cells a seed lights
// are its bits (all of them for an all-ones seed). Counts its grows and
// keeps their seeds.
class fakeGen : public generate::Generator {
 public:
  mutable std::vector<uint64_t> seeds;
  doc::Sprite Grow(const generate::Request& r) const override {
    seeds.push_back(r.Seed);
    doc::Sprite s{std::max(r.W, 1), std::max(r.H, 1), {}};
    s.Pixels.assign(size_t(s.W) * size_t(s.H), doc::Color{});
    for (size_t i = 0; i < s.Pixels.size(); i++)
      if ((r.Seed >> (i % 64)) & 1) s.Pixels[i] = r.Colors.empty() ? doc::Color{} : r.Colors[0];
    return s;
  }
  std::string ID() const override { return "fake"; }
  std::string Name() const override { return "Fake"; }
  std::vector<generate::Param> Params() const override { return {}; }
};

constexpr doc::Color kShelfInk{20, 120, 60, 255};
constexpr uint64_t kAll = ~uint64_t(0);

class SowTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    d->Tool.Kind = doc::ToolKind::Generator;
    d->Tool.GenSize = 3;
    m.Gen = &gen;
    m.Values = {{"width", 3}, {"height", 3}, {"spacing", 1}, {"scatter", 0}};
    m.Shelf = {kShelfInk};
    in.Generate = &m;
    useSeeds({kAll});
  }
  // The seeds handed out, the last one repeated.
  void useSeeds(std::vector<uint64_t> s) {
    seeds = std::move(s);
    drawn = 0;
    c.seedSource = [this] { return seeds[std::min(drawn++, seeds.size() - 1)]; };
  }
  std::set<std::pair<int, int>> painted(int layer = 0) const {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < d->H; y++)
      for (int x = 0; x < d->W; x++)
        if (doc::at(*d, x, y, layer).a != 0) out.insert({x, y});
    return out;
  }
  static std::set<std::pair<int, int>> box(int x0, int y0, int x1, int y1) {
    std::set<std::pair<int, int>> out;
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) out.insert({x, y});
    return out;
  }
  void drag(std::vector<std::pair<int, int>> cells, keys::Mods mods = {}) {
    frame(with(PressV(cell(cells[0].first, cells[0].second)), mods));
    for (size_t i = 1; i < cells.size(); i++) frame(with(HoldV(cell(cells[i].first, cells[i].second)), mods));
    const auto last = cells.back();
    frame(with(ReleaseV(cell(last.first, last.second)), mods));
  }

  fakeGen gen;
  GenerateModel m;
  std::vector<uint64_t> seeds;
  size_t drawn = 0;
};

TEST_F(SowTest, AClickGrowsOneSpritePerMirrorImageUnscattered) {
  m.Values["scatter"] = 6;
  drag({{10, 12}});
  EXPECT_EQ(painted(), box(9, 11, 11, 13));
  EXPECT_EQ(gen.seeds.size(), 1u);
  EXPECT_EQ(steps(), 1);
  EXPECT_FALSE(c.sowing);
  EXPECT_FALSE(ctx.Grabbed(kID));
  // A vertical axis through the middle: the image of x = 4 is x = 27.
  d->Sym.AxisX2 = 32;
  d->Sym.On[int(doc::Axis::Vertical)] = true;
  drag({{4, 4}});
  EXPECT_EQ(painted(), [] {
    auto s = box(9, 11, 11, 13);
    s.merge(box(3, 3, 5, 5));
    s.merge(box(26, 3, 28, 5));
    return s;
  }());
  EXPECT_EQ(gen.seeds.size(), 3u);
  EXPECT_EQ(steps(), 2);
}

TEST_F(SowTest, ADragSowsEveryCellAtSpacingOneAsOneStep) {
  drag({{5, 5}, {10, 5}});
  EXPECT_EQ(gen.seeds.size(), 6u);  // the press and five more
  EXPECT_EQ(painted(), box(4, 4, 11, 6));
  EXPECT_EQ(steps(), 1);
  d->Undo();
  EXPECT_TRUE(painted().empty());
}

TEST_F(SowTest, NothingChangedLeavesNoStep) {
  // A transparent colour on a shelf leaves its cells alone.
  m.Shelf = {doc::Color{0, 0, 0, 0}};
  drag({{5, 5}, {9, 5}});
  EXPECT_GT(gen.seeds.size(), 1u);
  EXPECT_EQ(steps(), 0);
  // Sprites that land off the canvas change nothing either.
  m.Shelf = {kShelfInk};
  drag({{50, 5}, {52, 5}});
  EXPECT_EQ(steps(), 0);
  EXPECT_TRUE(painted().empty());
}

TEST_F(SowTest, ALockedSeedGivesTheSameSpriteEverywhere) {
  d->Tool.GenSeed = 0x0000000000000155ull;  // cells 0, 2, 4, 6 and 8: a cross of corners
  d->Tool.GenSeedLocked = true;
  useSeeds({1, 2, 3});
  d->Sym.AxisY2 = 32;
  d->Sym.On[int(doc::Axis::Horizontal)] = true;
  drag({{5, 5}, {5, 8}});
  std::set<std::pair<int, int>> want;
  for (int cy : {5, 6, 7, 8, 26, 25, 24, 23})
    for (auto [dx, dy] : {std::pair{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}}) want.insert({5 + dx, cy + dy});
  EXPECT_EQ(painted(), want);
  EXPECT_EQ(drawn, 0u);
  for (uint64_t s : gen.seeds) EXPECT_EQ(s, 0x155u);
}

TEST_F(SowTest, ErasingWithAnEmptyShelfClearsExactlyTheSpritesCells) {
  // Layer 0 full of colour; the sprite lights cells 0, 4 and 8 (a diagonal).
  d->BeginStroke();
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) d->Paint(x, y, doc::Color{200, 10, 10, 255});
  d->Commit();
  m.Shelf.clear();
  useSeeds({0x111});
  drag({{10, 10}}, keys::ModShift);
  auto want = box(0, 0, 31, 31);
  for (auto p : {std::pair{9, 9}, {10, 10}, {11, 11}}) want.erase(p);
  EXPECT_EQ(painted(), want);
  EXPECT_EQ(steps(), 2);
  // Off the canvas, an erase never grows it.
  drag({{40, 10}}, keys::ModShift);
  EXPECT_EQ(d->W, 32);
  EXPECT_EQ(steps(), 2);
}

TEST_F(SowTest, NoWidthOrHeightGivesOneCellWideSprites) {
  m.Values.erase("width");
  d->Tool.GenSize = 4;
  drag({{10, 10}});
  EXPECT_EQ(painted(), box(10, 8, 10, 11));
}

TEST_F(SowTest, NoGeneratorFreezesTheDragAndAbandoningCommits) {
  frame(PressV(cell(5, 5)));
  in.Generate = nullptr;
  frame(HoldV(cell(12, 5)));
  EXPECT_TRUE(c.sowing);
  EXPECT_EQ(gen.seeds.size(), 1u);
  in.Generate = &m;
  frame(HoldV(cell(8, 5)));
  EXPECT_EQ(gen.seeds.size(), 4u);  // 6, 7 and 8
  Frame(HoldV(cell(8, 5)), [&] { c.abandonDrag(ctx, kID, *d); });
  EXPECT_FALSE(c.sowing);
  EXPECT_FALSE(ctx.Grabbed(kID));
  EXPECT_EQ(steps(), 1);
  EXPECT_EQ(painted(), box(4, 4, 9, 6));
}

TEST_F(SowTest, SkippingSpritesOffTheCanvasChangesNoPixel) {
  // A drag off the right edge and back, scattered, every sprite its own
  // seed: the canvas shows what growing every sprite would give, and every
  // point still drew its seed.
  m.Values["scatter"] = 3;
  m.Values["spacing"] = 2;
  std::vector<uint64_t> many;
  for (uint64_t i = 1; i < 200; i++) many.push_back(i * 0x9E3779B97F4A7C15ull | 1);
  useSeeds(many);
  const std::vector<std::pair<int, int>> path{{20, 16}, {60, 20}, {28, 10}};
  drag(path);

  auto want = doc::New(32, 32);
  size_t k = 0;
  int grown = 0;
  const auto growRef = [&](doc::Point p) {
    generate::Request rq{3, 3, many[k++], {kShelfInk}, m.Values};
    want->StampSprite(p.X, p.Y, gen.Grow(rq));
    grown++;
  };
  const size_t grownLive = gen.seeds.size();
  want->BeginStroke();
  growRef({20, 16});
  doc::Point last{20, 16};
  float carry = 0;
  for (size_t i = 1; i < path.size(); i++) {
    const doc::Point to{path[i].first, path[i].second};
    auto [pts, next] = sowPoints(last, to, 2, carry);
    for (doc::Point p : pts) growRef(scatterPoint(p, last, to, 3));
    carry = next;
    last = to;
  }
  want->Commit();
  EXPECT_EQ(drawn, k + 1);  // the first roll is the one the first sprite uses
  EXPECT_GT(grown, 20);
  // Those off the canvas were not grown.
  EXPECT_LT(grownLive, drawn);
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) ASSERT_EQ(doc::at(*d, x, y), doc::at(*want, x, y)) << x << "," << y;
}

}  // namespace
}  // namespace views
