// The palette's command table against the live workspaces: order, ids,
// key actions and refusals, and what running a command does.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/test_app.h"
#include "gpu/registry.h"
#include "i18n/i18n.h"
#include "rl/headless.h"
#include "rl/rl.h"
#include "testsupport.h"
#include "theme/theme.h"
#include "ui/font.h"

namespace app {
namespace {

class Commands : public WithApp {
 protected:
  const command::Item* find(const std::vector<command::Item>& items, std::string_view id) {
    for (const auto& it : items)
      if (it.ID == id) return &it;
    return nullptr;
  }
};

TEST_F(Commands, TableWithOneAndTwelveWorkspaces) {
  auto items = a->commands();
  ASSERT_EQ(items.size(), 3u + 1u + 88u + 2u);
  EXPECT_EQ(items[4].ID, "pane.canvas2d.focus");
  EXPECT_EQ(items[91].ID, "pane.animation.popout");
  EXPECT_EQ(items.back().ID, "app.quit");
  EXPECT_EQ(items.back().Name, "Quit");
  EXPECT_EQ(items.back().Group, "THE APP");
  const command::Item* knife = find(items, "knife.open");
  ASSERT_NE(knife, nullptr);
  EXPECT_EQ(knife->Name, "Open the Swiss Army Knife");
  EXPECT_EQ(knife->On, "knife.open");
  EXPECT_EQ(knife->Group, "THE APP");
  for (const auto& it : items) EXPECT_EQ(it.ID.find("pane.."), std::string::npos) << "retired kinds are skipped";
  EXPECT_EQ(find(items, "workspace.next")->Why, "there is only one workspace");
  EXPECT_EQ(find(items, "workspace.prev")->Why, "there is only one workspace");
  EXPECT_EQ(find(items, "workspace.close")->Why, "the last workspace has to stay open");
  EXPECT_EQ(find(items, "workspace.go.1")->Why, "you are looking at it");
  EXPECT_EQ(find(items, "workspace.go.1")->On, "workspace.1");
  EXPECT_TRUE(find(items, "pane.canvas2d.focus")->Runnable()) << "the focus layout holds a canvas";
  EXPECT_EQ(find(items, "pane.recorder.focus")->Why, "no Recorder pane is open");
  EXPECT_TRUE(find(items, "pane.choose.split")->Runnable());

  a->ShowWorkspaces(12);
  items = a->commands();
  EXPECT_EQ(find(items, "workspace.go.9")->On, "workspace.9");
  EXPECT_EQ(find(items, "workspace.go.10")->On, "");
  EXPECT_EQ(find(items, "workspace.go.12")->Why, "you are looking at it");
  EXPECT_TRUE(find(items, "workspace.next")->Runnable());
  for (const auto& it : items) {
    if (it.ID.ends_with(".newspace")) {
      EXPECT_EQ(it.Why, "no room for another workspace (12 is the limit)") << it.ID;
    }
  }
}

TEST_F(Commands, RunningThem) {
  // A refused command only says why.
  a->runCommand("workspace.next");
  EXPECT_EQ(a->Status(), "there is only one workspace");
  a->runCommand("no.such.command");
  EXPECT_EQ(a->Status(), "there is only one workspace");

  a->ShowWorkspaces(3);  // three workspaces, the last active and empty
  a->runCommand("workspace.go.1");
  ASSERT_EQ(a->Spaces().ActiveIndex(), 0);
  a->runCommand("workspace.prev");
  EXPECT_EQ(a->Spaces().ActiveIndex(), 2) << "previous from the first wraps to the last";
  a->runCommand("workspace.next");
  EXPECT_EQ(a->Spaces().ActiveIndex(), 0);

  // Splitting in an empty workspace gives it its only pane at once.
  a->runCommand("workspace.go.2");
  ASSERT_TRUE(a->Spaces().Panes().Empty());
  a->runCommand("pane.keys.split");
  ASSERT_EQ(a->Spaces().Panes().Leaves().size(), 1u);
  EXPECT_EQ(a->Spaces().Panes().Leaves()[0]->Kind, 11);
  // In a workspace with panes the split waits for the end of the frame.
  a->runCommand("pane.glyphs.split");
  EXPECT_EQ(a->Spaces().Panes().Leaves().size(), 1u);
  a->applyPending();
  EXPECT_EQ(a->Spaces().Panes().Leaves().size(), 2u);

  // Focus finds the first workspace holding the kind.
  a->runCommand("pane.canvas2d.focus");
  EXPECT_EQ(a->Spaces().ActiveIndex(), 0);
  EXPECT_EQ(a->Spaces().Panes().Focused->Kind, 0);

  a->runCommand("workspace.go.3");
  a->runCommand("workspace.close");
  EXPECT_EQ(a->Status(), "closed workspace 3");
  EXPECT_EQ(a->Spaces().Len(), 3) << "the close waits for the end of the frame";
  a->applyPending();
  EXPECT_EQ(a->Spaces().Len(), 2);

  a->runCommand("pane.theme.newspace");
  EXPECT_EQ(a->Spaces().Len(), 3);
  EXPECT_EQ(a->Spaces().ActiveIndex(), 2);
  EXPECT_EQ(a->Spaces().Panes().Leaves()[0]->Kind, 13);
}

// The split command that gives an empty workspace its first pane keeps the
// workspaces as every other pane change does.
TEST_F(Commands, ASplitInAnEmptyWorkspaceIsKept) {
  a->SetScriptedForTesting(false);
  a->ShowWorkspaces(2);
  ASSERT_TRUE(a->Spaces().Panes().Empty());
  a->runCommand("pane.keys.split");
  ASSERT_EQ(a->Spaces().Panes().Leaves().size(), 1u);
  ASSERT_TRUE(a->Config().Session.has_value());
  EXPECT_EQ(config::WorkspaceSetToJson(*a->Config().Session), config::WorkspaceSetToJson(a->workspaceSet()));
}

TEST_F(Commands, GlobalShortcuts) {
  a->ShowWorkspaces(2);
  a->frame();
  // Ctrl+3 with two workspaces is not taken; Ctrl+1 switches.
  Chord(*a, {rl::KEY_LEFT_CONTROL, rl::KEY_THREE});
  EXPECT_EQ(a->Spaces().ActiveIndex(), 1);
  Chord(*a, {rl::KEY_LEFT_CONTROL, rl::KEY_ONE});
  EXPECT_EQ(a->Spaces().ActiveIndex(), 0);

  // Swapping the colours and cycling the mirror are saved in the project
  // without an undo step: the document turns dirty so quitting asks.
  ASSERT_FALSE(a->Doc().Dirty());
  const auto primary = a->Doc().Primary;
  Chord(*a, {rl::KEY_X});
  EXPECT_EQ(a->Doc().Secondary, primary);
  EXPECT_TRUE(a->Doc().Dirty());
  Chord(*a, {rl::KEY_M});
  EXPECT_EQ(a->Status(), "mirror: 1 axis");
  EXPECT_EQ(a->Doc().Sym.Count(), 1);

  Chord(*a, {rl::KEY_G});
  EXPECT_EQ(a->Doc().Tool.Kind, doc::ToolKind::Bucket);

  // Ctrl+P opens the palette; while it has the keyboard no shortcut runs.
  Chord(*a, {rl::KEY_LEFT_CONTROL, rl::KEY_P});
  ASSERT_TRUE(a->PaletteOpen());
  Chord(*a, {rl::KEY_LEFT_CONTROL, rl::KEY_TWO});
  EXPECT_EQ(a->Spaces().ActiveIndex(), 0);
  Chord(*a, {rl::KEY_ESCAPE});
  EXPECT_FALSE(a->PaletteOpen());
  Chord(*a, {rl::KEY_LEFT_CONTROL, rl::KEY_TWO});
  EXPECT_EQ(a->Spaces().ActiveIndex(), 1);
}

// Ctrl+Z over a floating paste cancels it, unless a pane other than the
// canvas is popped out: then it undoes.
TEST_F(Commands, UndoKeyWithAFloatingPaste) {
  a->frame();
  auto clip = std::make_shared<doc::Clip>();
  clip->W = clip->H = 1;
  clip->Pixels = {doc::Color{255, 0, 0, 255}};
  struct Case {
    const char* popout;
    bool floatsAfter;
  } cases[] = {{"", false}, {"canvas2d", false}, {"view3d", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.popout);
    if (*c.popout) a->ShowPopout(c.popout);
    ASSERT_TRUE(a->Doc().BeginPaste(clip));
    ASSERT_TRUE(a->Doc().Floating());
    Chord(*a, {rl::KEY_LEFT_CONTROL, rl::KEY_Z});
    EXPECT_EQ(a->Doc().Floating() != nullptr, c.floatsAfter);
    a->Doc().CancelFloat();
    Chord(*a, {rl::KEY_ESCAPE});
    EXPECT_FALSE(a->Popout().IsOpen()) << "Escape closes the popped-out pane";
  }
}

// Whether a quit request ends the run or asks: the confirm setting unset,
// on or off, and a document with unsaved changes.
TEST_F(Commands, QuitRequests) {
  struct Case {
    std::optional<bool> confirm;
    bool dirty, asks;
  } cases[] = {{std::nullopt, false, true}, {true, false, true}, {false, false, false}, {false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.confirm.value_or(-1) << " " << c.dirty);
    a = App::New("en", true);
    a->Config().ConfirmQuit = c.confirm;
    if (c.dirty) a->Doc().TouchDisplay();
    a->requestQuit();
    EXPECT_EQ(a->QuitOpen(), c.asks);
    EXPECT_EQ(a->Quitting(), !c.asks);
    a->requestQuit();
    EXPECT_EQ(a->QuitOpen(), c.asks) << "a second request changes nothing";
  }
}

TEST_F(Commands, QuitDialogAnswers) {
  a->frame();
  a->Doc().TouchDisplay();
  a->requestQuit();
  ASSERT_TRUE(a->QuitOpen());
  // The quit key again dismisses the dialog.
  Chord(*a, {rl::KEY_LEFT_CONTROL, rl::KEY_Q});
  EXPECT_FALSE(a->QuitOpen());
  EXPECT_FALSE(a->Quitting());
  // Escape cancels.
  a->requestQuit();
  Chord(*a, {rl::KEY_ESCAPE});
  EXPECT_FALSE(a->QuitOpen());
  // Enter and the keypad's Enter are "Save and quit", which without a
  // project folder asks where to save and does not quit.
  for (int key : {rl::KEY_ENTER, rl::KEY_KP_ENTER}) {
    a->requestQuit();
    Chord(*a, {key});
    a->frame();
    EXPECT_FALSE(a->QuitOpen()) << key;
    EXPECT_FALSE(a->Quitting()) << key;
    EXPECT_TRUE(a->DirPickerOpen()) << key << ": the save-as picker";
    a->FolderPicker().Close();
  }
}

TEST(ContextFor, Kinds) {
  const std::pair<Kind, int> cases[] = {{kKindCanvas, keys::CtxCanvas2D}, {kKindOutliner, keys::CtxOutliner},
                                        {kKindBones, keys::CtxBones},    {kKindView3D, keys::CtxGlobal},
                                        {kKindChoose, keys::CtxGlobal},  {-1, keys::CtxGlobal}};
  for (auto [k, want] : cases) EXPECT_EQ(int(contextFor(k)), want) << k;
}

}  // namespace
}  // namespace app
