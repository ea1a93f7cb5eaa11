// Frames of the whole shell in a real window (run under Xvfb): the default
// workspace with every pane redrawn into the doubled-resolution layer, an
// idle frame (nothing new: neither composited nor presented), an idle frame
// the window system asked for (the layer copied to the window and presented,
// no pane redrawn), the full frame with the layer off, and a stroke of 200
// queued pointer positions. Most of a frame's cost is the software
// renderer's threads: read the wall time. Idle CPU and the time to the first
// frame are measured on the program itself by scripts/bench_app.sh.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "alloc_count.h"
#include "counted.h"
#include "app/app.h"
#include "fixtures.h"
#include "main/memory.h"
#include "rl/headless.h"
#include "rl/rl.h"
#include "views/anim/anim.h"
#include "views/canvas/canvas.h"
#include "app/kinds.h"

namespace {

app::App* TheApp() {
  static app::App* a = [] {
    static std::string cfg = "/tmp/vorlie-bench-app-XXXXXX";
    if (!mkdtemp(cfg.data())) return static_cast<app::App*>(nullptr);
    setenv("XDG_CONFIG_HOME", cfg.c_str(), 1);
    // The heap as the program sets it up first thing (main.cpp): freed
    // memory is kept, and its first growth asks for huge pages.
    startup::KeepFreedMemory();
    rl::SetTraceLogLevel(rl::LOG_WARNING);
    // BENCH_NO_MSAA=1: the same window without its 4x multisampling, to
    // tell what the samples cost.
    const char* noMsaa = std::getenv("BENCH_NO_MSAA");
    rl::SetConfigFlags(noMsaa && *noMsaa == '1' ? 0x2044 : 0x2064);
    rl::InitWindow(1280, 800, "bench app");
    if (!rl::IsWindowReady()) return static_cast<app::App*>(nullptr);
    rl::SetTargetFPS(0);
    rl::KeepFramesForCapture(false);
    auto* p = app::App::New("en", true).release();
    p->Ctx().NoHover = true;
    for (int i = 0; i < 3; ++i) p->frame();
    return p;
  }();
  return a;
}

// The window's application, or none with the benchmark skipped for want of
// a display.
app::App* WindowAppOrSkip(benchmark::State& state) {
  app::App* a = std::getenv("DISPLAY") ? TheApp() : nullptr;
  if (!a) state.SkipWithError("no window: run under xvfb-run");
  return a;
}

void run(benchmark::State& state, bool layerOff, bool redrawAll) {
  app::App* a = std::getenv("DISPLAY") ? TheApp() : nullptr;
  if (!a) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  a->SetLayerOff(layerOff);
  a->frame();
  uint64_t allocs = 0;
  int redrawn = 0;
  const uint64_t presented = rl::PresentedFrames();
  for (auto _ : state) {
    if (redrawAll) a->forgetPaneMemos();
    testsupport::AllocCounter count;
    a->frame();
    allocs += count.Allocations();
    redrawn = a->PanesRedrawn();
  }
  state.counters["allocs"] = benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
  state.counters["redrawn"] = redrawn;
  state.counters["presented"] =
      benchmark::Counter(double(rl::PresentedFrames() - presented), benchmark::Counter::kAvgIterations);
  a->SetLayerOff(false);
}

// The pointer moving over the default layout's canvas: the cursor and the
// readout follow it every frame. Warmed up, a frame allocates nothing.
void BM_HoverFrame(benchmark::State& state) {
  app::App* a = std::getenv("DISPLAY") ? TheApp() : nullptr;
  if (!a) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  a->UseBuiltinLayout("default");
  a->Ctx().NoHover = false;
  a->Doc().Tool.Size = 5;
  int i = 0;
  const auto inject = [&] { rl::InjectMouseMove({float(150 + (i * 7) % 300), float(200 + (i * 11) % 300)}); };
  for (int k = 0; k < 10; k++, i++) {
    inject();
    a->frame();
  }
  uint64_t allocs = 0;
  for (auto _ : state) {
    // The bench's own event queue is not the frame's.
    inject();
    testsupport::AllocCounter count;
    a->frame();
    allocs += count.Allocations();
    i++;
  }
  state.counters["allocs"] = benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
  a->Ctx().NoHover = true;
}

// A stroke of 200 pointer positions queued between two frames (a zig-zag
// over the default layout's canvas): the frame that joins every position
// into the stroke, then the frame whose model sync takes them all in and
// which ends the stroke. The counter "modelUpdates" is how often the model
// was updated for the 200 positions, counted up to the frame after (goal 1). Compare the time with two
// BM_HoverFrame frames (one position each).
void BM_Stroke200(benchmark::State& state) {
  app::App* a = std::getenv("DISPLAY") ? TheApp() : nullptr;
  if (!a) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  a->UseBuiltinLayout("default");
  a->Ctx().NoHover = false;
  a->Doc().Tool.Size = 1;
  a->frame();
  views::Canvas* canvas = nullptr;
  for (ui::Node* n : a->Spaces().Leaves())
    if (n->Kind == app::kKindCanvas) canvas = dynamic_cast<views::Canvas*>(a->PaneStates().Find(n->ID(), app::kKindCanvas));
  if (!canvas) {
    state.SkipWithError("the default layout shows no canvas");
    return;
  }
  const rl::Vector2 o = canvas->screenOrigin(canvas->LastArea());
  const float z = canvas->zoom();
  const auto at = [&](int i) {
    const int k = i % 40;
    const float tri = float(k < 20 ? k : 40 - k);
    return rl::Vector2{o.x + (1.5f + tri * 1.4f) * z, o.y + (1.2f + float(i) * 0.14f) * z};
  };
  uint64_t updates = 0;
  // Counted across runs too, so that no stroke repeats the colour of the
  // one before it.
  static int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A colour of its own for every stroke, so that each one changes cells.
    a->Doc().Primary = doc::Color{uint8_t(40 + i % 200), uint8_t(i * 7), 200, 255};
    rl::InjectMouseMove(at(0));
    rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
    rl::PollInputEvents();
    a->frame();
    a->frame();  // the press's own model update
    for (int k = 1; k <= 200; ++k) rl::InjectMouseMove(at(k));
    rl::PollInputEvents();
    state.ResumeTiming();
    a->frame();
    state.PauseTiming();
    const uint64_t gen = a->ModelGen();
    rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
    rl::PollInputEvents();
    state.ResumeTiming();
    a->frame();
    state.PauseTiming();
    // A model sync that its time budget put off while the stroke was open
    // comes in the next frame.
    a->frame();
    updates += a->ModelGen() - gen;
    ++i;
    state.ResumeTiming();
  }
  state.counters["modelUpdates"] = benchmark::Counter(double(updates), benchmark::Counter::kAvgIterations);
  a->Ctx().NoHover = true;
}

// A frame with nothing new is neither composited nor presented; one the
// window system asked for (an expose) composites the layer and presents, no
// pane redrawn.
void BM_PresentedIdleFrame(benchmark::State& state) {
  app::App* a = std::getenv("DISPLAY") ? TheApp() : nullptr;
  if (!a) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  a->frame();
  a->frame();
  uint64_t allocs = 0;
  const uint64_t presented = rl::PresentedFrames();
  for (auto _ : state) {
    rl::InjectExpose();
    testsupport::AllocCounter count;
    a->frame();
    allocs += count.Allocations();
  }
  state.counters["allocs"] = benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
  state.counters["presented"] =
      benchmark::Counter(double(rl::PresentedFrames() - presented), benchmark::Counter::kAvgIterations);
}

// The Focus layout with the cloud demo, every pane of it on screen, the
// pointer resting over the canvas: an idle frame as the memo leaves it (0),
// the frame of the 30-frame rule in which every pane is checked unseen (1),
// and the same with every pane redrawn into the layer (2). Goal: 0 allocs.
void BM_ShellIdleFrame(benchmark::State& state) {
  app::App* a = std::getenv("DISPLAY") ? TheApp() : nullptr;
  if (!a) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  a->UseBuiltinLayout("focus");
  a->SeedDemo("cloud");
  a->Ctx().NoHover = false;
  rl::Vector2 rest{300, 300};
  for (ui::Node* n : a->Spaces().Leaves())
    if (n->Kind == app::kKindCanvas) rest = {n->Rect.x + n->Rect.width / 3, n->Rect.y + n->Rect.height / 2};
  rl::InjectMouseMove(rest);
  const int64_t mode = state.range(0);
  int redrawn = 0;
  const uint64_t presented = rl::PresentedFrames();
  bench::CountedFrames(state, [&] {
    if (mode > 0) a->agePaneMemos(mode == 2);
    a->frame();
    redrawn = a->PanesRedrawn();
  });
  state.counters["redrawn"] = redrawn;
  state.counters["presented"] =
      benchmark::Counter(double(rl::PresentedFrames() - presented), benchmark::Counter::kAvgIterations);
  a->Ctx().NoHover = true;
  a->UseBuiltinLayout("default");
}

void BM_FullFrameIntoLayer(benchmark::State& state) { run(state, false, true); }
void BM_IdleFrame(benchmark::State& state) { run(state, false, false); }
void BM_FullFrameLayerOff(benchmark::State& state) { run(state, true, true); }

BENCHMARK(BM_HoverFrame)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);
BENCHMARK(BM_Stroke200)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);
BENCHMARK(BM_FullFrameIntoLayer)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);
BENCHMARK(BM_PresentedIdleFrame)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);
BENCHMARK(BM_FullFrameLayerOff)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);
// Last: it seeds the cloud demo, which the frames above do not draw.
BENCHMARK(BM_ShellIdleFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

}  // namespace

// ---- packing ----
// app::copyTree over a folder of 2,000 small files in 20 folders; the
// counter is files copied per second.
#include <algorithm>
#include <filesystem>
#include <thread>
#include <fstream>

#include <unistd.h>

#include "app/project/pack.h"

namespace {

void BM_CopyTree(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("vorlie-bench-pack-" + std::to_string(::getpid()));
  const fs::path src = root / "src";
  for (int d = 0; d < 20; ++d) {
    fs::create_directories(src / ("d" + std::to_string(d)));
    for (int f = 0; f < 100; ++f)
      std::ofstream(src / ("d" + std::to_string(d)) / ("f" + std::to_string(f) + ".png")) << std::string(600, 'x');
  }
  int run = 0;
  int64_t files = 0;
  for (auto _ : state) {
    const fs::path dst = root / ("out" + std::to_string(run++));
    auto [n, st] = app::copyTree(src.string(), dst.string());
    if (!st) state.SkipWithError(st.error().What().c_str());
    files += n;
    state.PauseTiming();
    fs::remove_all(dst);
    state.ResumeTiming();
  }
  state.counters["files/s"] = benchmark::Counter(double(files), benchmark::Counter::kIsRate);
  fs::remove_all(root);
}
BENCHMARK(BM_CopyTree)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

}  // namespace

// ---- the Shaders pane ----
// BM_ShaderSliderStep: one value set and the configuration written for it
// (gpu::SetParam, then App::saveShaderValues: one atomic write with fsync),
// into a configuration folder of its own; what a click, a typed value or the
// end of a drag costs. The counters are the median and the slowest step.
// BM_ShadersPaneFrame: the Shaders pane on "lampula" drawn idle in a
// 420 x 800 rectangle, with its heap allocations per frame once warm
// (goal 0).
#include <algorithm>
#include <chrono>
#include <vector>

#include "counted.h"
#include "gpu/registry.h"
#include "views/setup/shaderpane.h"

namespace {

void BM_ShaderSliderStep(benchmark::State& state) {
  if (!std::getenv("DISPLAY") || !TheApp()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  std::string cfg = "/tmp/vorlie-bench-shader-XXXXXX";
  if (!mkdtemp(cfg.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const char* was = std::getenv("XDG_CONFIG_HOME");
  const std::string old = was ? was : "";
  setenv("XDG_CONFIG_HOME", cfg.c_str(), 1);
  {
    auto a = app::App::New("en", false);
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      gpu::SetParam("mist", "height", 0.5f + float(i++ % 200) * 0.01f);
      a->saveShaderValues("mist");
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
      state.counters["median_ms"] = ms[ms.size() / 2];
      state.counters["max_ms"] = ms.back();
    }
  }
  gpu::ClearStoreForTesting();
  setenv("XDG_CONFIG_HOME", old.c_str(), 1);
  std::filesystem::remove_all(cfg);
}
BENCHMARK(BM_ShaderSliderStep)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

void BM_ShadersPaneFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY") || !TheApp()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  ui::Context ctx;
  ctx.NoHover = true;
  views::ShaderPane pane;
  pane.Select("lampula");
  const rl::Rectangle r{0, 0, 420, 800};
  bench::CountedFrames(state, [&] {
    rl::BeginDrawing();
    ctx.BeginWith(input::Frame{});
    benchmark::DoNotOptimize(pane.Draw(ctx, "pane9", r));
    ctx.End();
    rl::EndDrawing();
  });
}
BENCHMARK(BM_ShadersPaneFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);

}  // namespace

// ---- wearing a theme live ----
// One frame of the "focus" layout while the worn user theme's "pad" changes
// every frame, as a slider drag does (arg 1: the theme installed again and
// every pane redrawn; the file is written once the drag ends), beside an
// idle frame of the same layout (arg 0).
namespace {

void BM_ThemeDragFrame(benchmark::State& state) {
  app::App* a = std::getenv("DISPLAY") ? TheApp() : nullptr;
  if (!a) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  a->UseBuiltinLayout("focus");
  a->SeedDemo("cloud");
  a->copyTheme("night-wave-soft");
  const uitheme::Theme* mine = nullptr;
  for (const auto& t : a->Themes().All())
    if (t->Meta.Name == "Night Wave Soft copy") mine = t.get();
  if (!mine) {
    state.SkipWithError("the theme library could not take a copy");
    return;
  }
  a->applyTheme(mine);
  const bool dragging = state.range(0) == 1;
  a->Ctx().SetDrag("bench.theme.pad", 0, 0, 0, false);
  int step = 0;
  const uint64_t gen = uitheme::Generation();
  int redrawn = 0;
  for (int i = 0; i < 5; ++i) a->frame();
  for (auto _ : state) {
    if (dragging) {
      const float pad = float(4 + step++ % 8);
      a->editTheme(nullptr, [pad](uitheme::Theme& t) { t.Space.Pad = pad; }, true);
    }
    a->frame();
    redrawn = a->PanesRedrawn();
  }
  state.counters["redrawn"] = redrawn;
  state.counters["installs"] =
      benchmark::Counter(double(uitheme::Generation() - gen), benchmark::Counter::kAvgIterations);
  a->Ctx().SetDrag("", 0, 0, 0, false);
  a->flushThemeWrites(true);
  a->UseTheme("night-wave-soft");
  a->UseBuiltinLayout("default");
}
BENCHMARK(BM_ThemeDragFrame)->Arg(0)->Arg(1)->ArgNames({"drag"})->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

}  // namespace

// ---- window recording: the pixel work of one captured frame ---------------------------------
// A 1280 × 800 capture fitted into the recording's buffer with the pointer
// and a click ring drawn in: arg 0 a capture of the buffer's size (copied
// whole), 1 a window resized to 1279 × 801 (cleared, then copied row by
// row). The read-back and the encoder are the shell's; this part must not
// allocate.
#include "app/recorder/recordcursor.h"
#include "views/recorder/record.h"

namespace {

void BM_WindowCaptureFit(benchmark::State& state) {
  const bool resized = state.range(0) == 1;
  const views::WindowPlan plan = views::PlanWindowRecording(1280, 800, 30, 0, 10, {}, true, true);
  std::vector<uint8_t> buf(size_t(plan.FrameBytes()));
  const int w = resized ? 1279 : 1280, h = resized ? 801 : 800;
  std::vector<uint8_t> screen(size_t(w) * size_t(h) * 4, 90);
  float x = 100;
  bench::CountedFrames(state, [&] {
    app::fitIntoBuffer({buf, plan.InW, plan.InH}, screen, w, h);
    x = x > 1200 ? 100 : x + 7;
    app::drawRecordedCursor({buf, plan.InW, plan.InH}, plan, {x, 400}, true);
    benchmark::DoNotOptimize(buf.data());
  });
}
BENCHMARK(BM_WindowCaptureFit)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"resized"})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", bench::MinOf);

}  // namespace

// ---- the Vector pane ----
// BM_PaintFrameFocus11/<vector>: one dab frame on the largest canvas (256²,
// four full layers) in the first-run ("focus") layout, the stroke held across the
// iterations; vector:1 with the layout's Vector pane, vector:0 with that
// pane showing the empty chooser instead. Counters: "renders" is the
// preview's renders per frame (paced while the stroke is open), and
// "quiet_median_ms" the median frame among those that rendered nothing
// (goal: within 2 ms of vector:0's median).
// BM_VectorSliderStep/<save>: save:0 is one value set during a drag (in
// memory, nothing written), save:1 the write that ends the gesture (one
// atomic write of the configuration), in a configuration folder of its own;
// the counters are the median and the slowest step.
#include <filesystem>

#include "vector/styles.h"
#include "views/vector/vectorpane.h"

namespace {

void BM_PaintFrameFocus11(benchmark::State& state) {
  app::App* a = std::getenv("DISPLAY") ? TheApp() : nullptr;
  if (!a) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  const bool withVector = state.range(0) == 1;
  a->UseBuiltinLayout("focus");
  a->adoptDocument(bench::WorstCase());
  a->Ctx().NoHover = false;
  a->Doc().Tool.Size = 3;
  for (int i = 0; i < 3; ++i) a->frame();
  views::Canvas* canvas = nullptr;
  views::Vector* vec = nullptr;
  for (ui::Node* n : a->Spaces().Leaves()) {
    if (n->Kind == app::kKindCanvas) canvas = dynamic_cast<views::Canvas*>(a->PaneStates().Find(n->ID(), app::kKindCanvas));
    if (n->Kind == app::kKindVector) {
      if (!withVector) a->setKind(*n, app::kKindChoose);
      else vec = dynamic_cast<views::Vector*>(a->PaneStates().Find(n->ID(), app::kKindVector));
    }
  }
  for (int i = 0; i < 3; ++i) a->frame();
  if (!canvas || (withVector && !vec)) {
    state.SkipWithError("the default layout shows no canvas or no Vector pane");
    return;
  }
  const rl::Vector2 o = canvas->screenOrigin(canvas->LastArea());
  const float z = canvas->zoom();
  int k = 0;
  auto at = [&](int i) {
    const int j = i % 200;
    return rl::Vector2{o.x + (20.0f + float(j)) * z, o.y + (30.0f + float((i / 200) % 180)) * z};
  };
  rl::InjectMouseMove(at(0));
  rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
  rl::PollInputEvents();
  a->frame();
  std::vector<double> all, quiet;
  const int64_t rendersBefore = vec ? vec->Renders() : 0;
  for (auto _ : state) {
    const int64_t before = vec ? vec->Renders() : 0;
    rl::InjectMouseMove(at(++k));
    rl::PollInputEvents();
    const auto t0 = std::chrono::steady_clock::now();
    a->frame();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    all.push_back(ms);
    if (!vec || vec->Renders() == before) quiet.push_back(ms);
  }
  const int64_t renders = vec ? vec->Renders() - rendersBefore : 0;
  rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
  rl::PollInputEvents();
  a->frame();
  a->frame();
  state.counters["median_ms"] = bench::MedianOf(all);
  state.counters["quiet_median_ms"] = bench::MedianOf(quiet);
  state.counters["renders"] = benchmark::Counter(double(renders), benchmark::Counter::kAvgIterations);
  if (vec) state.counters["cost_ms"] = vec->FollowCost() * 1000;
  a->Ctx().NoHover = true;
  a->adoptDocument(doc::New(32, 32));
  a->UseBuiltinLayout("default");
}
BENCHMARK(BM_PaintFrameFocus11)->Arg(0)->Arg(1)->ArgNames({"vector"})->Unit(benchmark::kMillisecond)
    ->Iterations(60)->Repetitions(3)->ComputeStatistics("min", bench::MinOf);

// BM_StrokeNoisy/<layers>: a short stroke (a press, two cells further, a
// release) on a noisy 256 x 256 drawing, from the input to the end of the
// first frame whose canvas and 3D view both show it (the 3D view's picture
// whole); layout:0 is the layout of a fresh install (the Vector pane beside
// the canvas and the 3D view), whose Vector pane's picture catches up on
// its own thread between strokes (untimed), layout:1 the canvas and the 3D
// view alone (-layout default). aside:1 builds every stroke's model aside
// (as if the last rebuild had been slow), aside:0 lets the shell choose.
// Counters: the median, p95 and the slowest stroke, and the frames one took.
void BM_StrokeNoisy(benchmark::State& state) {
  app::App* a = std::getenv("DISPLAY") ? TheApp() : nullptr;
  if (!a) return state.SkipWithError("no window: run under xvfb-run");
  a->UseBuiltinLayout(state.range(2) == 0 ? "focus" : "default");
  a->adoptDocument(bench::Noisy(256, 256, int(state.range(0))));
  a->Ctx().NoHover = false;
  a->Doc().Tool.Size = 1;
  views::Canvas* canvas = nullptr;
  const auto settle = [&] {
    // The Vector pane's picture and the model are made and drawn (bounded).
    for (int i = 0; i < 20000; ++i) {
      a->frame();
      if (i >= 3 && !a->picturesInFlight() && !a->ModelInFlight()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  settle();
  for (ui::Node* n : a->Spaces().Leaves())
    if (n->Kind == app::kKindCanvas) canvas = dynamic_cast<views::Canvas*>(a->PaneStates().Find(n->ID(), app::kKindCanvas));
  if (!canvas) return state.SkipWithError("the layout shows no canvas");
  const rl::Vector2 o = canvas->screenOrigin(canvas->LastArea());
  const float z = canvas->zoom();
  std::vector<double> ms;
  int frames = 0;
  static int k = 0;
  for (auto _ : state) {
    ++k;
    a->Doc().Primary = doc::Color{uint8_t(40 + k % 200), uint8_t(k * 7), 200, 255};
    const float y = float(20 + (k * 3) % 200) + 0.5f;
    const auto t0 = std::chrono::steady_clock::now();
    const uint64_t gen = a->ModelGen();
    if (state.range(1) == 1) a->SetLastRebuildForTest(1);
    rl::InjectMouseMove({o.x + 100.5f * z, o.y + y * z});
    rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
    rl::InjectMouseMove({o.x + 101.5f * z, o.y + y * z});
    rl::InjectMouseMove({o.x + 102.5f * z, o.y + y * z});
    rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
    rl::PollInputEvents();
    // The frames until the model has caught up with the stroke: in this
    // layout the 3D view is drawn after the canvas and brings the model up
    // to date itself, so that frame shows the stroke in both. A model built
    // aside is looked for as the nap would (bounded).
    int n = 0;
    for (int i = 0; i < 20000 && (a->ModelGen() == gen || a->Doc().EditOpen() || a->syncKind() != 0 ||
                                  (n > 0 && a->ModelInFlight()));
         ++i) {
      if (a->ModelInFlight() && n > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      a->frame();
      ++n;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    frames += n;
    state.PauseTiming();
    settle();
    state.ResumeTiming();
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = bench::MedianOf(ms);
  // The nearest rank: the 19th of 20.
  state.counters["p95_ms"] = ms.empty() ? 0 : ms[(ms.size() * 95 + 99) / 100 - 1];
  state.counters["max_ms"] = ms.empty() ? 0 : ms.back();
  state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
  a->Ctx().NoHover = true;
  a->adoptDocument(doc::New(32, 32));
  a->UseBuiltinLayout("default");
}
BENCHMARK(BM_StrokeNoisy)->ArgsProduct({{4, 16}, {0, 1}, {0, 1}})->ArgNames({"layers", "aside", "layout"})->Unit(benchmark::kMillisecond)->Iterations(20)
    ->UseRealTime()->ComputeStatistics("min", bench::MinOf);

// BM_OpenNoisy/<layers>: a noisy 256 x 256 drawing adopted in the canvas +
// 3D layout, then frames as the program draws them (the nap's look for the
// model every few milliseconds left out) until its model is in the 3D view.
// Counters: the first frame after the adoption, the time to the model, and
// the median, p95 and slowest frame meanwhile; peak RSS growth.
void BM_OpenNoisy(benchmark::State& state) {
  app::App* a = std::getenv("DISPLAY") ? TheApp() : nullptr;
  if (!a) return state.SkipWithError("no window: run under xvfb-run");
  a->UseBuiltinLayout("default");
  std::vector<double> first, model, frames;
  for (auto _ : state) {
    state.PauseTiming();
    a->adoptDocument(doc::New(32, 32));
    for (int i = 0; i < 3; ++i) a->frame();
    auto d = bench::Noisy(256, 256, int(state.range(0)));
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    a->adoptDocument(std::move(d));
    auto last = t0;
    for (int i = 0; i < 100000; ++i) {
      a->frame();
      const auto now = std::chrono::steady_clock::now();
      const double ms = std::chrono::duration<double, std::milli>(now - last).count();
      if (i == 0) first.push_back(ms);
      frames.push_back(ms);
      last = now;
      if (!a->ModelInFlight() && a->syncKind() == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      last = std::chrono::steady_clock::now();
    }
    model.push_back(std::chrono::duration<double, std::milli>(last - t0).count());
  }
  std::sort(frames.begin(), frames.end());
  state.counters["first_ms"] = bench::MedianOf(first);
  state.counters["model_ms"] = bench::MedianOf(model);
  state.counters["frame_median_ms"] = bench::MedianOf(frames);
  state.counters["frame_p95_ms"] = frames.empty() ? 0 : frames[(frames.size() * 95 + 99) / 100 - 1];
  state.counters["frame_max_ms"] = frames.empty() ? 0 : frames.back();
  a->adoptDocument(doc::New(32, 32));
}
BENCHMARK(BM_OpenNoisy)->Arg(16)->Arg(64)->ArgNames({"layers"})->Unit(benchmark::kMillisecond)->Iterations(3)
    ->UseRealTime()->ComputeStatistics("min", bench::MinOf);

// BM_VectorDragFrame/<style>: the Focus layout's Vector pane showing a 256 x
// 256 drawing (the worst case) in one style while the pointer drags its
// common "width" slider a pixel a frame; the frames that rendered the
// preview (paced) are counted apart. In the same run: the frame of the
// window presented with nothing redrawn (an expose). Counters: the median
// drag frame that rendered nothing, the median presented idle frame, their
// ratio (goal <= 2), the renders per frame and the panes redrawn in a drag
// frame that rendered nothing (the Vector pane alone: 1).
void BM_VectorDragFrame(benchmark::State& state) {
  app::App* a = std::getenv("DISPLAY") ? TheApp() : nullptr;
  if (!a) return state.SkipWithError("no window: run under xvfb-run");
  const auto& styles = vector::Renderers();
  if (state.range(0) < 0 || size_t(state.range(0)) >= styles.size()) return state.SkipWithError("no such style");
  a->UseBuiltinLayout("focus");
  a->adoptDocument(bench::WorstCase());
  a->Ctx().NoHover = false;
  ui::Node* pane = nullptr;
  for (ui::Node* n : a->Spaces().Leaves())
    if (n->Kind == app::kKindVector) pane = n;
  if (!pane) return state.SkipWithError("the Focus layout shows no Vector pane");
  for (int i = 0; i < 3; ++i) a->frame();
  auto* vec = dynamic_cast<views::Vector*>(a->PaneStates().Find(pane->ID(), app::kKindVector));
  if (!vec) return state.SkipWithError("no Vector pane state");
  vec->Select(styles[size_t(state.range(0))]->ID());
  state.SetLabel(std::string(vec->Selected()));
  // The slider of the common "width": found by moving the pointer down the
  // controls' column until it is over it, scrolling the column down a step
  // at a time when it is not in view.
  const std::vector<vector::Param> common = vector::Common();
  int index = -1;
  for (size_t i = 0; i < common.size(); ++i)
    if (common[i].Key == "width") index = int(i);
  const std::string want = "pane" + std::to_string(pane->ID()) + ".c.p" + std::to_string(index);
  const views::vectorParts parts = views::vectorSplit(pane->Rect);
  const float x = parts.controls.x + parts.controls.width * 0.7f;
  rl::Vector2 at{};
  for (int scroll = 0; scroll < 40 && at.y == 0; ++scroll) {
    for (float y = parts.controls.y + 2; y < parts.controls.y + parts.controls.height && at.y == 0; y += 4) {
      rl::InjectMouseMove({x, y});
      a->frame();
      if (a->Ctx().HotID() == want) at = {x, y};
    }
    if (at.y != 0) break;
    rl::InjectWheel({0, -1});
    a->frame();
  }
  if (at.y == 0) return state.SkipWithError("the width slider was not found");
  const auto timed = [](auto&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  };
  std::vector<double> idle;
  for (int i = 0; i < 20; ++i) {
    rl::InjectExpose();
    idle.push_back(timed([&] { a->frame(); }));
  }
  rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
  a->frame();
  std::vector<double> quiet;
  int64_t renders = 0, redrawn = 0;
  int k = 0;
  for (auto _ : state) {
    const int64_t before = vec->Renders();
    rl::InjectMouseMove({at.x + float((k++ % 40) - 20), at.y});
    const double ms = timed([&] { a->frame(); });
    if (vec->Renders() == before) {
      quiet.push_back(ms);
      redrawn += a->PanesRedrawn();
    }
    renders += vec->Renders() - before;
  }
  rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
  a->frame();
  a->frame();
  const double q = bench::MedianOf(quiet), i = bench::MedianOf(idle);
  state.counters["drag_ms"] = q;
  state.counters["idle_ms"] = i;
  state.counters["ratio"] = i > 0 ? q / i : 0;
  state.counters["renders"] = benchmark::Counter(double(renders), benchmark::Counter::kAvgIterations);
  state.counters["redrawn"] = quiet.empty() ? 0 : double(redrawn) / double(quiet.size());
  state.counters["cost_ms"] = vec->FollowCost() * 1000;
  a->Ctx().NoHover = true;
  a->adoptDocument(doc::New(32, 32));
  a->UseBuiltinLayout("default");
}
BENCHMARK(BM_VectorDragFrame)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->Iterations(60)
    ->ComputeStatistics("min", bench::MinOf);

void BM_VectorSliderStep(benchmark::State& state) {
  if (!std::getenv("DISPLAY") || !TheApp()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  std::string cfg = "/tmp/vorlie-bench-vector-XXXXXX";
  if (!mkdtemp(cfg.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const bool save = state.range(0) == 1;
  const char* was = std::getenv("XDG_CONFIG_HOME");
  const std::string old = was ? was : "";
  setenv("XDG_CONFIG_HOME", cfg.c_str(), 1);
  {
    auto a = app::App::New("en", false);
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
      const float v = 0.1f + float(i++ % 150) * 0.01f;
      const auto t0 = std::chrono::steady_clock::now();
      if (save) {
        a->vectorValues("common").Set("width", v);
        a->saveVectorValues("common");
      } else {
        a->setVectorValue("common", "width", v, true);
      }
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
      state.counters["median_ms"] = ms[ms.size() / 2];
      state.counters["max_ms"] = ms.back();
    }
  }
  setenv("XDG_CONFIG_HOME", old.c_str(), 1);
  std::filesystem::remove_all(cfg);
}
BENCHMARK(BM_VectorSliderStep)->Arg(0)->Arg(1)->ArgNames({"save"})->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::MinOf);

}  // namespace

// ---- recordings: one frame of each source ----------------------------------------------------
// In the shell's window, on a project folder of the bench's own.
// BM_RecordModelFrame/L against BM_ViewFrame/L: an application frame while
// the model turning, square at long edge L, is recorded, and the same frame
// with nothing recorded (below).
// BM_RecordCanvasFrame: a 256 × 256 checkerboard canvas blown up into a
// 1080 × 1080 frame and stored ("frameAllocs": the frame alone, goal 0 once
// warm). BM_WindowCapture/1280x800: the back buffer read into the kept
// image, fitted into the frame buffer with the pointer drawn, and piped into
// an encoder that throws it away (goal 0 allocations once the stream is
// open). BM_IdleFrame/recordKeys: an idle frame with the record keys in the
// footer (goal 0 allocations).
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>

#include "app/recorder/recording.h"
#include "base/file.h"
#include "fixtures.h"
#include "movie/encoder.h"

namespace {

// The bench's project folder, made once.
const std::string& benchProject() {
  static const std::string dir = [] {
    std::string d = "/tmp/vorlie-bench-record-XXXXXX";
    if (!mkdtemp(d.data())) return std::string();
    return d + "/p";
  }();
  return dir;
}

app::recording* startBenchRecording(benchmark::State& state, app::App* a, std::unique_ptr<doc::Document> d,
                                    const char* source, int size) {
  if (auto st = a->UseProject(benchProject()); !st) {
    state.SkipWithError(st.error().What().c_str());
    return nullptr;
  }
  if (d) a->adoptDocument(std::move(d));
  a->syncModel();
  config::Config& c = a->Config();
  c.RecordSource = source;
  c.RecordSize = size;
  c.RecordShape = "square";
  c.RecordSecs = 20;
  c.RecordFPS = 50;  // 1000 frames
  c.RecordMP4 = false;
  c.SetRecordGIF(true);
  c.SetRevealExports(false);
  a->startRecording();
  if (!a->recordingNow()) state.SkipWithError(a->Status().c_str());
  return a->recordingNow();
}

// One application frame of the default layout on the worst case, with a
// model recording of L x L running (BM_RecordModelFrame/L) and without one
// (BM_ViewFrame/L): the main thread renders, reads back and hands over a
// frame whenever the writer's pool has room, and goes on otherwise; the
// writer's threads encode and store. Counters: the median frame and the
// median of the frames that took a picture ("taking_ms"), the pictures
// taken per frame, and "dropped": frames taken that the writer did not store
// (goal 0).
void appFrames(benchmark::State& state, bool recording) {
  app::App* a = std::getenv("DISPLAY") ? TheApp() : nullptr;
  if (!a) return state.SkipWithError("no window: run under xvfb-run");
  a->UseBuiltinLayout("default");
  app::recording* r = nullptr;
  if (recording) {
    r = startBenchRecording(state, a, bench::WorstCase(), "model", int(state.range(0)));
    if (!r) return;
  } else {
    if (auto st = a->UseProject(benchProject()); !st) return state.SkipWithError(st.error().What().c_str());
    a->adoptDocument(bench::WorstCase());
  }
  for (int i = 0; i < 5; ++i) a->frame();
  std::vector<double> all, taking;
  int taken = 0;
  for (auto _ : state) {
    if (r && r->Done()) {
      state.PauseTiming();
      a->cancelRecording();
      a->startRecording();
      r = a->recordingNow();
      state.ResumeTiming();
      if (!r) return state.SkipWithError(a->Status().c_str());
    }
    const int before = r ? r->i : 0;
    // Both present every frame (an expose), so that the frame not recording
    // is a whole frame and not one judged inert.
    rl::InjectExpose();
    const auto t0 = std::chrono::steady_clock::now();
    a->frame();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    all.push_back(ms);
    if (r && r->i != before) {
      taking.push_back(ms);
      taken += r->i - before;
    }
  }
  state.counters["frame_ms"] = bench::MedianOf(all);
  state.counters["frame_min_ms"] = bench::MinOf(all);
  if (r) {
    state.counters["taking_ms"] = bench::MedianOf(taking);
    state.counters["taken"] = benchmark::Counter(double(taken), benchmark::Counter::kAvgIterations);
    // Every frame taken reaches the frames folder.
    (void)r->out->Drain();
    int stored = 0;
    for (int i = 0; i < r->i; ++i) stored += base::Exists(r->out->framePath(i)) ? 1 : 0;
    state.counters["dropped"] = double(r->i - stored);
    a->cancelRecording();
  }
  a->adoptDocument(doc::New(32, 32));
}

void BM_RecordModelFrame(benchmark::State& state) { appFrames(state, true); }
void BM_ViewFrame(benchmark::State& state) { appFrames(state, false); }
BENCHMARK(BM_ViewFrame)
    ->Arg(1080)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120)
    ->Repetitions(3)
    ->ComputeStatistics("min", bench::MinOf);
BENCHMARK(BM_RecordModelFrame)
    ->Arg(256)
    ->Arg(512)
    ->Arg(1080)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120)
    ->Repetitions(3)
    ->ComputeStatistics("min", bench::MinOf);

void BM_RecordCanvasFrame(benchmark::State& state) {
  app::App* a = std::getenv("DISPLAY") ? TheApp() : nullptr;
  if (!a) return state.SkipWithError("no window: run under xvfb-run");
  app::recording* r = startBenchRecording(
      state, a, bench::MakeDoc(256, 256, 1, [](int x, int y, int) { return (x + y) % 2 == 0; }), "canvas", 1080);
  if (!r) return;
  (void)a->recordFrame(*r, 0);
  uint64_t frameAllocs = 0;
  for (auto _ : state) {
    testsupport::AllocCounter count;
    auto img = a->recordFrame(*r, r->i);
    frameAllocs += count.Allocations();
    if (!img) return state.SkipWithError(img.error().What().c_str());
    if (auto st = r->out->Add(**img); !st) return state.SkipWithError(st.error().What().c_str());
    ++r->i;
  }
  state.counters["frameAllocs"] = benchmark::Counter(double(frameAllocs), benchmark::Counter::kAvgIterations);
  a->cancelRecording();
}
BENCHMARK(BM_RecordCanvasFrame)->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", bench::MinOf);

void BM_WindowCapture(benchmark::State& state) {
  app::App* a = std::getenv("DISPLAY") ? TheApp() : nullptr;
  if (!a) return state.SkipWithError("no window: run under xvfb-run");
  // An encoder that takes every frame and keeps none.
  const std::string fake = benchProject() + "-ffmpeg";
  std::ofstream(fake) << "#!/bin/sh\nexec cat > /dev/null\n";
  ::chmod(fake.c_str(), 0755);
  movie::overrideEncoder(movie::Capability{fake, "libx264", "libx264", ""});
  if (auto st = a->UseProject(benchProject()); !st) return state.SkipWithError(st.error().What().c_str());
  a->Config().RecordSource = "window";
  a->startRecording();
  app::recording* r = a->recordingNow();
  for (int i = 0; i < 3 && r && !r->stream; ++i) a->frame();
  if (!r || !r->stream) {
    movie::overrideEncoder(std::nullopt);
    return state.SkipWithError(a->Status().c_str());
  }
  bench::CountedFrames(state, [&] {
    r->capturedAt = -1e9;  // due at once: the rate is the shell's
    rl::BeginDrawing();
    a->captureWindowFrame();
    rl::EndDrawing();
  });
  state.counters["sent"] = double(r->i);
  a->cancelRecording();
  movie::overrideEncoder(std::nullopt);
}
BENCHMARK(BM_WindowCapture)
    ->Name("BM_WindowCapture/1280x800")
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::MinOf);

void BM_IdleFrameRecordKeys(benchmark::State& state) {
  app::App* a = std::getenv("DISPLAY") ? TheApp() : nullptr;
  if (!a) return state.SkipWithError("no window: run under xvfb-run");
  a->Config().RecordKeysInFooter = true;
  a->Config().RecordSource = "model";
  run(state, false, false);
  a->Config().RecordKeysInFooter = false;
}
BENCHMARK(BM_IdleFrameRecordKeys)
    ->Name("BM_IdleFrame/recordKeys")
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::MinOf);

}  // namespace

// ---- the Recorder pane's model ----
// recorderModel alone, for the model (Arg 0) and the window (Arg 1) as the
// source: it runs in every redraw of the pane, so it waits on nothing and
// allocates nothing (goals: 0 allocations, well under 0.1 ms).
namespace {

void BM_RecorderModel(benchmark::State& state) {
  app::App* a = std::getenv("DISPLAY") ? TheApp() : nullptr;
  if (!a) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  a->Config().RecordSource = state.range(0) ? "window" : "model";
  a->Config().RecordMP4 = true;
  bench::CountedFrames(state, [&] { benchmark::DoNotOptimize(a->recorderModel()); });
  a->Config().RecordSource.clear();
  a->Config().RecordMP4 = false;
}
BENCHMARK(BM_RecorderModel)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"window"})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::MinOf);

}  // namespace

namespace {

// Playback against rest: the Focus layout with the rig demo and a phrase,
// its last two panes a Rig 3D and an Animation pane. Arg 0: a frame with the
// phrase stopped (the idle frame); 1: a frame while it plays. "redrawn": the
// panes the redraw memo drew in the last frame (a playing frame redraws only
// the panes whose picture the pose changes).
void BM_PlaybackFrame(benchmark::State& state) {
  app::App* a = WindowAppOrSkip(state);
  if (!a) return;
  a->UseBuiltinLayout("focus");
  a->SeedDemo("rig");
  doc::Document& d = a->Doc();
  if (!d.Rig || d.Rig->Bones.empty()) {
    state.SkipWithError("the rig demo has no bones");
    return;
  }
  d.Anim = std::make_unique<doc::Anim>();
  d.Anim->Timing = doc::Timing{120, 4};
  doc::Phrase ph;
  ph.Name = "sway";
  ph.Bars = 2;
  ph.Keys = {doc::Key{0, doc::Pose{}}, doc::Key{384, doc::Pose{{{d.Rig->Bones[0].ID, doc::Xform{0, 0, 30, 0}}}}}};
  d.Anim->Phrases.push_back(std::move(ph));
  d.TouchRig();
  const std::vector<ui::Node*> leaves = a->Spaces().Panes().Leaves();
  a->setKind(*leaves[leaves.size() - 2], app::kKindRig3D);
  a->setKind(*leaves.back(), app::kKindAnim);
  for (int i = 0; i < 3; ++i) a->frame();
  auto* an = dynamic_cast<views::Anim*>(a->PaneStates().Find(leaves.back()->ID(), app::kKindAnim));
  if (!an) {
    state.SkipWithError("no Animation pane");
    return;
  }
  const bool playing = state.range(0) == 1;
  if (playing) an->togglePlay(d);
  int redrawn = 0;
  bench::CountedFrames(state, [&] {
    a->frame();
    redrawn = a->PanesRedrawn();
  });
  state.counters["redrawn"] = redrawn;
  state.counters["panes"] = double(leaves.size());
  if (playing) {
    views::AnimAction act;
    an->stop(d, act);
  }
  a->UseBuiltinLayout("default");
}

BENCHMARK(BM_PlaybackFrame)->Arg(0)->Arg(1)->ArgNames({"playing"})->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::MinOf);

}  // namespace
