#include "doc/rig_doc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace doc {
namespace {

constexpr Color kRed{255, 0, 0, 255};

struct RigDoc : testing::Test {
  std::unique_ptr<Document> d = New(8, 6);
  int layer = 0;
  void SetUp() override { layer = d->Layers[0]->ID; }
  void paint(int x, int y) {
    d->BeginStroke();
    d->Paint(x, y, kRed);
    d->Commit();
  }
};

// An island of the given cells of an 8-wide canvas, with its bounds.
Island island(int layerID, std::vector<int> cells) {
  Island is;
  is.LayerID = layerID;
  is.Cells = std::move(cells);
  is.MinX = is.MinY = 1 << 30;
  is.MaxX = is.MaxY = -1;
  for (int c : is.Cells) {
    is.MinX = std::min(is.MinX, c % 8);
    is.MaxX = std::max(is.MaxX, c % 8);
    is.MinY = std::min(is.MinY, c / 8);
    is.MaxY = std::max(is.MaxY, c / 8);
  }
  return is;
}

TEST(RigIslands, IslandOfRef) {
  const std::vector<Island> islands = {island(1, {1, 2, 10}), island(2, {1, 9}), island(1, {20, 21}),
                                       island(1, {2, 3})};
  struct Case {
    const char* name;
    PartRef ref;
    int want;
  } const cases[] = {
      {"first island of the layer", {1, 10}, 0},
      {"the first of two holding the cell", {1, 2}, 0},
      {"later island", {1, 21}, 2},
      {"same cell, other layer", {2, 1}, 1},
      {"no island holds it", {1, 4}, -1},
      {"layer without islands", {3, 1}, -1},
      {"lost anchor", {1, -1}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IslandOfRef(islands, c.ref), c.want);
    EXPECT_EQ(IslandOfRef(islands, c.ref.LayerID, c.ref.Anchor), c.want);
  }
}

TEST(RigIslands, PartBounds) {
  const std::vector<Island> islands = {island(1, {9, 10}), island(1, {8 * 4 + 5, 8 * 5 + 5}), island(2, {0})};
  struct Case {
    const char* name;
    std::vector<PartRef> refs;
    std::optional<Rect> want;
  } const cases[] = {
      {"one island", {{1, 9}}, Rect::Of(1, 1, 3, 2)},
      {"union of two", {{1, 10}, {1, 8 * 5 + 5}}, Rect::Of(1, 1, 6, 6)},
      {"missing references are skipped", {{1, 63}, {2, 0}}, Rect::Of(0, 0, 1, 1)},
      {"nothing found", {{1, 63}, {3, 0}}, std::nullopt},
      {"no references", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PartBounds(islands, Part{1, "p", c.refs, {}, 0}), c.want);
  }
}

TEST_F(RigDoc, PartImageCopiesTheIslandCells) {
  constexpr Color kGreen{0, 255, 0, 128};
  d->BeginStroke();
  d->Paint(2, 1, kRed);
  d->Paint(3, 1, kRed);
  d->Paint(5, 3, kGreen);
  d->Commit();
  const int gone = layer + 100;  // an island whose layer no longer exists
  const std::vector<Island> islands = {island(layer, {8 + 2, 8 + 3}), island(layer, {3 * 8 + 5}),
                                       island(gone, {4 * 8 + 1})};
  Part part{1, "p", {{layer, 8 + 3}, {layer, 3 * 8 + 5}, {gone, 4 * 8 + 1}, {layer, 0}}, {}, 0};

  std::optional<PartPicture> pic = PartImage(*d, islands, part);
  ASSERT_TRUE(pic.has_value());
  EXPECT_EQ(pic->Bounds, Rect::Of(1, 1, 6, 5));  // the gone layer's island still counts for bounds
  ASSERT_EQ(pic->Image.width, 5);
  ASSERT_EQ(pic->Image.height, 4);
  ASSERT_TRUE(pic->Image.Valid());
  auto at = [&](int x, int y) {
    const uint8_t* p = &pic->Image.data[size_t((y - 1) * 5 + (x - 1)) * 4];
    return Color{p[0], p[1], p[2], p[3]};
  };
  for (int y = 1; y < 5; ++y) {
    for (int x = 1; x < 6; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      Color want{};
      if (y == 1 && (x == 2 || x == 3)) want = kRed;
      if (x == 5 && y == 3) want = kGreen;  // bytes as stored, not premultiplied
      EXPECT_EQ(at(x, y), want);
    }
  }

  // Once the islands are erased the part has no picture.
  EXPECT_FALSE(PartImage(*d, std::vector<Island>{}, part).has_value());
  EXPECT_FALSE(PartImage(*d, islands, Part{}).has_value());
}

TEST_F(RigDoc, PartsFollowTheDocumentsIslands) {
  // Two blobs; the part holds the second. Bridging them makes one island that
  // the part's anchor still finds, so the picture grows with it.
  d->BeginStroke();
  for (int x : {0, 1, 4, 5}) d->Paint(x, 2, kRed);
  d->Commit();
  std::vector<Island> islands = d->Islands();
  ASSERT_EQ(islands.size(), 2u);
  Part part{1, "p", {{layer, islands[1].Cells.front()}}, {}, 0};
  EXPECT_EQ(PartBounds(islands, part), Rect::Of(4, 2, 6, 3));

  d->BeginStroke();
  d->Paint(2, 2, kRed);
  d->Paint(3, 2, kRed);
  d->Commit();
  islands = d->Islands();
  ASSERT_EQ(islands.size(), 1u);
  std::optional<PartPicture> pic = PartImage(*d, islands, part);
  ASSERT_TRUE(pic.has_value());
  EXPECT_EQ(pic->Bounds, Rect::Of(0, 2, 6, 3));
  EXPECT_EQ(pic->Image.data[3], 255);
}

TEST_F(RigDoc, PartStampChangesWithWhatThePictureDependsOn) {
  paint(1, 1);
  Part part;
  part.Refs = {{layer, 1 + 1 * 8}};
  const uint64_t base = PartStamp(*d, part);
  EXPECT_EQ(PartStamp(*d, part), base);  // stable while nothing changes

  Part other = part;
  other.Name = "renamed";
  other.Rest = {3, 4, 5, 6};
  EXPECT_EQ(PartStamp(*d, other), base);  // names and placement do not matter

  struct Case {
    const char* name;
    Part part;
  } const cases[] = {
      {"another anchor", Part{0, "", {{layer, 2}}, {}, 0}},
      {"another layer", Part{0, "", {{layer + 1, 1 + 1 * 8}}, {}, 0}},
      {"a second reference", Part{0, "", {{layer, 1 + 1 * 8}, {layer, 3}}, {}, 0}},
      {"no references", Part{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(PartStamp(*d, c.part), base);
  }

  paint(5, 5);  // the layer's content changed
  const uint64_t painted = PartStamp(*d, part);
  EXPECT_NE(painted, base);

  ASSERT_TRUE(d->ResizeAnchored(9, 6, Anchor::TopLeft));  // the canvas size changed
  EXPECT_NE(PartStamp(*d, part), painted);
}

TEST_F(RigDoc, RigAndAnimationRideTheUndoHistory) {
  d->BeginStructural();
  d->Rig = std::make_unique<Rig>();
  int bone = d->Rig->AddBone(0, "root", {1, 2, 0, 0}, 3);
  d->Anim = std::make_unique<Anim>();
  d->Anim->Phrases.push_back(Phrase{"idle", 0, Interp::Smooth, {}});
  d->Commit();

  d->BeginStructural();
  d->Rig->Bone(bone)->Pose.Angle = 30;
  d->Anim->Phrases[0].SetKey(0, d->Rig->CapturePose());
  d->Commit();

  ASSERT_TRUE(d->Undo());
  ASSERT_NE(d->Rig, nullptr);
  EXPECT_FALSE(d->Rig->Posed());
  EXPECT_TRUE(d->Anim->Phrases[0].Keys.empty());
  ASSERT_TRUE(d->Redo());
  EXPECT_EQ(d->Rig->Bone(bone)->Pose.Angle, 30);
  ASSERT_EQ(d->Anim->Phrases[0].Keys.size(), 1u);

  // A structural edit that changes nothing adds no step.
  int depth = d->UndoDepth();
  d->BeginStructural();
  d->Commit();
  EXPECT_EQ(d->UndoDepth(), depth);
}

TEST_F(RigDoc, CanvasResizeMovesTheRigWithThePixels) {
  d->Rig = std::make_unique<Rig>();
  int bone = d->Rig->AddBone(0, "root", {1, 2, 0, 0}, 3);
  ASSERT_TRUE(d->ResizeAnchored(10, 8, Anchor::BottomRight));  // content moves by (2, 2)
  EXPECT_EQ(d->Rig->BonePivot(bone, false), (vec2{3, 4}));
}

// A part names its island by a cell of the old canvas; after a resize (and
// after auto-grow) it must still find the same pixels, and lose them only
// when they were cut away.
TEST_F(RigDoc, PartsKeepTheirIslandsThroughResizes) {
  paint(5, 1);
  d->Rig = std::make_unique<Rig>();
  int part = d->Rig->AddPart("blob", {PartRef{layer, 5 + 1 * 8}});
  auto found = [&] {
    auto islands = d->Islands();
    return IslandOfRef(islands, d->Rig->Part(part)->Refs[0]);
  };
  ASSERT_GE(found(), 0);
  d->BeginStructural();
  ASSERT_TRUE(d->ResizeAnchored(12, 9, Anchor::BottomRight));  // content moves by (4, 3)
  d->Commit();
  int idx = found();
  ASSERT_GE(idx, 0);
  EXPECT_TRUE(d->Islands()[size_t(idx)].Has(9 + 4 * 12));
  d->Undo();
  EXPECT_GE(found(), 0);
  d->BeginStructural();
  ASSERT_TRUE(d->ResizeAnchored(4, 6, Anchor::TopLeft));  // the blob is cut away
  d->Commit();
  EXPECT_LT(found(), 0);
}

}  // namespace
}  // namespace doc
