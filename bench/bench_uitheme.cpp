// Reading and writing theme files, installing a theme, building a variant.
#include <benchmark/benchmark.h>

#include "embed/embed.h"
#include "uitheme/uitheme.h"
#include "uitheme/variant.h"

namespace {

void DecodeNightWave(benchmark::State& state) {
  std::string_view text = embed::Text("uitheme/themes/night-wave.json");
  // The embedded text is fetched once before the loop, so only Decode is timed.
  for (auto _ : state) benchmark::DoNotOptimize(uitheme::Decode(text, "night-wave.json"));
}
BENCHMARK(DecodeNightWave);

void EncodeNightWave(benchmark::State& state) {
  // The builtin theme is found and copied once before the loop, so only Encode is timed.
  uitheme::Theme t = *uitheme::FindBuiltin("night-wave");
  for (auto _ : state) benchmark::DoNotOptimize(uitheme::Encode(t));
}
BENCHMARK(EncodeNightWave);

void ApplyNightWave(benchmark::State& state) {
  uitheme::Theme t = *uitheme::FindBuiltin("night-wave");
  // The same theme is applied on every iteration, so this times installing an unchanged theme over
  // and over.
  for (auto _ : state) t.Apply();
}
BENCHMARK(ApplyNightWave);

void BuildSoftJungle(benchmark::State& state) {
  const uitheme::variantSpec* v = uitheme::FindVariant("night-wave-soft-jungle");
  // The variant is looked up once, so each iteration times only build.
  for (auto _ : state) benchmark::DoNotOptimize(v->build());
}
BENCHMARK(BuildSoftJungle);

}  // namespace
