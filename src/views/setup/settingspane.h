#pragma once
// The Settings pane: the user's preferences in six cards (language, input,
// canvas, 3D view, startup, debug) and a SETTINGS FILE card that says
// whether and where they are kept and offers "Restore defaults". The pane
// never touches the configuration: Draw answers a SettingsAction that
// always carries the whole set of preferences with this frame's edits, and
// the shell applies it. An idle frame allocates nothing.
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "rl/core/types.h"
#include "views/common/pane.h"
#include "views/common/panescroll.h"
#include "views/common/prefs.h"

namespace ui {
class Context;
struct Stack;
class Section;
}  // namespace ui

namespace views {

inline constexpr float kPanSpeedMin = 16, kPanSpeedMax = 160;
inline constexpr float kPanSpeedDefault = 56;

struct SettingsModel {
  views::Prefs Prefs;
  bool AskBeforeQuit = true;
  bool ShowLauncher = true;
  std::string_view Path;  // the configuration file; empty when unknown
  bool Saving = true;     // false in a scripted run: nothing is written
  std::string Lang;       // the interface language now
  bool CanSmooth = true;  // the toolkit's pattern program builds
};

struct SettingsAction {
  bool Changed = false;  // a switch flipped or the pan speed moved this frame
  bool Reset = false;
  bool OpenLangMenu = false;
  rl::Rectangle LangMenuAt{};
  bool OpenGridMenu = false;
  rl::Rectangle GridMenuAt{};
  views::Prefs Prefs;  // always filled
  bool AskBeforeQuit = true;
  bool ShowLauncher = true;
};

class Settings : public PaneState {
 public:
  SettingsAction Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, const SettingsModel& m);

  PaneScroll scroll;

 private:
  void drawSections(ui::Context& ctx, std::string_view id, ui::Stack& st, const SettingsModel& m,
                    SettingsAction& act);
  void drawGridSection(ui::Context& ctx, std::string_view id, ui::Stack& st, SettingsAction& act);
  void drawFooter(ui::Context& ctx, std::string_view id, ui::Stack& st, const SettingsModel& m,
                  SettingsAction& act);
};

std::unique_ptr<Settings> NewSettings();

// The pane's body and its pinned footer (zero height when not pinned).
std::pair<rl::Rectangle, rl::Rectangle> settingsBody(rl::Rectangle r);
// The pinned footer's height: the SETTINGS FILE card at 400 pixels plus
// twice the pad.
float settingsFootH();
// The SETTINGS FILE head's aside: "on disc" with the path, or "Not saving".
void settingsAside(ui::Context& ctx, std::string_view id, ui::Section& s, const SettingsModel& m);

}  // namespace views
