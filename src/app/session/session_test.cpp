// The stored workspaces: what a saved session restores or refuses, the
// workspace strip's menu and rename field, and the layout look-ups.
#include <gtest/gtest.h>

#include <fstream>

#include "app/app.h"
#include "app/test_app.h"
#include "base/json.h"
#include "config/config.h"
#include "rl/headless.h"

namespace app {
namespace {

// Each test writes its configuration into the fixture's temporary dir under cfg/vorlie before
// creating an App.
class Session : public HeadlessApp {
 protected:
  std::string cfgFile() { return dir.Path() + "/cfg/vorlie/config.json"; }
  // A configuration holding this session (JSON text).
  void writeSession(const std::string& session) {
    std::filesystem::create_directories(dir.Path() + "/cfg/vorlie");
    // The session text is spliced in unparsed, so a row can hold values the configuration will
    // reject.
    std::ofstream(cfgFile()) << R"({"version": 3, "language": "en", "session": )" << session << "}";
  }
  // The leaf kinds of workspace w, in the order Tree.Leaves gives them.
  std::vector<Kind> kinds(App& a, int w) {
    std::vector<Kind> k;
    for (ui::Node* n : a.Spaces().All()[size_t(w)].Tree.Leaves()) k.push_back(n->Kind);
    return k;
  }
};

// A chain of splits deep levels below the root, ending in two leaves.
std::string deepTree(int depth) {
  // deepTree(1) is {"ratio": 0.5, "a": {"kind": 2}, "b": {"kind": 16}}; each further level wraps
  // the previous text as the B side, so depth d gives d splits and d + 1 leaves.
  std::string s = R"({"kind": 16})";
  for (int i = 0; i < depth; ++i) s = R"({"ratio": 0.5, "a": {"kind": 2}, "b": )" + s + "}";
  return s;
}

// Each row gets a fresh App over its own file. A refused row must leave the message, one workspace
// and the 6 default leaves; a restored row must leave the status as it was.
TEST_F(Session, RestoredOrRefusedWhole) {
  struct row {
    std::string name, session;
    bool restored;
    std::vector<std::vector<Kind>> kinds;  // per workspace, when restored
    int active = 0;
  };
  const row rows[] = {
      {"two workspaces, the retired kind a choose card",
       R"({"workspaces": [{"name": "Art", "panes": {"ratio": 0.5, "a": {"kind": 16}, "b": {"kind": 3}}}, {}],
           "active": 1, "from": "full"})",
       true,
       {{16, 17}, {}},
       1},
      {"a camera preset out of range comes back as 0", R"({"workspaces": [{"panes": {"kind": 1, "opt": 9}}]})", true,
       {{1}}},
      {"an unknown kind", R"({"workspaces": [{"panes": {"kind": 40}}, {}]})", false, {}},
      {"an inner node with one child", R"({"workspaces": [{"panes": {"ratio": 0.5, "a": {"kind": 2}}}]})", false,
       {}},
      {"26 levels", R"({"workspaces": [{"panes": )" + deepTree(25) + "}]}", false, {}},
      {"a wrong type", R"({"workspaces": [{"panes": {"kind": "paint"}}]})", false, {}},
      {"24 levels are fine", R"({"workspaces": [{"panes": )" + deepTree(23) + "}]}", true, {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    writeSession(r.session);
    auto a = App::New("en", true);
    const std::string before = a->Status();
    EXPECT_EQ(a->RestoreWorkspaces(), r.restored);
    if (!r.restored) {
      EXPECT_EQ(a->Status(), "the saved layout could not be restored; using the default");
      EXPECT_EQ(a->Spaces().Len(), 1);
      EXPECT_EQ(a->Spaces().Leaves().size(), 6u) << "the running workspaces stay";
      continue;
    }
    EXPECT_EQ(a->Status(), before);
    // Rows without kinds check only that the restore succeeded.
    if (r.kinds.empty()) continue;
    ASSERT_EQ(a->Spaces().Len(), int(r.kinds.size()));
    for (size_t w = 0; w < r.kinds.size(); ++w) EXPECT_EQ(kinds(*a, int(w)), r.kinds[w]) << w;
    EXPECT_EQ(a->Spaces().ActiveIndex(), r.active);
  }
  // Two 3D views: the out-of-range 9 must come back as 0, and 3 must stay 3, both in the live
  // camera and in the captured set.
  writeSession(R"({"workspaces": [{"panes": {"kind": 1, "opt": 9}}, {"panes": {"kind": 1, "opt": 3}}]})");
  auto a = App::New("en", true);
  ASSERT_TRUE(a->RestoreWorkspaces());
  // Each 3D view has a fresh camera for its preset, and stores that preset.
  const config::WorkspaceSet set = a->workspaceSet();
  const int want[] = {0, 3};
  for (int w = 0; w < 2; ++w) {
    const views::Orbit* o = a->orbitOf(a->Spaces().All()[size_t(w)].Tree.Root->ID());
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Preset, want[w]);
    EXPECT_EQ(set.Workspaces[size_t(w)].Panes->Opt, want[w]);
  }
}

// A refused session, a new workspace, a switch and a whole frame still leave the file's bytes as
// written, so not even the refused session is replaced.
TEST_F(Session, ScriptedRunsRewriteNothing) {
  writeSession(R"({"workspaces": [{"panes": {"kind": 40}}]})");
  std::ifstream f(cfgFile());
  const std::string before((std::istreambuf_iterator<char>(f)), {});
  {
    auto a = App::New("en", true);
    a->RestoreWorkspaces();
    a->newWorkspace();
    a->switchWorkspace(0);
    a->endAfterFrame();
    ASSERT_TRUE(a->Run());
  }
  std::ifstream g(cfgFile());
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(g)), {}), before);
}

// The first run is not scripted. The rename goes straight through Spaces and stores nothing
// itself, so the name can only reach the next run through what is written when the run ends.
TEST_F(Session, SavedAtShutdownAndRestoredByTheNextRun) {
  {
    auto a = App::New("en", false);
    a->UseBuiltinLayout("default");
    a->newWorkspace();
    a->Spaces().Rename(1, "Side");
    a->endAfterFrame();
    ASSERT_TRUE(a->Run());
  }
  auto b = App::New("en", false);
  ASSERT_TRUE(b->RestoreWorkspaces());
  ASSERT_EQ(b->Spaces().Len(), 2);
  // Active is 1 because newWorkspace showed the workspace it added.
  EXPECT_EQ(b->Spaces().ActiveIndex(), 1);
  EXPECT_EQ(b->Spaces().All()[1].Name, "Side");
  EXPECT_TRUE(b->Spaces().All()[1].Tree.Empty());
  // The built-in "default" layout's first workspace has leaves of kinds 0 and 1.
  EXPECT_EQ(kinds(*b, 0), (std::vector<Kind>{0, 1}));
  EXPECT_EQ(b->workspaceSet().From, "default");
}

TEST_F(Session, WorkspaceMenu) {
  auto a = App::New("en", true);
  EXPECT_EQ(a->workspaceMenuItems(), (std::vector<std::string>{"Rename…", "Duplicate", "Close workspace"}));
  // Called without opening the menu, so it targets workspace 0, the only one, and is refused.
  a->applyWorkspaceMenu(2);
  EXPECT_EQ(a->Status(), "the last workspace has to stay open");
  a->openWorkspaceMenu(0, {40, 785});
  EXPECT_TRUE(a->WorkspaceMenuOpen());
  a->applyWorkspaceMenu(1);
  EXPECT_EQ(a->Spaces().Len(), 2);
  EXPECT_EQ(a->Spaces().ActiveIndex(), 1);
  EXPECT_EQ(a->Status(), "workspace duplicated");
  // The copy has all 6 leaves of the default workspace.
  EXPECT_EQ(kinds(*a, 1).size(), 6u);
  a->openWorkspaceMenu(1, {80, 785});
  a->applyWorkspaceMenu(2);
  EXPECT_EQ(a->Status(), "closed workspace 2");
  EXPECT_EQ(a->Spaces().Len(), 2) << "closed at the end of the frame";
  a->applyPending();
  EXPECT_EQ(a->Spaces().Len(), 1);
  // Fills up to the limit of 12, so both Duplicate and newWorkspace are refused below.
  a->ShowWorkspaces(12);
  a->applyWorkspaceMenu(1);
  EXPECT_EQ(a->Status(), "no room for another workspace (12 is the limit)");
  a->newWorkspace();
  EXPECT_EQ(a->Status(), "no room for another workspace (12 is the limit)");
}

// Each row opens the prompt on workspace 1, replaces the field's text, then runs three frames: the
// field drawn, the key pressed, the key released.
TEST_F(Session, RenameField) {
  auto a = App::New("en", true);
  a->ShowWorkspaces(2);
  const rl::Rectangle bar{0, 770, 1280, 30};
  EXPECT_LT(a->workspaceStrip(bar).width, 200);
  struct row {
    std::string typed;
    int key;  // ends the edit
    std::string name;
    std::string status;
  };
  const row rows[] = {
      {"  Paint  ", rl::KEY_ENTER, "Paint", "workspace renamed"},
      {"   ", rl::KEY_ENTER, "", "workspace renamed"},
      {"Never", rl::KEY_ESCAPE, "", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.typed);
    a->renameWorkspacePrompt(1);
    EXPECT_EQ(a->Renaming(), 1);
    EXPECT_GE(a->workspaceStrip(bar).width, 200);
    a->Ctx().StartEdit("status.ws.rename", r.typed);
    a->frame();
    rl::InjectKey(r.key, 1);
    a->frame();
    rl::InjectKey(r.key, 0);
    a->frame();
    EXPECT_EQ(a->Renaming(), -1);
    EXPECT_EQ(a->Spaces().All()[1].Name, r.name);
    if (!r.status.empty()) {
      EXPECT_EQ(a->Status(), r.status);
    }
  }
  // After the blank rename, the unnamed workspace shows its 1-based label.
  EXPECT_EQ(a->workspaceName(1), "workspace 2");
}

TEST_F(Session, LayoutLookUpsNeverFallBackBetweenSources) {
  auto a = App::New("en", true);
  EXPECT_TRUE(a->findLayout("focus"));
  // With the built-in flag false, pickLayout looks in the user's library alone.
  EXPECT_TRUE(a->pickLayout("focus", true));
  EXPECT_FALSE(a->pickLayout("focus", false)) << "no user layout called focus";
  EXPECT_FALSE(a->findLayout("nope"));
}

}  // namespace
}  // namespace app
