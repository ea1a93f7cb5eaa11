// The editor's resampler on a large picture: a 4096 x 4096 source turned by
// a fine angle and brought down to a 512 x 512 output, the way a big photo
// becomes a brush texture.
#include <benchmark/benchmark.h>

#include <random>

#include "imgedit/imgedit.h"

namespace {

rl::Image Picture(int w, int h) {
  rl::Image img;
  img.width = w;
  img.height = h;
  img.data.resize(size_t(w) * size_t(h) * 4);
  std::mt19937 rng(1);
  for (auto& b : img.data) b = uint8_t(rng());
  return img;
}

// The largest crop of a square picture turned by 7°, brought to 512 × 512.
void renderTurned(benchmark::State& state, const rl::Image& img, bool smooth) {
  imgedit::Transform t;
  t.Angle = 7;
  t.Crop = imgedit::LargestInnerCrop(img.width, img.height, 7, 1);
  t.OutW = t.OutH = 512;
  t.Smooth = smooth;
  for (auto _ : state) {
    auto out = imgedit::Render(&img, t);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * 512 * 512);
}

void BM_RenderTurned(benchmark::State& state, bool smooth) {
  static const rl::Image img = Picture(4096, 4096);
  renderTurned(state, img, smooth);
}
BENCHMARK_CAPTURE(BM_RenderTurned, bilinear_7deg_4096_to_512, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderTurned, nearest_7deg_4096_to_512, false)->Unit(benchmark::kMillisecond);

void BM_TrimCrop(benchmark::State& state) {
  static const rl::Image img = Picture(2048, 2048);
  imgedit::Transform t;
  t.Angle = 7;
  for (auto _ : state) benchmark::DoNotOptimize(imgedit::TrimCrop(&img, t, 8));
}
BENCHMARK(BM_TrimCrop)->Unit(benchmark::kMicrosecond);

void BM_LargestInnerCrop(benchmark::State& state) {
  double a = 0;
  for (auto _ : state) {
    a += 0.37;
    benchmark::DoNotOptimize(imgedit::LargestInnerCrop(4096, 3000, a, 1.5));
  }
}
BENCHMARK(BM_LargestInnerCrop);

void BM_RenderSmallSource(benchmark::State& state) {
  static const rl::Image img = Picture(600, 600);
  renderTurned(state, img, true);
}
BENCHMARK(BM_RenderSmallSource)->Unit(benchmark::kMillisecond);
}  // namespace
