// The popped-out pane: one at a time, its own record, closed by a press
// outside or the cancel key, never by a press inside.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/test_app.h"
#include "i18n/i18n.h"
#include "rl/headless.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/font.h"
#include "views/setup/credits.h"
#include "testsupport.h"

namespace app {
namespace {

class Popout : public WithApp {
 protected:
  void SetUp() override {
    // No web-page program on the PATH: a press that lands on the credits'
    // home link must not start a browser that outlives the test.
    env.Set("PATH", dir.Path());
    WithApp::SetUp();
    a->UseBuiltinLayout("default");
    a->Ctx().NoHover = false;
  }
};

TEST_F(Popout, TheSameKindKeepsItsLeafAndRecordAnotherReplacesThem) {
  a->ShowPopout("credits");
  ASSERT_TRUE(a->Popout().IsOpen());
  frameAt({10, 10});
  ui::Node* leaf = a->Popout().Node();
  auto* st = dynamic_cast<views::CreditsState*>(a->PaneStates().For(leaf->ID(), kKindCredits));
  ASSERT_NE(st, nullptr) << "drawn once: its record exists";
  st->scroll.off = 7;
  a->ShowPopout("credits");
  EXPECT_EQ(a->Popout().Node(), leaf);
  EXPECT_EQ(dynamic_cast<views::CreditsState*>(a->PaneStates().For(leaf->ID(), kKindCredits))->scroll.off, 7);
  const size_t records = a->PaneStates().Size();
  const int oldID = leaf->ID();
  a->ShowPopout("keys");
  EXPECT_EQ(a->Popout().Kind(), kKindKeys);
  EXPECT_NE(a->Popout().Node()->ID(), oldID);
  EXPECT_EQ(a->PaneStates().Size(), records - 1) << "the credits record went with its pane";
  a->ShowPopout("nope");
  EXPECT_EQ(a->Popout().Kind(), kKindKeys) << "an unknown name does nothing";
}

TEST_F(Popout, APressInsideKeepsItAPressOutsideOrTheCancelKeyClosesIt) {
  a->ShowPopout("credits");
  frameAt({640, 400});
  frameAt({640, 400}, true);  // inside the 640 x 640 panel centred in the pane area
  EXPECT_TRUE(a->Popout().IsOpen());
  frameAt({100, 400}, true);
  EXPECT_FALSE(a->Popout().IsOpen());
  a->ShowPopout("credits");
  frameAt({640, 400}, false, rl::KEY_ESCAPE);
  EXPECT_FALSE(a->Popout().IsOpen());
}

TEST_F(Popout, TheColourWheelEditsThePaintColourLiveAndSaysSoOnUseIt) {
  a->Doc().Primary = {200, 0, 0, 255};
  a->ShowColorWheel();
  frameAt({10, 700});
  ASSERT_TRUE(a->PickerOpen());
  EXPECT_TRUE(a->Popout().IsOpen() == false);
  frameAt({10, 700}, true);  // a press outside: cancelled, the colour as it was
  EXPECT_FALSE(a->PickerOpen());
  EXPECT_EQ(a->Doc().Primary, (doc::Color{200, 0, 0, 255}));
  a->ShowColorWheel();
  frameAt({10, 700}, false, rl::KEY_ENTER);
  EXPECT_FALSE(a->PickerOpen());
  EXPECT_EQ(a->Status(), "painting with #C80000");
}

TEST(PopoutSpec, SizesByKind) {
  struct Case {
    Kind k;
    float w, h, fracW, fracH;
  } cases[] = {{kKindCredits, 640, 640, 0, 0.75f},
               {kKindView3D, 1000, 700, 0.7f, 0.8f},
               {kKindChoose, 420, 200, 0, 0},
               {kKindAnim, 820, 300, 0.8f, 0.7f}};
  for (const Case& c : cases) {
    const ui::ModalSpec s = popoutSpec(c.k, "t");
    EXPECT_EQ(s.W, c.w) << c.k;
    EXPECT_EQ(s.H, c.h) << c.k;
    EXPECT_EQ(s.FracW, c.fracW) << c.k;
    EXPECT_EQ(s.FracH, c.fracH) << c.k;
    EXPECT_FALSE(s.Anchored);
  }
  EXPECT_EQ(popoutSpec(kKindRetired, "t").W, 0) << "the retired slot";
  EXPECT_EQ(popoutSpec(kKinds, "t").W, 0);
  EXPECT_EQ(popoutBodyID(42), "popout.view42");
}

}  // namespace
}  // namespace app
