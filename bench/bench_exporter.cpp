// Model export in memory: the largest canvas (256 × 256, 4 layers, every
// cell painted in random colours), the same canvas half empty at random
// (thousands of small islands), and for glTF a typical sprite with a rig and
// one phrase. Files are not written; the counters give the bytes made.
#include <benchmark/benchmark.h>

#include <functional>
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
BENCHMARK(BM_ExportGLB256x4)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Min);

std::unique_ptr<doc::Document> halfEmpty() {
  std::mt19937 coin(3);
  return bench::MakeDoc(256, 256, 4, [&](int, int, int) { return coin() % 2 == 0; });
}

void BM_ExportGLB256x4Noise(benchmark::State& state) {
  auto d = halfEmpty();
  run(state, *d);
}
BENCHMARK(BM_ExportGLB256x4Noise)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Min);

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
BENCHMARK(BM_ExportGLBRigged64)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Min);

// The OBJ and material texts; the atlas picture is encoded apart (PNG).
void obj(benchmark::State& state, doc::Document& d) {
  const mesh::Model m = mesh::Build(d);
  const mesh::Sheet sheet = m.Sheet();
  const std::vector<mesh::Part> parts = m.Parts(d);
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

void BM_ExportOBJ256x4(benchmark::State& state) {
  auto d = bench::WorstCase();
  obj(state, *d);
}
BENCHMARK(BM_ExportOBJ256x4)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Min);

void BM_ExportOBJ256x4Noise(benchmark::State& state) {
  auto d = halfEmpty();
  obj(state, *d);
}
BENCHMARK(BM_ExportOBJ256x4Noise)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Min);

// The block-model text, the sheet's PNG (encoded apart) carried in base64.
void bbmodel(benchmark::State& state, doc::Document& d) {
  const mesh::Model m = mesh::Build(d);
  const mesh::Sheet sheet = m.Sheet();
  const std::vector<mesh::Part> parts = m.Parts(d);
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

void BM_ExportBlockModel256x4(benchmark::State& state) {
  auto d = bench::WorstCase();
  bbmodel(state, *d);
}
BENCHMARK(BM_ExportBlockModel256x4)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Min);

void BM_ExportBlockModel256x4Noise(benchmark::State& state) {
  auto d = halfEmpty();
  bbmodel(state, *d);
}
BENCHMARK(BM_ExportBlockModel256x4Noise)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Min);

// The pictures: the drawing composited at one pixel per cell and encoded
// (what the PNG export writes), and the texture sheet the OBJ, block-model
// and glTF exports carry.
void encode(benchmark::State& state, const std::function<rl::Image()>& make) {
  size_t bytes = 0;
  for (auto _ : state) {
    const rl::Image picture = make();
    auto png = exporter::encodePNG(picture);
    if (!png) {
      state.SkipWithError(png.error().What().c_str());
      return;
    }
    bytes = png->size();
    benchmark::DoNotOptimize(png->data());
  }
  state.counters["bytes"] = double(bytes);
}

rl::Image drawing(const doc::Document& d) {
  rl::Image p;
  p.width = d.W, p.height = d.H;
  d.Composite(p.data);
  return p;
}

void BM_ExportPNG256x4(benchmark::State& state) {
  auto d = bench::WorstCase();
  encode(state, [&] { return drawing(*d); });
}
BENCHMARK(BM_ExportPNG256x4)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Min);

void BM_ExportPNG256x4Noise(benchmark::State& state) {
  auto d = halfEmpty();
  encode(state, [&] { return drawing(*d); });
}
BENCHMARK(BM_ExportPNG256x4Noise)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Min);

void BM_EncodeSheet256x4(benchmark::State& state) {
  auto d = bench::WorstCase();
  const mesh::Sheet sheet = mesh::Build(*d).Sheet();
  encode(state, [&] { return sheet.Img; });
  state.counters["pixels"] = double(sheet.W) * sheet.H;
}
BENCHMARK(BM_EncodeSheet256x4)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Min);

void BM_EncodeSheet256x4Noise(benchmark::State& state) {
  auto d = halfEmpty();
  const mesh::Sheet sheet = mesh::Build(*d).Sheet();
  encode(state, [&] { return sheet.Img; });
  state.counters["pixels"] = double(sheet.W) * sheet.H;
}
BENCHMARK(BM_EncodeSheet256x4Noise)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Min);

// The solid for printing, one cube per filled slot: the worst case is the
// largest file the program writes.
void stl(benchmark::State& state, doc::Document& d) {
  const mesh::Model m = mesh::Build(d);
  size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<uint8_t> b = exporter::stl::Write(*m.Columns, m.Place());
    bytes = b.size();
    benchmark::DoNotOptimize(b.data());
  }
  state.counters["bytes"] = double(bytes);
  state.counters["triangles"] = double(exporter::stl::Triangles(*m.Columns));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_ExportSTL256x4(benchmark::State& state) {
  auto d = bench::WorstCase();
  stl(state, *d);
}
BENCHMARK(BM_ExportSTL256x4)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Min);

void BM_ExportSTL256x4Noise(benchmark::State& state) {
  auto d = halfEmpty();
  stl(state, *d);
}
BENCHMARK(BM_ExportSTL256x4Noise)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Min);

}  // namespace
