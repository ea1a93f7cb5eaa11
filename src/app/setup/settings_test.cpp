// The Settings pane and the preference menus on the shell's side, in a
// configuration folder of their own read back with jq: what an edit and
// Restore defaults write (and keep), the scripted run's statuses, a drag
// written once, menus placed above or below their anchor, and setters
// that ignore indices out of range.
#include <filesystem>
#include <fstream>

#include "app/test_config.h"
#include "base/file.h"
#include "views/setup/keyspane.h"
#include "views/setup/layoutspane.h"
#include "views/setup/settingspane.h"
#include "views/view3d/grid3d.h"

namespace app {
namespace {

// Fixture that starts the shell in its own configuration folder with export and model-style keys
// already stored, and builds Settings actions from the live model.
class SettingsShell : public ConfigShell {
 protected:
  // Appends `extra` to the stored keys, so a test can add or override preferences, and lays out
  // one pane of kind 7, the kind the opener test pairs with Settings.
  void start(bool scripted, std::string_view extra = "") {
    ConfigShell::start(scripted,
                       R"(, "modelStyle3d": "marshmallow", "imageSize": 2048, "shotShape": "wide", "exportUnlit": true)" +
                           std::string(extra),
                       R"({"kind": 7})");
  }
  // Copies the model's current preferences and both switches, so an applied action changes only
  // the fields a test then sets.
  views::SettingsAction edit() const {
    views::SettingsAction act;
    const views::SettingsModel m = a->settingsModel();
    act.Prefs = m.Prefs;
    act.AskBeforeQuit = m.AskBeforeQuit;
    act.ShowLauncher = m.ShowLauncher;
    return act;
  }
};

TEST_F(SettingsShell, ASwitchWritesEveryPreferenceAndKeepsAnAbsentPanSpeedAbsent) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  start(false);
  views::SettingsAction act = edit();
  // With no pan speed stored, the model reports 0.
  EXPECT_EQ(act.Prefs.PanSpeed, 0);
  act.Prefs.PixelGrid = false;
  act.Changed = true;
  a->applySettings(act);
  EXPECT_EQ(a->Status(), "settings saved");
  // Saving writes the switches, but panSpeed and gridStyle3d stay null because nothing set them,
  // and the stored model style is kept.
  EXPECT_EQ(jq("[.pixelGrid, .confirmQuit, .showLauncher, .panSpeed, .gridStyle3d, .modelStyle3d]"),
            "[false,true,true,null,null,\"marshmallow\"]\n");
  EXPECT_FALSE(a->prefs().PixelGrid);
}

TEST_F(SettingsShell, RestoreDefaultsKeepsTheLanguageAndTheModelStyleAndClearsTheExportChoices) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  start(false, R"(, "gridStyle3d": "retro", "panSpeed": 90, "showFPS": true, "confirmQuit": false)");
  views::SettingsAction act = edit();
  act.Reset = true;
  act.Changed = true;  // Restore wins over an edit of the same frame
  act.Prefs.ShowFPS = true;
  a->applySettings(act);
  EXPECT_EQ(a->Status(), "settings restored to their defaults");
  // Defaults are written out, for example 56 for panSpeed and "delicate" for the grid, and showFPS
  // stays null although the same action set it true.
  EXPECT_EQ(jq("[.panSpeed, .pixelGrid, .gridStyle3d, .showFPS, .confirmQuit, .showLauncher]"),
            "[56,true,\"delicate\",null,true,true]\n");
  // Language and model style survive the reset; image size, shot shape and the unlit export are
  // removed.
  EXPECT_EQ(jq("[.language, .modelStyle3d, .imageSize, .shotShape, .exportUnlit]"),
            "[\"en\",\"marshmallow\",null,null,null]\n");
}

TEST_F(SettingsShell, AScriptedRunAppliesForTheRunAndSaysItIsNotSaved) {
  start(true);
  // The file's text before any change, so the end of the test can tell that nothing was written.
  const std::string before = base::ReadFileText(cfgFile()).value_or("");
  views::SettingsAction act = edit();
  act.Prefs.ShowModelStats = true;
  act.Changed = true;
  a->applySettings(act);
  EXPECT_EQ(a->Status(), "settings changed for this run — not saved");
  EXPECT_TRUE(a->prefs().ShowModelStats);
  // The model is read again, so the reset starts from the state the first change left.
  act = edit();
  act.Reset = true;
  a->applySettings(act);
  EXPECT_EQ(a->Status(), "settings restored to their defaults for this run — not saved");
  EXPECT_FALSE(a->settingsModel().Saving);
  EXPECT_EQ(base::ReadFileText(cfgFile()).value_or(""), before);
}

TEST_F(SettingsShell, ThePanSpeedDragAppliesEveryFrameAndWritesOnceWhenLetGo) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  start(false);
  // With the file removed, any write shows up as the file existing again.
  std::filesystem::remove(cfgFile());
  // A drag on the pan speed slider is under way, so each apply counts as held.
  a->Ctx().SetDrag("pane1.panspeed", 0, 0, 0, false);
  for (int i = 0; i < 40; ++i) {
    views::SettingsAction act = edit();
    act.Prefs.PanSpeed = float(60 + i);
    act.Changed = true;
    a->applySettings(act);
    // The value is in effect in the same frame it was applied.
    EXPECT_EQ(a->prefs().panSpeed(), float(60 + i));
    a->frame();
    ASSERT_FALSE(std::filesystem::exists(cfgFile())) << "written while held, frame " << i;
    EXPECT_NE(a->Status(), "settings saved") << "nothing is saved while held, frame " << i;
  }
  // Pressing and releasing the button ends the drag; up to five more frames are allowed for the
  // single write.
  rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
  a->frame();
  rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
  for (int i = 0; i < 5 && !std::filesystem::exists(cfgFile()); ++i) a->frame();
  // 99 is the last value dragged: 60 + 39.
  EXPECT_EQ(jq(".panSpeed"), "99\n");
  EXPECT_EQ(a->Status(), "settings saved") << "said when it is written";
  // The write time stays the same over three more frames, so the file was written exactly once.
  const auto once = std::filesystem::last_write_time(cfgFile());
  for (int i = 0; i < 3; ++i) a->frame();
  EXPECT_EQ(std::filesystem::last_write_time(cfgFile()), once);
}

TEST_F(SettingsShell, TheMenuOpensBelowItsAnchorUnlessItWouldPassTheBottom) {
  start(true);
  const std::vector<std::string> items = views::GridStyleNames();
  // Menu height: one row per grid style plus padding at the top and bottom.
  const float h = float(items.size()) * theme::RowH + 2 * theme::Pad;
  const float H = float(rl::GetScreenHeight());
  struct Case {
    float bottom;
    bool below;
  } cases[] = {{H - h, true}, {H - h + 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bottom);
    // The anchor is 20 high and ends at c.bottom, so "below" puts the menu at c.bottom and "above"
    // ends it at the anchor's top.
    const rl::Rectangle at{30, c.bottom - 20, 80, 20};
    const rl::Vector2 p = a->menuCorner(at, items);
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, c.below ? c.bottom : at.y - h);
  }
}

TEST_F(SettingsShell, GroundAndModelSettersStoreEveryIndexAndIgnoreTheRest) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  start(false);
  // Stored names in GridStyle order, from kGroundNone up to kGridStyles.
  const std::string_view grounds[] = {"none", "delicate", "retro", "surface", "mist", "smoke"};
  for (views::GridStyle i = views::kGroundNone; i < views::kGridStyles; ++i) {
    a->setGridStyle(i);
    EXPECT_EQ(jq(".gridStyle3d"), "\"" + std::string(grounds[i]) + "\"\n");
    EXPECT_EQ(a->Status(), "3D grid: " + views::GridStyleNames()[size_t(i)]);
  }
  const std::string_view models[] = {"flat", "marshmallow", "golden-pellam", "lampula"};
  for (int i = 0; i < 4; ++i) {
    a->setModelStyle(i);
    EXPECT_EQ(jq(".modelStyle3d"), "\"" + std::string(models[i]) + "\"\n");
  }
  const std::string before = base::ReadFileText(cfgFile()).value_or("");
  const std::string status = a->Status();
  // Indices just outside each range, -1 and 6 for grids and -1 and 4 for models, must leave both
  // the file and the status untouched.
  for (int i : {-1, 6}) a->setGridStyle(i);
  for (int i : {-1, 4}) a->setModelStyle(i);
  EXPECT_EQ(base::ReadFileText(cfgFile()).value_or(""), before);
  EXPECT_EQ(a->Status(), status);
  // A file that cannot be replaced: the failure is what the status says.
  std::filesystem::remove(cfgFile());
  // A directory now stands where the file should be, so the next save fails.
  std::filesystem::create_directories(cfgFile() + "/in-the-way");
  a->setGridStyle(2);
  EXPECT_EQ(a->Status().rfind("settings not saved: ", 0), 0u) << a->Status();
  EXPECT_EQ(a->prefs().grid3D(), 2) << "the choice applies for the run";
}

TEST_F(SettingsShell, BadStoredValuesReadAsTheDefaults) {
  // An unknown grid name, an unknown model name and a negative pan speed are stored.
  start(true, R"(, "gridStyle3d": "plaid", "modelStyle3d": "velvet", "panSpeed": -5)");
  const views::Prefs p = a->prefs();
  // Each bad value reads as its default: grid 1, model 0, pan speed 56.
  EXPECT_EQ(p.grid3D(), 1);
  EXPECT_EQ(p.modelStyle(), 0);
  EXPECT_EQ(p.panSpeed(), 56);
}

// Every opener reaches the three panes: the pop-out (the setup panel's
// tiles and -popout), the command palette's commands, and the flags'
// openers, which focus an open pane and say so.
TEST_F(SettingsShell, EveryOpenerReachesTheSetupPanes) {
  start(true);
  struct Case {
    std::string_view slug;
    Kind kind;
    bool (*is)(views::PaneState*);
  } cases[] = {
      {"settings", 7, [](views::PaneState* s) { return dynamic_cast<views::Settings*>(s) != nullptr; }},
      {"keys", 11, [](views::PaneState* s) { return dynamic_cast<views::KeysState*>(s) != nullptr; }},
      {"layout", 9, [](views::PaneState* s) { return dynamic_cast<views::LayoutState*>(s) != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slug);
    // The slug opens the pop-out; its pane state must be the class that the case's test function
    // checks for.
    a->ShowPopout(c.slug);
    a->frame();
    ASSERT_TRUE(a->Popout().IsOpen());
    EXPECT_EQ(a->Popout().Kind(), c.kind);
    EXPECT_TRUE(c.is(a->PaneStates().Find(a->Popout().Node()->ID(), c.kind)));
    // Another kind takes the pop-out before the palette's split command is run.
    a->popOutPane(kKindCanvas);
    a->frame();
    a->runCommand("pane." + std::string(c.slug) + ".split");
    a->frame();
    EXPECT_TRUE(a->findPane(c.kind).node) << "the palette's split command";
  }
  a->ShowKeys();
  EXPECT_EQ(a->Status(), "keys");
  a->ShowLayouts();
  EXPECT_EQ(a->Status(), "layouts");
}

}  // namespace
}  // namespace app
