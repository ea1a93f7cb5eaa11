// The setup panel in the application: its tiles and recent layouts, the
// layouts' thumbnail shapes, applying a layout by id, and the panel opened
// from the footer's key and the "setup.open" key, closed by a choice.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/layouts.h"
#include "app/setup/setup.h"
#include "app/test_app.h"
#include "i18n/i18n.h"
#include "rl/headless.h"
#include "rl/rl.h"
#include "ui/device.h"
#include "ui/keyroles.h"

namespace app {
namespace {

class Setup : public HeadlessApp {
 protected:
  void SetUp() override {
    HeadlessApp::SetUp();
    ui::platform.GetFrameTime = [] { return 1.0f / 60; };
    ui::SetKeymap(nullptr);  // no frame has run: no key map yet
    a = App::New("en", true);
    a->Ctx().NoHover = false;
  }
  void TearDown() override {
    a.reset();
    ui::platform = ui::DefaultPlatform();
    ui::SetKeymap(nullptr);
    HeadlessApp::TearDown();
  }
  // As in the help tests: injected input shows a frame late.
  void frameAt(rl::Vector2 p, bool press = false, std::initializer_list<int> keysDown = {}) {
    rl::InjectMouseMove(p);
    if (press) rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
    for (int k : keysDown) rl::InjectKey(k, 1);
    a->frame();
    if (press) rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
    for (int k : keysDown) rl::InjectKey(k, 0);
    a->frame();
    a->frame();
  }
  void settle() {
    for (int i = 0; i < 120; ++i) a->frame();
  }
  std::unique_ptr<App> a;
};

config::PaneLayout leafOf(int kind) {
  config::PaneLayout p;
  p.Kind = kind;
  return p;
}

TEST_F(Setup, TheModelHoldsTheSetupPanesInOrderAndFocus11OnAFreshStart) {
  const views::SetupModel m = a->setupModel();
  // The SETUP group's kinds, in the tiles' order kinds.h gives: settings
  // first.
  std::vector<std::string> keys, want;
  for (const auto& t : m.Tiles) keys.push_back(t.Key);
  for (const Kind k : kSetupTiles) want.push_back(std::string(kindSlug(k)));
  EXPECT_EQ(keys, want);
  EXPECT_EQ(m.Tiles.size(), kindsOf(kindMenu::Setup).size());
  ASSERT_FALSE(m.Tiles.empty());
  EXPECT_EQ(m.Tiles[0].Key, "settings");
  EXPECT_EQ(m.Tiles[0].Label, "Settings");
  EXPECT_EQ(m.Tiles[0].Icon, kindIcon(kKindSettings));
  ASSERT_EQ(m.Layouts.size(), 1u);
  EXPECT_EQ(m.Layouts[0].Name, "Focus 11");
  EXPECT_TRUE(m.Layouts[0].Builtin);
  EXPECT_TRUE(m.Layouts[0].Current);
  EXPECT_EQ(m.Layouts[0].Spaces, 1);
  ASSERT_NE(m.Layouts[0].Shape, nullptr);
  EXPECT_EQ(views::ThumbLeaves(m.Layouts[0].Shape.get(), {0, 0, 200, 200}).size(), 6u) << "the six panes of focus";
  EXPECT_EQ(setupTip(), "settings, layouts, the project and how it all looks  ( — )") << "no key map yet";
  a->frame();
  EXPECT_EQ(setupTip(), "settings, layouts, the project and how it all looks  ( Ctrl+, )");
}

TEST_F(Setup, ShapesShowTheActiveWorkspaceAndNoIconForARetiredKind) {
  EXPECT_EQ(layoutShape(nullptr), nullptr);
  config::PaneLayout p;
  p.Dir = 1;
  p.Ratio = 0.3f;
  p.A = std::make_unique<config::PaneLayout>(leafOf(3));
  p.B = std::make_unique<config::PaneLayout>(leafOf(0));
  const auto s = layoutShape(&p);
  EXPECT_EQ(s->Dir, 1);
  EXPECT_EQ(s->Ratio, 0.3f);
  EXPECT_EQ(s->A->Icon, 0) << "the retired slot";
  EXPECT_EQ(s->B->Icon, kindIcon(kKindCanvas));
  EXPECT_EQ(layoutShape(std::make_unique<config::PaneLayout>(leafOf(40)).get())->Icon, 0);
  // A saved layout of two workspaces whose active index is out of range
  // shows its first.
  config::WorkspaceSet set;
  set.Workspaces.push_back({"one", leafOf(1)});
  set.Workspaces.push_back({"two", p});
  set.Active = 7;
  auto added = a->Layouts().Add("Mine", set);
  ASSERT_TRUE(added.has_value());
  a->Config().NoteRecentLayout((*added)->ID, false);
  a->Config().NoteRecentLayout("gone", false);
  const views::SetupModel m = a->setupModel();
  ASSERT_EQ(m.Layouts.size(), 1u) << "a reference whose layout is gone is skipped";
  EXPECT_EQ(m.Layouts[0].Name, "Mine");
  EXPECT_EQ(m.Layouts[0].Spaces, 2);
  EXPECT_FALSE(m.Layouts[0].Current);
  ASSERT_NE(m.Layouts[0].Shape, nullptr);
  EXPECT_EQ(m.Layouts[0].Shape->Icon, kindIcon(kKindView3D));
}

TEST_F(Setup, ApplyingALayoutByIDNotesItAmongTheRecentOnes) {
  a->applyLayoutByID("default", true);
  EXPECT_EQ(a->Status(), "using Simple");
  EXPECT_EQ(a->sessionLayoutID(), "default");
  ASSERT_FALSE(a->Config().RecentLayoutRefs().empty());
  EXPECT_EQ(a->Config().RecentLayoutRefs()[0].ID, "default");
  EXPECT_TRUE(a->Config().RecentLayoutRefs()[0].Builtin);
  a->applyLayoutByID("focus", true);
  a->applyLayoutByID("default", true);
  const auto recent = a->recentLayouts();
  ASSERT_EQ(recent.size(), 2u) << "applied twice: one entry";
  EXPECT_EQ(recent[0].ID, "default");
  EXPECT_EQ(recent[1].ID, "focus");
  const views::SetupModel m = a->setupModel();
  EXPECT_TRUE(m.Layouts[0].Current);
  EXPECT_FALSE(m.Layouts[1].Current);
  // Unknown, or a built-in id asked for as the user's: nothing happens.
  a->applyLayoutByID("nope", true);
  a->applyLayoutByID("focus", false);
  EXPECT_EQ(a->Status(), "using Simple");
  EXPECT_EQ(a->sessionLayoutID(), "default");
}

TEST_F(Setup, TheFootersKeyAndTheSetupKeyOpenItAndTheSetupKeyClosesIt) {
  frameAt({640, 400});
  frameAt({1265, 785}, true);  // the setup key, at the right end of the footer
  ASSERT_TRUE(a->SetupOpen());
  EXPECT_FALSE(a->SetupPanel().AtCorner());
  frameAt({640, 400}, false, {rl::KEY_ESCAPE});
  EXPECT_FALSE(a->SetupOpen());
  frameAt({640, 400}, false, {rl::KEY_LEFT_CONTROL, rl::KEY_COMMA});
  ASSERT_TRUE(a->SetupOpen()) << "the opening frame kept it";
  EXPECT_TRUE(a->SetupPanel().AtCorner());
  frameAt({640, 400}, false, {rl::KEY_LEFT_CONTROL, rl::KEY_COMMA});
  EXPECT_FALSE(a->SetupOpen());
}

TEST_F(Setup, ATileClickPopsItsPaneOutAndClosesThePanelLeavingTheWorkspace) {
  const auto leaves = a->Spaces().Leaves();
  a->ShowSetup();
  settle();
  rl::ClearRecordedCalls();
  rl::InjectExpose();  // a frame with nothing new is not presented
  a->frame();
  rl::Vector2 at{};
  for (const rl::Call& c : rl::RecordedCalls())
    if (c.kind == rl::CallKind::Text && c.text == "Credits") at = {c.rec.x + c.rec.width / 2, c.rec.y + 4};
  ASSERT_NE(at.x, 0) << "the Credits tile";
  frameAt(at);
  frameAt(at, true);
  EXPECT_FALSE(a->SetupOpen());
  ASSERT_TRUE(a->Popout().IsOpen());
  EXPECT_EQ(a->Popout().Kind(), 16);
  EXPECT_EQ(a->Spaces().Leaves(), leaves);
}

}  // namespace
}  // namespace app
