// The Settings pane on the application's side: its model from the
// configuration, and what its answers do. A switch or a button writes the
// configuration at once; the pan-speed slider applies every frame and is
// written once, when it is let go (or at shutdown). A scripted run writes
// nothing and says so.
#include "app/app.h"
#include "i18n/i18n.h"

#include "ui/deco.h"
#include "ui/draw.h"
#include "views/setup/settingspane.h"
#include "views/view3d/grid3d.h"

namespace app {

views::Prefs App::prefs() const {
  views::Prefs p;
  p.InvertZoom = cfg_.InvertZoom;
  p.InvertPan = cfg_.InvertPan;
  p.PanSpeed = cfg_.PanSpeed;
  p.PixelGrid = cfg_.PixelGridOn();
  p.SmoothPatterns = cfg_.SmoothPatterns;
  p.ShowFPS = cfg_.ShowFPS;
  p.ShowModelStats = cfg_.ShowModelStats;
  p.Grid3D = views::ParseGridStyle(cfg_.Grid3D());
  p.ModelStyle = int32_t(gpu::ParseModelStyle(cfg_.Model3D()));
  return p;
}

views::SettingsModel App::settingsModel() const {
  views::SettingsModel m;
  m.Prefs = prefs();
  m.AskBeforeQuit = cfg_.AskBeforeQuit();
  m.ShowLauncher = cfg_.LauncherAtStartup();
  m.Path = settingsPath();
  m.Saving = !scripted_;
  m.Lang = i18n::Current();
  m.CanSmooth = ui::PatternsCanSmooth();
  return m;
}

std::string_view App::settingsPath() const {
  if (!cfg_.FilePath().empty()) return cfg_.FilePath();
  // Worked out once: the folders do not move during a run.
  if (!defaultCfgPath_) {
    auto p = config::Path();
    defaultCfgPath_ = p ? *p : std::string();
  }
  return *defaultCfgPath_;
}

void App::drawSettingsPane(std::string_view id, views::Settings& st, rl::Rectangle r) {
  views::SettingsAction act;
  const views::SettingsModel m = settingsModel();
  ui::Clip(r, [&] { act = st.Draw(ctx_, id, r, m); });
  applySettings(act);
}

void App::applySettings(const views::SettingsAction& a) {
  if (a.OpenLangMenu) openLangMenu(a.LangMenuAt);
  if (a.OpenGridMenu) openGridMenu(a.GridMenuAt);
  if (a.Reset) {
    cfg_.InvertZoom = false;
    cfg_.InvertPan = false;
    cfg_.PanSpeed = views::kPanSpeedDefault;
    cfg_.SetPixelGrid(true);
    cfg_.SmoothPatterns = false;
    cfg_.ShowFPS = false;
    cfg_.ShowModelStats = false;
    cfg_.SetGrid3D("delicate");
    cfg_.SetAskBeforeQuit(true);
    cfg_.SetLauncherAtStartup(true);
    // The Export pane's choices go back to their defaults.
    cfg_.RevealExports.reset();
    cfg_.ImageSize = 0;
    cfg_.ShotShape.clear();
    cfg_.ShotTransparent.reset();
    cfg_.ExportUnlit = false;
    cfg_.ExportPosed = false;
    status_ = scripted_ ? i18n::T("settings restored to their defaults for this run — not saved")
                        : i18n::T("settings restored to their defaults");
    heldSettingsWrite_ = false;
    saveConfig();
    return;
  }
  if (!a.Changed) return;
  const views::Prefs& p = a.Prefs;
  cfg_.InvertZoom = p.InvertZoom;
  cfg_.InvertPan = p.InvertPan;
  cfg_.PanSpeed = p.PanSpeed;
  cfg_.SetPixelGrid(p.PixelGrid);
  cfg_.SmoothPatterns = p.SmoothPatterns;
  cfg_.ShowFPS = p.ShowFPS;
  cfg_.ShowModelStats = p.ShowModelStats;
  cfg_.SetAskBeforeQuit(a.AskBeforeQuit);
  cfg_.SetLauncherAtStartup(a.ShowLauncher);
  if (!ctx_.DragID().empty()) {
    // The slider is held: the value applies now, the file (and the word
    // that it was saved) waits for the release.
    ++cfgGen_;
    heldSettingsWrite_ = true;
    if (scripted_) status_ = i18n::T("settings changed for this run — not saved");
    return;
  }
  heldSettingsWrite_ = false;
  saveSettings();
}

void App::saveSettings() {
  status_ = scripted_ ? i18n::T("settings changed for this run — not saved") : i18n::T("settings saved");
  saveConfig();
}

void App::flushSettingsWrite(bool now) {
  if (!heldSettingsWrite_ || (!now && !ctx_.DragID().empty())) return;
  heldSettingsWrite_ = false;
  saveSettings();
}

}  // namespace app
