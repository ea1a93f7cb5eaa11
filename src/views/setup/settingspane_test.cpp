// The Settings pane headless: where the footer goes, what the controls
// show for stored values (the default pan speed, unknown ground styles),
// what each control reports, and the disabled smoothing switch.
#include "views/setup/settingspane.h"

#include <limits>
#include <optional>

#include "i18n/i18n.h"
#include "panedriver.h"
#include "views/view3d/grid3d.h"

namespace views {
namespace {

class SettingsPaneTest : public testsupport::PaneDriver<SettingsAction> {
 protected:
  static constexpr rl::Rectangle kPane{0, 0, 420, 1400};
  // Draws into area, which a test may shrink to move the footer into the scroll.
  SettingsAction DrawPane() override { return pane.Draw(ctx, "pane7", area, m); }
  // A click at the middle of the first text drawn as s (drawn the frame
  // before).
  SettingsAction clickText(std::string_view s) {
    // A frame is drawn first, so Where reads text positions from it; the tap then lands 4 pixels
    // inside the text's left edge, at mid height.
    Run(At(0, 0));
    const std::optional<rl::Rectangle> t = Where(s);
    EXPECT_TRUE(t) << s;
    if (!t) return {};
    return Tap(t->x + 4, t->y + t->height / 2);
  }
  rl::Rectangle area = kPane;
  Settings pane;
  // With Lang set to "en", the language button reads "English", which the menu test clicks.
  SettingsModel m = [] {
    SettingsModel m;
    m.Lang = "en";
    return m;
  }();
};

TEST_F(SettingsPaneTest, TheFooterIsPinnedFromFooterPlusFourRowsUp) {
  // The threshold exactly: at need the footer pins; one pixel less, or a zero height, does not.
  const float need = settingsFootH() + 4 * theme::RowH;
  struct Case {
    float h;
    bool pinned;
  } cases[] = {{need, true}, {need - 1, false}, {need + 300, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    const auto [body, foot] = settingsBody({10, 20, 400, c.h});
    EXPECT_EQ(foot.height > 0, c.pinned);
    if (c.pinned) {
      // When pinned, the heights add up to the pane's, and the footer sits flush with the bottom:
      // y = 20 + h − footer height.
      EXPECT_EQ(body.height + foot.height, c.h);
      EXPECT_EQ(foot.y, 20 + c.h - settingsFootH());
    } else {
      EXPECT_EQ(body.height, c.h);
    }
  }
  // Unpinned, the card still shows, at the end of the scrolled cards.
  area = {0, 0, 400, need - 1};
  Run(At(0, 0));
  EXPECT_TRUE(Shows("Restore defaults"));
}

TEST_F(SettingsPaneTest, TheControlsShowTheStoredValues) {
  struct Case {
    const char* name;
    int grid;
    std::string_view shows;
  } cases[] = {{"retro", kGroundRetro, "Retro-future"},
               {"mist", kGroundMist, "Mist"},
               {"unknown", 9, "Delicate"},
               {"negative", -3, "Delicate"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m.Prefs.Grid3D = c.grid;
    Run(At(0, 0));
    EXPECT_TRUE(Shows(c.shows));
    EXPECT_TRUE(Shows(GridStyleNote(m.Prefs.grid3D())));
  }
  // A PanSpeed of 0 counts as absent, and the slider shows the default, 56.
  m.Prefs.PanSpeed = 0;  // absent: the default
  Run(At(0, 0));
  EXPECT_TRUE(Shows("56"));
  struct Speed {
    float stored;
    std::string_view shows;
  } speeds[] = {{1e30f, "160"}, {std::numeric_limits<float>::quiet_NaN(), "56"}, {3, "16"}, {-4, "56"}};
  for (const Speed& s : speeds) {
    SCOPED_TRACE(s.stored);
    m.Prefs.PanSpeed = s.stored;
    Run(At(0, 0));
    EXPECT_TRUE(Shows(s.shows));
  }
  m.Prefs.PanSpeed = 0;
  // No frame is run after resetting the speed, so this reads the previous frame, drawn with Saving
  // still true.
  EXPECT_TRUE(Shows("on disc"));
  m.Saving = false;
  Run(At(0, 0));
  EXPECT_TRUE(Shows("Not saving"));
  EXPECT_FALSE(Shows("on disc"));
}

TEST_F(SettingsPaneTest, ASwitchFlipsItsFieldAndKeepsAnAbsentPanSpeedAbsent) {
  struct Case {
    std::string_view label;
    // Exactly one of the two member pointers is set in each case: one for a field of the action
    // itself, one for a field of Prefs.
    bool SettingsAction::*top = nullptr;
    bool Prefs::*pref = nullptr;
  } cases[] = {
      {"Reverse zoom direction", nullptr, &Prefs::InvertZoom},
      {"Reverse pan direction", nullptr, &Prefs::InvertPan},
      {"Show the pixel grid", nullptr, &Prefs::PixelGrid},
      {"Smooth the patterns", nullptr, &Prefs::SmoothPatterns},
      {"Show the project chooser at startup", &SettingsAction::ShowLauncher, nullptr},
      {"Ask before quitting", &SettingsAction::AskBeforeQuit, nullptr},
      {"Show the frame rate", nullptr, &Prefs::ShowFPS},
      {"Show the model stats", nullptr, &Prefs::ShowModelStats},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const SettingsAction a = clickText(c.label);
    EXPECT_TRUE(a.Changed);
    EXPECT_FALSE(a.Reset || a.OpenLangMenu || a.OpenGridMenu);
    // Flipping a switch must not write the absent pan speed as a number.
    EXPECT_EQ(a.Prefs.PanSpeed, 0) << "the stored value stays absent";
    SettingsAction before;
    before.Prefs = m.Prefs;
    before.AskBeforeQuit = m.AskBeforeQuit;
    before.ShowLauncher = m.ShowLauncher;
    if (c.pref) {
      // m never changes between cases, so each click flips a field away from the model's value.
      EXPECT_NE(a.Prefs.*c.pref, m.Prefs.*c.pref);
    } else {
      EXPECT_NE(a.*c.top, before.*c.top);
    }
  }
}

TEST_F(SettingsPaneTest, TheMenuButtonsAndRestoreSetNoChange) {
  // "Delicate" is the name shown for the default 3D style, so clicking it hits the select button.
  SettingsAction a = clickText("Delicate");
  EXPECT_TRUE(a.OpenGridMenu);
  EXPECT_GT(a.GridMenuAt.width, 0);
  EXPECT_FALSE(a.Changed);
  a = clickText("English");
  EXPECT_TRUE(a.OpenLangMenu);
  EXPECT_FALSE(a.Changed);
  a = clickText("Restore defaults");
  EXPECT_TRUE(a.Reset);
  EXPECT_FALSE(a.Changed);
}

TEST_F(SettingsPaneTest, ThePanSpeedSliderStopsAtSixteenAndOneHundredSixty) {
  Run(At(0, 0));
  const std::optional<rl::Rectangle> label = Where("Pan speed");
  ASSERT_TRUE(label);
  const std::optional<rl::Rectangle> readout = Where("56");
  ASSERT_TRUE(readout);
  // The track lies between the caption and the read-out.
  const float y = readout->y + readout->height / 2;
  // Midway between the end of the caption and the start of the read-out lies on the slider's
  // track.
  const float x = (label->x + label->width + readout->x) / 2;
  struct Case {
    float to;
    float want;
  } cases[] = {{-2000, 16}, {5000, 160}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    // Reset each case so that the read-out and the drag start from 56.
    m.Prefs.PanSpeed = 56;
    Run(At(x, y));
    Run(Press(x, y));
    // The answer comes from the hold frame, in which the drag moves the value.
    const SettingsAction a = Run(Hold(c.to, y));
    EXPECT_TRUE(a.Changed);
    EXPECT_EQ(a.Prefs.PanSpeed, c.want);
    // Release to end the drag before the next case presses again.
    Run(Release(c.to, y));
  }
}

TEST_F(SettingsPaneTest, SmoothingThatCannotBeBuiltIsDisabledWithItsReason) {
  m.CanSmooth = false;
  Run(At(0, 0));
  const std::optional<rl::Rectangle> t = Where("Smooth the patterns");
  ASSERT_TRUE(t);
  const float x = t->x + 4, y = t->y + t->height / 2;
  Run(Press(x, y));
  const SettingsAction a = Run(Release(x, y));
  EXPECT_FALSE(a.Changed) << "a disabled switch takes no input";
  // Rest on it until the tooltip is due.
  for (int i = 0; i < 4; ++i) {
    // The clock moves 0.2 seconds per frame, so four frames give 0.8 seconds of rest over the
    // switch.
    rl::SetClock(100 + 0.2 * (i + 1));
    Run(At(x, y));
  }
  EXPECT_EQ(ctx.TipBody(),
            "softens the pixel grid, the transparency checker and the pane grips — this machine's driver could not "
            "compile the pattern shader");
}

}  // namespace
}  // namespace views
