// A vector value is seen only by the panes that read it: set during a drag
// it redraws the Vector pane and the Recorder pane (which says whether the
// paper is opaque), not the Outliner or the canvas; a setting changed
// during a drag still redraws every pane. In a real window, since the
// headless layer redraws every pane every frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/app.h"
#include "app/test_app_window.h"
#include "movie/test_fakes.h"
#include "rl/headless.h"
#include "views/setup/settingspane.h"

namespace app {
namespace {

TEST_F(AppInWindow, AVectorValueRedrawsOnlyThePanesThatReadIt) {
  // The machine's encoder is not probed: a probe ending mid-test would
  // change what the Recorder pane shows.
  movie::testing::UseEncoder encoder{"/usr/bin/ffmpeg"};
  std::filesystem::create_directories(dir.Path() + "/cfg/vorlie");
  std::ofstream(dir.Path() + "/cfg/vorlie/config.json") << R"({"version": 3, "language": "en",
      "recordSource": "vector", "session": {"workspaces": [{"panes":
      {"ratio": 0.5, "a": {"ratio": 0.5, "a": {"kind": 18}, "b": {"kind": 19}},
                     "b": {"ratio": 0.5, "a": {"kind": 2}, "b": {"kind": 0}}}}]}})";
  std::unique_ptr<App> a = App::New("en", true);
  ASSERT_TRUE(a->RestoreWorkspaces());
  ASSERT_TRUE(a->UseProject(dir.Join("proj")).has_value());
  a->SeedDemo("cloud");
  rl::InjectMouseMove({-10, -10});
  struct shown {
    Kind kind;
    const char* name;
    int id = 0;
  } panes[] = {{kKindVector, "Vector"}, {kKindRecorder, "Recorder"}, {kKindOutliner, "Outliner"}, {kKindCanvas, "canvas"}};
  a->frame();
  for (ui::Node* n : a->Spaces().Leaves())
    for (shown& p : panes)
      if (n->Kind == p.kind) p.id = n->ID();
  for (const shown& p : panes) ASSERT_NE(p.id, 0) << p.name;
  // Frames until one redraws no pane: from there on a pane is drawn only
  // for a change it shows.
  const auto settle = [&] {
    for (int i = 0; i < 60; ++i) {
      a->frame();
      if (a->PanesRedrawn() == 0) return true;
    }
    return false;
  };
  // Whether the pane's last drawing saw the vector values as they are.
  const auto sawValues = [&](const shown& p) {
    const paneMemo* m = a->memoOf(p.id);
    return m && m->stamp.vectorRev == a->VecRev();
  };
  ASSERT_TRUE(settle());
  ASSERT_TRUE(a->recorderModel().BackgroundNote.empty()) << "the shipped paper is clear";

  // A slider held: its value applies at once, the file waits for the
  // release.
  a->Ctx().SetDrag("vector.slider", 0, 0, 0, false);
  a->setVectorValue("common", "paper.a", 255, true);
  a->frame();
  EXPECT_EQ(a->PanesRedrawn(), 2) << "the Vector and the Recorder pane";
  EXPECT_TRUE(sawValues(panes[0]));
  EXPECT_TRUE(sawValues(panes[1]));
  EXPECT_FALSE(a->recorderModel().BackgroundNote.empty()) << "the Recorder pane says the paper covers the background";

  a->Ctx().SetDrag("setup.pan", 0, 0, 0, false);
  ASSERT_TRUE(settle());
  views::SettingsAction act;
  const views::SettingsModel m = a->settingsModel();
  act.Prefs = m.Prefs;
  act.AskBeforeQuit = m.AskBeforeQuit;
  act.ShowLauncher = m.ShowLauncher;
  act.Prefs.PixelGrid = !act.Prefs.PixelGrid;
  act.Changed = true;
  a->applySettings(act);
  a->frame();
  EXPECT_EQ(a->PanesRedrawn(), 4) << "every pane, for the pixel grid switched";
  a->Ctx().SetDrag("", 0, 0, 0, false);
}

}  // namespace
}  // namespace app
