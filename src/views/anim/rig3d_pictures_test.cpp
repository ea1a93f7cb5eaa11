// The rig view's pictures under Xvfb: a colour edit patched in as atlas rows
// shows exactly what a whole new grouping of the edited model shows, and the
// posed part is drawn where its bone puts it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "doc/document.h"
#include "doc/rig.h"
#include "mesh/model.h"
#include "views/anim/rig3d.h"
#include "views/view3d/test_pictures.h"

namespace views {
namespace {

class RigPictures : public testing::GroundPicturesBase {
 protected:
  // The model as the view shows it, flat, from the front.
  static rl::Image seen(RigView& v, const doc::Document& d, const mesh::Model& m) {
    v.gm.Pose(v.matrices(d, m, v.gm.Parts()));
    const rl::RenderTexture2D rt = rl::LoadRenderTexture(120, 120);
    rl::BeginTextureMode(rt);
    rl::ClearBackground({20, 20, 20, 255});
    const rl::Vector3 c{(m.Min.x + m.Max.x) / 2, (m.Min.y + m.Max.y) / 2, (m.Min.z + m.Max.z) / 2};
    rl::BeginMode3D(camera({c.x + 0.3f, c.y + 0.4f, c.z + 2.2f}, c));
    v.gm.DrawScene(camera({c.x + 0.3f, c.y + 0.4f, c.z + 2.2f}, c), gpu::ModelStyle::Flat, 0);
    rl::EndMode3D();
    rl::EndTextureMode();
    rl::Image img = rl::LoadImageFromTexture(rt.texture);
    rl::ImageFlipVertical(&img);
    rl::UnloadRenderTexture(rt);
    return img;
  }
};

TEST_F(RigPictures, AColourPatchShowsWhatAWholeRegroupShows) {
  auto d = doc::New(12, 12);
  for (int y = 2; y < 10; ++y)
    for (int x = 1; x < 11; ++x)
      if (x != 6) d->Layers[0]->Pixels[size_t(x + y * 12)] = {uint8_t(20 * x), uint8_t(20 * y), 90, 255};
  d->Rig = std::make_unique<doc::Rig>();
  const int bone = d->Rig->AddBone(0, "arm", doc::Xform{7, 6, 0, 0}, 3);
  d->Rig->BindPart(d->Rig->AddPart("hand", {{d->Layers[0]->ID, 8 + 4 * 12}}), bone);
  d->Rig->Bone(bone)->Pose = doc::Xform{0, 0, 30, 0};
  mesh::Model m = mesh::BuildReusing(*d, nullptr, doc::Rect::Of(0, 0, 12, 12), 0);
  RigViewModel vm{&m, 1, 0, {}, {}};
  auto patched = NewRigView();
  patched->Sync(*d, vm);
  const rl::Image before = seen(*patched, *d, m);

  // A dab on the posed part and one on the still one.
  const doc::Rect dab = doc::Rect::Of(2, 3, 10, 5);
  for (int x = 2; x < 10; ++x)
    if (x != 6) d->Layers[0]->Pixels[size_t(x + 4 * 12)] = {250, 250, 40, 255};
  m.Atlas->UpdateRect(*d, dab);
  ++vm.AtlasGen;
  vm.AtlasLast = vm.AtlasSince = dab;
  patched->Sync(*d, vm);
  EXPECT_EQ(patched->regroups, 1u);
  const rl::Image after = seen(*patched, *d, m);

  auto whole = NewRigView();
  whole->Sync(*d, vm);
  const rl::Image regrouped = seen(*whole, *d, m);
  keep(before, "rig3d-before-dab.png");
  keep(after, "rig3d-patched.png");
  keep(regrouped, "rig3d-regrouped.png");
  EXPECT_GT(differing(before, after), 20) << "the dab shows";
  EXPECT_EQ(after.data, regrouped.data) << "the patch shows exactly what a regroup shows";

  // Unposed, the picture is another one: the pose is drawn.
  d->Rig->Bone(bone)->Pose = {};
  EXPECT_GT(differing(seen(*whole, *d, m), regrouped), 20);
  patched->Unload();
  whole->Unload();
}

}  // namespace
}  // namespace views
