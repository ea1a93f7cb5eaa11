// The batched 2D renderer: rectangles and text lines per frame into a
// 1280 x 800 render target, and copying a doubled-resolution layer to the
// window. Needs a display (Xvfb in the test set-up); without one it says so
// and exits successfully.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "rl/rl.h"

namespace {

constexpr int kW = 1280, kH = 800;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

void Rectangles(benchmark::State& state) {
  const rl::RenderTexture2D rt = rl::LoadRenderTexture(kW, kH);
  for (auto _ : state) {
    rl::BeginTextureMode(rt);
    rl::ClearBackground(rl::BLACK);
    for (int i = 0; i < 10000; ++i) {
      const float x = float((i * 37) % (kW - 40)), y = float((i * 91) % (kH - 20));
      rl::DrawRectangleRec(rl::Rectangle{x, y, 40, 20},
                           rl::Color{uint8_t(i), uint8_t(i * 3), uint8_t(i * 7), 255});
    }
    rl::EndTextureMode();
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  rl::UnloadRenderTexture(rt);
}
BENCHMARK(Rectangles)->Unit(benchmark::kMillisecond);

void TextLines(benchmark::State& state) {
  std::ifstream in(kFont, std::ios::binary);
  const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const rl::Font font = data.empty() ? rl::GetFontDefault() : rl::LoadFontFromMemory(".ttf", data, 13);
  const rl::RenderTexture2D rt = rl::LoadRenderTexture(kW, kH);
  const std::string line = "The quick brown fox jumps over 13 lazy dogs";
  for (auto _ : state) {
    rl::BeginTextureMode(rt);
    rl::ClearBackground(rl::BLACK);
    for (int i = 0; i < 2000; ++i) {
      rl::DrawTextEx(font, line, rl::Vector2{float((i / 50) * 30 % 900), float((i % 50) * 16)}, 13, 0, rl::WHITE);
    }
    rl::EndTextureMode();
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * 2000);
  rl::UnloadRenderTexture(rt);
  rl::UnloadFont(font);
}
BENCHMARK(TextLines)->Unit(benchmark::kMillisecond);

// A widget-like frame: 2,000 clipped regions, each a filled box and a short
// label; every scissor change draws what is queued.
void ClippedWidgets(benchmark::State& state) {
  const rl::RenderTexture2D rt = rl::LoadRenderTexture(kW, kH);
  for (auto _ : state) {
    rl::BeginTextureMode(rt);
    rl::ClearBackground(rl::BLACK);
    for (int i = 0; i < 2000; ++i) {
      const int x = (i % 40) * 32, y = (i / 40) * 16;
      rl::BeginScissorMode(x, y, 30, 14);
      rl::DrawRectangle(x, y, 30, 14, rl::DARKGRAY);
      rl::DrawTextEx(rl::GetFontDefault(), "ok", rl::Vector2{float(x + 2), float(y + 2)}, 10, 0, rl::WHITE);
      rl::EndScissorMode();
    }
    rl::EndTextureMode();
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * 2000);
  rl::UnloadRenderTexture(rt);
}
BENCHMARK(ClippedWidgets)->Unit(benchmark::kMillisecond);

// One window frame that only copies a 2560 x 1600 layer down, replacing the
// window's pixels (blend ONE, ZERO), bilinear; the frame includes the swap.
void CopyLayerToWindow(benchmark::State& state) {
  const rl::RenderTexture2D layer = rl::LoadRenderTexture(2 * kW, 2 * kH);
  rl::BeginTextureMode(layer);
  rl::ClearBackground(rl::DARKBLUE);
  rl::EndTextureMode();
  rl::SetTextureFilter(layer.texture, rl::TEXTURE_FILTER_BILINEAR);
  for (auto _ : state) {
    rl::BeginDrawing();
    rl::rlSetBlendFactors(rl::RL_ONE, rl::RL_ZERO, rl::RL_FUNC_ADD);
    rl::BeginBlendMode(rl::BLEND_CUSTOM);
    rl::DrawTexturePro(layer.texture, rl::Rectangle{0, 0, 2.0f * kW, -2.0f * kH},
                       rl::Rectangle{0, 0, float(kW), float(kH)}, rl::Vector2{}, 0, rl::WHITE);
    rl::EndBlendMode();
    rl::EndDrawing();
    glFinish();
  }
  rl::UnloadRenderTexture(layer);
}
BENCHMARK(CopyLayerToWindow)->Unit(benchmark::kMillisecond);

// An empty window frame: clear, keep the finished frame for capture, swap.
void EmptyFrame(benchmark::State& state) {
  for (auto _ : state) {
    rl::BeginDrawing();
    rl::ClearBackground(rl::BLACK);
    rl::EndDrawing();
    glFinish();
  }
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  rl::SetTraceLogLevel(rl::LOG_WARNING);
  rl::InitWindow(kW, kH, "bench_rl");
  if (!rl::IsWindowReady()) {
    std::printf("bench_rl: no window could be opened (no display?); nothing measured\n");
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  rl::CloseWindow();
  return 0;
}
