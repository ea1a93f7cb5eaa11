// Key map work that runs every frame or whenever the keys pane is drawn.
#include <benchmark/benchmark.h>

#include "keys/keys.h"

namespace {

void BM_Conflicts(benchmark::State& state) {
  // The map is built from the linux defaults once, outside the loop, so only the conflict check is
  // timed.
  const keys::Map m = keys::NewMap(keys::Defaults("linux"));
  for (auto _ : state) benchmark::DoNotOptimize(keys::Conflicts(&m));
}
BENCHMARK(BM_Conflicts);

void BM_FiredWith(benchmark::State& state) {
  const keys::Map m = keys::NewMap(keys::Defaults("linux"));
  // The chord is parsed once, before the loop, so only the lookup is measured.
  const keys::Chord c = keys::MustParse("Delete");
  for (auto _ : state) benchmark::DoNotOptimize(m.FiredWith("tool.brush", c));
}
BENCHMARK(BM_FiredWith);

void BM_Hint(benchmark::State& state) {
  const keys::Map m = keys::NewMap(keys::Defaults("linux"));
  for (auto _ : state) benchmark::DoNotOptimize(keys::Hint(&m, "app.exportPNG"));
}
BENCHMARK(BM_Hint);

void BM_Binding(benchmark::State& state) {
  const keys::Map m = keys::NewMap(keys::Defaults("linux"));
  for (auto _ : state) benchmark::DoNotOptimize(m.Binding("tool.brushBigger"));
}
BENCHMARK(BM_Binding);

void BM_Parse(benchmark::State& state) {
  // The spaces around every part are part of the measured input.
  for (auto _ : state) benchmark::DoNotOptimize(keys::Parse(" shift + ctrl + pagedown "));
}
BENCHMARK(BM_Parse);

void BM_NewMapFromDefaults(benchmark::State& state) {
  // Both the Defaults call and the map construction are timed on every iteration.
  for (auto _ : state) benchmark::DoNotOptimize(keys::NewMap(keys::Defaults("linux")));
}
BENCHMARK(BM_NewMapFromDefaults);

}  // namespace
