// Document model hot paths: compositing, committing an edit, undo and
// redo, mirrored brush strokes and the bucket.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "doc/document.h"
#include "fixtures.h"

namespace {

constexpr doc::Color kA{200, 40, 40, 255};
constexpr doc::Color kB{40, 200, 40, 255};

// 16 layers of 256 × 256 cells at staggered depths: a third of the cells
// empty, the rest alternately opaque and half transparent, every fourth layer
// at half opacity.
std::unique_ptr<doc::Document> sixteenLayers() {
  auto d = doc::New(256, 256);
  for (int k = 1; k < 16; k++) d->AddLayer("l", 2).ZOffset = k % 5;
  for (size_t k = 0; k < d->Layers.size(); k++) {
    auto& px = d->Layers[k]->Pixels;
    for (size_t i = 0; i < px.size(); i++)
      if ((i + k) % 3 != 0) px[i] = doc::Color{uint8_t(i), uint8_t(k * 16), 90, uint8_t((i + k) % 2 ? 255 : 128)};
    d->Layers[k]->Opacity = k % 4 == 0 ? 0.5f : 1.0f;
  }
  return d;
}

void BM_Composite16Layers(benchmark::State& state) {
  auto d = sixteenLayers();
  std::vector<uint8_t> img;
  for (auto _ : state) {
    d->Composite(img);
    benchmark::DoNotOptimize(img.data());
  }
  state.SetItemsProcessed(state.iterations() * 16 * 256 * 256);
  state.SetBytesProcessed(state.iterations() * 16 * 256 * 256 * 4);
}
BENCHMARK(BM_Composite16Layers)->ComputeStatistics("min", bench::MinOf);

// The floor for the composite: every byte of the same 16 layers read once
// (summed as 64-bit words, which the compiler vectorises).
void BM_PlainRead16Layers(benchmark::State& state) {
  auto d = sixteenLayers();
  for (auto _ : state) {
    uint64_t sum = 0;
    for (const auto& l : d->Layers) {
      const auto* p = reinterpret_cast<const unsigned char*>(l->Pixels.data());
      size_t n = l->Pixels.size() * sizeof(doc::Color);
      for (size_t i = 0; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        sum += w;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 16 * 256 * 256);
  state.SetBytesProcessed(state.iterations() * 16 * 256 * 256 * 4);
}
BENCHMARK(BM_PlainRead16Layers)->ComputeStatistics("min", bench::MinOf);

// The same with sprite-like layers: each an 80 × 80 block of mostly opaque
// cells on an empty canvas, where whole runs of cells are skipped or copied.
void BM_Composite16SpriteLayers(benchmark::State& state) {
  auto d = doc::New(256, 256);
  for (int k = 1; k < 16; k++) d->AddLayer("l", 2).ZOffset = k % 5;
  for (int k = 0; k < 16; k++) {
    auto& px = d->Layers[size_t(k)]->Pixels;
    for (int y = 0; y < 80; y++)
      for (int x = 0; x < 80; x++)
        px[size_t((y + k * 10) * 256 + x + k * 9)] = {uint8_t(x), uint8_t(k * 16), 90, uint8_t((x * y) % 17 ? 255 : 128)};
  }
  std::vector<uint8_t> img;
  for (auto _ : state) {
    d->Composite(img);
    benchmark::DoNotOptimize(img.data());
  }
  state.SetItemsProcessed(state.iterations() * 16 * 256 * 256);
}
BENCHMARK(BM_Composite16SpriteLayers)->ComputeStatistics("min", bench::MinOf);

// Compositing back only a 16 × 16 rectangle, as the canvas does after a dab.
void BM_Composite16LayersRect16(benchmark::State& state) {
  auto d = sixteenLayers();
  std::vector<uint8_t> img;
  d->Composite(img);
  const doc::Rect r = doc::Rect::Of(120, 120, 136, 136);
  for (auto _ : state) {
    d->Composite(img, r);
    benchmark::DoNotOptimize(img.data());
  }
  state.SetItemsProcessed(state.iterations() * 16 * 16 * 16);
}
BENCHMARK(BM_Composite16LayersRect16)->ComputeStatistics("min", bench::MinOf);

void BM_CommitPaintEdit256(benchmark::State& state) {
  auto d = doc::New(256, 256);
  bool flip = false;
  for (auto _ : state) {
    d->BeginStroke();
    d->Paint(128, 128, flip ? kA : kB);
    d->Commit();
    flip = !flip;
  }
  benchmark::DoNotOptimize(d->HistoryUse().bytes);
}
BENCHMARK(BM_CommitPaintEdit256);

// A stroke undone back to the save and redone, on the 16 full layers of the
// composite above: the undo tells whether the document is what was saved
// again (a print of every cell, read once as a composite reads them); the
// redo, a step away from the save, compares nothing.
void BM_UndoRedo16Layers(benchmark::State& state) {
  auto d = sixteenLayers();
  d->MarkSaved();
  d->BeginStroke();
  d->Paint(128, 128, kA);
  d->Commit();
  for (auto _ : state) {
    d->Undo();
    d->Redo();
  }
  benchmark::DoNotOptimize(d->Dirty());
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_UndoRedo16Layers)->ComputeStatistics("min", bench::MinOf);

void BM_MirroredStroke200(benchmark::State& state) {
  auto d = doc::New(256, 256);
  d->Sym.On = {true, true, true, true};
  d->Tool.Size = 3;
  d->Tool.Shape = doc::BrushShape::Circle;
  bool flip = false;
  for (auto _ : state) {
    d->BeginStroke();
    for (int k = 0; k < 200; k++) d->Paint(20 + k / 2, 10 + k / 3, flip ? kA : kB);
    d->Abort();
    flip = !flip;
  }
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_MirroredStroke200);

void BM_GlobalFill256(benchmark::State& state) {
  auto d = doc::New(256, 256);
  d->Tool.Contiguous = false;
  auto& px = d->Layers[0]->Pixels;
  for (size_t i = 0; i < px.size(); i++) px[i] = i % 7 ? kA : doc::Color{};
  bool flip = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize(d->Fill(1, 0, flip ? kA : kB));
    flip = !flip;
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_GlobalFill256);

void BM_ContiguousFill256(benchmark::State& state) {
  auto d = doc::New(256, 256);
  bool flip = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize(d->Fill(0, 0, flip ? kA : kB));
    flip = !flip;
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_ContiguousFill256);

// Labels d's first layer over and over. With relabel, one cell far from the
// others is toggled before every call, so the layer is labelled afresh;
// without, its cells stay and the last labelling is checked and kept.
void islands(benchmark::State& state, doc::Document& d, bool relabel) {
  auto& px = d.Layers[0]->Pixels;
  const size_t corner = px.size() - 1;
  for (auto _ : state) {
    if (relabel) px[corner] = px[corner].a ? doc::Color{} : kA;
    benchmark::DoNotOptimize(d.Islands());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(px.size()));
}

std::unique_ptr<doc::Document> blobs256() {
  auto d = doc::New(256, 256);
  auto& px = d->Layers[0]->Pixels;
  for (int y = 0; y < 256; y++)
    for (int x = 0; x < 256; x++)
      if (x % 8 != 0 && y % 8 != 0) px[size_t(x + y * 256)] = kA;  // 1024 blobs of 7 × 7
  return d;
}

// The worst case for labelling: random noise, about half the cells painted,
// in many small islands of every shape.
std::unique_ptr<doc::Document> noise256() {
  auto d = doc::New(256, 256);
  uint32_t seed = 12345;
  for (auto& c : d->Layers[0]->Pixels) {
    seed = seed * 1664525u + 1013904223u;
    if (seed >> 31) c = kA;
  }
  return d;
}

void BM_Islands256(benchmark::State& state) { islands(state, *blobs256(), true); }
BENCHMARK(BM_Islands256)->ComputeStatistics("min", bench::MinOf);
void BM_IslandsNoise256(benchmark::State& state) { islands(state, *noise256(), true); }
BENCHMARK(BM_IslandsNoise256)->ComputeStatistics("min", bench::MinOf);
void BM_IslandsUnchanged256(benchmark::State& state) { islands(state, *blobs256(), false); }
BENCHMARK(BM_IslandsUnchanged256)->ComputeStatistics("min", bench::MinOf);
void BM_IslandsNoiseUnchanged256(benchmark::State& state) { islands(state, *noise256(), false); }
BENCHMARK(BM_IslandsNoiseUnchanged256)->ComputeStatistics("min", bench::MinOf);

// Baking a 128 × 128 floating paste turned by 30 degrees (nearest cell).
void BM_FloatBake128At30(benchmark::State& state) {
  auto d = doc::New(256, 256);
  auto clip = std::make_shared<doc::Clip>();
  clip->W = clip->H = 128;
  clip->Origin = {64, 64};
  clip->Pixels.assign(128 * 128, kA);
  for (size_t i = 0; i < clip->Pixels.size(); i += 3) clip->Pixels[i] = kB;
  d->BeginPaste(clip);
  d->SetFloatAngle(30);
  for (auto _ : state) {
    auto baked = d->CopyFloat();
    benchmark::DoNotOptimize(baked.get());
  }
  state.SetItemsProcessed(state.iterations() * 128 * 128);
}
BENCHMARK(BM_FloatBake128At30);

}  // namespace
