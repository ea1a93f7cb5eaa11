// The Tools pane's requests as the application carries them out: which one
// wins, and the raise of the marked Flextrude cells.
#include <gtest/gtest.h>

#include <functional>

#include "app/app.h"
#include "app/picker/picker.h"
#include "app/test_app.h"
#include "doc/document.h"

namespace app {
namespace {

class ToolsApp : public HeadlessApp {
 protected:
  void SetUp() override {
    HeadlessApp::SetUp();
    a = App::New("", false);
    doc::Document& d = a->Doc();
    d.Layers.resize(1);
    d.Active = 0;
    d.Layers[0]->Depth = 2;
    d.Layers[0]->ZOffset = 0;
    d.BeginStroke();
    for (int x = 2; x < 6; x++) d.Paint(x, 3, {200, 10, 10, 255});
    d.Commit();
    d.FlexCells = std::make_unique<doc::CellSet>(d.W, d.H);
    d.FlexCells->Set(2, 3, true);
    d.FlexCells->Set(3, 3, true);
  }
  int steps() const { return a->Doc().HistoryUse().steps; }
  int raisedAt(int z) const {
    int n = 0;
    for (const auto& l : a->Doc().Layers) n += l->Name == "raised" && l->ZOffset == z;
    return n;
  }
  std::unique_ptr<App> a;
};

TEST_F(ToolsApp, TwoRaisesStackInFrontAndEachIsOneUndoStep) {
  doc::Document& d = a->Doc();
  ASSERT_EQ(d.Layers.size(), 1u);
  const int s0 = steps();
  views::ToolsAction act;
  act.Flextrude = true;
  a->applyTools(act);
  ASSERT_EQ(d.Layers.size(), 2u);
  EXPECT_EQ(steps(), s0 + 1);
  EXPECT_EQ(raisedAt(3), 1);
  EXPECT_EQ(d.Layers[1]->Depth, 4);
  EXPECT_EQ(a->Status(), "raised 2 pixels by 4 px");
  // Instant punch off: the marks stay, and raise again in front of the first.
  ASSERT_TRUE(d.FlexCells && d.FlexCells->Count() == 2);
  a->applyTools(act);
  EXPECT_EQ(raisedAt(7), 1);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.Layers.size(), 2u);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.Layers.size(), 1u);
}

TEST_F(ToolsApp, InstantPunchClearsTheMarksAfterARaise) {
  doc::Document& d = a->Doc();
  d.Tool.FlexInstant = true;
  d.FlexCells->Set(3, 3, false);
  EXPECT_TRUE(a->raiseFlextrude());
  EXPECT_EQ(a->Status(), "raised 1 pixel by 4 px");
  EXPECT_FALSE(d.FlexCells && d.FlexCells->Any());
}

TEST_F(ToolsApp, ARaiseThatCannotHappenLeavesNoStepAndNoMessage) {
  doc::Document& d = a->Doc();
  const std::string before = a->Status();
  const int s0 = steps();
  struct Case {
    const char* what;
    std::function<void()> set, undo;
  };
  const Case cases[] = {
      {"hidden", [&] { d.Layers[0]->Visible = false; }, [&] { d.Layers[0]->Visible = true; }},
      {"depth 0", [&] { d.Tool.FlexDepth = 0; }, [&] { d.Tool.FlexDepth = 4; }},
      {"no marks", [&] { d.FlexCells->Clear(); }, [&] { d.FlexCells->Set(2, 3, true); }},
  };
  for (const Case& c : cases) {
    c.set();
    EXPECT_FALSE(a->raiseFlextrude()) << c.what;
    EXPECT_EQ(d.Layers.size(), 1u) << c.what;
    EXPECT_EQ(a->Status(), before) << c.what;
    c.undo();
  }
  EXPECT_EQ(steps(), s0);
}

TEST_F(ToolsApp, OnlyTheFirstRequestRunsAndTheRestArePassedOn) {
  doc::Document& d = a->Doc();
  const int s0 = steps();
  views::ToolsAction act;
  act.AddTexture = true;
  act.ClearFlexCells = true;
  act.Flextrude = true;
  a->applyTools(act);
  // The picture import asks for a file first.
  EXPECT_TRUE(a->DirPickerOpen());
  EXPECT_EQ(a->PickerJob(), pickerJob::AddTexture);
  EXPECT_EQ(a->FolderPicker().Title(), "ADD A TEXTURE");
  EXPECT_EQ(d.FlexCells->Count(), 2);
  EXPECT_EQ(d.Layers.size(), 1u);

  views::ToolsAction clear;
  clear.ClearFlexCells = true;
  clear.PickTexture = "nothing-such";
  a->applyTools(clear);
  EXPECT_EQ(d.FlexCells->Count(), 0);
  // The pick is carried out on its own: an unknown item says so.
  EXPECT_NE(a->Status().find("nothing-such"), std::string::npos) << a->Status();
  // Clearing the marks is no undo step.
  EXPECT_EQ(steps(), s0);
}

}  // namespace
}  // namespace app
