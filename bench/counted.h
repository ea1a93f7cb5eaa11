#pragma once
// Frames timed with their heap allocations: for benchmarks that link
// alloccount and hold a frame to "allocates nothing once warmed up".
#include <benchmark/benchmark.h>

#include <cstdint>

#include "alloc_count.h"

namespace bench {

// Runs frame warm times, then times it and reports "allocs", the heap
// allocations per frame.
template <class Fn>
void CountedFrames(benchmark::State& state, Fn&& frame, int warm = 30) {
  for (int i = 0; i < warm; ++i) frame();
  uint64_t allocs = 0;
  for (auto _ : state) {
    testsupport::AllocCounter count;
    frame();
    allocs += count.Allocations();
  }
  state.counters["allocs"] = benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
}

}  // namespace bench
