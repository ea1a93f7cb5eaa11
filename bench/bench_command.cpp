// Ranking cost per call at the palette's scale (about 100 commands) and the
// font picker's (thousands of faces), with a short and a long query.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "command/command.h"

namespace {

std::vector<command::Item> Names(int n) {
  static const char* words[] = {"Open", "project", "Export", "PNG", "Sans", "Serif", "Mono",
                                "Bold", "Italic", "Condensed", "Dé", "Straße", "pane", "view"};
  std::mt19937 rng(7);
  std::vector<command::Item> items(n);
  for (auto& it : items) {
    for (int w = 0, k = 2 + static_cast<int>(rng() % 3); w < k; ++w) {
      if (w) it.Name += ' ';
      it.Name += words[rng() % std::size(words)];
    }
  }
  return items;
}

void BM_Rank(benchmark::State& state, const char* query) {
  const auto items = Names(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(command::Rank(items, query));
}

BENCHMARK_CAPTURE(BM_Rank, short_query, "op")->Arg(100)->Arg(5000);
BENCHMARK_CAPTURE(BM_Rank, long_query, "sans serif b")->Arg(100)->Arg(5000);

}  // namespace
