// The GPU mesh in a real window (run under Xvfb): full uploads of the largest
// model and of the geometry worst case, a stroke's patched upload, a paint
// dab's partial atlas update, the model's memory, and drawing the largest
// model in each style.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "alloc_count.h"
#include "fixtures.h"
#include "gpu/mesh.h"
#include "gpu/pose.h"
#include "mesh/model.h"
#include "rl/core/rmath.h"
#include "rl/rl.h"

namespace {

int64_t GeometryBytes(const gpu::Mesh& gm) {
  int64_t b = 0;
  for (int i = 0; i < gm.Parts(); ++i) b += int64_t(gm.PartPositions(i).size()) * 4 * 8 / 3;  // 3 + 3 + 2 floats
  return b;
}

// The drawing's model sent whole, again and again.
void upload(benchmark::State& state, const doc::Document& d) {
  const mesh::Model m = mesh::Build(d);
  gpu::Mesh gm;
  gm.Update(m);
  for (auto _ : state) {
    gm.Update(m);
    glFinish();
  }
  state.counters["quads"] = double(m.Quads.size());
  state.counters["texture_bytes"] = double(gm.TextureBytesSent());
  state.counters["geometry_bytes"] = double(GeometryBytes(gm));
  gm.Unload();
}

void BM_UploadWorstCase(benchmark::State& state) { upload(state, *bench::WorstCase()); }
BENCHMARK(BM_UploadWorstCase)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

void BM_UploadCheckerboard(benchmark::State& state) {
  auto d = bench::MakeDoc(256, 256, 1, [](int x, int y, int) { return (x + y) % 2 == 0; });
  const mesh::Model m = mesh::Build(*d);
  gpu::Mesh gm;
  gm.Update(m);
  testsupport::AllocCounter count;
  gm.Update(m);
  const double allocs = double(count.Allocations());
  for (auto _ : state) {
    gm.Update(m);
    glFinish();
  }
  state.counters["quads"] = double(m.Quads.size());
  state.counters["vertices"] = double(gm.PartPositions(0).size() / 3);
  state.counters["allocs"] = allocs;
  gm.Unload();
}
BENCHMARK(BM_UploadCheckerboard)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

// A noisy 256 x 256 drawing of 4 or 16 layers (bench::Noisy), the worst
// case of the canvas limits for the number of quads: its full upload (the
// soup built and sent), as after every stroke that changes the shape.
void BM_UploadNoisy(benchmark::State& state) { upload(state, *bench::Noisy(256, 256, int(state.range(0)))); }
BENCHMARK(BM_UploadNoisy)->Arg(4)->Arg(16)->ArgNames({"layers"})->Unit(benchmark::kMillisecond)->Repetitions(3)
    ->ComputeStatistics("min", bench::MinOf);

// A short stroke (three cells on a row of the top layer, alternately painted
// and erased, so that quads come and go) on the noisy drawing of 4 or 16
// layers: the model built on the one before, then sent to a mesh that holds
// the one before (patched: the kept quads moved, the others made, the
// changed stretch sent). Timed: the upload alone, up to glFinish. Counters:
// the vertices sent against those of the whole soup, and the patched share.
void BM_PatchNoisy(benchmark::State& state) {
  auto d = bench::Noisy(256, 256, int(state.range(0)));
  d->TakeDirty();
  mesh::Model m = mesh::BuildReusing(*d, nullptr, {}, 0);
  gpu::Mesh gm;
  gm.Update(m);
  glFinish();
  int64_t sent = 0, patched = 0, n = 0;
  const int top = int(d->Layers.size()) - 1;
  for (auto _ : state) {
    const int y = int(20 + (n * 7) % 216);
    const doc::Color c = n % 2 ? doc::Color{} : doc::Color{uint8_t(n), 90, 200, 255};
    d->SetActive(top);
    d->Tool.Size = 1;
    d->BeginStroke();
    d->PaintLine(100, y, 102, y, c);
    d->Commit();
    m = mesh::BuildReusing(*d, &m, d->TakeDirty(), 0);
    const auto t0 = std::chrono::steady_clock::now();
    gm.Update(m);
    glFinish();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    sent += gm.VerticesSent();
    patched += gm.LastPatched();
    ++n;
  }
  state.counters["vertices_sent"] = n ? double(sent) / double(n) : 0;
  state.counters["vertices"] = double(gm.PartPositions(0).size() / 3);
  state.counters["patched"] = n ? double(patched) / double(n) : 0;
  gm.Unload();
}
BENCHMARK(BM_PatchNoisy)->Arg(4)->Arg(16)->ArgNames({"layers"})->Unit(benchmark::kMillisecond)->Iterations(20)
    ->Repetitions(3)->UseManualTime()->ComputeStatistics("min", bench::MinOf);

// The resident size (the kernel's count of this process's pages, in MB).
double residentMB() {
  long size = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The memory of the noisy drawing's model at 16 and 64 layers: what the
// model adds to the resident size (columns, quads, atlas, islands), what its
// GPU copy adds (the soup kept for patches and, on a software renderer, the
// driver's buffers and texture, which live in this process), and both per
// million cells (cells x layers). Then twenty patched strokes: what they add
// (nothing grows per change).
void BM_ModelMemoryNoisy(benchmark::State& state) {
  auto d = bench::Noisy(256, 256, int(state.range(0)));
  d->TakeDirty();
  const double cells = 256.0 * 256.0 * double(state.range(0)) / 1e6;
  for (auto _ : state) {
    const double before = residentMB();
    mesh::Model m = mesh::BuildReusing(*d, nullptr, {}, 0);
    const double built = residentMB();
    gpu::Mesh gm;
    gm.Update(m);
    glFinish();
    const double sent = residentMB();
    for (int k = 0; k < 20; ++k) {
      d->SetActive(int(d->Layers.size()) - 1);
      d->Tool.Size = 1;
      d->BeginStroke();
      d->PaintLine(100, 20 + 9 * k, 102, 20 + 9 * k, k % 2 ? doc::Color{} : doc::Color{9, 90, 200, 255});
      d->Commit();
      m = mesh::BuildReusing(*d, &m, d->TakeDirty(), 0);
      gm.Update(m);
      glFinish();
    }
    const double strokes = residentMB();
    state.counters["model_MB"] = built - before;
    state.counters["gpu_MB"] = sent - built;
    state.counters["model_MB_per_Mcell"] = (built - before) / cells;
    state.counters["total_MB_per_Mcell"] = (sent - before) / cells;
    state.counters["strokes_MB"] = strokes - sent;
    state.counters["quads"] = double(m.Quads.size());
    gm.Unload();
  }
}
BENCHMARK(BM_ModelMemoryNoisy)->Arg(16)->Arg(64)->ArgNames({"layers"})->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_DabUpdate(benchmark::State& state) {
  auto d = bench::WorstCase();
  mesh::Model m = mesh::Build(*d);
  gpu::Mesh gm;
  gm.Update(m);
  uint8_t shade = 0;
  const doc::Rect r = doc::Rect::Of(100, 100, 103, 103);
  for (auto _ : state) {
    ++shade;
    for (int y = 100; y < 103; ++y) {
      for (int x = 100; x < 103; ++x) d->Layers[0]->Pixels[size_t(x + y * 256)] = {shade, 10, 20, 255};
    }
    m.Atlas->UpdateRect(*d, r);
    gm.UpdateAtlasRect(m, r);
    glFinish();
  }
  state.counters["spans"] = double(m.Atlas->RowSpans(r).size());
  state.counters["rows"] = double(gm.TextureBytesSent() / (int64_t(m.Atlas->W) * 4));
  gm.Unload();
}
BENCHMARK(BM_DabUpdate)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);

void draw(benchmark::State& state, gpu::ModelStyle style, std::unique_ptr<doc::Document> d) {
  const mesh::Model m = mesh::Build(*d);
  gpu::Mesh gm;
  gm.Update(m);
  // Framed: the whole box in view, a little from above and to the side.
  const rl::Vector3 c = rl::Vector3Scale(rl::Vector3Add(m.Min, m.Max), 0.5f);
  const float r = rl::Vector3Length(rl::Vector3Subtract(m.Max, m.Min)) * 0.5f;
  const rl::Camera3D cam{rl::Vector3Add(c, {r * 0.8f, r * 0.6f, r * 2.2f}), c, {0, 1, 0}, 45, rl::CAMERA_PERSPECTIVE};
  const rl::RenderTexture2D rt = rl::LoadRenderTexture(1280, 800);
  uint8_t px[4];
  double t = 0;
  for (auto _ : state) {
    rl::BeginTextureMode(rt);
    rl::ClearBackground(rl::BLACK);
    rl::BeginMode3D(cam);
    gm.DrawScene(cam, style, t += 0.016);
    rl::EndMode3D();
    rl::rlDrawRenderBatchActive();
    glReadPixels(640, 400, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);  // waits for the frame
    rl::EndTextureMode();
  }
  benchmark::DoNotOptimize(px);
  state.SetLabel(std::string(gpu::Key(style)));
  rl::UnloadRenderTexture(rt);
  gm.Unload();
}
void BM_Draw(benchmark::State& state) { draw(state, gpu::ModelStyle(state.range(0)), bench::WorstCase()); }
BENCHMARK(BM_Draw)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);
// The noisy drawing of 4 or 16 layers drawn in the flat style: what the 3D
// view pays once after every change of the model.
void BM_DrawNoisy(benchmark::State& state) {
  draw(state, gpu::ModelStyle(0), bench::Noisy(256, 256, int(state.range(0))));
}
BENCHMARK(BM_DrawNoisy)->Arg(4)->Arg(16)->ArgNames({"layers"})->Unit(benchmark::kMillisecond)->Repetitions(3)
    ->ComputeStatistics("min", bench::MinOf);

}  // namespace

int main(int argc, char** argv) {
  rl::SetTraceLogLevel(rl::LOG_WARNING);
  rl::InitWindow(320, 200, "bench_gpu");
  if (!rl::IsWindowReady()) {
    std::printf("bench_gpu: no window could be opened (no display?); nothing measured\n");
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gpu::UnloadShaders();
  rl::CloseWindow();
  return 0;
}
