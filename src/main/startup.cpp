#include "main/startup.h"

#include <fmt/format.h>

#include <cstdlib>

#include "app/app.h"
#include "app/kinds.h"
#include "app/layouts.h"
#include "doc/tool.h"
#include "rl/rl.h"

namespace startup {
std::string WindowFailure() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!w || !*w)) return "no display (DISPLAY is not set)";
  return "the display refused a window with an OpenGL 3.3 core context";
}

void SizeWindow(int width, int height) {
  int w = width, h = height;
  if (width == 0 || height == 0) {
    int m = rl::GetCurrentMonitor();
    w = rl::GetMonitorWidth(m);
    h = rl::GetMonitorHeight(m);
  }
  if (w > 0 && h > 0) rl::SetWindowSize(w, h);
  if (width == 0 && height == 0) rl::SetWindowState(rl::FLAG_WINDOW_MAXIMIZED);
}

Stop Apply(app::App& a, const Flags& f) {
  // Two projects on the command line: neither is opened, nothing is touched.
  if (std::string why = ExtraWordsRefusal(f); !why.empty()) return {1, std::move(why)};
  a.ShowRedraw(f.showRedraw);
  if (auto st = a.UseProject(f.project); !st) return {1, "cannot use that project folder: " + st.error().What()};
  a.SetName(f.name);
  if (!f.theme.empty() && !a.UseTheme(f.theme)) {
    std::string names = fmt::format("{}", fmt::join(a.ThemeNames(), ", "));
    return {2, fmt::format("no theme called \"{}\" — have: {}\n", f.theme, names)};
  }
  if (!f.popout.empty() && !app::kindFromSlug(f.popout)) {
    std::vector<std::string_view> slugs;
    for (app::Kind k = 0; k < app::kKinds; ++k)
      if (app::knownKind(k)) slugs.push_back(app::kindSlug(k));
    return {1, fmt::format("no pane called \"{}\" — have: {}\n", f.popout, fmt::join(slugs, ", "))};
  }
  if (!f.layout.empty()) {
    if (!a.UseBuiltinLayout(f.layout))
      return {1, fmt::format("no built-in layout called \"{}\" — have: {}\n", f.layout, fmt::join(app::builtinIDs(), ", "))};
  } else {
    a.RestoreWorkspaces();
  }
  if (!f.open.empty()) {
    if (auto st = a.OpenProject(f.open); !st) return {1, "open failed: " + st.error().What()};
  }
  // A palette that cannot be read is said in the status line; the run goes on.
  if (!f.palette.empty()) a.LoadPalette(f.palette);
  if (!f.demo.empty()) a.SeedDemo(f.demo);
  if (!f.tool.empty() && !a.UseTool(f.tool))
    return {1, fmt::format("no tool called \"{}\" — have: {}\n", f.tool, fmt::join(doc::ToolSlugs(), ", "))};
  if (f.save || f.exportNow) {
    if (f.project.empty() && f.open.empty()) return {1, "-save and -export need -project <folder> or -open <project>"};
    // Headless: no frame is drawn; what was written goes to standard output.
    std::string wrote;
    if (f.save) {
      auto path = a.SaveProjectTo();
      if (!path) return {1, "save failed: " + path.error().What()};
      wrote += "wrote " + *path + "\n";
    }
    std::string warnings;
    if (f.exportNow) {
      std::string report;
      if (auto st = a.ExportOnce(report, warnings); !st) return {1, "export failed: " + st.error().What(), wrote};
      wrote += report;
    }
    return {0, std::move(warnings), std::move(wrote)};
  }
  // The openers, in this order: panes land in the workspace the run starts
  // on, and the workspaces added last are empty.
  if (f.showHelp) a.ShowHelp();
  if (f.showKnife) a.ShowKnife();
  if (f.showPicker) a.ShowPicker();
  if (f.showNewProject) a.ShowNewProject();
  if (f.showTexturePicker) a.ShowTextureImport();
  if (f.showQuit) a.ShowQuit();
  if (f.showUnsaved) a.ShowUnsavedDialog();
  if (f.showLayouts) a.ShowLayouts();
  if (f.showKeys) a.ShowKeys();
  if (f.showMedia) a.ShowMedia();
  if (f.showPaletteInstall) a.ShowPaletteInstall();
  if (f.showVector) a.ShowVector();
  if (f.showBones) a.ShowBones();
  if (f.showRig3D) a.ShowRigView();
  if (f.showAnim) a.ShowAnim();
  if (f.showRecorder) a.ShowRecorder();
  if (f.showGlyphs) a.ShowGlyphs();
  if (f.showWheel) a.ShowColorWheel();
  if (f.showCommands) a.ShowCommands();
  if (f.showSetup) a.ShowSetup();
  if (!f.popout.empty()) a.ShowPopout(f.popout);
  if (!f.editImage.empty()) a.ShowImageEditor(f.editImage);
  if (!f.placeImage.empty()) a.ShowPlaceImage(f.placeImage);
  if (f.workspaces > 1) a.ShowWorkspaces(f.workspaces);
  if (LauncherOpens(f, a.Config().LauncherAtStartup())) a.ShowLauncher();
  if (!f.screenshot.empty()) a.Screenshot(f.screenshot, f.frames);
  // After every other flag: it records what they set up.
  if (f.record)
    if (auto st = a.RecordOnce(); !st) return {1, "cannot record: " + st.error().What()};
  return {};
}

}  // namespace startup
