// One frame of the folder picker over a folder of 10,000 entries, headless:
// the list's rows rebuilt from the entries and drawn (the folder is read
// once, when the picker opens).
//
// The canvas surface in a real window (run under Xvfb): one 3 × 3 dab on the
// largest canvas with four painted layers, then the surface brought up to
// date, by the changed-cells path and by compositing and uploading the
// whole picture. The counter "bytes" is what one dab uploads.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "rl/headless.h"
#include "rl/rl.h"
#include "fixtures.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/device.h"
#include "ui/font.h"
#include "views/dirpicker.h"
#include "views/surface.h"

namespace {

void BM_PickerFrame(benchmark::State& state) {
  bench::TempDir dir;
  for (int i = 0; i < 10000; i++) {
    const std::string p = dir.path + "/" + (i % 10 == 0 ? "dir-" : "file-") + std::to_string(i) + ".png";
    if (i % 10 == 0) {
      ::mkdir(p.c_str(), 0755);
    } else {
      std::ofstream(p) << "x";
    }
  }
  rl::SetTraceLogLevel(rl::LOG_ERROR);
  rl::InitHeadless(1280, 800);
  theme::SetDefaults();
  ui::platform = ui::DefaultPlatform();
  ui::Context ctx;
  views::DirPicker p;
  p.OpenFile("T", "H", dir.path, {}, {});
  for (auto _ : state) {
    rl::ClearRecordedCalls();
    input::Frame in;
    in.Mouse = {-100, -100};
    ctx.BeginWith(std::move(in));
    benchmark::DoNotOptimize(p.Draw(ctx, {0, 0, 1280, 770}));
    ctx.End();
  }
  p.Close();
  ui::UnloadFonts();
  rl::CloseWindow();
}
BENCHMARK(BM_PickerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// ---- the Tools pane ----
// One idle frame of the Tools pane with each tool in hand in turn (no input
// but a resting pointer), after a warm-up; "allocs" is heap allocations per
// frame.
#include "doc/document.h"
#include "media/media.h"
#include "views/tools.h"
#include "views/tools_gesture.h"
#include "alloc_count.h"

namespace {

void BM_ToolsPaneIdle(benchmark::State& state) {
  rl::SetTraceLogLevel(rl::LOG_ERROR);
  rl::InitHeadless(1280, 800);
  theme::SetDefaults();
  ui::platform = ui::DefaultPlatform();
  ui::Context ctx;
  auto d = doc::New(64, 64);
  views::ToolsState st;
  const std::vector<media::Item> textures;
  const views::GlyphModel glyph;
  const views::GenerateModel gen;
  auto frame = [&] {
    rl::ClearRecordedCalls();
    input::Frame in;
    in.Mouse = {-100, -100};
    ctx.BeginWith(std::move(in));
    benchmark::DoNotOptimize(
        views::DrawToolsPane(ctx, "tools", {0, 0, 300, 700}, *d, textures, "", nullptr, glyph, gen, st));
    ctx.End();
  };
  for (int k = 0; k < 7; k++) {
    d->Tool.Kind = doc::ToolKind(k);
    frame();
    frame();
  }
  uint64_t allocs = 0, frames = 0;
  int k = 0;
  for (auto _ : state) {
    d->Tool.Kind = doc::ToolKind(k);
    k = (k + 1) % 7;
    testsupport::AllocCounter count;
    frame();
    allocs += count.Allocations();
    frames++;
  }
  state.counters["allocs"] = frames ? double(allocs) / double(frames) : 0;
  ui::UnloadFonts();
  rl::CloseWindow();
}
BENCHMARK(BM_ToolsPaneIdle)->Unit(benchmark::kMicrosecond);

// The Shapes preview's cells of one frame: a filled 256 x 256 ellipse, and a
// filled and outlined polygon of 200 corners, over a 256 x 256 canvas.
void BM_PrimPreview(benchmark::State& state) {
  doc::Prim p;
  if (state.range(0) == 0) {
    p.Kind = doc::PrimKind::Ellipse;
    p.Pts = {{0, 0}, {255, 255}};
  } else {
    p.Kind = doc::PrimKind::Polygon;
    p.Closed = true;
    for (int i = 0; i < 200; i++) {
      const double a = 6.283185307179586 * i / 200;
      const double r = i % 2 ? 120 : 70;
      p.Pts.push_back({128 + int(r * std::cos(a)), 128 + int(r * std::sin(a))});
    }
  }
  int64_t cells = 0;
  for (auto _ : state) {
    views::primPreview(p, doc::PrimFill::FilledOutline, {200, 0, 0, 255}, {0, 0, 200, 255}, {255, 255, 255, 255},
                       doc::Rect::Of(0, 0, 256, 256), [&](int x0, int x1, int, rl::Color) { cells += x1 - x0 + 1; });
  }
  benchmark::DoNotOptimize(cells);
}
BENCHMARK(BM_PrimPreview)->Arg(0)->Arg(1)->ArgNames({"polygon"})->Unit(benchmark::kMicrosecond);

}  // namespace

// The surface benchmarks run last: their window stays open.
namespace {

// One real window for every surface benchmark, opened on first use and left
// open: the X server may not take a second one at once.
bool haveWindow() {
  static const bool ok = [] {
    if (!std::getenv("DISPLAY")) return false;
    rl::SetTraceLogLevel(rl::LOG_WARNING);
    rl::InitWindow(320, 240, "bench_views");
    return rl::IsWindowReady();
  }();
  return ok;
}

void dabs(benchmark::State& state, bool whole) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  {
    auto d = bench::WorstCase();
    d->Tool.Size = 3;
    views::Surface s;
    views::NewSurface(s, *d);
    s.Sync(*d);
    d->BeginStroke();
    int64_t bytes = 0;
    int i = 0;
    for (auto _ : state) {
      // A different place and colour each time, so every dab changes cells.
      const doc::Color c{uint8_t(i * 7), uint8_t(i * 13), 200, 255};
      d->StrokeAt(8 + (i * 37) % 240, 8 + (i * 53) % 240, c);
      if (whole) {
        s.SyncWhole(*d);
      } else {
        s.Sync(*d);
      }
      glFinish();
      bytes += s.LastBytes();
      i++;
    }
    d->Commit();
    state.counters["bytes"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
    s.Unload();
  }
}

void BM_SurfaceDab(benchmark::State& state) { dabs(state, false); }
void BM_SurfaceWhole(benchmark::State& state) { dabs(state, true); }
BENCHMARK(BM_SurfaceDab)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);
BENCHMARK(BM_SurfaceWhole)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);

}  // namespace

// ---- the Project pane and the launcher ----
// Idle frames (a resting pointer, no input) after a warm-up: the Project
// pane over a 256 x 256 document of eight painted layers with a shrink
// pending (the lost-pixel count is kept, not recounted), and the launcher
// with 12 recent projects. "allocs" is heap allocations per frame.
#include "views/launcher.h"
#include "views/project.h"

namespace {

template <class Draw>
void idleFrames(benchmark::State& state, Draw&& draw) {
  ui::Context ctx;
  auto frame = [&] {
    rl::ClearRecordedCalls();
    input::Frame in;
    in.Mouse = {-100, -100};
    ctx.BeginWith(std::move(in));
    draw(ctx);
    ctx.End();
  };
  for (int i = 0; i < 4; ++i) frame();
  uint64_t allocs = 0, frames = 0;
  for (auto _ : state) {
    testsupport::AllocCounter count;
    frame();
    allocs += count.Allocations();
    frames++;
  }
  state.counters["allocs"] = frames ? double(allocs) / double(frames) : 0;
}

void BM_ProjectPaneIdle(benchmark::State& state) {
  rl::SetTraceLogLevel(rl::LOG_ERROR);
  rl::InitHeadless(1280, 800);
  theme::SetDefaults();
  ui::platform = ui::DefaultPlatform();
  auto d = doc::New(256, 256);
  while (d->Layers.size() < 8) d->AddLayer("layer", 1);
  for (size_t l = 0; l < d->Layers.size(); ++l)
    for (size_t i = l; i < d->Layers[l]->Pixels.size(); i += 3) d->Layers[l]->Pixels[i] = {200, 100, 50, 255};
  d->TouchPaint();
  std::vector<views::RecentEntry> recents;
  for (int i = 0; i < 12; ++i) recents.push_back({"/home/me/Vorlie/sprite" + std::to_string(i), "Sprite " + std::to_string(i), i % 4 != 0});
  views::Project p;
  views::ProjectModel m;
  m.Dir = "/home/me/Vorlie/sprite0";
  m.Recents = recents;
  p.canvas.sync(*d);
  p.canvas.setW(200);
  p.canvas.setH(180);
  p.canvas.anchor = doc::Anchor::Centre;
  idleFrames(state, [&](ui::Context& ctx) {
    benchmark::DoNotOptimize(p.Draw(ctx, "project", {0, 0, 420, 800}, *d, "saved to sprite0/", m));
  });
  ui::UnloadFonts();
  rl::CloseWindow();
}
BENCHMARK(BM_ProjectPaneIdle)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

void BM_LauncherIdle(benchmark::State& state) {
  rl::SetTraceLogLevel(rl::LOG_ERROR);
  rl::InitHeadless(1280, 800);
  theme::SetDefaults();
  ui::platform = ui::DefaultPlatform();
  std::vector<views::RecentEntry> recents;
  for (int i = 0; i < 12; ++i) recents.push_back({"/home/me/Vorlie/sprite" + std::to_string(i), "Sprite " + std::to_string(i), i % 4 != 0});
  views::Launcher l;
  l.Open(false);
  idleFrames(state, [&](ui::Context& ctx) {
    benchmark::DoNotOptimize(l.Draw(ctx, recents, {0, 0, 1280, 770}, true));
  });
  ui::UnloadFonts();
  rl::CloseWindow();
}
BENCHMARK(BM_LauncherIdle)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

}  // namespace
