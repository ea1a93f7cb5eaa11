// The 3D view in a real window (run under Xvfb): one whole frame of the
// orbit pane (scene, ground, orb, overlay, copy) in a 1280 x 800 pane for
// each ground and two model styles, on the geometry worst case and on a
// 256 x 256 one-layer checkerboard, each ended by a one-pixel read-back;
// and a side-wall pick through the pane's centre.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>

#include "fixtures.h"
#include "gpu/mesh.h"
#include "mesh/model.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/font.h"
#include "gpu/registry.h"
#include "views/grid3d.h"
#include "views/mist.h"
#include "views/smoke.h"
#include "views/orbit.h"
#include "views/shot.h"
#include "views/vectorpage.h"
#include "alloc_count.h"
#include "rl/core/image.h"
#include "vector/layout.h"
#include "vector/styles.h"

namespace {

std::unique_ptr<doc::Document> model(int which) {
  if (which == 0) return bench::WorstCase();
  return bench::MakeDoc(256, 256, 1, [](int x, int y, int) { return (x + y) % 2 == 0; });
}

// Whole frames of the orbit pane over document d with the ground and the
// model style, each ended by a one-pixel read-back.
void orbitFrames(benchmark::State& state, const doc::Document& d, int ground, int32_t modelStyle) {
  const mesh::Model m = mesh::Build(d);
  gpu::Mesh gm;
  gm.Update(m);
  views::Orbit o = views::NewOrbit(0);
  o.Prefs.Grid3D = ground;
  o.Prefs.ModelStyle = modelStyle;
  o.Recenter(&gm);
  ui::Context ctx;
  const rl::Rectangle pane{0, 0, 1280, 800};
  uint8_t px[4] = {};
  auto frame = [&] {
    rl::BeginDrawing();
    ctx.BeginWith(input::Frame{});
    o.Draw(ctx, "bench", pane, &gm, nullptr);
    ctx.End();
    rl::rlDrawRenderBatchActive();
    glReadPixels(640, 400, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);  // waits for the frame
    rl::EndDrawing();
  };
  frame();
  for (auto _ : state) frame();
  benchmark::DoNotOptimize(px);
  o.Unload();
  gm.Unload();
}

// Args: the document (0 worst case, 1 checkerboard), the ground style, the
// model style.
void BM_OrbitDraw(benchmark::State& state) {
  auto d = model(int(state.range(0)));
  orbitFrames(state, *d, int(state.range(1)), int32_t(state.range(2)));
  state.SetLabel(std::string(state.range(0) == 0 ? "worst " : "checker ") + std::string(views::GridStyleKey(int(state.range(1)))) +
                 " " + std::string(gpu::Key(gpu::ModelStyle(state.range(2)))));
}
BENCHMARK(BM_OrbitDraw)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}, {0, 3}})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::MinOf);

void BM_RimPick(benchmark::State& state) {
  auto d = model(int(state.range(0)));
  const mesh::Model m = mesh::Build(*d);
  views::Orbit o = views::NewOrbit(0);
  o.Frame(m.Min, m.Max);
  const rl::Ray ray = rl::GetScreenToWorldRayEx({640, 400}, o.Camera(), 1280, 800);
  bool found = false;
  for (auto _ : state) {
    auto [hit, ok] = m.Pick(mesh::SideWalls, ray.position, ray.direction);
    benchmark::DoNotOptimize(hit);
    found = ok;
  }
  state.counters["quads"] = double(m.Quads.size());
  state.counters["hit"] = found ? 1 : 0;
  state.SetLabel(state.range(0) == 0 ? "worst" : "checker");
}
BENCHMARK(BM_RimPick)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);

// ---- mist and smoke ----
// The worst case framed in the 1280 x 800 pane under the moving mist, and
// under the smoke at a quality (the number of slices) of 16 and 72; the
// flat model style. A frame fits 60 Hz at 16.7 ms.
void BM_Mist(benchmark::State& state) {
  gpu::ClearStoreForTesting();
  orbitFrames(state, *bench::WorstCase(), 4, 0);
}
BENCHMARK(BM_Mist)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

void BM_Smoke(benchmark::State& state) {
  gpu::ClearStoreForTesting();
  gpu::SetParam("smoke", "quality", float(state.range(0)));
  orbitFrames(state, *bench::WorstCase(), 5, 0);
  gpu::ClearStoreForTesting();
}
BENCHMARK(BM_Smoke)->Arg(16)->Arg(72)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

// ---- pictures taken off screen ----
// BM_ViewShot: a picture of the geometry worst case, framed, through a
// throw-away film (render, read-back, straightening, the smoothing of a
// supersampled picture) and encoded as PNG; 1024 is supersampled, 4096 is
// not. BM_VectorShot: the hatched line art of the same model rasterised at
// 1024 and encoded. BM_CanvasFrame: the 256 x 256 checkerboard composited
// into a 1080 x 1080 canvas frame on a kept film ("allocs": heap
// allocations per frame after the first, goal 0).
void BM_ViewShot(benchmark::State& state) {
  const mesh::Model m = mesh::Build(*bench::WorstCase());
  gpu::Mesh gm;
  gm.Update(m);
  views::Orbit o = views::NewOrbit(0);
  auto [lo, hi, ok] = gm.SceneBounds();
  if (ok) o.Frame(lo, hi);
  views::ShotOpts opts;
  opts.W = opts.H = int(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    auto img = views::RasterView(&gm, o.Camera(), opts);
    if (!img) {
      state.SkipWithError(img.error().What().c_str());
      break;
    }
    auto png = rl::ExportImageToMemory(*img, ".png");
    bytes = png ? png->size() : 0;
  }
  state.counters["png_bytes"] = double(bytes);
  gm.Unload();
}
BENCHMARK(BM_ViewShot)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", bench::MinOf);

void BM_VectorShot(benchmark::State& state) {
  const mesh::Model m = mesh::Build(*bench::WorstCase());
  views::Orbit o = views::NewOrbit(0);
  gpu::Mesh gm;
  gm.Update(m);
  auto [lo, hi, ok] = gm.SceneBounds();
  if (ok) o.Frame(lo, hi);
  gm.Unload();
  const vector::Values common;
  vector::Request q;
  q.Surface = std::make_shared<const vector::Surface>(vector::BuildSurface(&m));
  q.Model = &m;
  q.Camera = views::CameraToVector(o.Camera());
  q.Frame = vector::FrameFrom(common, &m, 256, 256);
  q.Look = vector::LookFrom(common);
  q.Hidden = vector::HiddenFrom(common);
  const vector::Scene scene = vector::RendererByID("hatched").Render(q);
  size_t bytes = 0;
  for (auto _ : state) {
    const auto [w, h] = views::FitLong(1024, scene.W, scene.H);
    auto img = views::RasterVector(scene, w, h);
    if (!img) {
      state.SkipWithError(img.error().What().c_str());
      break;
    }
    auto png = rl::ExportImageToMemory(*img, ".png");
    bytes = png ? png->size() : 0;
  }
  state.counters["shapes"] = double(scene.Shapes.size());
  state.counters["png_bytes"] = double(bytes);
}
BENCHMARK(BM_VectorShot)->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", bench::MinOf);

void BM_CanvasFrame(benchmark::State& state) {
  const auto d = model(1);
  views::CanvasFilm film;
  const views::Backdrop bg{{0, 0, 0, 0}, 0, {}};
  (void)film.Frame(d.get(), 1080, 1080, bg);
  uint64_t allocs = 0;
  for (auto _ : state) {
    testsupport::AllocCounter count;
    auto img = film.Frame(d.get(), 1080, 1080, bg);
    allocs += count.Allocations();
    benchmark::DoNotOptimize(img);
  }
  state.counters["allocs"] = benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CanvasFrame)->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", bench::MinOf);

}  // namespace

int main(int argc, char** argv) {
  rl::SetTraceLogLevel(rl::LOG_WARNING);
  rl::InitWindow(1280, 800, "bench_view3d");
  if (!rl::IsWindowReady()) {
    std::printf("bench_view3d: no window could be opened (no display?); nothing measured\n");
    return 0;
  }
  theme::SetDefaults();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  views::UnloadGridShader();
  views::UnloadMistShader();
  views::UnloadSmokeShader();
  gpu::UnloadShaders();
  ui::UnloadFonts();
  rl::CloseWindow();
  return 0;
}
