// Vorlie: a pixel-art sprite editor that extrudes every drawing into a live
// 3D model. The entry point: flags, the window, the application object and
// the steps that shape the first frame, in a fixed order.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/failure.h"
#include "app/starttimes.h"
#include "base/file.h"
#include "base/version.h"
#include "config/config.h"
#include "embed/embed.h"
#include "main/beside.h"
#include "main/flags.h"
#include "main/memory.h"
#include "i18n/i18n.h"
#include "main/startup.h"
#include "rl/core/image.h"
#include "rl/rl.h"
#include "ui/brand.h"
#include "ui/font.h"

namespace {

int frameCap() {
  int rate = rl::GetMonitorRefreshRate(rl::GetCurrentMonitor());
  return rate > 0 ? rate + 5 : 65;
}

// The end of a run that never reaches the frame loop (a start-up failure or
// a headless save): its report on standard output, one line on standard
// error, then out at once, with nothing more written and no shutdown.
[[noreturn]] void leave(const std::string& out, const std::string& line, int status) {
  std::fputs(out.c_str(), stdout);
  std::fflush(stdout);
  if (!line.empty() || status != 0) {
    std::fputs(line.c_str(), stderr);
    if (line.empty() || line.back() != '\n') std::fputc('\n', stderr);
  }
  std::fflush(stderr);
  std::_Exit(status);
}

[[noreturn]] void fail(const std::string& line, int status) { leave({}, line, status); }

// The window's icon: the mark in the sizes a title bar, a task bar and a
// window switcher show, drawn for each size like the installed icons.
std::vector<rl::Image> windowIcons() {
  std::vector<rl::Image> icons;
  for (std::string_view key : {"brand/icon-16.png", "brand/icon-32.png", "brand/icon-64.png"})
    if (auto bytes = embed::Get(key))
      if (auto im = rl::LoadImageFromMemory(".png", *bytes)) icons.push_back(std::move(*im));
  return icons;
}

}  // namespace

int main(int argc, char** argv) {
  app::StartMark("main");
  startup::KeepFreedMemory();
  // A write past the file-size limit (ulimit -f) fails with its error and is
  // reported like any failed write, instead of ending the program unsaved.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string_view> args(argv + 1, argv + argc);
  startup::Parsed p = startup::Parse(args);
  if (p.status >= 0) {
    std::fputs(p.out.c_str(), stdout);
    std::fputs(p.err.c_str(), stderr);
    return p.status;
  }
  const startup::Flags& f = p.flags;
  const bool scripted = startup::Scripted(f);
  // The project the start names is read before anything is written or a
  // window opens: a refusal ends a terminal or scripted run here, with
  // nothing made, and a desktop start shows it in the launcher.
  startup::EarlyLanguage(f.lang);
  startup::StartPath start = startup::CheckStartPath(f);
  if (!start.Why.empty()) {
    if (startup::RefusalEnds(f, ::isatty(STDERR_FILENO) == 1)) fail(start.Why, 1);
    std::fputs((start.Why + "\n").c_str(), stderr);
  }

  rl::SetConfigFlags(0x2064);
  rl::SetTraceLogLevel(rl::LOG_WARNING);
  std::unique_ptr<app::App> a;
  if (startup::Headless(f)) {
    // A save or an export draws no frame: the layer starts without a window
    // (meshes and shaders are recorded, not compiled), so a run with no
    // display at all writes the same files as one with a window.
    rl::InitHeadless(1280, 800);
    a = app::App::New(f.lang, scripted);
  } else {
    // A cache disk too full for the driver's own shader cache (which maps
    // a file it cannot fill and dies on touching it) turns both caches off;
    // decided before any other thread runs, since it sets the environment.
    std::string programs;
    if (auto cache = config::CacheDir()) {
      if (startup::GuardCacheDisk(*cache, startup::FreeBytesNear(*cache))) {
        startup::SweepCache(*cache);
        programs = base::JoinPath(*cache, "programs");
      }
    }
    // The first frame's buffers are faulted in beside the window's start.
    startup::HeapWarmer warm(startup::FirstFrameBytes(f.width > 0 ? f.width : 1280, f.height > 0 ? f.height : 800));
    // The application (settings, libraries, layouts, themes) and the icons
    // are made beside the window's start, which spends its time in the
    // driver: neither touches the window or the graphics context.
    std::vector<rl::Image> icons;
    startup::Beside maker([&] {
      a = app::App::New(f.lang, scripted);
      icons = windowIcons();
      // What the first frame would otherwise bake and decode first: the
      // interface font's atlases and the launcher's logo.
      ui::PrebakeFonts();
      ui::PreloadStackedLogo();
    });
    // The class the desktop entry's StartupWMClass names.
    rl::SetWindowClass("vorlie", base::AppID());
    // The shader programs linked by the last run are taken as they are: a
    // start after the first does not wait for the driver's compiler.
    rl::SetShaderCacheDir(programs);
    rl::InitWindow(1280, 800, "Vorlie");
    warm.Finish();
    maker.Finish();
    if (!rl::IsWindowReady()) fail("cannot open the window: " + startup::WindowFailure(), 1);
    rl::SetWindowIcons(icons);
    app::StartMark("window open");
  }
  startup::SizeWindow(f.width, f.height);
  rl::SetTargetFPS(frameCap());
  rl::SetExitKey(0);

  if (auto st = startup::Apply(*a, f, &start); st.status >= 0) leave(st.out, st.message, st.status);
  app::StartMark("flags applied");
  base::Status run = a->Run();
  std::string recOut, recErr;
  const int recorded = a->RecordRunReport(recOut, recErr);
  rl::CloseWindow();
  if (!run) fail(i18n::Tf("screenshot failed: %s", app::userError(run.error())), 1);
  // -record: what it wrote, its warnings, and whether it wrote anything.
  if (recorded >= 0) leave(recOut, recErr, recorded);
  return 0;
}
