// One frame of the folder picker over a folder of 10,000 entries, headless:
// the list's rows rebuilt from the entries and drawn (the folder is read
// once, when the picker opens).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "rl/headless.h"
#include "rl/rl.h"
#include "fixtures.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/device.h"
#include "ui/font.h"
#include "views/dirpicker.h"

namespace {

void BM_PickerFrame(benchmark::State& state) {
  bench::TempDir dir;
  for (int i = 0; i < 10000; i++) {
    const std::string p = dir.path + "/" + (i % 10 == 0 ? "dir-" : "file-") + std::to_string(i) + ".png";
    if (i % 10 == 0) {
      ::mkdir(p.c_str(), 0755);
    } else {
      std::ofstream(p) << "x";
    }
  }
  rl::SetTraceLogLevel(rl::LOG_ERROR);
  rl::InitHeadless(1280, 800);
  theme::SetDefaults();
  ui::platform = ui::DefaultPlatform();
  ui::Context ctx;
  views::DirPicker p;
  p.OpenFile("T", "H", dir.path, {}, {});
  for (auto _ : state) {
    rl::ClearRecordedCalls();
    input::Frame in;
    in.Mouse = {-100, -100};
    ctx.BeginWith(std::move(in));
    benchmark::DoNotOptimize(p.Draw(ctx, {0, 0, 1280, 770}));
    ctx.End();
  }
  p.Close();
  ui::UnloadFonts();
  rl::CloseWindow();
}
BENCHMARK(BM_PickerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
