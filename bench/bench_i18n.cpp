// Translation calls: drawing code makes many of them every frame, from any
// thread.
#include <benchmark/benchmark.h>

#include "alloc_count.h"
#include "i18n/i18n.h"

namespace {

void BM_T(benchmark::State& state) {
  if (state.thread_index() == 0) i18n::Set("de");
  for (auto _ : state) benchmark::DoNotOptimize(i18n::T("Save the project"));
}
BENCHMARK(BM_T)->Threads(1)->Threads(4);

// The view drawing code takes every frame; "allocs" is heap allocations per
// lookup once warmed up (the goal is 0).
void BM_TV(benchmark::State& state) {
  i18n::Set("de");
  benchmark::DoNotOptimize(i18n::TV("Save the project"));
  uint64_t allocs = 0;
  for (auto _ : state) {
    const testsupport::AllocCounter count;
    benchmark::DoNotOptimize(i18n::TV("Save the project"));
    allocs += count.Allocations();
  }
  state.counters["allocs"] = benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TV);

void BM_TMissing(benchmark::State& state) {
  i18n::Set("de");
  for (auto _ : state) benchmark::DoNotOptimize(i18n::T("a text that no catalog holds"));
}
BENCHMARK(BM_TMissing);

void BM_Tf(benchmark::State& state) {
  i18n::Set("pl");
  for (auto _ : state) benchmark::DoNotOptimize(i18n::Tf("Go to workspace %d", 7));
}
BENCHMARK(BM_Tf);

void BM_N(benchmark::State& state) {
  i18n::Set("pl");
  int64_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(i18n::N("%d layer", "%d layers", n++));
}
BENCHMARK(BM_N);

// Switching back and forth costs a cache lookup once each catalog is loaded.
void BM_Set(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) i18n::Set((i++ & 1) ? "de" : "pt");
  i18n::Set("en");
}
BENCHMARK(BM_Set);

}  // namespace
