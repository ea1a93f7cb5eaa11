// Help cards in the application: the three openers and where each puts the
// card, the card following language and bindings while open, and what
// closes it.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/dialogs/help.h"
#include "app/test_app.h"
#include "i18n/i18n.h"
#include "rl/headless.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/header.h"
#include "ui/keyroles.h"

namespace app {
namespace {

class Help : public WithApp {
 protected:
  void SetUp() override {
    WithApp::SetUp();
    a->UseBuiltinLayout("default");
    a->Ctx().NoHover = false;
  }
  // The shared frame, then one more with everything released (the device
  // reports injected input a frame late).
  void frameAt(rl::Vector2 p, bool press = false, int key = 0) {
    WithApp::frameAt(p, press, key);
    a->frame();
  }
  void click(rl::Rectangle r) { frameAt({r.x + r.width / 2, r.y + r.height / 2}, true); }
  bool drew(std::string_view text) {
    for (const rl::Call& c : rl::RecordedCalls())
      if (c.kind == rl::CallKind::Text && c.text == text) return true;
    return false;
  }
  rl::Rectangle card() const { return a->HelpCard().Rect(); }
};

TEST(HelpAnchor, RightEdgesLineUpAndTheCardHangsBelowOrStandsOn) {
  const rl::Rectangle anchor{500, 300, 26, 26};
  const rl::Vector2 below = helpAnchor(anchor, false, 340, 100);
  EXPECT_EQ(below.x, 526 - 340);
  EXPECT_EQ(below.y, 326);
  const rl::Vector2 above = helpAnchor(anchor, true, 340, 100);
  EXPECT_EQ(above.x, 526 - 340);
  EXPECT_EQ(above.y, 200);
}

TEST_F(Help, TheStatusBarsButtonPutsTheApplicationCardOnItWithinTheWindow) {
  frameAt({640, 400});
  // The status bar's right end: the help key, then the setup key, 30 each.
  const rl::Rectangle button{1280 - 60, 770, 30, 30};
  click(button);
  ASSERT_TRUE(a->HelpOpen());
  EXPECT_EQ(a->HelpKind(), -1);
  EXPECT_EQ(card().width, 560);
  EXPECT_EQ(card().y + card().height, 770) << "its bottom on the button's top";
  EXPECT_EQ(card().x + card().width, 1250) << "its right edge on the button's";
  EXPECT_TRUE(drew("Vorlie"));
  EXPECT_TRUE(drew("SHORTCUTS"));
  // Too near the top to stand on the anchor: pushed down to the window's
  // top edge.
  a->openHelp(-1, {1200, 100, 30, 30}, true, a->screenRect());
  EXPECT_EQ(card().y, 0);
  EXPECT_EQ(card().x + card().width, 1230);
}

TEST_F(Help, APaneHeadersControlOpensItsKindsCardBelowItInsideThePaneArea) {
  frameAt({640, 400});
  ui::Node* view = a->Spaces().Panes().Root->B.get();
  ASSERT_EQ(view->Kind, 1);
  const rl::Rectangle help =
      ui::paneControlSlots({view->Rect.x, view->Rect.y, view->Rect.width, theme::TitleBarH})[1];
  rl::ClearRecordedCalls();
  click(help);
  ASSERT_TRUE(a->HelpOpen());
  EXPECT_EQ(a->HelpKind(), 1);
  EXPECT_EQ(card().y, help.y + help.height) << "hanging below the control";
  EXPECT_EQ(card().x + card().width, help.x + help.width);
  EXPECT_TRUE(drew("3D View"));
  EXPECT_TRUE(drew("closer, or further away"));
  // The canvas card is taller than the pane area: its top stays inside,
  // nothing is cut.
  a->openHelp(kKindCanvas, {600, 300, 26, 26}, false, {0, 0, 1280, 770});
  EXPECT_EQ(card().y, 0);
  EXPECT_EQ(card().height, views::HelpCardSize(a->helpContent()).y);
  EXPECT_GT(card().height, 770);
  // A control at the left edge: the card starts at x = 0 and passes it.
  a->openHelp(kKindSettings, {10, 30, 26, 26}, false, {0, 0, 1280, 770});
  EXPECT_EQ(card().x, 0);
  EXPECT_EQ(card().y, 56);  // below the control
  EXPECT_EQ(card().width, 340);
  // The retired slot: its title alone.
  a->openHelp(kKindRetired, {10, 30, 26, 26}, false, {0, 0, 1280, 770});
  EXPECT_EQ(card().height, theme::RowH + 2 * theme::Pad);
}

TEST_F(Help, TheCardFollowsTheLanguageAndStaysUntilCancelledOrPressedOutside) {
  frameAt({640, 400});
  a->openHelp(-1, {1220, 770, 30, 30}, true, a->screenRect());
  frameAt({640, 400}, false, rl::KEY_ESCAPE);
  EXPECT_FALSE(a->HelpOpen()) << "Escape after the opening frame";
  a->openHelp(-1, {1220, 770, 30, 30}, true, a->screenRect());
  frameAt({1000, 600});
  i18n::Set("de");
  rl::ClearRecordedCalls();
  frameAt({1000, 600});
  EXPECT_TRUE(drew("TASTENKÜRZEL"));
  EXPECT_TRUE(drew("Vorlie")) << "the product's name stays";
  // Another workspace: the card stays with its kind and place.
  const rl::Rectangle before = card();
  a->switchWorkspace(a->Spaces().Add(a->Spaces().NewEmptyTree()));
  frameAt({1000, 600});
  EXPECT_TRUE(a->HelpOpen());
  EXPECT_EQ(card().y, before.y);
  frameAt({1000, 600}, true);
  EXPECT_TRUE(a->HelpOpen()) << "a press on the card";
  frameAt({100, 100}, true);
  EXPECT_FALSE(a->HelpOpen()) << "a press outside";
}

TEST_F(Help, ShowHelpMeasuresWithoutKeysThenRefitsCentredOnTheFirstFrame) {
  ui::SetKeymap(nullptr);
  a->ShowHelp();
  ASSERT_TRUE(a->HelpOpen());
  EXPECT_EQ(card().width, 560);
  EXPECT_EQ(card().x, 360);
  const float measured = card().height;
  EXPECT_EQ(card().y, (800 - measured) / 2);
  frameAt({5, 5});
  ASSERT_TRUE(a->HelpOpen()) << "the opening frame never closes it";
  EXPECT_EQ(card().y, (800 - card().height) / 2);
  EXPECT_TRUE(drew("search every pane and command by name"));
  EXPECT_FALSE(drew("—")) << "every application key is bound by default";
}

}  // namespace
}  // namespace app
