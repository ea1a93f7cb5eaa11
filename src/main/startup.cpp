#include "main/startup.h"

#include <fmt/format.h>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <cstdlib>

#include "app/app.h"
#include "app/failure.h"
#include "app/kinds.h"
#include "app/layouts.h"
#include "base/file.h"
#include "config/config.h"
#include "doc/tool.h"
#include "i18n/i18n.h"
#include "project/folder.h"
#include "rl/rl.h"

namespace startup {
namespace {

// A failure of a step, said in the language of the run, with the reason in
// the user's words.
std::string failed(std::string_view format, const base::Error& e) { return i18n::Tf(format, app::userError(e)); }

// A name a flag does not know, with the names it does.
template <typename Names>
std::string unknown(std::string_view format, std::string_view name, const Names& names) {
  return i18n::Tf(format, name, fmt::format("{}", fmt::join(names, ", "))) + "\n";
}

}  // namespace

std::string NotAProject(std::string_view path) {
  struct stat st {};
  const std::string p(path);
  if (p.empty() || ::stat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return {};
  if (base::BaseName(base::CleanPath(p)) == project::kFileName) return {};
  return i18n::Tf("%s is not a project: a project is a folder, or the project.vorle file in it", path);
}

std::string WindowFailure() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!w || !*w)) return "no display (DISPLAY is not set)";
  return "the display refused a window with an OpenGL 3.3 core context";
}

StartPath CheckStartPath(const Flags& f) {
  StartPath sp;
  // Two projects on the command line: neither is opened, nothing is touched.
  if (std::string why = ExtraWordsRefusal(f); !why.empty()) {
    sp.Why = std::move(why);
    return sp;
  }
  if (f.open.empty()) return sp;
  if (std::string why = NotAProject(f.open); !why.empty()) {
    sp.Why = i18n::Tf("open failed: %s", why);
    return sp;
  }
  sp.Folder = project::DirOf(f.open);
  auto opened = project::Open(sp.Folder, &sp.Notices, &sp.Stamp);
  if (!opened) {
    sp.Why = failed(i18n::Mark("open failed: %s"), opened.error());
    return sp;
  }
  sp.Doc = std::move(*opened);
  return sp;
}

void EarlyLanguage(std::string_view lang) {
  if (!lang.empty()) {
    i18n::Set(i18n::Supported(lang) ? lang : std::string_view("en"));
    return;
  }
  config::Config c;
  if (config::Load(c); !c.LanguageCode().empty() && i18n::Supported(c.LanguageCode())) {
    i18n::Set(c.LanguageCode());
    return;
  }
  i18n::Set(i18n::Detect());
}

int64_t FreeBytesNear(const std::string& path) {
  std::string at = base::CleanPath(path);
  for (int up = 0; up < 64; ++up) {
    struct statvfs fs {};
    if (::statvfs(at.c_str(), &fs) == 0) return int64_t(fs.f_bavail) * int64_t(fs.f_frsize);
    if (errno != ENOENT && errno != ENOTDIR) return -1;
    const std::string parent = base::DirName(at);
    if (parent == at) return -1;
    at = parent;
  }
  return -1;
}

bool GuardCacheDisk(const std::string& cacheDir, int64_t freeBytes) {
  if (freeBytes < 0 || freeBytes >= kShaderCacheNeeds) return true;
  ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  const std::string line = i18n::Tf("the cache folder %s has only %s free: shader caches are off for this run",
                                    cacheDir, base::ByteSize(freeBytes));
  std::fprintf(stderr, "%s\n", line.c_str());
  return false;
}

void SweepCache(const std::string& cacheDir) { base::RemoveStaleTemporariesIn(cacheDir); }

bool RefusalEnds(const Flags& f, bool terminal) {
  // A flag after the project (a script's "vorlie p -save") is a command
  // line's, whatever standard error is.
  const bool flagAfter =
      std::any_of(f.extra.begin(), f.extra.end(), [](const std::string& w) { return w.starts_with('-'); });
  return terminal || flagAfter || Scripted(f) || Headless(f);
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

Stop Apply(app::App& a, const Flags& f, StartPath* start) {
  StartPath checked;
  if (!start) {
    checked = CheckStartPath(f);
    if (!checked.Why.empty()) return {1, std::move(checked.Why)};
    start = &checked;
  }
  a.ShowRedraw(f.showRedraw);
  if (auto st = a.UseProject(f.project); !st)
    return {1, failed(i18n::Mark("cannot use that project folder: %s"), st.error())};
  if (!f.theme.empty() && !a.UseTheme(f.theme))
    return {2, unknown(i18n::Mark("no theme called %q — have: %s"), f.theme, a.ThemeNames())};
  if (!f.popout.empty() && !app::kindFromSlug(f.popout)) {
    std::vector<std::string_view> slugs;
    for (app::Kind k = 0; k < app::kKinds; ++k)
      if (app::knownKind(k)) slugs.push_back(app::kindSlug(k));
    return {1, unknown(i18n::Mark("no pane called %q — have: %s"), f.popout, slugs)};
  }
  if (!f.layout.empty()) {
    if (!a.UseBuiltinLayout(f.layout))
      return {1, unknown(i18n::Mark("no built-in layout called %q — have: %s"), f.layout, app::builtinIDs())};
  } else {
    a.RestoreWorkspaces();
  }
  if (start->Doc) a.OpenLoadedProject(start->Folder, std::move(start->Doc), start->Notices, start->Stamp, f.name);
  const bool refused = !start->Why.empty();
  // After the open, so that the name is the opened project's new one, as it
  // is for a project that -project opened.
  a.SetName(f.name);
  // A palette that cannot be read is said in the status line and the run
  // goes on; a headless run, which has no status line, fails with it.
  if (!f.palette.empty() && !a.LoadPalette(f.palette) && Headless(f)) return {1, a.Status()};
  if (!f.demo.empty()) a.SeedDemo(f.demo);
  if (!f.tool.empty() && !a.UseTool(f.tool))
    return {1, unknown(i18n::Mark("no tool called %q — have: %s"), f.tool, doc::ToolSlugs())};
  if (f.save || f.exportNow) {
    if (f.project.empty() && f.open.empty())
      return {1, i18n::T("-save and -export need -project <folder> or -open <project>")};
    // Headless: no frame is drawn; what was written goes to standard output.
    std::string wrote;
    if (f.save) {
      auto path = a.SaveProjectTo();
      if (!path) return {1, failed(i18n::Mark("save failed: %s"), path.error())};
      wrote += i18n::Tf("wrote %s", *path) + "\n";
    }
    std::string warnings;
    if (f.exportNow) {
      std::string report;
      if (auto st = a.ExportOnce(report, warnings); !st)
        return {1, failed(i18n::Mark("export failed: %s"), st.error()), wrote};
      wrote += report;
    }
    return {0, std::move(warnings), std::move(wrote)};
  }
  // The openers, in this order: panes land in the workspace the run starts
  // on, and the workspaces added last are empty.
  a.BeginStartPanes();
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
  // A desktop start whose project was refused: the launcher, saying why.
  if (refused)
    a.ShowLauncherSaying(std::move(start->Why));
  else if (LauncherOpens(f, a.Config().LauncherAtStartup()))
    a.ShowLauncher();
  if (!f.screenshot.empty()) a.Screenshot(f.screenshot, f.frames);
  // After every other flag: it records what they set up.
  if (f.record)
    if (auto st = a.RecordOnce(); !st) return {1, failed(i18n::Mark("cannot record: %s"), st.error())};
  // The panes asked for are in place before the first frame is laid out, so
  // that it shows them.
  a.LandStartPanes();
  return {};
}

}  // namespace startup
