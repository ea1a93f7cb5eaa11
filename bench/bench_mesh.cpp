// Model building: a full rebuild of the largest canvas, a typical sprite and
// the colour-only refresh after one brush dab, each next to a scan that only
// reads every cell of every layer once (the floor any build must pay), and
// the rebuild against that scan in one run with the split of its stages.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fixtures.h"
#include "mesh/flight.h"
#include "mesh/greedy.h"
#include "mesh/model.h"

namespace {

// A sprite: a round body on the back layer, a smaller shape with holes in
// the middle, a few marks in front.
std::unique_ptr<doc::Document> sprite() {
  return bench::MakeDoc(64, 64, 3, [](int x, int y, int k) {
    int dx = x - 32, dy = y - 34;
    if (k == 0) return dx * dx + dy * dy < 26 * 26;
    if (k == 1) return dx * dx + dy * dy < 14 * 14 && (x + y) % 7 != 0;
    return (x % 9 == 4 && y > 20 && y < 44) || (y == 30 && x > 22 && x < 42);
  });
}

// The floor: every cell of every layer read once and no more, its alpha
// summed. A cell is read as one word, in blocks of a fixed count, so that
// the vectoriser takes the loop at -O2 as it would a build's own row loops
// (a byte at a time it stays scalar and the floor is several times too
// high).
uint32_t scanCells(const doc::Document& d) {
  uint32_t sum = 0;
  for (const auto& l : d.Layers) {
    const doc::Color* p = l->Pixels.data();
    const size_t n = l->Pixels.size();
    size_t i = 0;
    for (; i + 64 <= n; i += 64)
      for (size_t j = 0; j < 64; j++) {
        uint32_t v;
        std::memcpy(&v, p + i + j, 4);
        sum += v >> 24;
      }
    for (; i < n; i++) sum += p[i].a;
  }
  return sum;
}

void scan(benchmark::State& state, const doc::Document& d) {
  for (auto _ : state) benchmark::DoNotOptimize(scanCells(d));
  state.SetItemsProcessed(state.iterations() * int64_t(d.Layers.size()) * d.W * d.H);
}

// Builds d over and over (on prev's atlas when given) and counts its quads.
void build(benchmark::State& state, doc::Document& d, const mesh::Model* prev = nullptr, doc::Rect dirty = {}) {
  size_t quads = 0;
  for (auto _ : state) {
    mesh::Model m = mesh::BuildReusing(d, prev, dirty, 0);
    quads = m.Quads.size();
    benchmark::DoNotOptimize(m.Quads.data());
  }
  state.counters["quads"] = double(quads);
}

void BM_Scan256x4(benchmark::State& state) { scan(state, *bench::WorstCase()); }
BENCHMARK(BM_Scan256x4)->ComputeStatistics("min", bench::MinOf)->Unit(benchmark::kMicrosecond);

// Worst case: no previous model, so the atlas is made too.
void BM_Build256x4(benchmark::State& state) {
  auto d = bench::WorstCase();
  build(state, *d);
  state.SetItemsProcessed(state.iterations() * 4 * 256 * 256);
}
BENCHMARK(BM_Build256x4)->ComputeStatistics("min", bench::MinOf)->Unit(benchmark::kMillisecond);

// The same canvas half empty at random: many small caps and walls.
void BM_Build256x4Noise(benchmark::State& state) {
  std::mt19937 coin(3);
  auto d = bench::MakeDoc(256, 256, 4, [&](int, int, int) { return coin() % 2 == 0; });
  build(state, *d);
}
BENCHMARK(BM_Build256x4Noise)->ComputeStatistics("min", bench::MinOf)->Unit(benchmark::kMillisecond);

void BM_Scan64x3(benchmark::State& state) { scan(state, *sprite()); }
BENCHMARK(BM_Scan64x3)->ComputeStatistics("min", bench::MinOf)->Unit(benchmark::kMicrosecond);

// Typical: a full build of a sprite, atlas included (a shape change on a
// previous model is BM_ShapeDab64x3).
void BM_Build64x3(benchmark::State& state) {
  auto d = sprite();
  build(state, *d);
  state.SetItemsProcessed(state.iterations() * 3 * 64 * 64);
}
BENCHMARK(BM_Build64x3)->ComputeStatistics("min", bench::MinOf)->Unit(benchmark::kMicrosecond);

// One 3 × 3 brush dab on the 256 × 256 canvas, then the colour-only refresh
// of the atlas and the rows to upload. Only the refresh is timed (by hand,
// so that no pause and resume of the timer is measured with it).
void BM_DabUpdate256x4(benchmark::State& state) {
  auto d = bench::WorstCase();
  mesh::Model m = mesh::BuildReusing(*d, nullptr, {}, 0);
  d->Tool.Size = 3;
  int k = 0;
  for (auto _ : state) {
    d->BeginStroke();
    d->Paint(100 + k % 50, 120, doc::Color{uint8_t(k), 40, 90, 255});
    d->Commit();
    doc::Rect dirty = d->TakeDirty();
    k++;
    auto t0 = std::chrono::steady_clock::now();
    m.Atlas->UpdateRect(*d, dirty);
    auto rows = m.Atlas->RowSpans(dirty);
    benchmark::DoNotOptimize(rows.data());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
}
BENCHMARK(BM_DabUpdate256x4)->ComputeStatistics("min", bench::MinOf)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

// A 3 × 3 dab that changes the shape of layer 0 at (x0 + k / 2 % 40, y):
// each place is dabbed twice, once painting c and once erasing (erasing
// first when eraseFirst), so cells are emptied and filled in turn. The
// model is rebuilt on the previous one; the dab and the rebuild are timed
// by hand.
void shapeDab(benchmark::State& state, doc::Document& d, int x0, int y, doc::Color c, bool eraseFirst) {
  mesh::Model m = mesh::BuildReusing(d, nullptr, {}, 0);
  d.Tool.Size = 3;
  d.SetActive(0);
  int k = 0;
  size_t quads = 0;
  for (auto _ : state) {
    const bool erase = (k % 2 == 0) == eraseFirst;
    const int x = x0 + (k / 2) % 40;
    k++;
    auto t0 = std::chrono::steady_clock::now();
    d.BeginStroke();
    d.Paint(x, y, erase ? doc::Color{} : c);
    d.Commit();
    m = mesh::BuildReusing(d, &m, d.TakeDirty(), 0);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    quads = m.Quads.size();
  }
  state.counters["quads"] = double(quads);
}

// Erasing and repainting a patch of the fully painted bottom layer.
void BM_ShapeDab256x4(benchmark::State& state) {
  auto d = bench::WorstCase();
  shapeDab(state, *d, 100, 120, doc::Color{90, 40, 20, 255}, true);
}
BENCHMARK(BM_ShapeDab256x4)->ComputeStatistics("min", bench::MinOf)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A stroke's rebuild on a noisy 256 x 256 drawing of 4, 16 and 64 layers
// (the rebuild the shell keeps in the frame while it is cheap).
void BM_ShapeDabNoisy(benchmark::State& state) {
  auto d = bench::Noisy(256, 256, int(state.range(0)));
  shapeDab(state, *d, 100, 120, doc::Color{90, 40, 20, 255}, true);
}
BENCHMARK(BM_ShapeDabNoisy)->Arg(4)->Arg(16)->Arg(64)->ArgNames({"layers"})->ComputeStatistics("min", bench::MinOf)
    ->UseManualTime()->Iterations(40)->Repetitions(3)->Unit(benchmark::kMillisecond);

// Painting on the empty cells below the sprite's body and erasing them
// again.
void BM_ShapeDab64x3(benchmark::State& state) {
  auto d = sprite();
  shapeDab(state, *d, 12, 60, doc::Color{90, 40, 20, 255}, false);
}
BENCHMARK(BM_ShapeDab64x3)->ComputeStatistics("min", bench::MinOf)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The stages of the worst case, to see where a full build goes.
void BM_Stage256x4Columns(benchmark::State& state) {
  auto d = bench::WorstCase();
  for (auto _ : state) {
    mesh::Columns c = mesh::BuildColumns(*d, 0);
    benchmark::DoNotOptimize(c.Class.data());
  }
}
BENCHMARK(BM_Stage256x4Columns)->ComputeStatistics("min", bench::MinOf)->Unit(benchmark::kMillisecond);

void BM_Stage256x4Quads(benchmark::State& state) {
  auto d = bench::WorstCase();
  mesh::Columns c = mesh::BuildColumns(*d, 0);
  for (auto _ : state) {
    std::vector<mesh::Quad> q = mesh::buildQuads(c);
    benchmark::DoNotOptimize(q.data());
  }
}
BENCHMARK(BM_Stage256x4Quads)->ComputeStatistics("min", bench::MinOf)->Unit(benchmark::kMillisecond);

void BM_Stage256x4Atlas(benchmark::State& state) {
  auto d = bench::WorstCase();
  for (auto _ : state) {
    mesh::Atlas a = mesh::BuildAtlas(*d);
    benchmark::DoNotOptimize(a.Img.data.data());
  }
}
BENCHMARK(BM_Stage256x4Atlas)->ComputeStatistics("min", bench::MinOf)->Unit(benchmark::kMillisecond);

void BM_Stage256x4Islands(benchmark::State& state) {
  auto d = bench::WorstCase();
  for (auto _ : state) {
    std::vector<doc::Island> i = d->Islands();
    benchmark::DoNotOptimize(i.data());
  }
}
BENCHMARK(BM_Stage256x4Islands)->ComputeStatistics("min", bench::MinOf)->Unit(benchmark::kMillisecond);

// BM_StagesNoisy/<layers>: a whole build of a noisy 256 x 256 drawing in its
// stages, as a build aside runs them (its stop flag is looked at between
// them, so the longest is how long a quit can wait for it): the copy the
// main thread takes, the islands it names, then on the build's thread the
// columns, the quads and the atlas. Counters in ms, the last iteration's.
void BM_StagesNoisy(benchmark::State& state) {
  auto d = bench::Noisy(256, 256, int(state.range(0)));
  using clock = std::chrono::steady_clock;
  const auto ms = [](clock::time_point a, clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  for (auto _ : state) {
    const auto t0 = clock::now();
    std::unique_ptr<doc::Document> copy = mesh::ModelCopy(*d);
    const auto t1 = clock::now();
    std::vector<doc::Island> islands = d->Islands();
    const auto t2 = clock::now();
    mesh::Columns c = mesh::BuildColumns(*copy, 0);
    const auto t3 = clock::now();
    std::vector<mesh::Quad> q = mesh::buildQuads(c);
    const auto t4 = clock::now();
    mesh::Atlas a = mesh::BuildAtlas(*copy);
    const auto t5 = clock::now();
    benchmark::DoNotOptimize(q.data());
    benchmark::DoNotOptimize(a.Img.data.data());
    state.counters["copy_ms"] = ms(t0, t1);
    state.counters["islands_ms"] = ms(t1, t2);
    state.counters["columns_ms"] = ms(t2, t3);
    state.counters["quads_ms"] = ms(t3, t4);
    state.counters["atlas_ms"] = ms(t4, t5);
  }
}
BENCHMARK(BM_StagesNoisy)->Arg(16)->Arg(64)->ArgNames({"layers"})->Iterations(2)->Unit(benchmark::kMillisecond);

// The full rebuild of the worst case against the scan, in one run: each
// iteration times the scan, the rebuild and then each stage of a rebuild on
// its own (depth columns, merged quads from those columns, atlas, islands),
// all by hand. Counters: the median and the fastest of each in
// microseconds, and the rebuild over the scan from the medians (ratio) and
// from the fastest (ratio_min). The goal is ratio <= 25.
void BM_RebuildVsScan(benchmark::State& state) {
  auto d = bench::WorstCase();
  enum { kScan, kBuild, kColumns, kQuads, kAtlas, kIslands, kCount };
  const char* names[kCount] = {"scan", "build", "columns", "quads", "atlas", "islands"};
  std::vector<double> us[kCount];
  const auto timed = [](auto&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  };
  for (auto _ : state) {
    us[kScan].push_back(timed([&] { benchmark::DoNotOptimize(scanCells(*d)); }));
    us[kBuild].push_back(timed([&] {
      mesh::Model m = mesh::BuildReusing(*d, nullptr, {}, 0);
      benchmark::DoNotOptimize(m.Quads.data());
    }));
    state.SetIterationTime(us[kBuild].back() * 1e-6);
    mesh::Columns c;
    us[kColumns].push_back(timed([&] {
      c = mesh::BuildColumns(*d, 0);
      benchmark::DoNotOptimize(c.Class.data());
    }));
    us[kQuads].push_back(timed([&] {
      std::vector<mesh::Quad> q = mesh::buildQuads(c);
      benchmark::DoNotOptimize(q.data());
    }));
    us[kAtlas].push_back(timed([&] {
      mesh::Atlas a = mesh::BuildAtlas(*d);
      benchmark::DoNotOptimize(a.Img.data.data());
    }));
    us[kIslands].push_back(timed([&] {
      std::vector<doc::Island> i = d->Islands();
      benchmark::DoNotOptimize(i.data());
    }));
  }
  double med[kCount], low[kCount];
  for (int k = 0; k < kCount; k++) {
    med[k] = bench::MedianOf(us[k]);
    low[k] = bench::MinOf(us[k]);
    state.counters[std::string(names[k]) + "_us"] = med[k];
    state.counters[std::string(names[k]) + "_min_us"] = low[k];
  }
  state.counters["ratio"] = med[kScan] > 0 ? med[kBuild] / med[kScan] : 0;
  state.counters["ratio_min"] = low[kScan] > 0 ? low[kBuild] / low[kScan] : 0;
}
BENCHMARK(BM_RebuildVsScan)->UseManualTime()->Iterations(400)->Repetitions(3)->ComputeStatistics("min", bench::MinOf)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
