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

}  // namespace


// ---- the rig view ----
// The largest canvas, four layers cut into 20 columns each, 20 parts (the
// columns of the first layer) on a posed chain of 20 bones, in a 1280 x 800
// pane. BM_RigViewFrame: one whole frame ended by a one-pixel read-back
// ("allocs": heap allocations per frame). BM_RigViewSync/shape: a full model
// build handed to the view (a regroup); /colour: a one-cell colour edit
// handed over as atlas rows (goal: the model view's atlas update, not a
// regroup).
#include "alloc_count.h"
#include "doc/rig.h"
#include "views/rig3d.h"

namespace {

std::unique_ptr<doc::Document> riggedWorstCase() {
  auto d = bench::MakeDoc(256, 256, 4, [](int x, int, int) { return x % 13 != 12; });
  d->Rig = std::make_unique<doc::Rig>();
  int parent = 0;
  for (int i = 0; i < 20; ++i) {
    parent = d->Rig->AddBone(parent, "b", {i == 0 ? 6.0f : 13.0f, 128, 2, 0}, 13);
    const int part = d->Rig->AddPart("p", {{d->Layers[0]->ID, 13 * i + 128 * 256}});
    d->Rig->BindPart(part, parent);
    d->Rig->Bones.back().Pose.Angle = 3;
  }
  return d;
}

void BM_RigViewFrame(benchmark::State& state) {
  auto d = riggedWorstCase();
  const mesh::Model m = mesh::Build(*d);
  views::RigViewModel vm{&m, 1, 0, {}, {}};
  auto v = views::NewRigView();
  v->Sync(*d, vm);
  v->orbit.Recenter(&v->gm);
  v->orbit.SceneKey = 0;  // every frame draws the scene anew
  ui::Context ctx;
  const rl::Rectangle pane{0, 0, 1280, 800};
  uint8_t px[4] = {};
  uint64_t allocs = 0;
  auto frame = [&](bool count) {
    rl::BeginDrawing();
    {
      testsupport::AllocCounter n;
      ctx.BeginWith(input::Frame{});
      v->Sync(*d, vm);
      v->Draw(ctx, "bench", pane, *d, vm);
      ctx.End();
      if (count) allocs += n.Allocations();
    }
    rl::rlDrawRenderBatchActive();
    glReadPixels(640, 400, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    rl::EndDrawing();
  };
  for (int i = 0; i < 3; ++i) frame(false);
  for (auto _ : state) frame(true);
  benchmark::DoNotOptimize(px);
  state.counters["allocs"] = benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
  state.counters["parts"] = v->gm.Parts();
  v->Unload();
}
BENCHMARK(BM_RigViewFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

void rigSync(benchmark::State& state, bool shape) {
  auto d = riggedWorstCase();
  mesh::Model m = mesh::Build(*d);
  views::RigViewModel vm{&m, 1, 0, {}, {}};
  auto v = views::NewRigView();
  v->Sync(*d, vm);
  gpu::Mesh model;  // the model view's mesh, for the ratio
  model.Update(m);
  const doc::Rect cell = doc::Rect::Of(40, 40, 41, 41);
  int i = 0;
  for (auto _ : state) {
    d->Layers[0]->Pixels[40 * 256 + 40] = {uint8_t(++i), 9, 9, 255};
    if (shape) {
      ++vm.Gen;  // a full build's generation (the build itself is the model sync's)
    } else {
      m.Atlas->UpdateRect(*d, cell);
      model.UpdateAtlasRect(m, cell);
      ++vm.AtlasGen;
      vm.AtlasLast = vm.AtlasSince = cell;
    }
    v->Sync(*d, vm);
    rl::rlDrawRenderBatchActive();
    glFinish();
  }
  state.counters["regroups"] = double(v->regroups);
  v->Unload();
  model.Unload();
}
void BM_RigViewSync_shape(benchmark::State& state) { rigSync(state, true); }
void BM_RigViewSync_colour(benchmark::State& state) { rigSync(state, false); }
BENCHMARK(BM_RigViewSync_shape)->Name("BM_RigViewSync/shape")->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);
BENCHMARK(BM_RigViewSync_colour)->Name("BM_RigViewSync/colour")->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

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
