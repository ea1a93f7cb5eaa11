// The Layout pane's actions on a real library in a folder of its own: the
// model after applying, moving a split and reverting; copies selected in
// every Layout pane; updates, renames and deletions and what they do to the
// link with the current layout; the library's own errors as the status.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "app/layouts.h"
#include "app/setup/setup.h"
#include "app/test_config.h"
#include "base/file.h"
#include "i18n/i18n.h"
#include "rl/headless.h"
#include "views/setup/layoutspane.h"

namespace app {
namespace {

class LayoutShell : public ConfigShell {
 protected:
  void SetUp() override {
    ConfigShell::SetUp();
    start(false, "", R"({"ratio": 0.5, "a": {"kind": 9}, "b": {"kind": 9}})");
  }
  std::vector<views::LayoutState*> panes() {
    std::vector<views::LayoutState*> out;
    for (ui::Node* n : a->Spaces().Leaves())
      if (auto* s = dynamic_cast<views::LayoutState*>(a->PaneStates().Find(n->ID(), kKindLayout))) out.push_back(s);
    return out;
  }
  views::LayoutAction apply(std::string_view id, bool builtin) {
    views::LayoutAction act;
    act.Apply = true;
    act.ApplyID = id;
    act.ApplyBuiltin = builtin;
    return act;
  }
};

TEST_F(LayoutShell, ApplyingSimpleThenMovingItsSplitThenReverting) {
  a->applyLayoutAction(apply("default", true));
  EXPECT_EQ(a->Status(), "using Simple");
  ASSERT_EQ(a->Spaces().Len(), 1);
  EXPECT_EQ(a->Spaces().All()[0].Name, "");
  ui::Node* root = a->Spaces().Panes().Root.get();
  ASSERT_FALSE(root->IsLeaf());
  EXPECT_EQ(root->Dir, 0);
  EXPECT_EQ(root->Ratio, 0.5f);
  EXPECT_EQ(root->A->Kind, 0);
  EXPECT_EQ(root->B->Kind, 1);
  {
    const views::LayoutModel& m = a->layoutModel();
    EXPECT_EQ(m.CurrentID, "default");
    EXPECT_EQ(m.CurrentName, "Simple");
    EXPECT_FALSE(m.Modified);
  }
  struct Case {
    float by;
    bool modified;
  } cases[] = {{0.004f, false}, {0.006f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.by);
    a->Spaces().Panes().Root->Ratio = 0.5f + c.by;
    EXPECT_EQ(a->layoutModel().Modified, c.modified);
  }
  a->applyLayoutAction([] {
    views::LayoutAction r;
    r.Revert = true;
    return r;
  }());
  EXPECT_EQ(a->Status(), "reverted to Simple");
  EXPECT_EQ(a->Spaces().Panes().Root->Ratio, 0.5f);
  EXPECT_FALSE(a->layoutModel().Modified);
}

// Applied by clicks in the pane: the click that applies it falls inside a
// pane of the set it replaces, which must neither be focused nor touched
// once that set is gone (the sanitized build reads the freed tree).
TEST_F(LayoutShell, ApplyingByAClickInThePaneFocusesNoPaneOfTheSetItReplaced) {
  const auto clickOn = [&](std::string_view text) {
    rl::ClearRecordedCalls();
    a->frame();
    std::optional<rl::Rectangle> at;
    for (const rl::Call& c : rl::RecordedCalls())
      if (c.kind == rl::CallKind::Text && c.text == text && !at) at = c.rec;
    ASSERT_TRUE(at) << text;
    const rl::Vector2 p{at->x + 3, at->y + 5};
    rl::InjectMouseMove(p);
    a->frame();
    // A quick click, as a real one often is: the press and the release
    // reach the same frame.
    rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
    rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
    a->frame();
    a->frame();  // injected input shows a frame late
  };
  const std::vector<ui::Node*> before = a->Spaces().Leaves();
  clickOn("Simple");
  clickOn("Apply");
  EXPECT_EQ(a->Status(), "using Simple");
  for (ui::Node* n : a->Spaces().Leaves())
    EXPECT_EQ(std::find(before.begin(), before.end(), n), before.end()) << "the panes are the new set's";
  const ui::Node* focused = a->Spaces().Panes().Focused;
  EXPECT_TRUE(!focused || a->Spaces().holds(focused));
  a->frame();
}

// A layout file cut on reading says so when the run starts and again when
// it is applied, in the user's language.
TEST_F(LayoutShell, ALayoutCutOnReadingSaysSoInTheUsersLanguage) {
  std::string wide = "{}";
  for (int i = 0; i < 10; ++i) wide = R"({"a": )" + wide + R"(, "b": )" + wide + "}";  // 1,024 panes
  std::filesystem::create_directories(dir.Path() + "/cfg/vorlie/layouts");
  std::ofstream(dir.Path() + "/cfg/vorlie/layouts/wide.json")
      << R"({"version": 1, "name": "Wide", "workspaces": [{"panes": {"kind": 9}}, {"panes": )" << wide << "}]}";
  a.reset();
  start(false, "", R"({"kind": 9})");
  const std::string cut = "\"Wide\" holds more than 1000 panes; only its first 1 workspace was read";
  EXPECT_NE(a->Status().find(cut), std::string::npos) << a->Status();
  i18n::Set("de");
  a->applyLayoutAction(apply("wide", false));
  EXPECT_EQ(a->Status(), "Wide wird verwendet — \"Wide\" enthält mehr als 1000 Bereiche; gelesen wurde nur 1 "
                         "Arbeitsbereich, der erste");
  i18n::Set("en");
  EXPECT_EQ(a->Spaces().Len(), 1);
}

TEST_F(LayoutShell, ACopyIsSelectedInEveryLayoutPaneAndLeavesTheWorkspacesAlone) {
  ASSERT_EQ(panes().size(), 2u);
  const uint64_t before = a->workspacesPrint();
  views::LayoutAction act;
  act.Duplicate = true;
  act.DuplicateID = "full";
  act.DuplicateBuiltin = true;
  a->applyLayoutAction(act);
  EXPECT_EQ(a->Status(), "copied to \"Tobble copy\" — double-click it to rename");
  const layout::Layout* copy = a->Layouts().Find("tobble-copy");
  ASSERT_TRUE(copy);
  EXPECT_TRUE(layout::Equal(copy->Set, findBuiltin("full")->Set));
  for (views::LayoutState* s : panes()) EXPECT_EQ(s->SelectedID, "u:tobble-copy");
  EXPECT_EQ(a->workspacesPrint(), before);
  EXPECT_TRUE(a->LayoutFrom().empty());
}

TEST_F(LayoutShell, SaveUpdateRenameAndDeleteMoveTheLinkAsTheyShould) {
  views::LayoutAction save;
  save.SaveNew = true;
  a->applyLayoutAction(save);
  EXPECT_EQ(a->Status(), "saved as \"My layout\" — double-click it to rename");
  EXPECT_EQ(a->LayoutFrom(), "my-layout");
  EXPECT_TRUE(std::filesystem::exists(dir.Path() + "/cfg/vorlie/layouts/my-layout.json"));
  EXPECT_EQ(a->Config().Session->From, "my-layout");
  for (views::LayoutState* s : panes()) EXPECT_EQ(s->SelectedID, "u:my-layout");

  views::LayoutAction rename;
  rename.Rename = true;
  rename.RenameID = "my-layout";
  rename.NewName = "Evening";
  a->applyLayoutAction(rename);
  EXPECT_EQ(a->Status(), "renamed to \"Evening\"");
  EXPECT_EQ(a->LayoutFrom(), "my-layout") << "a rename keeps the link";
  // A blank name is refused: no rename is claimed that did not happen.
  rename.NewName = "   ";
  a->applyLayoutAction(rename);
  EXPECT_EQ(a->Status(), "could not rename it: a layout needs a name");
  EXPECT_EQ(a->layoutModel().User.at(0).Name, "Evening");

  views::LayoutAction update;
  update.Update = true;
  update.UpdateID = "focus";
  a->applyLayoutAction(update);
  EXPECT_EQ(a->Status(), "could not update it: no layout \"focus\" to update");

  views::LayoutAction del;
  del.Delete = true;
  del.DeleteID = "my-layout";
  a->applyLayoutAction(del);
  EXPECT_EQ(a->Status(), "deleted \"Evening\"");
  EXPECT_TRUE(a->LayoutFrom().empty());
  EXPECT_TRUE(a->layoutModel().CurrentID.empty());
  // Nothing to revert to now, and a second delete finds nothing.
  const std::string status = a->Status();
  views::LayoutAction revert;
  revert.Revert = true;
  a->applyLayoutAction(revert);
  a->applyLayoutAction(del);
  EXPECT_EQ(a->Status(), status);
}

TEST_F(LayoutShell, TheModelCountsPanesAndTakesTheWindowsShape) {
  const views::LayoutModel& m = a->layoutModel();
  ASSERT_EQ(m.Builtin.size(), 4u);
  const int leaves[] = {6, 2, 5, 8};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(m.Builtin[i].Panes, leaves[i]);
    EXPECT_EQ(m.Builtin[i].Spaces, 1);
  }
  EXPECT_EQ(m.Builtin[1].Name, "Simple");
  EXPECT_FLOAT_EQ(m.Aspect, 1280.0f / 800.0f);
  EXPECT_TRUE(m.User.empty());
  EXPECT_TRUE(m.CurrentID.empty()) << "arranged by hand";
  EXPECT_EQ(countPanes(nullptr), 0);
  EXPECT_EQ(countLeaves(nullptr), 0);
  // The same model while nothing changed.
  const uint64_t serial = m.Serial;
  EXPECT_EQ(a->layoutModel().Serial, serial);
}

TEST_F(LayoutShell, TheLibrarysErrorsBecomeTheStatus) {
  // A full library.
  for (int i = 0; i < layout::kLimit; ++i)
    ASSERT_TRUE(a->Layouts().Add("L" + std::to_string(i), a->workspaceSet())) << i;
  views::LayoutAction save;
  save.SaveNew = true;
  a->applyLayoutAction(save);
  EXPECT_EQ(a->Status(), "could not save the layout: the library is full (200 is the limit)");
  EXPECT_TRUE(a->LayoutFrom().empty());
}

TEST_F(LayoutShell, ALayoutThatCannotBeInstalledLeavesTheLink) {
  a->applyLayoutAction(apply("default", true));
  // A user layout with no workspaces cannot be applied.
  layout::Layout* l = *a->Layouts().Add("Empty", a->workspaceSet());
  l->Set->Workspaces.clear();
  a->applyLayoutAction(apply(l->ID, false));
  EXPECT_EQ(a->Status(), "Empty could not be applied");
  EXPECT_EQ(a->LayoutFrom(), "default");
}

}  // namespace
}  // namespace app
