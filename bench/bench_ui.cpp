// One idle frame of the toolkit in a real window (run under Xvfb): about 230
// widgets, nothing moving, the pointer at rest over a row (Xvfb keeps it at
// the screen's centre, (640, 400)). "allocs" is the heap allocations per
// frame after warm-up; the goal is 0. Also: the 116 icons drawn at 14 pixels,
// and an idle frame of 50 push buttons and 50 icon buttons.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "counted.h"
#include "fixtures.h"
#include "keys/keys.h"
#include "rl/headless.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/bar.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/deco.h"
#include "ui/draw.h"
#include "ui/editfield.h"
#include "ui/filelist.h"
#include "ui/font.h"
#include "ui/icons.h"
#include "ui/ids.h"
#include "ui/keyroles.h"
#include "ui/popup.h"
#include "ui/text.h"
#include "ui/treerow.h"

namespace {

constexpr int kRows = 80, kSwatches = 50, kEased = 40;
constexpr float kRowH = 9.5f;

// One whole frame of a scene with a context and a Draw.
template <class S>
void RunFrame(S& s) {
  rl::BeginDrawing();
  rl::ClearBackground(theme::Bg);
  s.ctx.Begin();
  s.Draw();
  s.ctx.End();
  rl::EndDrawing();
}

struct Scene {
  ui::Context ctx;
  std::vector<std::string> labels;
  std::vector<std::string> menuItems;
  keys::Segs legend{keys::Cap("Ctrl"), keys::Text("+"), keys::Cap("Shift"), keys::Text("+"), keys::Cap("Z")};
  ui::Menu menu;
  float sliderV = 0.4f;
  bool checkV = true, switchV = true;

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
      // Keys, fields and chips, clear of the rows and the menu.
      ui::ButtonOpts why;
      why.Disabled = true;
      why.Tip = "Saves the project";
      why.Why = "Nothing has changed";
      if (ctx.ButtonOpts("bench.save", {900, 420, 120, 24}, "Save", why)) std::abort();
      ui::ButtonOpts primary;
      primary.Primary = true;
      if (ctx.ButtonOpts("bench.go", {1030, 420, 120, 24}, "Export", primary)) std::abort();
      for (int i = 0; i < 8; ++i) {
        ui::IdBuf id("bench.tool");
        id.Add(i);
        ui::IconOpts tip;
        tip.Label = "Tool";
        if (ctx.ToolButton(id, {900 + float(i) * 30, 460, 28, 28}, ui::IconBrush + i % 3, i == 2, tip)) std::abort();
      }
      if (ctx.PaneButton("bench.close", {900, 500, 30, 24}, ui::IconClose, theme::KeyTintClose())) std::abort();
      ui::Field({900, 540, 200, 24}, ui::SurfaceInput, true, false);
      ui::Field({900, 570, 200, 60}, ui::SurfaceTray, false, false);
      for (int i = 0; i < 4; ++i) ui::Chip({900 + float(i) * 24, 640, 20, 20}, {200, 90, 40, uint8_t(i * 80)}, i);
      ui::BlockWithMark({900, 680, 300, 40}, "Made for drawing small sprites", theme::TextMuted(), ui::IconHeartSmall);
      // Form controls at rest: a slider with its readout, a checkbox, a switch row.
      if (ctx.Slider("bench.slider", {900, 725, 370, 24}, "Strength", &sliderV, 0, 1)) std::abort();
      if (ctx.Checkbox("bench.check", {900, 752, 120, 24}, "Snap", &checkV)) std::abort();
      if (ctx.SwitchRow("bench.switch", {1030, 752, 240, 46}, "Grid", "", &switchV)) std::abort();
    });
    if (menu.Process(ctx).second) std::abort();
  }

  void Frame() { RunFrame(*this); }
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
  state.counters["widgets"] = kRows + kSwatches + kEased + 10 + 6 + 11 + 2 + 4 + 1 + 3;
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);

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
BENCHMARK(BM_IdleFrameToolkitOnly)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);

// The icons on their own: the 116 of them at 14 pixels, once per frame.
void BM_IconSheet(benchmark::State& state) {
  if (!std::getenv("DISPLAY") || !TheScene()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  const auto sheet = [] {
    for (ui::Icon n = 1; n <= ui::kIconCount; ++n) {
      const int i = n - 1;
      ui::DrawIcon(n, {float(i % 20) * 24, float(i / 20) * 24, 24, 24}, theme::Fg);
    }
  };
  for (int i = 0; i < 5; ++i) {  // warm up
    rl::BeginDrawing();
    sheet();
    rl::EndDrawing();
  }
  uint64_t allocs = 0;
  for (auto _ : state) {
    testsupport::AllocCounter count;
    rl::BeginDrawing();
    rl::ClearBackground(theme::Bg);
    sheet();
    rl::EndDrawing();
    allocs += count.Allocations();
  }
  state.counters["allocs"] = benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IconSheet)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);

// An idle frame of 50 push buttons (some primary, some disabled with a
// reason) and 50 icon buttons of every kind; the pointer rests on one.
struct ButtonRow {
  ui::Context ctx;

  void Draw() {
    for (int i = 0; i < 50; ++i) {
      ui::IdBuf id("bench.button");
      id.Add(i);
      ui::ButtonOpts o;
      o.Primary = i % 7 == 0;
      o.Small = i % 2 == 1;
      o.Disabled = i % 5 == 4;
      o.Tip = "Runs the action";
      o.Why = o.Disabled ? "Not now" : "";
      const rl::Rectangle r{10 + float(i % 10) * 126, 20 + float(i / 10) * 30, 120, ui::ButtonH(o)};
      if (ctx.ButtonOpts(id, r, "Button", o)) std::abort();
    }
    for (int i = 0; i < 50; ++i) {
      ui::IdBuf id("bench.key");
      id.Add(i);
      ui::IconOpts o;
      o.Label = "Action";
      o.Tip = "Does the action";
      o.Disabled = i % 9 == 8;
      o.Why = "Not now";
      const rl::Rectangle r{400 + float(i % 10) * 30, 340 + float(i / 10) * 30, 28, 28};
      const ui::Icon icon = 1 + i * 7 % ui::kIconCount;
      bool clicked = false;
      switch (i % 5) {
        case 0: clicked = ctx.IconActionOpts(id, r, icon, o); break;
        case 1: clicked = ctx.ToolButton(id, r, icon, i % 3 == 0, o); break;
        case 2: clicked = ctx.IconToggleOpts(id, r, icon, i % 4 == 0, o); break;
        case 3: clicked = ctx.PaneButtonOpts(id, r, icon, theme::KeyTintFold(), o); break;
        default: clicked = ctx.MarkAction(id, r, ui::glyphIn{icon}, o); break;
      }
      if (clicked) std::abort();
    }
  }

  void Frame() { RunFrame(*this); }
};

void BM_ButtonRow(benchmark::State& state) {
  if (!std::getenv("DISPLAY") || !TheScene()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  static ButtonRow row;
  for (int i = 0; i < 30; ++i) row.Frame();
  if (row.ctx.HotID().empty()) {
    state.SkipWithError("the pointer is not over a key");
    return;
  }
  uint64_t allocs = 0;
  for (auto _ : state) {
    testsupport::AllocCounter count;
    row.Frame();
    allocs += count.Allocations();
  }
  state.counters["allocs"] = benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
  state.counters["widgets"] = 100;
}
BENCHMARK(BM_ButtonRow)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);

// One window frame of a context with the pointer at (x, y): Begin with that
// input, the widgets, End.
template <class Fn>
void PointerFrame(ui::Context& ctx, float x, float y, Fn&& widgets) {
  input::Frame in;
  in.Mouse = {x, y};
  rl::BeginDrawing();
  rl::ClearBackground(theme::Bg);
  ctx.BeginWith(std::move(in));
  widgets();
  ctx.End();
  rl::EndDrawing();
}

using bench::CountedFrames;

// One frame of the file list over 10,000 rows, the pointer resting on a row
// (the frame's input is made by hand, so the pointer is where it says).
void BM_FileList(benchmark::State& state) {
  if (!std::getenv("DISPLAY") || !TheScene()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  static ui::Context ctx;
  static std::vector<ui::FileRow> rows = [] {
    std::vector<ui::FileRow> out;
    for (int i = 0; i < 10000; ++i) {
      out.push_back({"file" + std::to_string(i), "sprite-" + std::to_string(i) + ".png", ui::IconExpanded,
                     std::time_t(1700000000 + i * 60), {}, i % 10 == 0 ? "new" : ""});
    }
    return out;
  }();
  static ui::FileListState st{5000 * ui::FileRowH(), "file5003", true, "", 0};
  CountedFrames(state, [&] {
    PointerFrame(ctx, 300, 200, [&] { ctx.FileList("bench.files", {20, 20, 700, 700}, rows, 0, false, &st); });
  });
}
BENCHMARK(BM_FileList)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);

// Solving a 40-item toolbar (ten groups of four, separators between them,
// a caption on every other group) at a width that wraps it.
void BM_ToolbarSolve(benchmark::State& state) {
  ui::Bar bar;
  for (int g = 0; g < 10; ++g) {
    ui::BarGroup grp = bar.Group();
    if (g % 2 == 0) grp.Caption("Group");
    for (int i = 0; i < 4; ++i) grp.Item(24 + float(i * 7), [](rl::Rectangle) {});
    if (g < 9) bar.Sep();
  }
  for (auto _ : state) {
    ui::BarPlan p = bar.Solve(600);
    benchmark::DoNotOptimize(p.height);
  }
}
BENCHMARK(BM_ToolbarSolve)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);

// One frame of the text field while a drag selection runs through a
// 10,000-character text (the pointer swings from edge to edge).
void BM_EditFieldDrag(benchmark::State& state) {
  if (!std::getenv("DISPLAY") || !TheScene()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  ui::Context ctx;
  const rl::Rectangle box{20, 20, 400, 24};
  std::string text;
  for (int i = 0; i < 10000; ++i) text += char('a' + i % 26);
  ctx.StartEdit("bench.field", text);
  int n = 0;
  const auto frame = [&](bool press) {
    input::Frame in;
    in.Mouse = {press ? 200.0f : n % 2 ? 430.0f : 10.0f, 30};
    in.BtnDown.Add(1);
    if (press) in.BtnPressed.Add(1);
    ++n;
    rl::BeginDrawing();
    ctx.BeginWith(std::move(in));
    auto out = ctx.EditFieldOpts("bench.field", box, {});
    benchmark::DoNotOptimize(out);
    ctx.End();
    rl::EndDrawing();
  };
  frame(true);
  for (int i = 0; i < 30; ++i) frame(false);
  uint64_t allocs = 0;
  for (auto _ : state) {
    testsupport::AllocCounter count;
    frame(false);
    allocs += count.Allocations();
  }
  if (!ctx.Editing("bench.field") || ctx.GrabID() != "bench.field") state.SkipWithError("the drag did not run");
  // The frame hands the live text back as a string: one allocation.
  state.counters["allocs"] = benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EditFieldDrag)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);


// A tree of 2,000 rows (every row walked each frame, about ten drawn), the
// pointer resting on a row; and the same tree with the list scrolled half
// way.
void BM_TreeRows(benchmark::State& state) {
  if (!std::getenv("DISPLAY") || !TheScene()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  static ui::Context ctx;
  static std::vector<ui::TreeRow> rows = [] {
    std::vector<ui::TreeRow> out(2000);
    for (size_t i = 0; i < out.size(); ++i) {
      ui::TreeRow& r = out[i];
      r.Key = "row" + std::to_string(i);
      r.Label = "Layer " + std::to_string(i);
      r.Depth = int(i % 3);
      r.HasChildren = i % 3 == 0;
      r.Toggle = "visible";
      r.Visible = i % 4 != 0;
      r.Reorderable = true;
      r.CanMoveUp = i > 0;
      r.CanMoveDown = i + 1 < 2000;
      r.Slab = {int(i % 5), int(i % 5) + 2, 0, 8};
    }
    return out;
  }();
  static float off = float(state.range(0)) * ui::TreeRowH();
  off = float(state.range(0)) * ui::TreeRowH();
  CountedFrames(state, [&] {
    PointerFrame(ctx, 300, 100, [&] {
      if (!ctx.Tree("bench.tree", {20, 20, 500, 300}, rows, "row3", &off).Clicked.empty()) std::abort();
    });
  });
}
BENCHMARK(BM_TreeRows)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);

// A settings-like pane: 20 sections of two sliders, a switch row, a
// checkbox and a note, built, solved and drawn into a stack every frame.
void BM_SettingsPane(benchmark::State& state) {
  if (!std::getenv("DISPLAY") || !TheScene()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  static ui::Context ctx;
  static float vals[20][2];
  static bool sw[20], cb[20];
  const auto pane = [&] {
    ui::Stack st = ui::NewStack({0, 0, 420, 8000});
    for (int i = 0; i < 20; ++i) {
      ui::Section s = ui::NewSection("Section");
      s.Readout("ready");
      for (int k = 0; k < 2; ++k) {
        s.SliderRow("Strength", [i, k](rl::Rectangle r) {
          ui::IdBuf id("bench.set.s");
          id.Add(i * 2 + k);
          ctx.Slider(id, r, "Strength", &vals[i][k], 0, 1);
        });
      }
      s.SwitchRow("Show the grid", "Lines between cells", [i](rl::Rectangle r) {
        ui::IdBuf id("bench.set.w");
        id.Add(i);
        ctx.SwitchRow(id, r, "Show the grid", "Lines between cells", &sw[i]);
      });
      s.CheckboxRow([i](rl::Rectangle r) {
        ui::IdBuf id("bench.set.c");
        id.Add(i);
        ctx.Checkbox(id, r, "Snap to the grid", &cb[i]);
      });
      s.Note("Changes apply to the whole project.");
      s.DrawIn(st);
    }
  };
  CountedFrames(state, [&] { PointerFrame(ctx, 200, 100, pane); });
}
BENCHMARK(BM_SettingsPane)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);

}  // namespace
