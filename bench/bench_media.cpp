// The media library's per-frame and start-up costs: rendering one thumbnail
// job (decode, resample, encode, atomic write) for the largest library
// picture, checking 200 pictures for freshness, and scanning a folder of
// 200 pictures by header.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "fixtures.h"
#include "media/library.h"
#include "rl/core/image.h"

namespace {

rl::Image Picture(int w, int h, unsigned seed) {
  rl::Image img;
  img.width = w;
  img.height = h;
  img.data.resize(size_t(w) * size_t(h) * 4);
  std::mt19937 rng(seed);
  // Smooth content compresses like a real picture rather than like noise.
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &img.data[(size_t(y) * w + x) * 4];
      p[0] = uint8_t(x * 255 / w);
      p[1] = uint8_t(y * 255 / h);
      p[2] = uint8_t(rng() & 15);
      p[3] = 255;
    }
  }
  return img;
}

// A library folder of n pictures of the given size.
media::Library Fill(const std::string& dir, int n, int w, int h) {
  media::Library lib = media::NewIn(dir);
  for (int i = 0; i < n; ++i) {
    const rl::Image img = Picture(w, h, unsigned(i));
    (void)lib.AddImage("pic " + std::to_string(i), &img, media::RoleBrush);
  }
  return lib;
}

void BM_ThumbnailJob512(benchmark::State& state) {
  bench::TempDir f;
  media::Library lib = Fill(f.path + "/media", 1, 512, 512);
  media::Thumbs cache(f.path + "/thumbs");
  const std::vector<media::ThumbSource> src = {{lib.All()[0]->ID, lib.PathFor(lib.All()[0]->ID)}};
  for (auto _ : state) {
    state.PauseTiming();
    // Forget the thumbnail so that the refresh queues it again.
    std::filesystem::remove(f.path + "/thumbs/index.json");
    cache = media::Thumbs(f.path + "/thumbs");
    cache.Refresh(src);
    state.ResumeTiming();
    cache.StepFor(std::chrono::milliseconds(4));
  }
}
BENCHMARK(BM_ThumbnailJob512)->Unit(benchmark::kMillisecond);

void BM_RefreshFresh200(benchmark::State& state) {
  bench::TempDir f;
  media::Library lib = Fill(f.path + "/media", 200, 32, 32);
  lib.UseThumbs(media::NewThumbsIn(f.path + "/thumbs"));
  while (lib.Thumbs()->StepFor(std::chrono::milliseconds(50))) {
  }
  std::vector<media::ThumbSource> src;
  for (const auto& it : lib.All()) src.push_back({it->ID, lib.PathFor(it->ID)});
  for (auto _ : state) {
    lib.Thumbs()->Refresh(src);
    benchmark::DoNotOptimize(lib.Thumbs()->Pending());
  }
}
BENCHMARK(BM_RefreshFresh200)->Unit(benchmark::kMicrosecond);

void BM_ScanHeaders200(benchmark::State& state) {
  bench::TempDir f;
  (void)Fill(f.path + "/media", 200, 256, 256);
  for (auto _ : state) {
    media::Library lib = media::NewIn(f.path + "/media");
    benchmark::DoNotOptimize(lib.Count());
  }
}
BENCHMARK(BM_ScanHeaders200)->Unit(benchmark::kMillisecond);

}  // namespace
