#include "doc/rig_doc.h"

#include <gtest/gtest.h>

#include <memory>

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

}  // namespace
}  // namespace doc
