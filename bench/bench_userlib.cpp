// The library panes filter and order their library every frame they are
// shown: the largest library (500 palettes) under a text, a tag and each
// sort, and the tag vocabulary.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "userlib/filter.h"
#include "userlib/store.h"

namespace {

std::vector<userlib::Meta> Library(int n) {
  std::vector<userlib::Meta> items(static_cast<size_t>(n));
  const char* words[] = {"Sunset", "Night", "Forest", "Ocean", "Desert", "Candy", "Rust", "Ice"};
  for (int i = 0; i < n; ++i) {
    userlib::Meta& m = items[size_t(i)];
    m.ID = "item-" + std::to_string(i);
    m.Name = std::string(words[i % 8]) + " " + std::to_string(i * 7919 % 1000);
    m.Tags = {words[(i * 3) % 8], i % 5 == 0 ? "Favourite" : "warm"};
    m.Added = 1767366245 - i * 3600;
    m.Used = i % 3 == 0 ? 0 : 1767366245 - (i * 7) % 100 * 60;
  }
  return items;
}

void Apply(benchmark::State& state) {
  auto items = Library(500);
  std::vector<userlib::Meta*> ptrs;
  for (auto& m : items) ptrs.push_back(&m);
  userlib::Filter f;
  f.Sort = userlib::Sort(state.range(0));
  if (state.range(1) == 1) f.Text = "sun";
  if (state.range(1) == 2) f.Tags = {"favourite"};
  userlib::ProjectRefs refs;
  refs.Items = {"item-3", "item-77"};
  for (auto _ : state) benchmark::DoNotOptimize(userlib::Apply<userlib::Meta>(ptrs, nullptr, f, refs));
}
// Args: sort (0 name, 1 newest, 2 recently used), query (0 none, 1 text, 2 tag).
BENCHMARK(Apply)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

// The tag chips of the filter bar: the vocabulary of 500 items.
void Vocabulary(benchmark::State& state) {
  auto items = Library(500);
  std::vector<const userlib::Meta*> metas;
  for (auto& m : items) metas.push_back(&m);
  for (auto _ : state) benchmark::DoNotOptimize(userlib::detail::Vocabulary(metas));
}
BENCHMARK(Vocabulary)->Unit(benchmark::kMicrosecond);

}  // namespace
