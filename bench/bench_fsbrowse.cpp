// Listing and sorting a folder of 10,000 entries (9,000 files and 1,000
// folders), as the picker does on every folder change.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "fsbrowse/fsbrowse.h"
#include "fixtures.h"

namespace {

// Builds the folder once per process, on the first call, through the static lambda below; later
// calls return the same path. Every tenth index is a folder: i = 0 gives dir-0.txt and i = 1 gives
// file-1.png (a nonzero i % 3 picks .png), so there are 1,000 folders and 9,000 files.
const std::string& bigFolder() {
  static bench::TempDir dir;
  static const bool made = [] {
    for (int i = 0; i < 10000; i++) {
      const std::string p =
          dir.path + "/" + (i % 10 == 0 ? "dir-" : "file-") + std::to_string(i) + (i % 3 ? ".png" : ".txt");
      if (i % 10 == 0) {
        ::mkdir(p.c_str(), 0755);
      } else {
        // Each file holds one byte, so the listing never reads any real content.
        std::ofstream(p) << "x";
      }
    }
    return true;
  }();
  (void)made;
  return dir.path;
}

void BM_ListAndSort(benchmark::State& state) {
  const std::string& dir = bigFolder();
  const auto key = fsbrowse::SortKey(state.range(0));
  for (auto _ : state) {
    // The folder is listed again on every iteration, so each run reads the directory afresh before
    // sorting it.
    auto entries = fsbrowse::List(dir, {}, false, false);
    fsbrowse::SortEntries(*entries, key, true);
    benchmark::DoNotOptimize(entries->data());
  }
}
BENCHMARK(BM_ListAndSort)->Arg(fsbrowse::SortByName)->Arg(fsbrowse::SortByModified)->Unit(benchmark::kMillisecond);

}  // namespace
