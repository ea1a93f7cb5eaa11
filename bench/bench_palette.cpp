// Palette file import and export at the 512-colour cap, the palette file
// codec, and handing out the built-ins.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "palette/export.h"
#include "palette/import.h"
#include "palette/item.h"

namespace {

// Red steps by one, green by seven and blue by half, each wrapping at 256. For example, entry 300
// is (44, 52, 150).
doc::Palette Big() {
  doc::Palette p;
  p.Name = "Big";
  p.Description = "Every step of a ramp";
  for (int i = 0; i < palette::kMaxColors; ++i) {
    p.Colors.push_back(doc::Color{uint8_t(i), uint8_t(i * 7), uint8_t(i >> 1), 255});
  }
  return p;
}

// This is a byte view over the string without a copy. It is valid only while s lives, and here the
// strings outlive the timed loops.
std::span<const uint8_t> Bytes(const std::string& s) {
  return std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

void BM_ImportText(benchmark::State& state) {
  // The four DenseRange values 0 to 3 are cast to palette::Format. Each text is written once, and
  // only parsing is timed.
  const std::string text = *palette::WritePalette(Big(), palette::Format{int(state.range(0))});
  for (auto _ : state) benchmark::DoNotOptimize(palette::ParsePalette(Bytes(text), "big.txt"));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ImportText)->DenseRange(0, 3);

void BM_ImportSwatch(benchmark::State& state) {
  std::string ase = "ASEF";
  ase += std::string("\0\1\0\0\0\0\2\0", 8);
  for (int i = 0; i < palette::kMaxColors; ++i) {
    std::string body = std::string("\0\2\0c\0\0", 6) + "RGB ";
    // Each colour is three 32-bit floats, written big-endian by shifting the bit pattern from its
    // top byte down. The first runs i / 512, so entries differ.
    for (float v : {i / 512.0f, 0.5f, 0.25f}) {
      uint32_t u;
      std::memcpy(&u, &v, 4);
      for (int s = 24; s >= 0; s -= 8) body.push_back(char(u >> s));
    }
    body += std::string("\0\2", 2);
    ase += std::string("\0\1", 2);
    // The block length is written big-endian from the body's size before the body itself is
    // appended.
    for (int s = 24; s >= 0; s -= 8) ase.push_back(char(body.size() >> s));
    ase += body;
  }
  for (auto _ : state) benchmark::DoNotOptimize(palette::ParsePalette(Bytes(ase), "big.ase"));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ase.size()));
}
BENCHMARK(BM_ImportSwatch);

void BM_Export(benchmark::State& state) {
  const doc::Palette p = Big();
  // Export covers the same four formats as BM_ImportText.
  for (auto _ : state) benchmark::DoNotOptimize(palette::WritePalette(p, palette::Format{int(state.range(0))}));
}
BENCHMARK(BM_Export)->DenseRange(0, 3);

void BM_PaletteFileRoundTrip(benchmark::State& state) {
  palette::Item it;
  it.Name = "Big";
  *it.Pal = Big();
  for (auto _ : state) {
    // Each iteration times both halves of the round trip, encoding and then decoding the bytes
    // just produced.
    auto bytes = palette::Encode(it);
    benchmark::DoNotOptimize(palette::Decode("big.json", *bytes));
  }
}
BENCHMARK(BM_PaletteFileRoundTrip);

void BM_Builtins(benchmark::State& state) {
  // Builtins is called afresh every iteration.
  for (auto _ : state) benchmark::DoNotOptimize(palette::Builtins());
}
BENCHMARK(BM_Builtins);

}  // namespace
