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
#include "views/grid3d.h"
#include "views/orbit.h"

namespace {

std::unique_ptr<doc::Document> model(int which) {
  if (which == 0) return bench::WorstCase();
  return bench::MakeDoc(256, 256, 1, [](int x, int y, int) { return (x + y) % 2 == 0; });
}

// Args: the document (0 worst case, 1 checkerboard), the ground style, the
// model style.
void BM_OrbitDraw(benchmark::State& state) {
  auto d = model(int(state.range(0)));
  const mesh::Model m = mesh::Build(*d);
  gpu::Mesh gm;
  gm.Update(m);
  views::Orbit o = views::NewOrbit(0);
  o.Prefs.Grid3D = int(state.range(1));
  o.Prefs.ModelStyle = int32_t(state.range(2));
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
  state.SetLabel(std::string(state.range(0) == 0 ? "worst " : "checker ") + std::string(views::GridStyleKey(int(state.range(1)))) +
                 " " + std::string(gpu::Key(gpu::ModelStyle(state.range(2)))));
  o.Unload();
  gm.Unload();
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
  gpu::UnloadShaders();
  ui::UnloadFonts();
  rl::CloseWindow();
  return 0;
}
