// Font discovery over this machine's fonts (cold, then from the cache the
// cold scan wrote) and sizing glyph masks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "fixtures.h"
#include "glyph/glyph.h"
#include "glyph/scan.h"

namespace {

bench::TempDir& Dir() {
  static bench::TempDir dir;
  return dir;
}
std::string CachePath() { return Dir().path + "/fonts.json"; }

int ScanToEnd(glyph::Scanner& s) {
  while (s.StepFor(std::chrono::milliseconds(4))) {
  }
  return s.Progress().second;
}

// Every font file of glyph::Dirs() read; the last run's cache is kept for
// the cached scan.
void BM_FontScanFull(benchmark::State& state) {
  int files = 0;
  for (auto _ : state) {
    glyph::Scanner s = glyph::NewScanner();
    files = ScanToEnd(s);
    state.PauseTiming();
    if (!glyph::SaveFaceCache(CachePath(), s.Cache())) state.SkipWithError("cannot save the cache");
    state.ResumeTiming();
  }
  state.counters["files"] = files;
  // Seconds per file, shown with an SI prefix (49u is 49 µs).
  state.counters["s_per_file"] =
      benchmark::Counter(double(files), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FontScanFull)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

// A start from a complete cache: the walk alone, no font opened.
void BM_FontScanCached(benchmark::State& state) {
  if (!glyph::LoadFaceCache(CachePath()).Files.size()) {
    glyph::Scanner s = glyph::NewScanner();
    ScanToEnd(s);
    (void)glyph::SaveFaceCache(CachePath(), s.Cache());
  }
  int read = 0;
  for (auto _ : state) {
    glyph::Scanner s = glyph::NewScannerFrom(glyph::LoadFaceCache(CachePath()));
    read += s.Progress().second;
    benchmark::DoNotOptimize(s.Faces());
  }
  if (read != 0) state.SkipWithError("the cached scan queued files to read");
  state.counters["files_read"] = read;
}
BENCHMARK(BM_FontScanCached)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

const glyph::Font& DejaVu() {
  static glyph::Font font = [] {
    const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return std::move(*glyph::Open(glyph::Face{glyph::FaceID(path, 0), "DejaVu Sans", "", path, 0}));
  }();
  return font;
}

void BM_MaskFit(benchmark::State& state) {
  const glyph::Font& f = DejaVu();
  for (auto _ : state) benchmark::DoNotOptimize(f.Mask(U'A', 256));
}
BENCHMARK(BM_MaskFit)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);

void BM_FitHeight(benchmark::State& state) {
  const glyph::Font& f = DejaVu();
  for (auto _ : state) benchmark::DoNotOptimize(f.FitHeight(U'W', 100, 256));
}
BENCHMARK(BM_FitHeight)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);

}  // namespace
