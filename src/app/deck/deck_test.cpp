// The layer deck on the application's side: the demo's staged move seeded
// once, packing as one undo step with its own message, a live pane that
// naps like a 2D one unless its camera moves, and a stroke left open by a
// deck that was not drawn ended after the pane loop.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/test_app.h"
#include "views/deck/deck.h"

namespace app {
namespace {

class DeckShell : public HeadlessApp {
 protected:
  // The first deck leaf of the active workspace.
  ui::Node* deckLeaf(App& a) {
    for (ui::Node* n : a.Spaces().Leaves())
      if (n->Kind == kKindDeck) return n;
    return nullptr;
  }
  views::Deck* deckOf(App& a) {
    ui::Node* n = deckLeaf(a);
    return n ? dynamic_cast<views::Deck*>(a.PaneStates().Find(n->ID(), kKindDeck)) : nullptr;
  }
};

TEST_F(DeckShell, TheDemoMoveIsStagedOnceAndPackingIsOneStep) {
  auto a = App::New("en", true);
  ASSERT_TRUE(a->UseBuiltinLayout("vask-full"));
  a->SeedDemo("deckdrag");
  const int active = a->Doc().Active;
  const int z = a->Doc().Layers[size_t(active)]->ZOffset;
  for (int i = 0; i < 3; ++i) a->frame();
  views::Deck* dk = deckOf(*a);
  ASSERT_NE(dk, nullptr);
  EXPECT_FALSE(a->DeckDrag());
  EXPECT_TRUE(dk->dragging && dk->dragHold);
  EXPECT_EQ(a->Doc().Layers[size_t(active)]->ZOffset, z + 14) << "lifted once";
  EXPECT_EQ(dk->orbit.SceneKey != 0, true);

  // "trim" and "glow" share a front: packing is one step and says so.
  const int steps = a->Doc().HistoryUse().steps;
  views::DeckAction act;
  act.PackLayers = true;
  act.Status = "not this";
  a->applyDeck(act);
  EXPECT_EQ(a->Status(), "stacked layers back to back");
  EXPECT_EQ(a->Doc().HistoryUse().steps, steps + 1);
  act.PackLayers = false;
  act.Status = "moved";
  a->applyDeck(act);
  EXPECT_EQ(a->Status(), "moved");
}

TEST_F(DeckShell, ADeckNapsUnlessItsCameraMoves) {
  auto a = App::New("en", true);
  ASSERT_TRUE(a->UseBuiltinLayout("vask-full"));
  // The animated ground moves a model view, never a deck.
  a->Config().SetGrid3D("retro");
  a->Ctx().NoHover = true;
  std::vector<ui::Node*> views3D;
  for (ui::Node* n : a->Spaces().Leaves())
    if (n->Kind == kKindView3D) views3D.push_back(n);
  for (ui::Node* n : views3D) a->Spaces().Panes().Close(n);
  ASSERT_NE(deckLeaf(*a), nullptr);
  rl::InjectFocus(true);
  for (int i = 0; i < 30; ++i) {
    rl::WaitTime(0.1);
    a->frame();
  }
  EXPECT_TRUE(a->frameWasInert()) << "a deck alone naps while focused";
  // An orbit drag (the left button in Look mode) keeps it awake.
  a->Ctx().NoHover = false;
  const rl::Rectangle r = deckLeaf(*a)->Rect;
  const rl::Vector2 c{r.x + r.width / 2, r.y + r.height / 2};
  rl::InjectMouseMove(c);
  a->frame();
  rl::InjectMouseButton(0, 1);
  a->frame();
  bool awake = true;
  for (int i = 0; i < 5; ++i) {
    rl::InjectMouseMove({c.x + 10.0f * float(i + 1), c.y});
    a->frame();
    awake = awake && !a->frameWasInert();
  }
  EXPECT_TRUE(awake);
  EXPECT_TRUE(deckOf(*a)->orbit.Dragging());
  rl::InjectMouseButton(0, 0);
  a->frame();
}

TEST_F(DeckShell, AStrokeInADeckLeftUndrawnEndsAfterThePaneLoop) {
  auto a = App::New("en", true);
  ASSERT_TRUE(a->UseBuiltinLayout("vask-full"));
  a->frame();
  views::Deck* dk = deckOf(*a);
  ASSERT_NE(dk, nullptr);
  doc::Document& d = a->Doc();
  // A stroke the deck opened, as its press would.
  d.BeginStroke();
  d.Paint(1, 1, {9, 9, 9, 255});
  dk->painting = true;
  dk->strokeChanged = true;
  dk->gestureDoc = d.Serial();
  const int steps = d.HistoryUse().steps;
  dk->TakeDrawn();
  a->endUndrawnPaneEdits();
  EXPECT_FALSE(dk->painting);
  EXPECT_FALSE(d.EditOpen());
  EXPECT_EQ(d.HistoryUse().steps, steps + 1);
}

}  // namespace
}  // namespace app
