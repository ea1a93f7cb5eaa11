// The unsaved-changes guard with fake swap targets: when it asks, what each
// answer carries out, and a failing save that keeps the document.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/test_app.h"
#include "rl/headless.h"
#include "rl/rl.h"

namespace app {
namespace {

class Unsaved : public HeadlessApp {
 protected:
  void SetUp() override {
    HeadlessApp::SetUp();
    a = App::New("en", true);
    App::swapTargets& t = a->SwapTargets();
    t.newDocument = [this] { calls += "new;"; };
    t.openPickedProject = [this](const std::string& d) { calls += "open " + d + ";"; };
    t.browseForProject = [this] { calls += "browse;"; };
    t.newProjectPrompt = [this] { calls += "prompt;"; };
    t.saveProject = [this]() -> base::Result<std::string> {
      calls += "save;";
      if (saveFails) return base::Fail("disk full");
      a->Doc().MarkSaved();
      return std::string("p/project.vorle");
    };
  }
  void TearDown() override {
    a.reset();
    HeadlessApp::TearDown();
  }
  // One frame with a key pressed, or a click at p.
  void frameWithKey(int key) {
    rl::InjectKey(key, 1);
    a->frame();
    rl::InjectKey(key, 0);
    a->frame();
  }
  std::unique_ptr<App> a;
  std::string calls;
  bool saveFails = false;
};

TEST_F(Unsaved, CleanDocumentsSwapAtOnce) {
  a->requestNewDocument();
  a->requestOpenProject("/x");
  a->requestBrowseForProject();
  EXPECT_EQ(calls, "new;open /x;browse;");
  EXPECT_FALSE(a->UnsavedOpen());
}

TEST_F(Unsaved, ALayerSelectionChangeAsks) {
  a->Doc().SelectLayer(0);
  ASSERT_TRUE(a->Doc().Dirty());
  struct row {
    void (*request)(App&);
    int kind;
    int what;  // the dialog's wording
  };
  const row rows[] = {
      {[](App& x) { x.requestNewDocument(); }, 1, 1},
      {[](App& x) { x.requestOpenProject("/x"); }, 2, 0},
      {[](App& x) { x.requestBrowseForProject(); }, 3, 0},
  };
  for (const row& r : rows) {
    r.request(*a);
    EXPECT_TRUE(a->UnsavedOpen());
    EXPECT_EQ(a->PendingSwap().kind, r.kind) << "a new request replaces the stored one";
    EXPECT_EQ(a->Unsaved().What(), r.what);
  }
  EXPECT_EQ(calls, "");
  EXPECT_EQ(a->PendingSwap().dir, "");
}

TEST_F(Unsaved, Answers) {
  a->Doc().TouchDisplay();
  // Escape cancels: nothing runs, the swap is forgotten.
  a->requestOpenProject("/x");
  frameWithKey(rl::KEY_ESCAPE);
  EXPECT_FALSE(a->UnsavedOpen());
  EXPECT_EQ(a->PendingSwap().kind, 0);
  EXPECT_EQ(calls, "");
  // Enter and the keypad's Enter are the primary button, "Save first":
  // without a folder, it asks where to save.
  for (int key : {rl::KEY_ENTER, rl::KEY_KP_ENTER}) {
    calls.clear();
    a->requestOpenProject("/x");
    frameWithKey(key);
    EXPECT_FALSE(a->UnsavedOpen()) << key;
    EXPECT_EQ(calls, "prompt;") << key;
    a->forgetPendingSwap();
  }
}

// The answers through the shell's handling of the dialog's codes (the
// buttons themselves are the view's, tested there).
TEST_F(Unsaved, SaveFirstWithAndWithoutAFolder) {
  struct row {
    std::string name;
    bool folder, fails;
    std::string calls;
    bool dirtyAfter;
    std::string status;
  };
  const row rows[] = {
      {"no folder: the prompt, and no swap", false, false, "prompt;", true, ""},
      {"a folder: saved, then the swap", true, false, "save;open /x;", false, ""},
      {"a failing save keeps the document", true, true, "save;", true,
       "save failed, nothing was replaced: disk full"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    calls.clear();
    saveFails = r.fails;
    a->Doc().TouchDisplay();
    a->requestOpenProject("/x");
    ASSERT_TRUE(a->UnsavedOpen());
    a->answerUnsaved(3, r.folder);
    EXPECT_FALSE(a->UnsavedOpen());
    EXPECT_EQ(a->PendingSwap().kind, 0);
    EXPECT_EQ(calls, r.calls);
    EXPECT_EQ(a->Doc().Dirty(), r.dirtyAfter);
    if (!r.status.empty()) {
      EXPECT_EQ(a->Status(), r.status);
    }
  }
  calls.clear();
  a->Doc().TouchDisplay();
  a->requestNewDocument();
  a->answerUnsaved(2, false);
  EXPECT_EQ(calls, "new;") << "go on without saving";
}

TEST_F(Unsaved, ShowUnsavedDialogHasNoSwapPending) {
  a->Doc().TouchDisplay();
  a->requestNewDocument();
  a->ShowUnsavedDialog();
  EXPECT_TRUE(a->UnsavedOpen());
  EXPECT_EQ(a->PendingSwap().kind, 0);
  EXPECT_EQ(a->Unsaved().What(), 0);
  EXPECT_FALSE(a->Unsaved().HasFolder());
  a->answerUnsaved(2, false);
  EXPECT_EQ(calls, "") << "nothing was pending";
}

}  // namespace
}  // namespace app
