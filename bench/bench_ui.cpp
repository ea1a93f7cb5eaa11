// One idle frame of the toolkit in a real window (run under Xvfb): about 200
// widgets, nothing moving, the pointer at rest over a row (Xvfb keeps it at
// the screen's centre, (640, 400)). "allocs" is the heap allocations per
// frame after warm-up; the goal is 0.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "keys/keys.h"
#include "rl/headless.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/deco.h"
#include "ui/draw.h"
#include "ui/font.h"
#include "ui/ids.h"
#include "ui/keyroles.h"
#include "ui/popup.h"
#include "ui/text.h"

namespace {

constexpr int kRows = 80, kSwatches = 50, kEased = 40;
constexpr float kRowH = 9.5f;

struct Scene {
  ui::Context ctx;
  std::vector<std::string> labels;
  std::vector<std::string> menuItems;
  keys::Segs legend{keys::Cap("Ctrl"), keys::Text("+"), keys::Cap("Shift"), keys::Text("+"), keys::Cap("Z")};
  ui::Menu menu;

  Scene() {
    for (int i = 0; i < kRows; ++i) {
      // Every third label is too long for its column and gets shortened.
      labels.push_back(i % 3 == 0 ? "A rather long layer name that will not fit, number " + std::to_string(i)
                                  : "Layer " + std::to_string(i));
    }
    for (int i = 0; i < 10; ++i) menuItems.push_back("Menu entry " + std::to_string(i));
    menu.OpenMenu("bench.menu", 1000, 80, menuItems, {0, 0, 1280, 800});
  }

  void Draw() {
    ui::Clip({0, 0, 1280, 800}, [&] {
      ui::Clip({10, 10, 860, 780}, [&] {
        for (int i = 0; i < kRows; ++i) {  // rows: hover, press, click, label, tooltip
          const rl::Rectangle row{480, 20 + float(i) * kRowH, 400, kRowH};
          ui::IdBuf id("bench.row");
          id.Add(i);
          if (ctx.Clicked(id, row)) std::abort();
          if (ctx.Hot(id)) ui::Fill(row, theme::RowHover());
          ui::TextAt(row.x + 4, row.y, ui::EllipsizeTail(labels[size_t(i)], 300), theme::TextPrimary());
          ctx.Tooltip(id, "Drag to reorder the layers");
        }
        for (int i = 0; i < kSwatches; ++i) {  // swatches, every other one translucent
          const rl::Rectangle r{20 + float(i % 10) * 22, 20 + float(i / 10) * 22, 20, 20};
          ui::IdBuf id("bench.swatch");
          id.Add(i);
          const rl::Color c{uint8_t(i * 6), uint8_t(255 - i * 5), 120, uint8_t(i % 2 ? 128 : 255)};
          ctx.Swatch(id, r, c, i == 3 ? 3 : 0);
        }
        for (int i = 0; i < kEased; ++i) {  // eased values at rest
          ui::IdBuf key("bench.ease");
          key.Add(i);
          const float w = ctx.easeExp(key, 100 + float(i), 12);
          ui::Fill({20, 140 + float(i) * 4, w, 2}, theme::Accent);
        }
        ui::KeyHintSegs(20, 310, legend, theme::TextMuted());
        ui::ProgressBar({20, 340, 300, 10}, 0.4f);
        ui::Checker({20, 360, 256, 256}, 8);
        ui::PatternGrid({20, 630, 400, 140}, 10, 5, theme::Divider, theme::Dim);
        ui::drawGripDots({300, 360, 160, 6}, theme::GripDots(theme::State::Rest), false);
      });
    });
    if (menu.Process(ctx).second) std::abort();
  }

  void Frame() {
    rl::BeginDrawing();
    rl::ClearBackground(theme::Bg);
    ctx.Begin();
    Draw();
    ctx.End();
    rl::EndDrawing();
  }
};

// The window and the scene are made once and kept for every repetition.
Scene* TheScene() {
  static Scene* scene = [] {
    rl::SetTraceLogLevel(rl::LOG_WARNING);
    rl::SetConfigFlags(0);
    rl::InitWindow(1280, 800, "bench ui");
    if (!rl::IsWindowReady()) return static_cast<Scene*>(nullptr);
    rl::SetTargetFPS(0);
    rl::KeepFramesForCapture(false);
    auto* s = new Scene;
    for (int i = 0; i < 30; ++i) s->Frame();
    return s;
  }();
  return scene;
}

void BM_IdleFrame(benchmark::State& state) {
  Scene* scene = std::getenv("DISPLAY") ? TheScene() : nullptr;
  if (!scene) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  if (scene->ctx.HotID() != "bench.row40") {
    state.SkipWithError("the pointer is not over the row");
    return;
  }
  uint64_t allocs = 0;
  for (auto _ : state) {
    testsupport::AllocCounter count;
    scene->Frame();
    allocs += count.Allocations();
  }
  state.counters["allocs"] = benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
  state.counters["widgets"] = kRows + kSwatches + kEased + 10 + 6;
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

// The same frame with only the toolkit's part timed (Begin, the widgets and
// End, which queue the drawing); the window layer's flush and buffer swap are
// left out.
void BM_IdleFrameToolkitOnly(benchmark::State& state) {
  Scene* scene = std::getenv("DISPLAY") ? TheScene() : nullptr;
  if (!scene) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    rl::BeginDrawing();
    rl::ClearBackground(theme::Bg);
    state.ResumeTiming();
    scene->ctx.Begin();
    scene->Draw();
    scene->ctx.End();
    state.PauseTiming();
    rl::EndDrawing();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_IdleFrameToolkitOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
