// Model export in memory: the largest canvas (256 × 256, 4 layers, every
// cell painted in random colours), the same canvas half empty at random
// (thousands of small islands), and for glTF a typical sprite with a rig and
// one phrase. Files are not written; the counters give the bytes made.
#include <benchmark/benchmark.h>

#include <random>

#include "export/model.h"
#include "export/bbmodel/bbmodel.h"
#include "export/obj/obj.h"
#include "export/stl/stl.h"
#include "fixtures.h"

namespace {

void run(benchmark::State& state, const doc::Document& d) {
  const mesh::Model m = mesh::Build(d);
  size_t bytes = 0, sidecar = 0;
  int meshes = 0;
  for (auto _ : state) {
    auto r = exporter::buildModel("bench", m, d, {});
    if (!r) {
      state.SkipWithError(r.error().What().c_str());
      return;
    }
    bytes = r->GLB.size();
    meshes = r->Result.Meshes;
    auto text = r->Sidecar.Marshal();
    sidecar = text ? text->size() : 0;
    benchmark::DoNotOptimize(r->GLB.data());
  }
  state.counters["glb_bytes"] = double(bytes);
  state.counters["sidecar_bytes"] = double(sidecar);
  state.counters["meshes"] = meshes;
  state.counters["quads"] = double(m.Quads.size());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_ExportGLB256x4(benchmark::State& state) {
  auto d = bench::WorstCase();
  run(state, *d);
}
BENCHMARK(BM_ExportGLB256x4)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

std::unique_ptr<doc::Document> halfEmpty() {
  std::mt19937 coin(3);
  return bench::MakeDoc(256, 256, 4, [&](int, int, int) { return coin() % 2 == 0; });
}

void BM_ExportGLB256x4Noise(benchmark::State& state) {
  auto d = halfEmpty();
  run(state, *d);
}
BENCHMARK(BM_ExportGLB256x4Noise)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

// A 64 × 64 sprite of three islands bound to a rig of three bones with one
// phrase of 2 bars sampled every 8 ticks (its scale changes).
void BM_ExportGLBRigged64(benchmark::State& state) {
  auto d = bench::MakeDoc(64, 64, 1, [](int x, int y, int) { return (x < 20 || x > 24) && (y < 30 || y > 34); });
  d->Rig = std::make_unique<doc::Rig>();
  const int a = d->Rig->AddBone(0, "a", {10, 10, 0, 0}, 10);
  const int b = d->Rig->AddBone(a, "b", {20, 0, 45, 0}, 10);
  d->Rig->AddBone(b, "c", {10, 0, 0, 0}, 10);
  d->Anim = std::make_unique<doc::Anim>();
  doc::Phrase ph;
  ph.SetKey(0, {{{a, {0, 0, 0, 0}}, {b, {0, 0, 10, 0}}}});
  ph.SetKey(192, {{{a, {2, 1, 30, 1.5f}}, {b, {0, 0, -40, 0}}}});
  d->Anim->Phrases = {ph};
  run(state, *d);
}
BENCHMARK(BM_ExportGLBRigged64)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

// The other writers run on both 256 × 256 canvases.
using maker = std::unique_ptr<doc::Document> (*)();
#define BENCH_BOTH_CANVASES(fn)                                                                           \
  BENCHMARK_CAPTURE(fn, 256x4, bench::WorstCase)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", \
                                                                                                    bench::MinOf); \
  BENCHMARK_CAPTURE(fn, 256x4Noise, halfEmpty)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf)

// The OBJ and material texts; the atlas picture is encoded apart.
void BM_ExportOBJ(benchmark::State& state, maker make) {
  auto d = make();
  const mesh::Model m = mesh::Build(*d);
  const mesh::Sheet sheet = m.Sheet();
  const std::vector<mesh::Part> parts = m.Parts(*d);
  size_t bytes = 0;
  for (auto _ : state) {
    const exporter::obj::Texts t = exporter::obj::Write(sheet, parts, "bench.mtl", "bench.atlas.png");
    bytes = t.OBJ.size() + t.MTL.size();
    benchmark::DoNotOptimize(t.OBJ.data());
  }
  state.counters["bytes"] = double(bytes);
  state.counters["quads"] = double(m.Quads.size());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCH_BOTH_CANVASES(BM_ExportOBJ);

// The block-model text, the sheet's PNG (encoded apart) carried in base64.
void BM_ExportBlockModel(benchmark::State& state, maker make) {
  auto d = make();
  const mesh::Model m = mesh::Build(*d);
  const mesh::Sheet sheet = m.Sheet();
  const std::vector<mesh::Part> parts = m.Parts(*d);
  auto png = exporter::encodePNG(sheet.Img);
  if (!png) {
    state.SkipWithError(png.error().What().c_str());
    return;
  }
  size_t bytes = 0;
  for (auto _ : state) {
    auto text = exporter::bbmodel::Write("bench", sheet, parts, *png);
    if (!text) {
      state.SkipWithError(text.error().What().c_str());
      return;
    }
    bytes = text->size();
    benchmark::DoNotOptimize(text->data());
  }
  state.counters["bytes"] = double(bytes);
  state.counters["quads"] = double(m.Quads.size());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCH_BOTH_CANVASES(BM_ExportBlockModel);

// The solid for printing, one cube per filled slot.
void BM_ExportSTL(benchmark::State& state, maker make) {
  auto d = make();
  const mesh::Model m = mesh::Build(*d);
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> b;
    (void)exporter::stl::Write(*m.Columns, m.Place(), [&](std::span<const uint8_t> piece) -> base::Status {
      b.insert(b.end(), piece.begin(), piece.end());
      return {};
    });
    bytes = b.size();
    benchmark::DoNotOptimize(b.data());
  }
  state.counters["bytes"] = double(bytes);
  state.counters["triangles"] = double(exporter::stl::Triangles(*m.Columns));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCH_BOTH_CANVASES(BM_ExportSTL);

// Encodes picture() once an iteration; picture returns the image to encode.
template <class Picture>
void encode(benchmark::State& state, Picture picture) {
  size_t bytes = 0;
  for (auto _ : state) {
    auto png = exporter::encodePNG(picture());
    if (!png) {
      state.SkipWithError(png.error().What().c_str());
      return;
    }
    bytes = png->size();
    benchmark::DoNotOptimize(png->data());
  }
  state.counters["bytes"] = double(bytes);
}

// The drawing composited at one pixel per cell and encoded, as the PNG
// export writes it.
void BM_ExportPNG(benchmark::State& state, maker make) {
  auto d = make();
  rl::Image p;
  p.width = d->W, p.height = d->H;
  encode(state, [&]() -> const rl::Image& {
    d->Composite(p.data);
    return p;
  });
}
BENCH_BOTH_CANVASES(BM_ExportPNG);

// The texture sheet the OBJ, block-model and glTF exports carry.
void BM_EncodeSheet(benchmark::State& state, maker make) {
  auto d = make();
  const mesh::Sheet sheet = mesh::Build(*d).Sheet();
  encode(state, [&]() -> const rl::Image& { return sheet.Img; });
  state.counters["pixels"] = double(sheet.W) * sheet.H;
}
BENCH_BOTH_CANVASES(BM_EncodeSheet);

}  // namespace

// ---- the STL streamed ----
// The largest canvas as a checkerboard one layer of depth 64 (33,685,504
// triangles, about 1.7 GB as a file) into a sink that discards: MB/s, and
// the writer's peak heap use above what it started with, sampled at every
// piece (goal: at most 2 MiB whatever the triangle count).
#include <malloc.h>

namespace {

size_t heapInUse() {
  const struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

void BM_STLStream(benchmark::State& state) {
  auto d = doc::New(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      if ((x + y) % 2 == 0) d->Layers[0]->Pixels[size_t(y) * 256 + size_t(x)] = {120, 90, 200, 255};
  d->Layers[0]->Depth = 64;
  d->TouchPaint();
  const mesh::Model m = mesh::Build(*d);
  uint64_t bytes = 0;
  size_t peak = 0;
  for (auto _ : state) {
    bytes = 0;
    const size_t base = heapInUse();
    (void)exporter::stl::Write(*m.Columns, m.Place(), [&](std::span<const uint8_t> piece) -> base::Status {
      bytes += piece.size();
      peak = std::max(peak, heapInUse() - std::min(base, heapInUse()));
      benchmark::DoNotOptimize(piece.data());
      return {};
    });
  }
  state.counters["triangles"] = double(exporter::stl::Triangles(*m.Columns));
  state.counters["file_MB"] = double(bytes) / 1e6;
  state.counters["peak_heap_KiB"] = double(peak) / 1024;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_STLStream)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ComputeStatistics("min", bench::MinOf);

}  // namespace
