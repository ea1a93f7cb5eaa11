// Queued pictures and the shot camera, headless: one picture a frame (the
// later request), a refusal that leaves the queue empty, the camera taken
// from the workspace's 3D view, held when there is none, and framed at
// yaw 35, pitch 25 before any view was seen.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/export/export.h"
#include "app/test_programs.h"
#include "export/fixture_test.h"
#include "i18n/i18n.h"
#include "testsupport.h"

namespace app {
namespace {

using exporter::testing::oneBlock;

class Shots : public WithPrograms {
 protected:
  void SetUp() override {
    WithPrograms::SetUp();
    a->Config().SetRevealExports(false);
  }
  void withProject() { useProject(oneBlock()); }
};

TEST_F(Shots, TwoRequestsInAFrameMakeOnePictureTheLaterOne) {
  withProject();
  views::Orbit o = views::NewOrbit(0);
  a->queueVectorPNG("hatched");
  a->queueViewPNG(&o);
  EXPECT_TRUE(a->hasQueuedWork()) << "a waiting picture keeps frames coming";
  a->frame();
  EXPECT_FALSE(a->PictureQueued());
  EXPECT_EQ(latest(), (std::vector<std::string>{"block.view.png"})) << a->Status();
  EXPECT_EQ(a->LastExport().substr(0, 6), "wrote ");
  // And the other way round.
  a->queueViewPNG(&o);
  a->queueVectorPNG("hatched");
  a->queueViewPNG(nullptr);  // no view: nothing changes
  a->frame();
  EXPECT_EQ(latest(), (std::vector<std::string>{"block.vector.png", "block.view.png"})) << a->Status();
}

TEST_F(Shots, WithoutAProjectTheQueueEmptiesAndBothLinesSayWhy) {
  views::Orbit o = views::NewOrbit(0);
  for (int kind : {0, 1}) {
    if (kind == 0) a->queueVectorPNG("outline");
    else a->queueViewPNG(&o);
    a->frame();
    EXPECT_FALSE(a->PictureQueued()) << "not tried again";
    EXPECT_EQ(a->Status(), "save the project first — its exports live in its folder");
    EXPECT_EQ(a->LastExport(), a->Status());
  }
}

// Line art of an empty drawing is refused before any film is made, in the
// user's language like the SVG's refusal, and nothing is written.
TEST_F(Shots, AnEmptyDrawingsLineArtSaysSoInTheUsersLanguage) {
  withProject();
  a->adoptDocument(doc::New(8, 6));
  i18n::Set("de");
  const std::string want =
      i18n::T("PNG export failed") + ": " + i18n::T("nothing to export: there is nothing in the drawing");
  a->queueVectorPNG("outline");
  a->frame();
  EXPECT_EQ(a->Status(), want);
  EXPECT_EQ(a->LastExport(), want);
  a->exportSVG("outline");
  EXPECT_EQ(a->Status(), i18n::T("SVG export failed") + ": " + i18n::T("nothing to export: there is nothing in the drawing"));
  i18n::Set("en");
  EXPECT_EQ(latest(), std::vector<std::string>{});
  EXPECT_NE(want.find("nichts"), std::string::npos) << want;
}

TEST_F(Shots, TheShotCamera) {
  withProject();
  a->syncModel();
  // No 3D pane was ever shown: the start angles, framed on the model.
  a->setActiveTree(a->Spaces().NewTree(kKindExport));
  App::shotView v = a->lookingThroughAnglesFrom(kKindView3D);
  EXPECT_FALSE(v.live);
  EXPECT_FLOAT_EQ(v.angles.Yaw, 35);
  EXPECT_FLOAT_EQ(v.angles.Pitch, 25);
  auto [lo, hi, ok] = a->GpuMesh().SceneBounds();
  ASSERT_TRUE(ok);
  auto [framed, wasFramed] = defaultShotAngles(lo, hi, true);
  EXPECT_TRUE(wasFramed);
  EXPECT_FLOAT_EQ(v.angles.Dist, framed.Dist);
  EXPECT_EQ(a->exportModel().Following, false);
  // Without bounds the unframed angles come back, nothing held.
  EXPECT_EQ(defaultShotAngles({}, {}, false).second, false);

  // A 3D view whose record is not made yet is skipped.
  a->setActiveTree(a->Spaces().NewTree(kKindView3D));
  EXPECT_EQ(a->orbitInWorkspace(), nullptr);
  a->frame();  // drawn: its record exists
  views::Orbit* o = a->orbitInWorkspace();
  ASSERT_NE(o, nullptr);
  o->Yaw = 80;
  v = a->lookingThroughAnglesFrom(kKindView3D);
  EXPECT_TRUE(v.live);
  EXPECT_FLOAT_EQ(v.angles.Yaw, 80);
  EXPECT_GT(v.w, 0);
  EXPECT_TRUE(a->exportModel().Following);
  // The view goes: its angle is held.
  a->setActiveTree(a->Spaces().NewTree(kKindExport));
  v = a->lookingThroughAnglesFrom(kKindView3D);
  EXPECT_FALSE(v.live);
  EXPECT_FLOAT_EQ(v.angles.Yaw, 80);
  EXPECT_GT(v.w, 0) << "and the size of the last view seen";
  // The line art looks through the same camera.
  const auto [cam, following] = a->vectorCamera();
  const rl::Camera3D want = v.angles.Camera();
  EXPECT_FALSE(following);
  EXPECT_FLOAT_EQ(cam.Eye.x, want.position.x);
  EXPECT_FLOAT_EQ(cam.Target.z, want.target.z);
}

}  // namespace
}  // namespace app
