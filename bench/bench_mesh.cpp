// Model building: a full rebuild of the largest canvas, a typical sprite and
// the colour-only refresh after one brush dab, each next to a scan that only
// reads every cell of every layer once (the floor any build must pay).
#include <benchmark/benchmark.h>

#include <random>

#include "mesh/greedy.h"
#include "mesh/model.h"

namespace {

// w × h cells, `layers` layers at ZOffset 0, 1, 2, … (overlapping slabs, so
// every cell holds one span per layer), painted with random colours where
// keep(x, y, layer) holds.
template <class Keep>
std::unique_ptr<doc::Document> makeDoc(int w, int h, int layers, Keep keep) {
  auto d = doc::New(w, h);
  for (int k = 1; k < layers; k++) d->AddLayer("l", 2);
  std::mt19937 rng(7);
  for (int k = 0; k < layers; k++) {
    doc::Layer& l = *d->Layers[size_t(k)];
    l.ZOffset = k;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        if (keep(x, y, k)) {
          uint32_t c = rng();
          l.Pixels[size_t(x + y * w)] = {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 255};
        }
  }
  d->SetActive(0);
  return d;
}

std::unique_ptr<doc::Document> worstCase() {
  return makeDoc(256, 256, 4, [](int, int, int) { return true; });
}

// A sprite: a round body on the back layer, a smaller shape with holes in
// the middle, a few marks in front.
std::unique_ptr<doc::Document> sprite() {
  return makeDoc(64, 64, 3, [](int x, int y, int k) {
    int dx = x - 32, dy = y - 34;
    if (k == 0) return dx * dx + dy * dy < 26 * 26;
    if (k == 1) return dx * dx + dy * dy < 14 * 14 && (x + y) % 7 != 0;
    return (x % 9 == 4 && y > 20 && y < 44) || (y == 30 && x > 22 && x < 42);
  });
}

void scan(benchmark::State& state, const doc::Document& d) {
  for (auto _ : state) {
    uint32_t sum = 0;
    for (const auto& l : d.Layers)
      for (const doc::Color& c : l->Pixels) sum += c.a;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(d.Layers.size()) * d.W * d.H);
}

void BM_Scan256x4(benchmark::State& state) { scan(state, *worstCase()); }
BENCHMARK(BM_Scan256x4)->Unit(benchmark::kMicrosecond);

// Worst case: no previous model, so the atlas is made too.
void BM_Build256x4(benchmark::State& state) {
  auto d = worstCase();
  size_t quads = 0;
  for (auto _ : state) {
    mesh::Model m = mesh::BuildReusing(*d, nullptr, {}, 0);
    quads = m.Quads.size();
    benchmark::DoNotOptimize(m.Quads.data());
  }
  state.counters["quads"] = double(quads);
  state.SetItemsProcessed(state.iterations() * 4 * 256 * 256);
}
BENCHMARK(BM_Build256x4)->Unit(benchmark::kMillisecond);

// The same canvas half empty at random: many small caps and walls.
void BM_Build256x4Noise(benchmark::State& state) {
  std::mt19937 coin(3);
  auto d = makeDoc(256, 256, 4, [&](int, int, int) { return coin() % 2 == 0; });
  size_t quads = 0;
  for (auto _ : state) {
    mesh::Model m = mesh::BuildReusing(*d, nullptr, {}, 0);
    quads = m.Quads.size();
    benchmark::DoNotOptimize(m.Quads.data());
  }
  state.counters["quads"] = double(quads);
}
BENCHMARK(BM_Build256x4Noise)->Unit(benchmark::kMillisecond);

void BM_Scan64x3(benchmark::State& state) { scan(state, *sprite()); }
BENCHMARK(BM_Scan64x3)->Unit(benchmark::kMicrosecond);

// Typical: a shape change rebuilds with the previous model's atlas.
void BM_Build64x3(benchmark::State& state) {
  auto d = sprite();
  mesh::Model prev = mesh::BuildReusing(*d, nullptr, {}, 0);
  size_t quads = 0;
  for (auto _ : state) {
    mesh::Model m = mesh::BuildReusing(*d, &prev, doc::Rect::Of(30, 30, 33, 33), 0);
    quads = m.Quads.size();
    benchmark::DoNotOptimize(m.Quads.data());
  }
  state.counters["quads"] = double(quads);
  state.SetItemsProcessed(state.iterations() * 3 * 64 * 64);
}
BENCHMARK(BM_Build64x3)->Unit(benchmark::kMicrosecond);

// One 3 × 3 brush dab on the 256 × 256 canvas, then the colour-only refresh
// of the atlas and the rows to upload.
void BM_DabUpdate256x4(benchmark::State& state) {
  auto d = worstCase();
  mesh::Model m = mesh::BuildReusing(*d, nullptr, {}, 0);
  d->Tool.Size = 3;
  int k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    d->BeginStroke();
    d->Paint(100 + k % 50, 120, doc::Color{uint8_t(k), 40, 90, 255});
    d->Commit();
    doc::Rect dirty = d->TakeDirty();
    k++;
    state.ResumeTiming();
    m.Atlas->UpdateRect(*d, dirty);
    auto rows = m.Atlas->RowSpans(dirty);
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_DabUpdate256x4)->Unit(benchmark::kMicrosecond);

// The stages of the worst case, to see where a full build goes.
void BM_Stage256x4Columns(benchmark::State& state) {
  auto d = worstCase();
  for (auto _ : state) {
    mesh::Columns c = mesh::BuildColumns(*d, 0);
    benchmark::DoNotOptimize(c.Data.data());
  }
}
BENCHMARK(BM_Stage256x4Columns)->Unit(benchmark::kMillisecond);

void BM_Stage256x4Quads(benchmark::State& state) {
  auto d = worstCase();
  mesh::Columns c = mesh::BuildColumns(*d, 0);
  for (auto _ : state) {
    std::vector<mesh::Quad> q = mesh::buildQuads(c);
    benchmark::DoNotOptimize(q.data());
  }
}
BENCHMARK(BM_Stage256x4Quads)->Unit(benchmark::kMillisecond);

void BM_Stage256x4Atlas(benchmark::State& state) {
  auto d = worstCase();
  for (auto _ : state) {
    mesh::Atlas a = mesh::BuildAtlas(*d);
    benchmark::DoNotOptimize(a.Img.data.data());
  }
}
BENCHMARK(BM_Stage256x4Atlas)->Unit(benchmark::kMillisecond);

void BM_Stage256x4Islands(benchmark::State& state) {
  auto d = worstCase();
  for (auto _ : state) {
    std::vector<doc::Island> i = d->Islands();
    benchmark::DoNotOptimize(i.data());
  }
}
BENCHMARK(BM_Stage256x4Islands)->Unit(benchmark::kMillisecond);

}  // namespace
