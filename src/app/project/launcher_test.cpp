// The launcher in the shell: the recent projects it lists, what its answers
// carry out, the "don't show" choice written only when it changes, and its
// place under the dialogs it opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/test_app.h"
#include "base/file.h"
#include "doc/document.h"
#include "project/folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

class LauncherShell : public WithApp {
 protected:
  void SetUp() override {
    WithApp::SetUp();
    alpha = makeProject("alpha");
    beta = makeProject("beta");
  }
  std::string makeProject(const std::string& name) {
    const std::string p = dir.Path() + "/projects/" + name;
    auto d = doc::New(16, 16);
    d->SetTitle(name == "alpha" ? "Alpha" : "");
    EXPECT_TRUE(project::SaveTo(p, *d));
    return p;
  }
  // An application (scripted or not) with these recent projects, newest
  // first, and the launcher open as a plain start opens it.
  void start(bool scripted, std::vector<std::string> recent) {
    a = App::New("en", scripted);
    for (auto it = recent.rbegin(); it != recent.rend(); ++it)
      a->Config().NoteRecentProject(*it, base::BaseName(*it) == "alpha" ? "Alpha" : "");
    a->refreshRecents();
    a->ShowLauncher();
    frame({2, 2});
  }
  // Injected input reaches the frame after the one it was injected before,
  // so the calls are those of a third frame, which sees the release. A
  // frame showing nothing new is not presented: the window asks for its
  // pixels (an expose), so that the calls show all it holds.
  void frame(rl::Vector2 p, bool press = false, int key = 0) {
    frameAt(p, press, key);
    rl::ClearRecordedCalls();
    rl::InjectExpose();
    a->frame();
    calls = rl::RecordedCalls();
  }
  // The index of the first text call reading s in the last frame; -1 none.
  int textCall(std::string_view s) const {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i].kind == rl::CallKind::Text && calls[i].text == s) return int(i);
    return -1;
  }
  void click(std::string_view s) {
    const int i = textCall(s);
    ASSERT_GE(i, 0) << "no " << s << " on screen";
    const rl::Vector2 p{calls[size_t(i)].rec.x + 3, calls[size_t(i)].rec.y + 5};
    frame(p);
    frame(p, true);
    frame(p);
  }
  std::string cfgFile() const { return dir.Path() + "/cfg/vorlie/config.json"; }
  // "showLauncher" as the file stores it: "true", "false", "absent", or
  // "no file".
  std::string stored() const {
    if (!fs::exists(cfgFile())) return "no file";
    std::string out;
    testsupport::Run("jq -r 'if has(\"showLauncher\") then .showLauncher else \"absent\" end' " +
                         testsupport::ShellQuote(cfgFile()),
                     &out);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  std::vector<rl::Call> calls;
  std::string alpha, beta;
};

TEST_F(LauncherShell, RecentsComeFromTheConfiguration) {
  const std::string gone = dir.Path() + "/projects/gone";
  const std::string file = dir.Path() + "/projects/file";
  fs::create_directories(gone);
  std::ofstream(file) << "x";
  start(true, {gone, alpha, beta, file});
  const auto& r = a->RecentProjects();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].Title, "gone");
  EXPECT_FALSE(r[0].Reachable) << "a folder without a project";
  EXPECT_EQ(r[1].Title, "Alpha");
  EXPECT_TRUE(r[1].Reachable);
  EXPECT_EQ(r[2].Title, "beta") << "no title noted: the folder's name";
  EXPECT_FALSE(r[3].Reachable) << "a file is no project";
  // A snapshot: a folder removed meanwhile stays reachable until the next
  // rebuild.
  fs::remove_all(beta);
  EXPECT_TRUE(a->RecentProjects()[2].Reachable);
  a->refreshRecents();
  EXPECT_FALSE(a->RecentProjects()[2].Reachable);
  // The newest entry is missing: no Continue row, and it never opens.
  EXPECT_EQ(textCall("(missing)") >= 0, true);
  EXPECT_LT(textCall("Continue \"gone\""), 0);
}

TEST_F(LauncherShell, TheChoiceIsWrittenOnlyWhenItChanges) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  struct Case {
    const char* name;
    std::optional<bool> setting;  // "showLauncher" before
    bool tick;                    // click the box once
    const char* answer;           // the text clicked after
    bool dirty;
    std::string want;
    bool open;  // the launcher stays open
  } cases[] = {
      {"skip, unchanged", std::nullopt, false, "Skip", false, "no file", false},
      {"skip, ticked", std::nullopt, true, "Skip", false, "false", false},
      {"open, unticked back to on", false, true, "Continue \"Alpha\"", false, "true", false},
      // Opening writes the configuration (the recent projects): the setting
      // goes with it as it was.
      {"open, unchanged", false, false, "Continue \"Alpha\"", false, "false", false},
      {"dirty open, ticked", std::nullopt, true, "Continue \"Alpha\"", true, "false", true},
      {"browse, ticked", std::nullopt, true, "Browse...", false, "false", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir.Path() + "/cfg");
    a.reset();
    start(false, {alpha, beta});
    if (c.setting) {
      a->Config().SetLauncherAtStartup(*c.setting);
      a->ShowLauncher();
      frame({2, 2});
    }
    if (c.dirty) a->Doc().TouchDisplay();
    if (c.tick) click("don't show this at startup");
    click(c.answer);
    EXPECT_EQ(stored(), c.want);
    EXPECT_EQ(a->LauncherOpen(), c.open);
    EXPECT_EQ(a->UnsavedOpen(), c.dirty) << "a dirty open asks first, over the launcher";
  }
}

TEST_F(LauncherShell, AFailedOpenKeepsTheLauncher) {
  start(true, {alpha, beta});
  std::ofstream(alpha + "/project.vorle") << "{ broken";
  click("Continue \"Alpha\"");
  EXPECT_TRUE(a->LauncherOpen());
  EXPECT_EQ(a->Status().rfind("could not open " + base::BaseName(alpha) + ": project.vorle", 0), 0u)
      << "names the folder: " << a->Status();
  EXPECT_TRUE(a->ProjectDir().empty());
  // The second click on the selected row opens it.
  click("beta");
  EXPECT_TRUE(a->LauncherOpen());
  click("beta");
  EXPECT_FALSE(a->LauncherOpen());
  EXPECT_EQ(a->ProjectDir(), beta);
}

TEST_F(LauncherShell, PickersOpenedFromItStackAboveIt) {
  start(true, {alpha});
  click("Browse...");
  ASSERT_TRUE(a->DirPickerOpen());
  EXPECT_TRUE(a->LauncherOpen());
  frame({2, 2});
  EXPECT_LT(textCall("don't show this at startup"), 0) << "the launcher waits under the picker";
  // A cancelled picker returns to it; a project opened through it ends it.
  a->FolderPicker().Close();
  frame({2, 2});
  EXPECT_GE(textCall("don't show this at startup"), 0);
  a->openPickedProject(beta);
  EXPECT_FALSE(a->LauncherOpen());
  // So does a project created through the picker New project opened.
  a->ShowLauncher();
  a->createPickedProject(dir.Path() + "/projects/fresh");
  EXPECT_FALSE(a->LauncherOpen());
  EXPECT_TRUE(project::IsProject(dir.Path() + "/projects/fresh"));
}

TEST_F(LauncherShell, TheLanguageMenuDrawsOverTheCard) {
  start(true, {});
  const int at = textCall("English");
  ASSERT_GE(at, 0);
  click("English");
  ASSERT_TRUE(a->LangMenuOpen());
  frame({2, 2});
  const int card = textCall("OPEN A PROJECT"), menu = textCall("Deutsch");
  ASSERT_GE(card, 0);
  EXPECT_GT(menu, card) << "the menu is drawn after the card";
  // Escape closes the menu, not the launcher.
  frame({2, 2}, false, rl::KEY_ESCAPE);
  frame({2, 2});
  EXPECT_FALSE(a->LangMenuOpen());
  EXPECT_TRUE(a->LauncherOpen());
}

}  // namespace
}  // namespace app
