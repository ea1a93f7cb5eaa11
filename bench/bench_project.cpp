// The project file: saving and loading a 256 x 256 document of 32 layers,
// next to PNG-encoding and -decoding the same layers alone, so that the
// ratio shows what the format (JSON, base64, the document) costs on top.
// Goals: save within 1.2x and load within 1.5x of the PNG work alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/hash.h"
#include "doc/document.h"
#include "fixtures.h"
#include "project/file.h"
#include "rl/core/image.h"

namespace {

constexpr int kSide = 256;
constexpr int kLayers = 32;

// Pixel-art-like layers: a dozen palette colours in filled rectangles over a
// mostly empty canvas, a few cells of noise, side colours on every fourth.
std::unique_ptr<doc::Document> MakeDocument() {
  auto d = doc::New(kSide, kSide);
  uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  const doc::Color palette[12] = {{20, 12, 28, 255},   {68, 36, 52, 255},  {48, 52, 109, 255}, {78, 74, 78, 255},
                                  {133, 76, 48, 255},  {52, 101, 36, 255}, {208, 70, 72, 255}, {117, 113, 97, 255},
                                  {89, 125, 206, 255}, {210, 125, 44, 255}, {133, 149, 161, 255}, {109, 170, 44, 128}};
  for (int k = 0; k < kLayers; k++) {
    doc::Layer& l = k == 0 ? *d->Layers[0] : d->AddLayer("layer " + std::to_string(k), 2);
    l.ZOffset = k % 7;
    for (int r = 0; r < 24; r++) {
      const int x0 = int(next() % kSide), y0 = int(next() % kSide);
      const int w = 4 + int(next() % 40), h = 4 + int(next() % 40);
      const doc::Color c = palette[next() % 12];
      for (int y = y0; y < std::min(kSide, y0 + h); y++)
        for (int x = x0; x < std::min(kSide, x0 + w); x++) l.Pixels[size_t(y * kSide + x)] = c;
    }
    for (int n = 0; n < 500; n++) l.Pixels[next() % l.Pixels.size()] = palette[next() % 12];
    if (k % 4 == 0) {
      l.SideColors.assign(l.Pixels.size(), doc::Color{});
      for (size_t i = 0; i < l.Pixels.size(); i += 3)
        if (l.Pixels[i].a) l.SideColors[i] = palette[(i / 3) % 12];
    }
  }
  return d;
}

// The grids Save encodes: every layer's cells and side colours.
std::vector<rl::Image> Grids(const doc::Document& d) {
  std::vector<rl::Image> out;
  auto add = [&](const std::vector<doc::Color>& cells) {
    rl::Image img;
    img.width = d.W;
    img.height = d.H;
    img.data.resize(cells.size() * 4);
    std::memcpy(img.data.data(), cells.data(), img.data.size());
    out.push_back(std::move(img));
  };
  for (const auto& l : d.Layers) {
    add(l->Pixels);
    if (l->HasSides()) add(l->SideColors);
  }
  return out;
}

void BM_SaveFile(benchmark::State& state) {
  auto d = MakeDocument();
  const bench::TempDir dir;
  const std::string path = dir.path + "/project.vorle";
  int64_t bytes = 0;
  for (auto _ : state) {
    auto r = project::Save(path, *d);
    if (!r) state.SkipWithError(r.error().What().c_str());
  }
  if (auto t = project::Encode(*d)) bytes = int64_t(t->size());
  state.counters["file_bytes"] = double(bytes);
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

void BM_EncodeText(benchmark::State& state) {
  auto d = MakeDocument();
  for (auto _ : state) {
    auto t = project::Encode(*d);
    benchmark::DoNotOptimize(t->data());
  }
}
BENCHMARK(BM_EncodeText)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

void BM_PngEncodeLayersAlone(benchmark::State& state) {
  auto d = MakeDocument();
  const auto grids = Grids(*d);
  int64_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const rl::Image& img : grids) {
      auto png = rl::EncodePNG(img, project::kGridPNG);
      bytes += int64_t(png->size());
      benchmark::DoNotOptimize(png->data());
    }
  }
  state.counters["png_bytes"] = double(bytes);
  state.counters["grids"] = double(grids.size());
}
BENCHMARK(BM_PngEncodeLayersAlone)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

void BM_LoadFile(benchmark::State& state) {
  auto d = MakeDocument();
  const bench::TempDir dir;
  const std::string path = dir.path + "/project.vorle";
  if (!project::Save(path, *d)) state.SkipWithError("save failed");
  for (auto _ : state) {
    auto r = project::Load(path);
    if (!r) state.SkipWithError(r.error().What().c_str());
    benchmark::DoNotOptimize(r->get());
  }
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

void BM_PngDecodeLayersAlone(benchmark::State& state) {
  auto d = MakeDocument();
  std::vector<std::vector<uint8_t>> pngs;
  for (const rl::Image& img : Grids(*d)) pngs.push_back(*rl::EncodePNG(img, project::kGridPNG));
  for (auto _ : state) {
    for (const auto& png : pngs) {
      auto img = rl::LoadImageFromMemory(".png", png);
      benchmark::DoNotOptimize(img->data.data());
    }
  }
}
BENCHMARK(BM_PngDecodeLayersAlone)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

// What a load must pay whatever the format: a fresh 32-layer document (and
// its side-colour lists) of zeroed cells.
void BM_EmptyDocumentAlone(benchmark::State& state) {
  for (auto _ : state) {
    auto d = doc::New(kSide, kSide);
    for (int k = 1; k < kLayers; k++) d->AddLayer("l", 2);
    for (int k = 0; k < kLayers; k += 4) d->Layers[size_t(k)]->SideColors.assign(size_t(kSide) * kSide, doc::Color{});
    benchmark::DoNotOptimize(d.get());
  }
}
BENCHMARK(BM_EmptyDocumentAlone)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

}  // namespace
