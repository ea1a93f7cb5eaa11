// The rig view: its grouping key, when it regroups or only patches colours,
// and the part matrices it poses the mesh with, headless.
#include "views/anim/rig3d.h"

#include <gtest/gtest.h>

#include "doc/document.h"
#include "doc/rig.h"
#include "gpu/pose.h"
#include "mesh/model.h"
#include "rl/core/rmath.h"
#include "rl/headless.h"

namespace views {
namespace {

// Exact comparison of all sixteen floats.
bool isIdentity(const rl::Matrix& m) { return rl::MatrixToFloatV(m) == rl::MatrixToFloatV(rl::MatrixIdentity()); }

// The golden values pin the hash itself; the cases below check which rig changes move it.
TEST(RigSplitKey, GoldenValuesAndWhatMovesThem) {
  doc::Rig rig;
  rig.Parts.resize(2);
  rig.Parts[0].ID = 1;
  rig.Parts[0].Refs = {{3, 0}, {3, -1}};
  rig.Parts[1].ID = 2;
  // Worked out by hand (FNV-1a over 64-bit words) outside the program.
  EXPECT_EQ(splitKey(0, nullptr), 0x44bd2bd473ccf799ULL);
  EXPECT_EQ(splitKey(7, &rig), 0xf481636c38f25198ULL);
  EXPECT_EQ(splitKey(8, &rig), 0xd6b909b04379b885ULL);
  doc::Rig empty;
  // An empty rig mixes no part words, so this is the hash of generation 7 alone.
  EXPECT_EQ(splitKey(7, &empty), 0x44bd2cd473ccf94cULL);

  struct change {
    const char* what;
    void (*apply)(doc::Rig&);
    bool moves;
  };
  // Only part ids and each reference's layer and anchor feed the key, so poses and names must
  // leave it unchanged.
  const change cases[] = {
      {"a part's id", [](doc::Rig& r) { r.Parts[1].ID = 5; }, true},
      {"the references' order", [](doc::Rig& r) { std::swap(r.Parts[0].Refs[0], r.Parts[0].Refs[1]); }, true},
      {"a reference's anchor", [](doc::Rig& r) { r.Parts[0].Refs[1].Anchor = 4; }, true},
      {"a reference moved to the next part",
       [](doc::Rig& r) {
         r.Parts[1].Refs.push_back(r.Parts[0].Refs.back());
         r.Parts[0].Refs.pop_back();
       },
       true},
      {"a pose",
       [](doc::Rig& r) {
         r.Bones.emplace_back();
         r.Bones.back().ID = 1;
         r.Bones.back().Pose = {1, 2, 30, 0};
       },
       false},
      {"a part's name", [](doc::Rig& r) { r.Parts[0].Name = "arm"; }, false},
  };
  for (const change& c : cases) {
    // Each case starts from a fresh copy of the baseline rig.
    doc::Rig r = rig;
    c.apply(r);
    EXPECT_EQ(splitKey(7, &r) != splitKey(7, &rig), c.moves) << c.what;
  }
}

// Three one-cell islands at x = 0, 2 and 4 of the top row of a 5 × 4 canvas.
class RigViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rl::SetTraceLogLevel(rl::LOG_ERROR);
    rl::InitHeadless(64, 64);
    // Colours the cells at x = 0, 2 and 4 of row 0, with green 0, 80 and 160.
    for (int x : {0, 2, 4}) d->Layers[0]->Pixels[size_t(x)] = {200, uint8_t(40 * x), 9, 255};
    rebuild();
  }
  void TearDown() override {
    v.reset();
    rl::CloseWindow();
  }
  void rebuild() {
    m = mesh::BuildReusing(*d, nullptr, doc::Rect::Of(0, 0, d->W, d->H), 0);
    // Each build bumps Gen, which changes the key, so the next Sync regroups.
    ++vm.Gen;
    vm.Model = &m;
  }
  // A bone carrying a part made of the island at x = 0.
  int rigIt(int anchor = 0) {
    d->Rig = std::make_unique<doc::Rig>();
    const int bone = d->Rig->AddBone(0, "arm", doc::Xform{0.5f, 0.5f, 0, 0}, 2);
    // The anchor is a cell index on the layer; rigIt(1) points at the empty cell between islands.
    const int part = d->Rig->AddPart("hand", {{d->Layers[0]->ID, anchor}});
    d->Rig->BindPart(part, bone);
    return bone;
  }
  std::unique_ptr<doc::Document> d = doc::New(5, 4);
  mesh::Model m;
  RigViewModel vm;
  std::unique_ptr<RigView> v = NewRigView();
};

TEST_F(RigViewTest, NoRigIsOnePartAtIdentity) {
  EXPECT_TRUE(v->orbit.HideRimToggle);
  EXPECT_EQ(v->orbit.Yaw, 35);
  v->Sync(*d, vm);
  ASSERT_TRUE(v->haveG);
  // With no rig there is a single group: the quads no part moves.
  ASSERT_EQ(v->gm.Parts(), 1);
  const auto& mats = v->matrices(*d, m, v->gm.Parts());
  ASSERT_EQ(mats.size(), 1u);
  EXPECT_TRUE(isIdentity(mats[0]));
  RigViewModel none;
  RigView fresh;
  // Without a model Sync returns before grouping, so haveG stays false.
  fresh.Sync(*d, none);
  EXPECT_FALSE(fresh.haveG) << "no model: nothing grouped";
}

TEST_F(RigViewTest, PartsWithoutIslandsAreEmptyGroups) {
  rigIt(1);  // cell 1 holds no artwork
  v->Sync(*d, vm);
  ASSERT_EQ(v->gm.Parts(), 2);
  // The part's group has no quads and is not uploaded; the last group takes every triangle, at
  // nine floats each (three vertices of x, y, z).
  EXPECT_FALSE(v->gm.PartUp(0));
  EXPECT_TRUE(v->gm.PartUp(1));
  EXPECT_EQ(v->gm.PartPositions(1).size(), size_t(m.TriangleCount()) * 9) << "every quad in the last group";
}

TEST_F(RigViewTest, PosingMovesTheMatricesWithoutARegroupAndStructureRegroups) {
  const int bone = rigIt();
  v->Sync(*d, vm);
  ASSERT_EQ(v->gm.Parts(), 2);
  EXPECT_EQ(v->regroups, 1u);
  // An unposed bone places its part where it was drawn, giving identity.
  EXPECT_TRUE(isIdentity(v->matrices(*d, m, 2)[0]));

  d->Rig->Bone(bone)->Pose = doc::Xform{0, 0, 40, 0};
  v->Sync(*d, vm);
  // A pose is not in the key, so the same grouping stays and only the matrices move.
  EXPECT_EQ(v->regroups, 1u) << "a pose is no reason to regroup";
  const auto& mats = v->matrices(*d, m, 2);
  // The expected matrix is built the way matrices builds it: placed part, zero scale taken as 1.
  doc::Xform place = d->Rig->PlaceParts(true)[0];
  place.Scale = place.Scale == 0 ? 1 : place.Scale;
  EXPECT_EQ(rl::MatrixToFloatV(mats[0]), rl::MatrixToFloatV(gpu::PoseMatrix(m.Place(), place)));
  EXPECT_FALSE(isIdentity(mats[0]));
  EXPECT_TRUE(isIdentity(mats[1])) << "the quads of no part stay put";

  // A new reference changes the key's words.
  d->Rig->Parts[0].Refs.push_back({d->Layers[0]->ID, 2});
  v->Sync(*d, vm);
  EXPECT_EQ(v->regroups, 2u) << "a new reference regroups";
  // rebuild raises Gen even though the rig is unchanged.
  rebuild();
  v->Sync(*d, vm);
  EXPECT_EQ(v->regroups, 3u) << "a full build regroups";
}

TEST_F(RigViewTest, AColourEditSendsAtlasRowsOnly) {
  rigIt();
  v->Sync(*d, vm);
  const int64_t whole = v->gm.TextureBytesSent();
  ASSERT_GT(whole, 0);
  d->Layers[0]->Pixels[2] = {1, 2, 3, 255};
  // Patches the single cell at x = 2, row 0.
  m.Atlas->UpdateRect(*d, doc::Rect::Of(2, 0, 3, 1));
  ++vm.AtlasGen;
  vm.AtlasLast = vm.AtlasSince = doc::Rect::Of(2, 0, 3, 1);
  // AtlasGen is one past atlasSeen, so Sync sends AtlasLast rather than AtlasSince.
  v->Sync(*d, vm);
  EXPECT_EQ(v->regroups, 1u);
  EXPECT_GT(v->gm.TextureBytesSent(), 0);
  // One cell's rows must cost less than the whole first upload.
  EXPECT_LT(v->gm.TextureBytesSent(), whole);
  const int64_t sent = v->gm.TextureBytesSent();
  // AtlasGen equals atlasSeen, so Sync returns early and the byte count stays the same.
  v->Sync(*d, vm);
  EXPECT_EQ(v->gm.TextureBytesSent(), sent) << "nothing new, nothing sent";
}

TEST_F(RigViewTest, ReleasedViewGroupsAgain) {
  rigIt();
  v->Sync(*d, vm);
  v->Unload();
  EXPECT_FALSE(v->haveG);
  EXPECT_EQ(v->split, 0u);
  EXPECT_EQ(v->gm.Parts() > 0 && v->gm.PartUp(0), false);
  v->Sync(*d, vm);
  EXPECT_TRUE(v->haveG);
  // The key is unchanged, but the cleared haveG still forces a second grouped upload.
  EXPECT_EQ(v->regroups, 2u);
  EXPECT_TRUE(v->gm.PartUp(0));
}

}  // namespace
}  // namespace views
