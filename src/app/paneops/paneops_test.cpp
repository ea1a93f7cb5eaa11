// Pane operations asked for while panes draw and carried out at the end of
// the frame, the kind menu's answers, showing a pane, and the pane records
// that follow what a pane shows.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/app.h"
#include "app/test_app.h"
#include "config/config.h"
#include "views/setup/credits.h"

namespace app {
namespace {

constexpr rl::Rectangle kArea{0, 0, 1280, 770};

class PaneOps : public WithApp {
 protected:
  void SetUp() override {
    WithApp::SetUp();
    ASSERT_TRUE(a->UseBuiltinLayout("default"));  // canvas | 3D view
  }
  std::vector<ui::Node*> leaves() { return a->Spaces().Panes().Leaves(); }
  std::vector<Kind> kinds() {
    std::vector<Kind> k;
    for (ui::Node* n : leaves()) k.push_back(n->Kind);
    return k;
  }
  // A record for pane n, made as its first draw would.
  views::PaneState* recordOf(ui::Node* n) { return a->PaneStates().For(n->ID(), n->Kind); }
};

TEST_F(PaneOps, CloseAndSplitInOneFrameCloseFirst) {
  auto l = leaves();
  a->setKind(*l[0], kKindCredits);
  views::PaneState* kept = recordOf(l[0]);
  ASSERT_NE(kept, nullptr);
  recordOf(l[1]);
  const int closed = l[1]->ID();
  a->requestClose(closed);
  a->requestSplit({l[0]->ID(), 0, kKindChoose});
  a->requestSplit({l[0]->ID(), 1, kKindChoose});  // a second request replaces the first
  a->applyPending();
  EXPECT_EQ(kinds(), (std::vector<Kind>{kKindCredits, kKindChoose}));
  ui::Node* root = a->Spaces().Panes().Root.get();
  ASSERT_FALSE(root->IsLeaf());
  EXPECT_EQ(root->Dir, 1);
  // The split hands the credits to a new leaf: its record goes with it; the
  // closed pane's record is gone.
  EXPECT_EQ(a->PaneStates().Find(leaves()[0]->ID(), kKindCredits), kept);
  EXPECT_EQ(a->PaneStates().Find(closed, kKindView3D), nullptr);

  a->applyPending();  // nothing pending: nothing changes
  EXPECT_EQ(kinds().size(), 2u);
}

TEST_F(PaneOps, HeaderRequestsInTheirOrder) {
  auto l = leaves();
  struct row {
    ui::PaneEvents ev;
    std::vector<Kind> after;  // the kinds once the frame's operations ran
  };
  const int n0 = l[0]->ID();
  ui::PaneEvents closeAndSplit;
  closeAndSplit.Close = closeAndSplit.SplitH = true;  // only the close is acted on
  ui::PaneEvents splitH;
  splitH.SplitH = true;
  ui::PaneEvents splitV;
  splitV.SplitV = true;
  a->actOnPaneEvents(*l[1], closeAndSplit, kArea);
  a->applyPending();
  EXPECT_EQ(kinds(), (std::vector<Kind>{0}));
  a->actOnPaneEvents(*a->Spaces().findPane(n0), splitH, kArea);
  a->applyPending();
  EXPECT_EQ(kinds(), (std::vector<Kind>{0, kKindChoose}));
  EXPECT_EQ(a->Spaces().Panes().Root->Dir, 0);
  a->actOnPaneEvents(*leaves()[1], splitV, kArea);
  a->applyPending();
  EXPECT_EQ(kinds(), (std::vector<Kind>{0, kKindChoose, kKindChoose}));

  ui::PaneEvents fold;
  fold.Fold = true;
  ui::Node* last = leaves()[2];
  a->actOnPaneEvents(*last, fold, kArea);
  EXPECT_TRUE(last->Collapsed);
  a->actOnPaneEvents(*last, fold, kArea);
  EXPECT_FALSE(last->Collapsed);
}

TEST_F(PaneOps, KindMenuFromTheHeaderAndFromAnEmptyWorkspace) {
  ui::Node* n = leaves()[1];
  n->Rect = {400, 50, 300, 200};
  ui::PaneEvents ev;
  ev.KindMenu = true;
  a->actOnPaneEvents(*n, ev, kArea);
  ASSERT_TRUE(a->KindMenuOpen());
  EXPECT_EQ(a->KindMenu().popup.ID(), "kindmenu");
  EXPECT_FLOAT_EQ(a->KindMenu().popup.Rect().x, 400) << "under the header's left edge";
  EXPECT_FLOAT_EQ(a->KindMenu().popup.Rect().y, 80);
  views::PaneState* view = recordOf(n);
  a->kindPicked(1);  // the kind it shows: nothing, the record kept
  EXPECT_EQ(a->PaneStates().Find(n->ID(), kKindView3D), view);
  a->actOnPaneEvents(*n, ev, kArea);
  a->kindPicked(kKindCredits);
  EXPECT_EQ(n->Kind, kKindCredits);
  EXPECT_EQ(a->PaneStates().Find(n->ID(), kKindView3D), nullptr) << "the old kind's record is released";
  a->kindPicked(4);  // the target was cleared by the answer
  EXPECT_EQ(n->Kind, kKindCredits);

  a->ShowWorkspaces(2);
  a->openKindMenuForEmpty({100, 100}, {0, 0, 1280, 770});
  a->kindPicked(kKindCredits);
  EXPECT_EQ(kinds(), (std::vector<Kind>{kKindCredits}));
  EXPECT_EQ(a->Spaces().Panes().Focused, leaves()[0]);
  // A workspace that received a pane meanwhile gets no second one.
  a->openKindMenuForEmpty({100, 100}, {0, 0, 1280, 770});
  a->kindPicked(4);
  EXPECT_EQ(kinds(), (std::vector<Kind>{kKindCredits}));
}

TEST_F(PaneOps, ShowPane) {
  auto l = leaves();
  l[1]->Collapsed = true;
  a->showPane(1, "here");
  EXPECT_EQ(a->Spaces().Panes().Focused, l[1]);
  EXPECT_FALSE(l[1]->Collapsed);
  EXPECT_EQ(a->Status(), "here");
  EXPECT_EQ(leaves().size(), 2u) << "an open pane is not added again";

  a->showPane(kKindCredits, "not said");
  EXPECT_EQ(leaves().size(), 2u) << "the split waits for the end of the frame";
  a->applyPending();
  EXPECT_EQ(kinds(), (std::vector<Kind>{0, 1, kKindCredits}));
  EXPECT_EQ(a->Status(), "here");

  a->ShowWorkspaces(2);
  a->showPane(kKindCredits, "not said");
  EXPECT_EQ(kinds(), (std::vector<Kind>{kKindCredits})) << "an empty workspace gets it at once";
}

// Every pane asked for lands at the end of the frame, however many were
// asked: below the focused pane, or with none focused below the largest,
// which takes the focus as a first click would; the panes of one frame one
// below the other in the order asked. A kind asked twice lands once.
TEST_F(PaneOps, EveryShownPaneLands) {
  struct Case {
    const char* name;
    float ratio;  // the canvas's share of the width, beside the 3D view
    int focus;    // the leaf focused, -1 for none
    std::vector<Kind> shown;
    std::vector<Kind> after;  // the leaves' kinds
    Kind focused;             // the kind of the focused leaf afterwards
  } cases[] = {
      {"focused canvas", 0.5f, 0, {kKindCredits, kKindKeys}, {0, kKindCredits, kKindKeys, 1}, 0},
      {"focused 3D view", 0.5f, 1, {kKindCredits, kKindKeys}, {0, 1, kKindCredits, kKindKeys}, 1},
      {"no focus, the 3D view larger", 0.3f, -1, {kKindCredits, kKindKeys}, {0, 1, kKindCredits, kKindKeys}, 1},
      {"no focus, the canvas larger", 0.7f, -1, {kKindCredits}, {0, kKindCredits, 1}, 0},
      {"asked twice", 0.5f, 0, {kKindCredits, kKindKeys, kKindCredits}, {0, kKindCredits, kKindKeys, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(a->UseBuiltinLayout("default"));
    ui::Tree& t = a->Spaces().Panes();
    t.Root->Ratio = c.ratio;
    t.Focused = c.focus < 0 ? nullptr : leaves()[size_t(c.focus)];
    for (Kind k : c.shown) a->showPane(k, "");
    EXPECT_EQ(leaves().size(), 2u) << "the splits wait for the end of the frame";
    a->frame();
    EXPECT_EQ(kinds(), c.after);
    ASSERT_NE(t.Focused, nullptr);
    EXPECT_EQ(t.Focused->Kind, c.focused);
  }
}

TEST_F(PaneOps, CentreDropSwapsTheRecordsWithThePanes) {
  auto l = leaves();
  a->setKind(*l[0], kKindCredits);
  views::PaneState* credits = recordOf(l[0]);
  ui::Drop d;
  d.Src = l[0];
  d.Dst = l[1];
  d.Zone = ui::ZoneCentre;
  d.To = 0;
  a->requestMove(d);
  a->applyPending();
  EXPECT_EQ(kinds(), (std::vector<Kind>{1, kKindCredits}));
  EXPECT_EQ(a->PaneStates().Find(l[1]->ID(), kKindCredits), credits);
  EXPECT_EQ(a->PaneStates().Find(l[0]->ID(), kKindCredits), nullptr);

  // A move whose target pane went meanwhile is dropped.
  d.Src = l[1];
  d.Dst = l[0];
  a->requestMove(d);
  a->requestClose(l[0]->ID());
  a->applyPending();
  EXPECT_EQ(kinds(), (std::vector<Kind>{kKindCredits}));
}

TEST_F(PaneOps, EachPaneStateReachesOtherWorkspacesAndThePopout) {
  recordOf(leaves()[0]);
  a->setKind(*leaves()[0], kKindCredits);
  recordOf(leaves()[0]);
  a->ShowWorkspaces(2);
  a->showPane(kKindCredits, "");
  recordOf(leaves()[0]);
  a->popOutPane(kKindCredits);
  a->PaneStates().For(a->Popout().Node()->ID(), kKindCredits);
  int seen = 0;
  a->eachPaneState<views::CreditsState>(kKindCredits, [&](views::CreditsState&) { ++seen; });
  EXPECT_EQ(seen, 3);
  seen = 0;
  a->eachPaneState<views::CreditsState>(kKindCanvas, [&](views::CreditsState&) { ++seen; });
  EXPECT_EQ(seen, 0);
}

TEST_F(PaneOps, WorkspaceCloseReleasesItsRecordsAtTheEndOfTheFrame) {
  a->setKind(*leaves()[0], kKindCredits);
  recordOf(leaves()[0]);
  a->ShowWorkspaces(2);
  a->requestSpaceClose(0);
  a->applyPending();
  EXPECT_EQ(a->Spaces().Len(), 1);
  a->frame();
  EXPECT_EQ(a->PaneStates().Size(), 0u);
  a->requestSpaceClose(0);  // the only workspace stays
  a->applyPending();
  EXPECT_EQ(a->Spaces().Len(), 1);
}

std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST_F(PaneOps, ChangesAreStoredOnlyOutsideScriptedRuns) {
  const std::string cfg = dir.Path() + "/cfg/vorlie/config.json";
  a->requestClose(leaves()[1]->ID());
  a->applyPending();
  EXPECT_EQ(slurp(cfg), "") << "a scripted run writes nothing";

  auto b = App::New("en", false);
  b->UseBuiltinLayout("default");
  const uint64_t gen = b->CfgGen();
  b->requestClose(b->Spaces().Leaves()[1]->ID());
  b->applyPending();
  EXPECT_EQ(b->CfgGen(), gen + 1) << "one write for the frame's operations";
  auto saved = b->Config().WorkspaceSet();
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->Workspaces.size(), 1u);
  EXPECT_TRUE(saved->Workspaces[0].Panes->IsLeaf());
  EXPECT_NE(slurp(cfg).find("\"session\""), std::string::npos);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST_F(PaneOps, SetLanguage) {
  auto b = App::New("en", false);
  const uint64_t gen = b->CfgGen();
  const std::string before = b->Status();
  b->setLanguage("en");
  EXPECT_EQ(b->CfgGen(), gen) << "the same language: nothing at all";
  EXPECT_EQ(b->Status(), before);
  b->setLanguage("de");
  EXPECT_EQ(b->CfgGen(), gen + 1);
  EXPECT_EQ(b->Config().LanguageCode(), "de");
  EXPECT_EQ(b->Status(), "Sprache geändert") << "said in the new language";
}

}  // namespace
}  // namespace app
