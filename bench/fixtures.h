#pragma once
// Set-up the benchmarks share: a temporary folder, the documents the model
// benchmarks build from, and the fastest-repetition statistic.
#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "doc/document.h"

namespace bench {

// The fastest of a benchmark's repetitions, reported beside the median: on a
// shared machine it is the least disturbed one.
inline double MinOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
// The middle value (the upper of the two middle ones), 0 for none.
inline double MedianOf(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// A fresh folder under /tmp, removed with its contents when the object goes
// away; path is empty when it could not be made.
struct TempDir {
  std::string path;
  TempDir() {
    char tmpl[] = "/tmp/vorlie-bench.XXXXXX";
    if (mkdtemp(tmpl)) path = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

// Freed memory stays in the process for reuse, as the program sets it up at
// start (src/main): without it every load or export pays first-touch page
// faults on buffers the kernel took back after the last run.
inline const bool kFreedMemoryKept = [] {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  return true;
}();

// w × h cells, `layers` layers at ZOffset 0, 1, 2, … (overlapping slabs, so
// every cell holds one span per layer), painted with random colours where
// keep(x, y, layer) holds. The bottom layer is the active one.
template <class Keep>
std::unique_ptr<doc::Document> MakeDoc(int w, int h, int layers, Keep keep) {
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

// A noisy drawing: w × h cells, `layers` layers at ZOffset 0, 1, 2, …, each
// cell painted with a random colour at even odds (the worst case for the
// patches of the line art: nearly every painted cell is a patch of its own).
inline std::unique_ptr<doc::Document> Noisy(int w, int h, int layers, uint32_t seed = 3) {
  std::mt19937 coin(seed);
  return MakeDoc(w, h, layers, [&](int, int, int) { return coin() % 2 == 0; });
}

// The largest canvas, every cell of its four layers painted.
inline std::unique_ptr<doc::Document> WorstCase() {
  return MakeDoc(256, 256, 4, [](int, int, int) { return true; });
}

}  // namespace bench
