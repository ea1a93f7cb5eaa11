// The one-modal chain of the frame: only the first open dialog is drawn and
// sees the keys; the ones below it wait until it closes.
#include <gtest/gtest.h>

#include "app/test_app.h"

namespace app {
namespace {

class ModalChain : public WithApp {};

struct Below {
  const char* name;
  void (*open)(App&);
  bool (*isOpen)(App&);
  void (*close)(App&);  // null: Escape closes it once it is on top
};

const Below kBelow[] = {
    {"unsaved dialog", [](App& a) { a.ShowUnsavedDialog(); }, [](App& a) { return a.UnsavedOpen(); }, nullptr},
    // An empty folder lists nothing for Escape to reach.
    {"folder picker", [](App& a) { a.ShowPicker(); }, [](App& a) { return a.DirPickerOpen(); },
     [](App& a) { a.FolderPicker().Close(); }},
    {"launcher", [](App& a) { a.ShowLauncher(); }, [](App& a) { return a.LauncherOpen(); }, nullptr},
    {"colour picker", [](App& a) { a.ShowColorWheel(); }, [](App& a) { return a.PickerOpen(); }, nullptr},
    {"command palette", [](App& a) { a.ShowCommands(); }, [](App& a) { return a.PaletteOpen(); }, nullptr},
    {"setup panel", [](App& a) { a.ShowSetup(); }, [](App& a) { return a.SetupOpen(); }, nullptr},
};

TEST_F(ModalChain, EscapeReachesOnlyTheFirstOpenDialog) {
  const rl::Vector2 corner{2, 2};
  for (const Below& b : kBelow) {
    SCOPED_TRACE(b.name);
    b.open(*a);
    a->ShowQuit();
    frameAt(corner);
    ASSERT_TRUE(a->QuitOpen());
    ASSERT_TRUE(b.isOpen(*a));
    frameAt(corner, false, rl::KEY_ESCAPE);
    EXPECT_FALSE(a->QuitOpen()) << "the quit dialog takes Escape";
    EXPECT_TRUE(b.isOpen(*a)) << "the dialog below it never saw the key";
    EXPECT_FALSE(a->Quitting());
    if (b.close) {
      b.close(*a);
    } else {
      frameAt(corner, false, rl::KEY_ESCAPE);
    }
    EXPECT_FALSE(b.isOpen(*a)) << "once on top, Escape closes it";
  }
}

TEST_F(ModalChain, OnlyTheFirstOpenDialogIsDrawn) {
  // The palette's query field is its own text; with the quit dialog above
  // it, the frame draws the quit dialog's title and no palette.
  a->ShowCommands();
  a->ShowQuit();
  rl::ClearRecordedCalls();
  a->frame();
  auto drew = [](std::string_view id) {
    for (const rl::Call& c : rl::RecordedCalls())
      if (c.kind == rl::CallKind::Text && c.text.find(id) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(drew(i18n::T("QUIT VORLIE?")));
  EXPECT_FALSE(drew(i18n::T("COMMANDS")));
}

}  // namespace
}  // namespace app
