// Wall colours travel with their cells: a lifted selection lands each cell
// with the wall it had (moved, turned, scaled, cut at the canvas edge or by
// a lasso, on its own layer or another), and one undo gives back pixels and
// walls of both layers. A copy carries walls only when it took some; a clip
// without walls leaves the walls it lands on. Broken wall lists break
// nothing.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "doc/document.h"
#include "doc/test_util.h"
#include "rl/core/types.h"

namespace doc {
namespace {

constexpr int kSide = 12;
// The block the tests lift: (3, 3) to (6, 5), 4 × 3 cells.
const Rect kBlock = Rect::Of(3, 3, 7, 6);
constexpr Color kUnder{9, 9, 9, 255};  // every wall of the other layer

// A colour of its own for every cell of every layer.
Color cellColour(int layer, int x, int y) {
  return Color{uint8_t(10 + x * 20), uint8_t(10 + y * 20), uint8_t(60 + layer * 90), 255};
}
// The wall a cell of the block wears, told apart from every cell colour;
// cells whose x + y is a multiple of 3 wear none of their own.
Color wallOf(Color c) { return Color{uint8_t(255 - c.r), uint8_t(255 - c.g), c.b, 255}; }
bool walled(int x, int y) { return (x + y) % 3 != 0; }

// Layer 0 "under" painted all over with a wall on every cell; layer 1
// "block" (active) holding the walled block only.
std::unique_ptr<Document> fixture() {
  auto d = New(kSide, kSide);
  d->AddLayer("block", 2);
  Layer& under = *d->Layers[0];
  under.SideColors.assign(under.Pixels.size(), kUnder);
  for (int y = 0; y < kSide; y++)
    for (int x = 0; x < kSide; x++) put(*d, x, y, cellColour(0, x, y), 0);
  Layer& block = *d->Layers[1];
  block.SideColors.assign(block.Pixels.size(), Color{});
  for (int y = kBlock.Min.Y; y < kBlock.Max.Y; y++)
    for (int x = kBlock.Min.X; x < kBlock.Max.X; x++) {
      put(*d, x, y, cellColour(1, x, y), 1);
      if (walled(x, y)) block.SideColors[size_t(d->Index(x, y))] = wallOf(cellColour(1, x, y));
    }
  d->SetActive(1);
  d->MarkSaved();
  return d;
}

struct grids {
  std::vector<std::vector<Color>> px, sides;
  bool operator==(const grids&) const = default;
};
grids gridsOf(const Document& d) {
  grids g;
  for (const auto& l : d.Layers) {
    g.px.push_back(l->Pixels);
    g.sides.push_back(l->SideColors);
  }
  return g;
}

// The block's cells written at (dx, dy) from where they were, on layer
// `onto` of the grids, each with its wall or with none; the block's source
// cells emptied first. Cells off the canvas are left out.
grids movedBy(const Document& start, int dx, int dy, int onto) {
  grids g = gridsOf(start);
  for (int y = kBlock.Min.Y; y < kBlock.Max.Y; y++)
    for (int x = kBlock.Min.X; x < kBlock.Max.X; x++) {
      const size_t i = size_t(start.Index(x, y));
      g.px[1][i] = Color{};
      g.sides[1][i] = Color{};
    }
  const std::vector<Color>& px = start.Layers[1]->Pixels;
  const std::vector<Color>& sides = start.Layers[1]->SideColors;
  for (int y = kBlock.Min.Y; y < kBlock.Max.Y; y++)
    for (int x = kBlock.Min.X; x < kBlock.Max.X; x++) {
      const int tx = x + dx, ty = y + dy;
      if (!start.InBounds(tx, ty)) continue;
      const size_t i = size_t(start.Index(x, y)), t = size_t(start.Index(tx, ty));
      g.px[size_t(onto)][t] = px[i];
      g.sides[size_t(onto)][t] = sides[i];
    }
  return g;
}

// How often each cell colour of the block shows on the layer, and whether
// every one of those cells wears its own wall (or none, as it did).
struct landing {
  std::map<uint32_t, int> count;
  int wrongWalls = 0;
};
landing blockCellsOn(const Document& d, int layer) {
  std::map<uint32_t, Point> home;
  for (int y = kBlock.Min.Y; y < kBlock.Max.Y; y++)
    for (int x = kBlock.Min.X; x < kBlock.Max.X; x++) {
      const Color c = cellColour(1, x, y);
      home[uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b] = {x, y};
    }
  landing out;
  const Layer& l = *d.Layers[size_t(layer)];
  for (size_t i = 0; i < l.Pixels.size(); i++) {
    const Color c = l.Pixels[i];
    auto it = home.find(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
    if (c.a == 0 || it == home.end()) continue;
    out.count[it->first]++;
    const Color want = walled(it->second.X, it->second.Y) ? wallOf(c) : Color{};
    out.wrongWalls += l.SideAt(int(i)) != want;
  }
  return out;
}

void land(Document& d) {
  d.BeginFloatEdit();
  d.DropFloat();
  d.Commit();
}

TEST(FloatWalls, ALiftedSelectionLandsEveryCellWithItsWall) {
  struct Case {
    const char* name;
    std::function<void(Document&)> meanwhile;  // with the paste in the air
    int onto;                                  // the layer it lands on
    // Exact result for a paste that is only moved by (dx, dy); otherwise
    // the times each block cell lands (0 when it may fall off the canvas).
    bool exact;
    int dx, dy;
    int times;
  };
  const Case cases[] = {
      {"in place", [](Document&) {}, 1, true, 0, 0, 0},
      {"moved on its own layer", [](Document& d) { d.MoveFloat(2, 3); }, 1, true, 2, 3, 0},
      {"moved over its own source", [](Document& d) { d.MoveFloat(1, 1); }, 1, true, 1, 1, 0},
      {"in place on another layer", [](Document& d) { d.SetActive(0); }, 0, true, 0, 0, 0},
      {"moved onto another layer", [](Document& d) { d.MoveFloat(-2, 4); d.SetActive(0); }, 0, true, -2, 4, 0},
      {"cut by the canvas edge", [](Document& d) { d.MoveFloat(7, -4); }, 1, true, 7, -4, 0},
      {"turned a quarter", [](Document& d) { d.TurnFloat(1); }, 1, false, 0, 0, 1},
      {"turned half, onto another layer", [](Document& d) { d.TurnFloat(2); d.SetActive(0); }, 0, false, 0, 0, 1},
      {"turned a quarter back, partly off the canvas",
       [](Document& d) { d.TurnFloat(-1); d.MoveFloat(-4, 0); }, 1, false, 0, 0, 0},
      {"scaled twice", [](Document& d) { d.SetFloatSize(8, 6); }, 1, false, 0, 0, 4},
      {"scaled and turned onto another layer",
       [](Document& d) { d.SetFloatSize(8, 6); d.TurnFloat(1); d.SetActive(0); }, 0, false, 0, 0, 4},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto d = fixture();
    const grids first = gridsOf(*d);
    d->Select(kBlock);
    ASSERT_TRUE(d->FloatSelection());
    tc.meanwhile(*d);
    land(*d);
    EXPECT_EQ(d->HistoryUse().steps, tc.dx == 0 && tc.dy == 0 && tc.onto == 1 && tc.exact ? 0 : 1)
        << "a paste put back where it was changes nothing";
    const grids after = gridsOf(*d);
    if (tc.exact) {
      const grids want = [&] {
        auto start = fixture();
        return movedBy(*start, tc.dx, tc.dy, tc.onto);
      }();
      EXPECT_TRUE(after.px == want.px) << "pixels";
      EXPECT_TRUE(after.sides == want.sides) << "walls";
    } else {
      const landing l = blockCellsOn(*d, tc.onto);
      EXPECT_EQ(l.wrongWalls, 0) << "a landed cell without its own wall";
      EXPECT_FALSE(l.count.empty());
      if (tc.times > 0) {
        EXPECT_EQ(l.count.size(), size_t(kBlock.Dx() * kBlock.Dy())) << "every cell landed";
        for (const auto& [colour, n] : l.count) EXPECT_EQ(n, tc.times) << std::hex << colour;
      }
      if (tc.onto == 0) {
        EXPECT_TRUE(blockCellsOn(*d, 1).count.empty()) << "the source is empty";
      }
    }
    if (d->HistoryUse().steps == 0) continue;
    ASSERT_TRUE(d->Undo());
    EXPECT_TRUE(gridsOf(*d) == first) << "one undo gives back pixels and walls of both layers";
    ASSERT_TRUE(d->Redo());
    EXPECT_TRUE(gridsOf(*d) == after);
  }
}

// A lasso lifts the cells inside it only: the others keep their walls, and
// an overwriting drop clears the cells and walls under its empty members.
TEST(FloatWalls, ALassoAndAnOverwritingDrop) {
  auto d = fixture();
  d->Select(kBlock);
  d->SelMask.assign(size_t(kSide * kSide), false);
  for (int x = kBlock.Min.X; x < kBlock.Max.X; x++) d->SelMask[size_t(d->Index(x, 4))] = true;  // the middle row
  // A hole in the middle row: an empty member of the clip.
  put(*d, 5, 4, Color{}, 1);
  d->Layers[1]->SideColors[size_t(d->Index(5, 4))] = Color{};
  ASSERT_TRUE(d->FloatSelection());
  d->SetFullBlit(true);
  d->MoveFloat(0, 4);  // onto row 8, over nothing of its own layer
  d->SetActive(0);
  land(*d);
  const Layer &under = *d->Layers[0], &block = *d->Layers[1];
  for (int x = kBlock.Min.X; x < kBlock.Max.X; x++) {
    SCOPED_TRACE(x);
    const int row4 = d->Index(x, 4), row8 = d->Index(x, 8);
    EXPECT_EQ(block.Pixels[size_t(row4)], Color{}) << "lifted";
    EXPECT_EQ(block.SideAt(row4), Color{});
    EXPECT_EQ(block.Pixels[size_t(d->Index(x, 3))], cellColour(1, x, 3)) << "outside the lasso";
    EXPECT_EQ(block.SideAt(d->Index(x, 3)), walled(x, 3) ? wallOf(cellColour(1, x, 3)) : Color{});
    if (x == 5) {
      EXPECT_EQ(under.Pixels[size_t(row8)], Color{}) << "the empty member overwrote the cell";
      EXPECT_EQ(under.SideAt(row8), Color{}) << "and its wall";
    } else {
      EXPECT_EQ(under.Pixels[size_t(row8)], cellColour(1, x, 4));
      EXPECT_EQ(under.SideAt(row8), walled(x, 4) ? wallOf(cellColour(1, x, 4)) : Color{});
    }
  }
  EXPECT_EQ(under.SideAt(d->Index(2, 8)), kUnder) << "beside the paste";
}

// The copy buffer: a clip holding walls lands them; one without (a copy of
// cells without walls, a picture) leaves the walls under it; cut and paste
// moves cells with their walls.
TEST(FloatWalls, ThePastesOfTheCopyBuffer) {
  enum class From { copyWalled, copyBare, cutWalled, picture, copyOfLiftedBare };
  struct Case {
    const char* name;
    From from;
    bool carries;
  };
  const Case cases[] = {
      {"a copy of walled cells", From::copyWalled, true},
      {"a copy of cells without walls", From::copyBare, false},
      {"a cut of walled cells", From::cutWalled, true},
      {"a picture", From::picture, false},
      {"a copy of a lifted paste without walls", From::copyOfLiftedBare, false},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto d = fixture();
    // Cells without walls: (8, 8) to (10, 9) of the block layer.
    for (int y = 8; y < 10; y++)
      for (int x = 8; x < 11; x++) put(*d, x, y, cellColour(1, x, y), 1);
    const Rect bare = Rect::Of(8, 8, 11, 10);
    std::shared_ptr<Clip> clip;
    switch (tc.from) {
      case From::copyWalled:
        d->Select(kBlock);
        clip = d->Copy();
        break;
      case From::copyBare:
        d->Select(bare);
        clip = d->Copy();
        break;
      case From::cutWalled:
        d->Select(kBlock);
        d->BeginStroke();
        clip = d->CutSelection();
        d->Commit();
        for (int x = kBlock.Min.X; x < kBlock.Max.X; x++)
          EXPECT_EQ(d->Layers[1]->SideAt(d->Index(x, 3)), Color{}) << "the cut took the walls";
        break;
      case From::picture: {
        rl::Image img;
        img.width = 3;
        img.height = 2;
        img.data.assign(3 * 2 * 4, 200);
        clip = ClipFromImage(&img);
        break;
      }
      case From::copyOfLiftedBare:
        d->Select(bare);
        ASSERT_TRUE(d->FloatSelection());
        clip = d->CopyFloat();
        d->CancelFloat();
        break;
    }
    ASSERT_TRUE(clip);
    d->ClearSelection();
    EXPECT_EQ(clip->CarriesWalls(), tc.carries);
    // Pasted over the walled layer at (0, 0).
    clip->Origin = {0, 0};
    d->SetActive(0);
    ASSERT_TRUE(d->BeginPaste(clip));
    land(*d);
    const Layer& under = *d->Layers[0];
    for (int y = 0; y < clip->H; y++)
      for (int x = 0; x < clip->W; x++) {
        const size_t si = size_t(x + y * clip->W);
        const int i = d->Index(x, y);
        EXPECT_EQ(under.Pixels[size_t(i)], clip->Pixels[si]);
        EXPECT_EQ(under.SideAt(i), tc.carries ? clip->Sides[si] : kUnder) << x << "," << y;
      }
    if (tc.from == From::cutWalled) {
      // Cut at kBlock and pasted at (0, 0): the same walls, moved.
      for (int y = 0; y < kBlock.Dy(); y++)
        for (int x = 0; x < kBlock.Dx(); x++) {
          const int sx = x + kBlock.Min.X, sy = y + kBlock.Min.Y;
          EXPECT_EQ(under.SideAt(d->Index(x, y)), walled(sx, sy) ? wallOf(cellColour(1, sx, sy)) : Color{});
        }
    }
  }
}

// Wall lists of the wrong length (a clip's, a layer's) are read as none and
// break nothing; a paste whose layer is gone is discarded.
TEST(FloatWalls, BrokenWallListsAndGoneLayers) {
  for (size_t n : {size_t(1), size_t(3), size_t(5), size_t(16)}) {
    SCOPED_TRACE(testing::Message() << "a clip of 4 cells with " << n << " walls");
    auto d = fixture();
    auto clip = std::make_shared<Clip>();
    clip->W = 2;
    clip->H = 2;
    clip->Pixels.assign(4, Color{1, 2, 3, 255});
    clip->Sides.assign(n, Color{4, 5, 6, 255});
    EXPECT_FALSE(clip->CarriesWalls());
    d->SetActive(0);
    ASSERT_TRUE(d->BeginPaste(clip));
    d->TurnFloat(1);
    land(*d);
    EXPECT_EQ(d->Layers[0]->Pixels[0], (Color{1, 2, 3, 255}));
    EXPECT_EQ(d->Layers[0]->SideAt(0), kUnder) << "the walls under it stay";
  }
  for (size_t n : {size_t(1), size_t(kSide * kSide) - 1, size_t(kSide * kSide) + 5}) {
    SCOPED_TRACE(testing::Message() << "layers with " << n << " walls");
    // Lifted from such a layer, moved, landed on another such layer.
    auto d = fixture();
    d->Layers[1]->SideColors.assign(n, Color{7, 7, 7, 255});
    d->Layers[0]->SideColors.assign(n, Color{8, 8, 8, 255});
    const grids first = gridsOf(*d);
    d->Select(kBlock);
    ASSERT_TRUE(d->FloatSelection());
    d->MoveFloat(1, 0);
    d->SetActive(0);
    land(*d);
    EXPECT_EQ(blockCellsOn(*d, 0).count.size(), size_t(kBlock.Dx() * kBlock.Dy())) << "every cell landed";
    ASSERT_TRUE(d->Undo());
    EXPECT_TRUE(gridsOf(*d).px == first.px);
  }
  // The landing layer removed while the paste floats: the paste goes, and a
  // drop does nothing.
  auto d = fixture();
  d->Select(kBlock);
  ASSERT_TRUE(d->FloatSelection());
  d->SetActive(0);
  const grids before = gridsOf(*d);
  d->BeginStructural();
  ASSERT_TRUE(d->RemoveLayer(0));
  d->Commit();
  EXPECT_EQ(d->Floating(), nullptr);
  d->BeginFloatEdit();
  EXPECT_FALSE(d->DropFloat());
  d->Commit();
  ASSERT_TRUE(d->Undo());
  EXPECT_TRUE(gridsOf(*d) == before);
}

}  // namespace
}  // namespace doc
