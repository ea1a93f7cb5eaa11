// Growing one sprite of each generator at mark size 256 with its default
// aspect, and the two rocks at their widest (8192 × 256).
#include <benchmark/benchmark.h>

#include "fixtures.h"
#include "generate/generate.h"

namespace {

const std::vector<doc::Color> kShelf = {{40, 32, 60, 255}, {92, 120, 80, 255}, {160, 180, 90, 255}, {240, 230, 170, 255}};

// The size comes from SizeFor at mark size 256 with the given values. It is worked out once
// outside the loop and shown as the label, for example 8192x256 for the widest rocks.
void Grow(benchmark::State& state, const generate::Generator& g, const generate::ValueMap& values) {
  auto [w, h] = generate::SizeFor(256, values);
  generate::Request r{w, h, 0, kShelf, values};
  for (auto _ : state) {
    benchmark::DoNotOptimize(g.Grow(r));
    // The seed goes up after every grow, so no two iterations ask for the same sprite.
    ++r.Seed;
  }
  state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}

void BM_Grow(benchmark::State& state) {
  // DenseRange(0, 5) passes 0 to 5 as an index into All(), so that list must hold at least six
  // generators.
  const generate::Generator& g = *generate::All()[size_t(state.range(0))];
  // A null stored map gives the generator's default values.
  Grow(state, g, generate::Values(g, nullptr));
}
BENCHMARK(BM_Grow)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);

void BM_GrowWidest(benchmark::State& state) {
  const generate::Generator& g = generate::ByID(state.range(0) == 0 ? "rock" : "toon-rock");
  // A stored aspect of width 32 to height 1 at mark size 256 gives 256 × 32 by 256 × 1, which is
  // 8192 × 256.
  const generate::ValueMap stored = {{"width", 32}, {"height", 1}};
  Grow(state, g, generate::Values(g, &stored));
}
BENCHMARK(BM_GrowWidest)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

}  // namespace
