// One frame of the folder picker over a folder of 10,000 entries, headless:
// the list's rows rebuilt from the entries and drawn (the folder is read
// once, when the picker opens).
//
// One idle frame of the Tools pane in a real window, for each tool, with its
// heap allocations.
//
// The canvas surface in a real window (run under Xvfb): one 3 × 3 dab on the
// largest canvas with four painted layers, then the surface brought up to
// date, by the changed-cells path and by compositing and uploading the
// whole picture. The counter "bytes" is what one dab uploads.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "rl/core/image.h"
#include "rl/headless.h"
#include "rl/rl.h"
#include "fixtures.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/device.h"
#include "ui/font.h"
#include "generate/generate.h"
#include "glyph/glyph.h"
#include "media/media.h"
#include "views/canvas/canvas.h"
#include "views/picker/dirpicker.h"
#include "views/imageedit/imageedit.h"
#include "views/recorder/recorderpane.h"
#include "views/canvas/surface.h"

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

// ---- the Shapes preview ----
#include "doc/document.h"
#include "media/media.h"
#include "views/tools/tools.h"
#include "views/common/tools_gesture.h"
#include "counted.h"

namespace {

// The Shapes preview's cells of one frame: a filled 256 x 256 ellipse, and a
// filled and outlined polygon of 200 corners, over a 256 x 256 canvas.
void BM_PrimPreview(benchmark::State& state) {
  doc::Prim p;
  if (state.range(0) == 0) {
    p.Kind = doc::PrimKind::Ellipse;
    p.Pts = {{0, 0}, {255, 255}};
  } else {
    p.Kind = doc::PrimKind::Polygon;
    p.Closed = true;
    for (int i = 0; i < 200; i++) {
      const double a = 6.283185307179586 * i / 200;
      const double r = i % 2 ? 120 : 70;
      p.Pts.push_back({128 + int(r * std::cos(a)), 128 + int(r * std::sin(a))});
    }
  }
  int64_t cells = 0;
  for (auto _ : state) {
    views::primPreview(p, doc::PrimFill::FilledOutline, {200, 0, 0, 255}, {0, 0, 200, 255}, {255, 255, 255, 255},
                       doc::Rect::Of(0, 0, 256, 256), [&](int x0, int x1, int, rl::Color) { cells += x1 - x0 + 1; });
  }
  benchmark::DoNotOptimize(cells);
}
BENCHMARK(BM_PrimPreview)->Arg(0)->Arg(1)->ArgNames({"polygon"})->Unit(benchmark::kMicrosecond);

}  // namespace

// The surface benchmarks run last: their window stays open.
namespace {

// One real window for every surface benchmark, opened on first use and left
// open: the X server may not take a second one at once.
bool haveWindow() {
  static const bool ok = [] {
    if (!std::getenv("DISPLAY")) return false;
    rl::SetTraceLogLevel(rl::LOG_WARNING);
    rl::InitWindow(1280, 800, "bench_views");
    if (!rl::IsWindowReady()) return false;
    rl::SetTargetFPS(0);
    rl::KeepFramesForCapture(false);
    ui::platform = ui::DefaultPlatform();
    return true;
  }();
  return ok;
}

// ---- the Tools pane ----
// One idle frame of the Tools pane in the real window with the tool of the
// argument in hand (no input, the pointer outside), after a warm-up; "allocs" is heap allocations per frame. In a
// real window: the headless layer records every call, which allocates by
// itself.
void BM_ToolsPaneIdle(benchmark::State& state) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  theme::SetDefaults();
  ui::Context ctx;
  auto d = doc::New(64, 64);
  views::ToolsState st;
  // The panels filled: five brush textures (thumbnails not uploaded: the
  // checkerboard), the grass generator with its values and a seed, so the
  // preview is drawn.
  std::vector<media::Item> textures(5);
  for (size_t i = 0; i < textures.size(); i++) {
    textures[i].ID = "tex" + std::to_string(i);
    textures[i].Name = "texture " + std::to_string(i);
    textures[i].Texture->W = textures[i].Texture->H = 32;
  }
  const views::GlyphModel glyph;
  views::GenerateModel gen;
  gen.Gen = &generate::ByID("grass");
  gen.Values = generate::Values(*gen.Gen, nullptr);
  gen.Shelf = {{40, 90, 30, 255}, {90, 160, 60, 255}};
  d->Tool.GenSeed = 12345;
  auto frame = [&] {
    input::Frame in;
    in.Mouse = {-100, -100};
    rl::BeginDrawing();
    rl::ClearBackground(theme::Bg);
    ctx.BeginWith(std::move(in));
    benchmark::DoNotOptimize(
        views::DrawToolsPane(ctx, "tools", {0, 0, 300, 700}, *d, textures, "tex1", nullptr, glyph, gen, st));
    ctx.End();
    rl::EndDrawing();
  };
  d->Tool.Kind = doc::ToolKind(state.range(0));
  bench::CountedFrames(state, frame, 10);
}
BENCHMARK(BM_ToolsPaneIdle)
    ->DenseRange(0, 6)
    ->ArgName("tool")
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", bench::MinOf);

void dabs(benchmark::State& state, bool whole) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  {
    auto d = bench::WorstCase();
    d->Tool.Size = 3;
    views::Surface s;
    views::NewSurface(s, *d);
    s.Sync(*d);
    d->BeginStroke();
    int64_t bytes = 0;
    int i = 0;
    for (auto _ : state) {
      // A different place and colour each time, so every dab changes cells.
      const doc::Color c{uint8_t(i * 7), uint8_t(i * 13), 200, 255};
      d->StrokeAt(8 + (i * 37) % 240, 8 + (i * 53) % 240, c);
      if (whole) {
        s.SyncWhole(*d);
      } else {
        s.Sync(*d);
      }
      glFinish();
      bytes += s.LastBytes();
      i++;
    }
    d->Commit();
    state.counters["bytes"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
    s.Unload();
  }
}

void BM_SurfaceDab(benchmark::State& state) { dabs(state, false); }
void BM_SurfaceWhole(benchmark::State& state) { dabs(state, true); }
BENCHMARK(BM_SurfaceDab)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);
BENCHMARK(BM_SurfaceWhole)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);

}  // namespace

// ---- the Bones pane ----
// The largest canvas with four painted layers, every island a part, and a
// chain of 20 bones, in a 1280 x 800 pane (list, pieces, skeleton, toolbar)
// with the pointer resting on the work area, drawn in the real window (the
// headless recorder would count its own records). BM_BonesPaneIdle: one idle
// frame after a warm-up; "allocs" is heap allocations per frame.
// BM_BonesAfterDab: one dab on a layer holding a part, then a frame, which
// cuts that part's picture again.
#include "views/bones/bones.h"

namespace {

struct bonesBench {
  std::unique_ptr<doc::Document> d = bench::WorstCase();
  std::vector<doc::Island> islands;
  ui::Context ctx;
  views::Bones b;
  views::BonesModel m;

  bool ok = haveWindow();

  bonesBench() {
    if (!ok) return;
    theme::SetDefaults();
    ui::platform = ui::DefaultPlatform();
    islands = d->Islands();
    m.Islands = islands;
    b.partsFromIslands(*d, islands);
    int parent = 0;
    for (int i = 0; i < 20; i++)
      parent = d->Rig->AddBone(parent, "bone " + std::to_string(i + 1), {i == 0 ? 20.0f : 10.0f, 20, 8, 0}, 10);
    for (size_t i = 0; i < d->Rig->Parts.size(); i++) d->Rig->Parts[i].Bone = int(i) + 1;
    b.bones.Set(5);
    frame();
    frame();
  }
  ~bonesBench() { b.Unload(); }
  // One frame with the pointer at mouse, the primary button held or not;
  // the heap allocations of the pane's frame (not the window's buffer swap)
  // go into *allocs.
  void frame(uint64_t* allocs = nullptr, rl::Vector2 mouse = {700, 400}, bool held = false) {
    rl::BeginDrawing();
    {
      testsupport::AllocCounter count;
      input::Frame in;
      in.Mouse = {mouse.x, mouse.y};
      if (held) in.BtnDown.Add(1);
      ctx.BeginWith(std::move(in));
      benchmark::DoNotOptimize(b.Draw(ctx, "pane9", {0, 0, 1280, 800}, *d, m));
      ctx.End();
      if (allocs) *allocs += count.Allocations();
    }
    rl::EndDrawing();
  }
};

void BM_BonesPaneIdle(benchmark::State& state) {
  bonesBench f;
  if (!f.ok) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  uint64_t allocs = 0, frames = 0;
  for (auto _ : state) {
    f.frame(&allocs);
    frames++;
  }
  state.counters["allocs"] = frames ? double(allocs) / double(frames) : 0;
}
BENCHMARK(BM_BonesPaneIdle)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);

void BM_BonesAfterDab(benchmark::State& state) {
  bonesBench f;
  if (!f.ok) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  int i = 0;
  for (auto _ : state) {
    f.d->BeginStrokeOn(0);
    f.d->Paint(i % 256, (i / 256) % 256, {uint8_t(i), 20, 30, 255});
    f.d->Commit();
    i++;
    f.frame();
  }
}
BENCHMARK(BM_BonesAfterDab)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);

}  // namespace

// ---- the palette installer ----
// One frame of the installer over the 87 shipped palettes with the query
// unchanged, the pointer resting, in a real window (run under Xvfb);
// "allocs" is heap allocations per frame.
#include "palette/library.h"
#include "views/palette/paletteinstall.h"

namespace {

void BM_PaletteInstallerFrame(benchmark::State& state) {
  bench::TempDir dir;
  ::setenv("XDG_CONFIG_HOME", (dir.path + "/c").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (dir.path + "/d").c_str(), 1);
  rl::SetTraceLogLevel(rl::LOG_ERROR);
  // A real window (run under Xvfb): the headless layer's call recorder
  // copies every long text it is given, which would count here.
  rl::InitWindow(1280, 800, "bench_views");
  if (!rl::IsWindowReady()) {
    state.SkipWithError("no display");
    return;
  }
  theme::SetDefaults();
  ui::platform = ui::DefaultPlatform();
  ui::Context ctx;
  const palette::Library lib = palette::New("");
  const std::vector<palette::CatalogueEntry> cat = lib.Catalogue();
  views::PaletteInstaller in;
  in.Open();
  auto frame = [&] {
    rl::BeginDrawing();
    input::Frame f;
    f.Mouse = {640, 400};
    ctx.BeginWith(std::move(f));
    benchmark::DoNotOptimize(in.Draw(ctx, {0, 0, 1280, 770}, cat));
    ctx.End();
    rl::EndDrawing();
  };
  bench::CountedFrames(state, frame, 5);
  state.counters["cards"] = double(cat.size());
  ui::UnloadFonts();
  rl::CloseWindow();
}
BENCHMARK(BM_PaletteInstallerFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);

}  // namespace

// ---- the Palette pane ----
// One idle frame of the Palette pane (in the real window, under xvfb-run) at 400 x 700, its Pick tab (arg 0) and
// its Manage tab (arg 1), with a 512-colour palette in use and 100 palettes
// in the library, after a warm-up; "allocs" is heap allocations per frame.
#include "palette/item.h"
#include "views/palette/palettepane.h"

namespace {

void BM_PalettePaneIdle(benchmark::State& state) {
  // In the real window, so that no recorded call is counted.
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  theme::SetDefaults();
  ui::platform = ui::DefaultPlatform();
  ui::Context ctx;
  auto d = doc::New(64, 64);
  std::vector<palette::Item> items(100);
  std::vector<palette::Item*> lib;
  for (int i = 0; i < 100; ++i) {
    palette::Item& it = items[size_t(i)];
    it.ID = "palette-" + std::to_string(i);
    it.Name = "Palette number " + std::to_string(i);
    const int n = i == 0 ? 512 : 16 + i % 48;
    for (int c = 0; c < n; ++c) it.Pal->Colors.push_back({uint8_t(c * 7), uint8_t(c / 2), uint8_t(255 - c % 256), 255});
    it.Pal->Name = it.Name;
    lib.push_back(&it);
  }
  d->Palette = items[0].Pal;
  d->PaletteID = items[0].ID;
  views::PaletteState st;
  st.Tab = int(state.range(0));
  const std::vector<userlib::TagCount> tags{{"warm", "warm", 3}, {"pixel", "pixel", 12}};
  auto frame = [&] {
    input::Frame in;
    in.Mouse = {-100, -100};
    ctx.BeginWith(std::move(in));
    benchmark::DoNotOptimize(
        views::DrawPalettePane(ctx, "palette", {0, 0, 400, 700}, d.get(), lib, items[0].ID, tags, st));
    ctx.End();
  };
  bench::CountedFrames(state, frame, 4);
}
BENCHMARK(BM_PalettePaneIdle)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"manage"})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", bench::MinOf);

}  // namespace

// ---- the Project pane and the launcher ----
// Idle frames (a resting pointer, no input) after a warm-up, in the real
// window, not presented (the headless layer records every call, which
// allocates by itself): the Project pane over a 256 x 256 document of eight painted
// layers with a shrink pending (the lost-pixel count is kept, not
// recounted), and the launcher with 12 recent projects. "allocs" is heap
// allocations per frame.
#include "views/project/launcher.h"
#include "views/project/project.h"

namespace {

template <class Draw>
void idleFrames(benchmark::State& state, Draw&& draw) {
  ui::Context ctx;
  auto frame = [&] {
    input::Frame in;
    in.Mouse = {-100, -100};
    ctx.BeginWith(std::move(in));
    draw(ctx);
    ctx.End();
  };
  bench::CountedFrames(state, frame, 10);
}

std::vector<views::RecentEntry> twelveRecents() {
  std::vector<views::RecentEntry> recents;
  for (int i = 0; i < 12; ++i)
    recents.push_back({"/home/me/Vorlie/sprite" + std::to_string(i), "Sprite " + std::to_string(i), i % 4 != 0});
  return recents;
}

void BM_ProjectPaneIdle(benchmark::State& state) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  theme::SetDefaults();
  auto d = doc::New(256, 256);
  while (d->Layers.size() < 8) d->AddLayer("layer", 1);
  for (size_t l = 0; l < d->Layers.size(); ++l)
    for (size_t i = l; i < d->Layers[l]->Pixels.size(); i += 3) d->Layers[l]->Pixels[i] = {200, 100, 50, 255};
  d->TouchPaint();
  const std::vector<views::RecentEntry> recents = twelveRecents();
  views::Project p;
  views::ProjectModel m;
  m.Dir = "/home/me/Vorlie/sprite0";
  m.Recents = recents;
  p.canvas.sync(*d);
  p.canvas.setW(200);
  p.canvas.setH(180);
  p.canvas.anchor = doc::Anchor::Centre;
  idleFrames(state, [&](ui::Context& ctx) {
    benchmark::DoNotOptimize(p.Draw(ctx, "project", {0, 0, 420, 800}, *d, "saved to sprite0/", m));
  });
}
BENCHMARK(BM_ProjectPaneIdle)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

void BM_LauncherIdle(benchmark::State& state) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  theme::SetDefaults();
  const std::vector<views::RecentEntry> recents = twelveRecents();
  views::Launcher l;
  l.Open(false);
  idleFrames(state, [&](ui::Context& ctx) {
    benchmark::DoNotOptimize(l.Draw(ctx, recents, {0, 0, 1280, 770}, true));
  });
}
BENCHMARK(BM_LauncherIdle)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

// A 256-cell Generator drag at spacing 1 under four mirrors, rocks 64
// high, on a 256 x 256 canvas: one frame's sowing of the whole segment.
void BM_SowDrag(benchmark::State& state) {
  rl::SetTraceLogLevel(rl::LOG_ERROR);
  rl::InitHeadless(1280, 800);
  theme::SetDefaults();
  ui::platform = ui::DefaultPlatform();
  {
    auto d = doc::New(256, 256);
    d->Tool.Kind = doc::ToolKind::Generator;
    d->Tool.GenSize = 64;
    d->Sym.Centre(256, 256);
    for (int a = 0; a < 4; a++) d->Sym.On[size_t(a)] = true;
    views::GenerateModel m;
    m.Gen = &generate::ByID("rock");
    m.Values = generate::Values(*m.Gen, nullptr);
    m.Values["spacing"] = 1;
    m.Shelf = {{40, 40, 50, 255}, {90, 90, 110, 255}, {200, 200, 220, 255}};
    views::Canvas c;
    uint64_t n = 0;
    c.seedSource = [&n] { return ++n * 0x9E3779B97F4A7C15ull; };
    for (auto _ : state) {
      d->BeginStroke();
      const auto [pts, carry] = views::sowPoints({0, 100}, {255, 100}, 1, 0);
      for (const doc::Point p : pts) c.growAt(*d, views::scatterPoint(p, {0, 100}, {255, 100}, 0), m);
      d->Abort();
      benchmark::DoNotOptimize(carry);
    }
  }
  ui::UnloadFonts();
  rl::CloseWindow();
}
BENCHMARK(BM_SowDrag)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

// The Glyph Stamp's stencil when the memo misses: DejaVu Sans's mask of a
// letter at 256 pixels and its cut, a different letter every time.
void BM_GlyphStencilMiss(benchmark::State& state) {
  const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  auto font = glyph::Open(glyph::Face{glyph::FaceID(path, 0), "DejaVu Sans", "Book", path, 0});
  if (!font) {
    state.SkipWithError("fonts-dejavu-core is not installed");
    return;
  }
  doc::Tool t;
  int i = 0;
  for (auto _ : state) {
    t.Glyph = 'A' + (i++ % 26);
    benchmark::DoNotOptimize(views::glyphStencil(&*font, t, 256).On.size());
  }
}
BENCHMARK(BM_GlyphStencilMiss)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

}  // namespace

// ---- the Bones pane's drags ----
// The Bones pane fixture above with a gesture held. BM_BonesDragFrame: one
// frame of moving the root of the 20-bone chain that carries the parts, the
// pointer one step further each frame. BM_BonesReachFrame: one frame of a
// reach drag on the chain's last bone with a reach of 6, in Pose mode, the
// pointer going round a circle. "allocs" is heap allocations per frame.
namespace {

// Frames with the button held and the pointer at at(i) for frame i, while
// the gesture's flag stays up; counts allocations per frame.
template <class At>
void bonesHeldFrames(benchmark::State& state, bonesBench& f, const bool& gesture, At at) {
  f.ctx.GrabMouse("pane9");
  f.b.gestureDoc_ = f.d->Serial();
  f.frame(nullptr, at(0), true);
  uint64_t allocs = 0, frames = 0;
  int i = 0;
  for (auto _ : state) {
    f.frame(&allocs, at(i), true);
    frames++;
    i++;
  }
  state.counters["allocs"] = frames ? double(allocs) / double(frames) : 0;
  if (!gesture) state.SkipWithError("the drag ended");
  f.d->Commit();
}

void BM_BonesDragFrame(benchmark::State& state) {
  bonesBench f;
  if (!f.ok) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  f.b.Mode = views::BonesRig;
  f.b.bones.Set(1);
  f.b.movingBone = true;
  f.b.grabRest = f.d->Rig->Bone(1)->Rest;
  f.b.grabAnchorX = f.b.grabRest.DX;
  f.b.grabAnchorY = f.b.grabRest.DY;
  bonesHeldFrames(state, f, f.b.movingBone,
                  [](int i) { return rl::Vector2{700.0f + float(i % 40), 400.0f + float(i % 25)}; });
}
BENCHMARK(BM_BonesDragFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

void BM_BonesReachFrame(benchmark::State& state) {
  bonesBench f;
  if (!f.ok) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  f.b.Mode = views::BonesPose;
  f.d->Rig->Bone(20)->Reach = 6;
  f.b.bones.Set(20);
  f.b.reaching = true;
  const doc::vec2 tip = f.d->Rig->BoneTip(20, true);
  f.b.grabAnchorX = tip.X;
  f.b.grabAnchorY = tip.Y;
  bonesHeldFrames(state, f, f.b.reaching, [](int i) {
    const float a = float(i % 64) * 0.098f;
    return rl::Vector2{700.0f + 60 * std::cos(a), 400.0f + 60 * std::sin(a)};
  });
}
BENCHMARK(BM_BonesReachFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

}  // namespace

// ---- the Outliner --------------------------------------------------------------------

#include "views/outliner/outliner.h"

namespace {

// The pane idle in 400 x 800 in a real window (under xvfb-run, so that the
// headless layer's call recorder is not counted): arg 0 with 64 layers, arg
// 1 with one 256 x 256 checkerboard layer (32,768 one-cell islands,
// expanded). "allocs" is heap allocations per frame after a warm-up.
void BM_OutlinerFrame(benchmark::State& state) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  theme::SetDefaults();
  ui::platform = ui::DefaultPlatform();
  std::unique_ptr<doc::Document> d;
  if (state.range(0) == 0) {
    d = doc::New(64, 64);
    while (d->Layers.size() < 64) d->AddLayer("layer " + std::to_string(d->Layers.size() + 1), 1 + int(d->Layers.size() % 5));
    for (size_t l = 0; l < d->Layers.size(); ++l) {
      d->Layers[l]->ZOffset = int(l % 9) - 4;
      d->Layers[l]->Pixels[l] = {200, 100, 50, 255};
    }
  } else {
    d = doc::New(256, 256);
    for (int y = 0; y < 256; ++y)
      for (int x = (y & 1); x < 256; x += 2) d->Layers[0]->Pixels[size_t(d->Index(x, y))] = {90, 160, 220, 255};
  }
  d->Touch();
  const std::vector<doc::Island> islands = d->Islands();
  views::Outliner o;
  ui::Context ctx;
  auto frame = [&] {
    input::Frame f;
    f.Mouse = {-100, -100};
    ctx.BeginWith(std::move(f));
    benchmark::DoNotOptimize(o.Draw(ctx, "outliner", {0, 0, 400, 800}, *d, islands));
    ctx.End();
  };
  bench::CountedFrames(state, frame, 5);
  state.counters["islands"] = double(islands.size());
}
BENCHMARK(BM_OutlinerFrame)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"checkerboard"})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", bench::MinOf);

}  // namespace

// ---- the floating paste ----
// BM_FloatDragFrame: the largest canvas with four painted layers and a
// 128 x 128 paste lifted from it and turned 30 degrees, moved one cell a
// frame (to and fro); each iteration the model sync (as the shell does it:
// a rebuild when the shape moved, an atlas update when the content did)
// and the canvas pane drawn in 1280 x 800 in the real window, its toolbar
// and selection bar included. Counters per frame: "allocs" (heap
// allocations of the sync and the pane), "rebuilds" and "atlasUpdates" of
// the model and "uploads" of the canvas surface; the goal is 0 for each.
#include "mesh/atlas.h"
#include "mesh/model.h"
#include "views/canvas/canvas.h"

namespace {

void BM_FloatDragFrame(benchmark::State& state) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  theme::SetDefaults();
  ui::Context ctx;
  std::unique_ptr<doc::Document> d = bench::WorstCase();
  views::Surface s;
  views::NewSurface(s, *d);
  auto c = views::NewCanvas();
  d->Select(doc::Rect::Of(64, 64, 192, 192));
  if (!d->FloatSelection()) {
    state.SkipWithError("nothing to lift");
    return;
  }
  d->SetFloatAngle(30);

  mesh::Model model;
  bool haveModel = false;
  uint64_t modelRev = 0, modelShape = 0, rebuilds = 0, atlasUpdates = 0;
  const auto sync = [&] {
    if (!haveModel || d->ShapeRev() != modelShape) {
      model = mesh::BuildReusing(*d, haveModel ? &model : nullptr, d->TakeDirty(), 0);
      haveModel = true;
      ++rebuilds;
    } else if (d->Rev() != modelRev) {
      model.Atlas->UpdateRect(*d, d->TakeDirty());
      ++atlasUpdates;
    } else {
      return;
    }
    modelRev = d->Rev();
    modelShape = d->ShapeRev();
  };
  views::CanvasInputs in;
  in.CanPaste = true;
  int i = 0;
  uint64_t allocs = 0;
  const auto frame = [&](bool count) {
    d->MoveFloat(i % 64 < 32 ? 1 : -1, 0);
    ++i;
    rl::BeginDrawing();
    {
      testsupport::AllocCounter n;
      sync();
      input::Frame f;
      f.Mouse = {40, 700};
      ctx.BeginWith(std::move(f));
      benchmark::DoNotOptimize(c->Draw(ctx, "pane.1", {0, 0, 1280, 800}, *d, s, in));
      ctx.End();
      if (count) allocs += n.Allocations();
    }
    rl::EndDrawing();
  };
  for (int k = 0; k < 30; ++k) frame(false);
  rebuilds = atlasUpdates = 0;
  const int64_t uploads = s.Uploads();
  for (auto _ : state) frame(true);
  const auto per = [](double v) { return benchmark::Counter(v, benchmark::Counter::kAvgIterations); };
  state.counters["allocs"] = per(double(allocs));
  state.counters["rebuilds"] = per(double(rebuilds));
  state.counters["atlasUpdates"] = per(double(atlasUpdates));
  state.counters["uploads"] = per(double(s.Uploads() - uploads));
  s.Unload();
}
BENCHMARK(BM_FloatDragFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

}  // namespace

// ---- the image editor ----
// The editor open over a 4096 x 4096 picture in the real window, nothing
// changing: "allocs" per frame after warm-up (the goal is 0) and the frame's
// time, which holds no CPU resampling (the preview is rendered only when
// the result changed).
//
// One crop change of that picture with its preview re-rendered at 264
// pixels and uploaded in place (the goal is at most 4 ms, so that a drag
// keeps 60 frames a second).
//
// Opening a 6000 x 6000 PNG: decoding it and uploading its texture, the one
// frame that stalls.
namespace {
namespace imageeditor {

// A picture whose pixels all differ a little, written once as a PNG.
std::string writeSource(const bench::TempDir& dir, int side) {
  rl::Image img;
  img.width = img.height = side;
  img.data.resize(size_t(side) * size_t(side) * 4);
  for (int y = 0; y < side; y++)
    for (int x = 0; x < side; x++) {
      uint8_t* p = &img.data[(size_t(y) * size_t(side) + size_t(x)) * 4];
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = uint8_t(x ^ y);
      p[3] = 255;
    }
  const std::string path = dir.path + "/source-" + std::to_string(side) + ".png";
  if (!rl::ExportImage(img, path)) return "";
  return path;
}

views::ImageRequest request(const std::string& path) {
  views::ImageRequest r;
  r.Path = path;
  r.Title = "PREPARE A PICTURE";
  r.Hint = "crop, straighten and size it";
  r.MaxSide = 512;
  r.CapNote = "brush textures top out at 512 px";
  return r;
}

}  // namespace imageeditor

void BM_ImageEditorIdle(benchmark::State& state) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  theme::SetDefaults();
  bench::TempDir dir;
  const std::string path = imageeditor::writeSource(dir, 4096);
  views::ImageEditor e;
  e.Open(imageeditor::request(path));
  if (!e.src) {
    state.SkipWithError("the source could not be opened");
    return;
  }
  idleFrames(state, [&](ui::Context& ctx) { benchmark::DoNotOptimize(e.Draw(ctx, {0, 0, 1280, 770})); });
  e.Close();
}
BENCHMARK(BM_ImageEditorIdle)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

void BM_ImageEditorPreview(benchmark::State& state) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  bench::TempDir dir;
  views::ImageEditor e;
  e.Open(imageeditor::request(imageeditor::writeSource(dir, 4096)));
  if (!e.src) {
    state.SkipWithError("the source could not be opened");
    return;
  }
  e.syncPreview();
  int i = 0;
  for (auto _ : state) {
    // A crop drag's step: a few pixels more each time, then the preview.
    const double d = double(i++ % 64);
    e.setCrop({100 + d, 80 + d, 3000 - 2 * d, 2000 - d});
    e.syncPreview();
  }
  state.counters["previewW"] = e.prevW;
  e.Close();
}
BENCHMARK(BM_ImageEditorPreview)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

void BM_ImageEditorOpen(benchmark::State& state) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  bench::TempDir dir;
  const std::string path = imageeditor::writeSource(dir, 6000);
  views::ImageEditor e;
  for (auto _ : state) {
    e.Open(imageeditor::request(path));
    benchmark::DoNotOptimize(e.tex.id);
    state.PauseTiming();
    e.Close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImageEditorOpen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::MinOf);

}  // namespace

// ---- the Animation pane ----
// A phrase of 8 bars in 4/4 with 16 keys over a two-bone rig, in a
// 1280 x 800 pane, drawn in the real window. BM_AnimPaneIdle: a stopped
// pane ("allocs" per frame, goal 0 after warm-up); BM_AnimPlayingFrame: a
// playback step at 60 frames a second and the frame that shows it.
#include "doc/rig.h"
#include "views/anim/anim.h"

namespace {

struct animBench {
  std::unique_ptr<doc::Document> d = doc::New(64, 64);
  ui::Context ctx;
  views::Anim a;
  bool ok = haveWindow();

  animBench() {
    if (!ok) return;
    theme::SetDefaults();
    ui::platform = ui::DefaultPlatform();
    d->Rig = std::make_unique<doc::Rig>();
    const int b = d->Rig->AddBone(0, "arm", {32, 32, 0, 0}, 8);
    d->Rig->AddBone(b, "hand", {8, 0, 0, 0}, 4);
    d->Anim = std::make_unique<doc::Anim>();
    d->Anim->Timing = {120, 4};
    doc::Phrase p;
    p.Name = "walk";
    p.Bars = 8;
    for (int k = 0; k < 16; ++k) p.Keys.push_back({doc::Tick(k) * 192, doc::Pose{{{b, {0, 0, float(k * 10), 0}}}}});
    d->Anim->Phrases.push_back(std::move(p));
  }
  void frame(uint64_t* allocs, bool step) {
    rl::BeginDrawing();
    {
      testsupport::AllocCounter count;
      if (step) a.Advance(*d, 1.0 / 60);
      input::Frame in;
      in.Mouse = {700, 600};
      ctx.BeginWith(std::move(in));
      benchmark::DoNotOptimize(a.Draw(ctx, "pane.22", {0, 0, 1280, 800}, *d));
      ctx.End();
      if (allocs) *allocs += count.Allocations();
    }
    rl::EndDrawing();
  }
};

void BM_AnimPaneIdle(benchmark::State& state) {
  animBench f;
  if (!f.ok) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  f.a.At = 408;
  for (int i = 0; i < 5; ++i) f.frame(nullptr, false);
  uint64_t allocs = 0;
  for (auto _ : state) f.frame(&allocs, false);
  state.counters["allocs"] = benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AnimPaneIdle)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

void BM_AnimPlayingFrame(benchmark::State& state) {
  animBench f;
  if (!f.ok) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  f.a.togglePlay(*f.d);
  for (int i = 0; i < 5; ++i) f.frame(nullptr, true);
  uint64_t allocs = 0;
  for (auto _ : state) f.frame(&allocs, true);
  state.counters["allocs"] = benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AnimPlayingFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

}  // namespace

// ---- the Appearance pane ----
// An idle frame of the Appearance pane at 700 x 1400 in the real window:
// seven built-ins and 20 user themes listed with their swatches, a user
// theme with 10 stated roles selected and its editor (21 palette slots, 10
// overrides, 28 sliders, the capitals switch) drawn, after a warm-up.
// "allocs" is heap allocations per frame (goal 0).
#include "views/setup/themepane.h"

namespace {

void BM_ThemePaneIdle(benchmark::State& state) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  theme::SetDefaults();
  ui::Context ctx;
  views::ThemeModel m;
  auto entry = [](std::string id, bool builtin) {
    views::ThemeEntry e;
    e.Name = "Theme " + id;
    e.ID = std::move(id);
    e.Builtin = builtin;
    e.Swatches = {rl::Color{20, 20, 30, 255}, rl::Color{40, 40, 50, 255}, rl::Color{0, 200, 200, 255},
                  rl::Color{240, 240, 240, 255}};
    e.NSwatches = 4;
    return e;
  };
  for (int i = 0; i < 7; ++i) m.Builtin.push_back(entry("builtin-" + std::to_string(i), true));
  for (int i = 0; i < 20; ++i) m.User.push_back(entry("user-" + std::to_string(i), false));
  m.CurrentID = "builtin-4";
  m.Dir = "/home/me/.config/vorlie/themes";
  static const std::string_view keys[] = {"bg", "panel", "raised", "selection", "divider", "header", "fg",
                                          "dim", "accent", "pink", "orange", "yellow", "green", "cyan",
                                          "purple", "neonMagenta", "neonAqua", "neonViolet", "neonBlue", "neonMint",
                                          "neonAmber"};
  static const std::string_view roles[] = {"sectionBg", "sectionBorder", "sectionRule", "sectionTitle", "trayBg",
                                           "rowStripe", "ring", "ringSoft", "chipEdgeRest", "chipEdgeLit"};
  for (size_t i = 0; i < std::size(keys); ++i) m.Edit.Palette.push_back({keys[i], rl::Color{uint8_t(i * 11), 90, 120, 255}});
  for (std::string_view r : roles) m.Edit.Overrides.push_back({r, rl::Color{200, 100, 50, 255}});
  m.Edit.Available = {"textPrimary"};
  m.Edit.Editable = true;
  m.Edit.Pad = 6;
  m.Edit.RowH = 22;
  m.Edit.GlowAlpha = 2.5f;
  m.Edit.SectionCaps = true;
  m.EditName = "Theme user-3";
  views::ThemeState st;
  st.Select("user-3");
  bench::CountedFrames(state, [&] {
    input::Frame in;
    in.Mouse = {-100, -100};
    ctx.BeginWith(std::move(in));
    benchmark::DoNotOptimize(views::DrawThemePane(ctx, "theme", {0, 0, 700, 1400}, m, st));
    ctx.End();
  });
}
BENCHMARK(BM_ThemePaneIdle)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

}  // namespace

// ---- the Swiss Army Knife ----
// The quick panel in the real window (under xvfb-run), its six blades over
// ten marked palettes, a 256-colour palette in use and twelve layers.
// BM_KnifeIdle: a frame of the open panel at rest after a warm-up ("allocs"
// is heap allocations per frame, goal 0). BM_KnifeOpen: the frame in which
// it opens at a new pivot, the specs asked and the layout solved.
#include "views/knife/knife.h"

namespace {

struct knifeBench {
  std::unique_ptr<doc::Document> d = doc::New(64, 64);
  std::vector<palette::Item> items = std::vector<palette::Item>(10);
  std::vector<palette::Item*> lib;
  views::KnifeBlades kb;
  views::KnifeBladeSet blades;

  knifeBench() {
    for (int i = 0; i < 10; ++i) {
      palette::Item& it = items[size_t(i)];
      it.ID = "palette-" + std::to_string(i);
      it.Name = "Palette number " + std::to_string(i);
      const int n = i == 0 ? 256 : 8 + 4 * i;
      for (int c = 0; c < n; ++c) it.Pal->Colors.push_back({uint8_t(c), uint8_t(255 - c), uint8_t(c * 5), 255});
      it.Pal->Name = it.Name;
      it.Pal->OnKnife = true;
      lib.push_back(&it);
    }
    d->Palette = items[0].Pal;
    d->PaletteID = items[0].ID;
    for (int i = 1; i < 12; ++i) d->AddLayer("layer " + std::to_string(i), i);
    blades.Point(lib, items[0].ID, d.get(), &kb);
  }
};

// Frames of the open panel; opening: each frame opens it anew at another
// pointer, so that its layout is solved again.
void knifeFrames(benchmark::State& state, bool opening) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  theme::SetDefaults();
  ui::platform = ui::DefaultPlatform();
  ui::Context ctx;
  knifeBench b;
  const std::array<views::Blade*, 6> all = b.blades.list();
  views::Knife k;
  if (!opening) k.Show({400, 300});
  int i = 0;
  auto frame = [&] {
    input::Frame in;
    in.Mouse = {1200, 780};  // over the scrim, away from the panel
    if (opening) {
      k.st = {};
      in.Mouse = {float(300 + 200 * (i++ % 2)), 300};
    }
    ctx.BeginWith(std::move(in));
    benchmark::DoNotOptimize(k.Draw(ctx, {0, 0, 1280, 770}, all, true, opening));
    ctx.End();
  };
  bench::CountedFrames(state, frame, 10);
}

void BM_KnifeIdle(benchmark::State& state) { knifeFrames(state, false); }
void BM_KnifeOpen(benchmark::State& state) { knifeFrames(state, true); }
BENCHMARK(BM_KnifeIdle)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);
BENCHMARK(BM_KnifeOpen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

}  // namespace

// ---- the Export pane ----
// Idle frames of the eight cards over a project with a last-export line,
// in the real window, after a warm-up; "allocs" is heap allocations per
// frame (goal 0).
#include "views/export/exportpane.h"

namespace {

void BM_ExportPaneIdle(benchmark::State& state) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  theme::SetDefaults();
  auto d = doc::New(64, 64);
  d->SetTitle("Knight");
  views::Export p;
  views::ExportModel m;
  m.Dir = "/home/me/Vorlie/knight";
  m.CanReveal = true;
  m.ImageSize = 1024;
  m.WhyNoPosed = "this drawing has no bones yet";
  m.ShotW = 1024;
  m.ShotH = 768;
  m.Following = true;
  idleFrames(state, [&](ui::Context& ctx) {
    benchmark::DoNotOptimize(p.Draw(ctx, "export", {0, 0, 420, 900}, *d, "wrote knight.glb (1 meshes, 12 tris)", m));
  });
}
BENCHMARK(BM_ExportPaneIdle)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

}  // namespace

// ---- the setup panes: Settings, Keys and Layouts ----
// Idle frames (a resting pointer, no input) after a warm-up, in the real
// window: the Settings pane; the Keys pane with the 63 shortcuts and 10
// mouse rows of the defaults, with an empty filter (arg 0) and with "ctrl"
// (arg 1); the Layout pane with the 4 built-ins and 30 user layouts, each
// of 12 panes. "allocs" is heap allocations per frame (goal 0).
#include "keys/keys.h"
#include "ui/keyroles.h"
#include "views/setup/keyspane.h"
#include "views/setup/layoutspane.h"
#include "views/setup/settingspane.h"

namespace {

void BM_SettingsPaneIdle(benchmark::State& state) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  theme::SetDefaults();
  views::Settings s;
  views::SettingsModel m;
  m.Path = "/home/me/.config/vorlie/config.json";
  m.Lang = "en";
  idleFrames(state, [&](ui::Context& ctx) { benchmark::DoNotOptimize(s.Draw(ctx, "settings", {0, 0, 420, 800}, m)); });
}
BENCHMARK(BM_SettingsPaneIdle)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

void BM_KeysPaneIdle(benchmark::State& state) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  theme::SetDefaults();
  const keys::Map map = keys::NewMap(keys::Defaults("linux"));
  ui::SetKeymap(&map);
  const views::KeysModel m = views::buildKeysModel(map);
  views::KeysState st;
  if (state.range(0) == 1) st.filter = "ctrl";
  idleFrames(state, [&](ui::Context& ctx) {
    benchmark::DoNotOptimize(views::DrawKeysPane(ctx, "keys", {0, 0, 520, 800}, m, st));
  });
  ui::SetKeymap(nullptr);
}
BENCHMARK(BM_KeysPaneIdle)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"filtered"})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::MinOf);

// A shape of n panes: splits alternating in direction, down the B sides.
std::unique_ptr<views::LayoutShape> shapeOf(int n, int depth = 0) {
  auto s = std::make_unique<views::LayoutShape>();
  if (n <= 1) {
    s->Icon = 67;
    return s;
  }
  s->Dir = depth % 2;
  s->A = shapeOf(1);
  s->B = shapeOf(n - 1, depth + 1);
  return s;
}

void BM_LayoutPaneIdle(benchmark::State& state) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  theme::SetDefaults();
  views::LayoutModel m;
  const auto entry = [](std::string id, std::string name) {
    views::LayoutEntry e;
    e.ID = std::move(id);
    e.Name = std::move(name);
    e.Spaces = 1;
    e.Panes = 12;
    e.Shape = shapeOf(12);
    return e;
  };
  for (const char* id : {"focus", "default", "full", "vask-full"}) m.Builtin.push_back(entry(id, id));
  for (int i = 0; i < 30; ++i) m.User.push_back(entry("mine-" + std::to_string(i), "Mine " + std::to_string(i)));
  m.CurrentID = "mine-3";
  m.CurrentName = "Mine 3";
  m.Modified = true;
  m.Dir = "/home/me/.config/vorlie/layouts";
  m.Aspect = 1.6f;
  m.Serial = 1;
  views::LayoutState st;
  st.SelectedID = "u:mine-3";
  idleFrames(state, [&](ui::Context& ctx) {
    benchmark::DoNotOptimize(views::DrawLayoutPane(ctx, "layouts", {0, 0, 420, 800}, st, m));
  });
}
BENCHMARK(BM_LayoutPaneIdle)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

}  // namespace

// ---- the Glyphs pane and the font picker ----------------------------------------------

#include "views/glyphs/fontpicker.h"
#include "views/common/glyphatlas.h"
#include "views/glyphs/glyphspane.h"

namespace {

// Category All of DejaVu Sans, its atlas built during the warm-up: every
// timed frame is an atlas hit and draws the visible cells only.
void BM_GlyphsPaneFrame(benchmark::State& state) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  auto font = glyph::Open({glyph::FaceID(path, 0), "DejaVu Sans", "Book", path, 0});
  if (!font) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  theme::SetDefaults();
  ui::Context ctx;
  auto d = doc::New(32, 32);
  views::GlyphModel m;
  m.Faces = {font->Face()};
  m.Font = &*font;
  m.Face = font->Face();
  views::GlyphsState st;
  const int64_t builds = views::GlyphAtlasBuilds();
  auto frame = [&] {
    input::Frame in;
    in.Mouse = {-100, -100};
    rl::BeginDrawing();
    rl::ClearBackground(theme::Bg);
    ctx.BeginWith(std::move(in));
    benchmark::DoNotOptimize(views::DrawGlyphsPane(ctx, "glyphs", {0, 0, 640, 760}, m, *d, st));
    ctx.End();
    rl::EndDrawing();
  };
  bench::CountedFrames(state, frame, 10);
  state.counters["builds"] = double(views::GlyphAtlasBuilds() - builds);
  views::UnloadGlyphAtlases();
}
BENCHMARK(BM_GlyphsPaneFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

// 5,000 faces, the query unchanged: the list is ranked once, during the
// warm-up.
void BM_FontPickerFrame(benchmark::State& state) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  theme::SetDefaults();
  ui::Context ctx;
  std::vector<glyph::Face> faces;
  for (int i = 0; i < 5000; i++) {
    const std::string p = "/usr/share/fonts/f" + std::to_string(i) + ".ttf";
    faces.push_back({glyph::FaceID(p, 0), "Family " + std::to_string(i), i % 3 ? "Regular" : "Bold Italic", p, 0});
  }
  views::FontPickerModel m;
  m.Faces = faces;
  m.FacesRev = 1;
  m.Current = faces[2500].ID;
  views::FontPicker p;
  p.Open(faces, m.Current);
  auto frame = [&] {
    input::Frame in;
    in.Mouse = {-100, -100};
    rl::BeginDrawing();
    rl::ClearBackground(theme::Bg);
    ctx.BeginWith(std::move(in));
    ctx.SetFrameLock("fontpicker");
    benchmark::DoNotOptimize(p.Draw(ctx, {0, 0, 1280, 800}, m));
    ctx.End();
    rl::EndDrawing();
  };
  bench::CountedFrames(state, frame, 10);
  state.counters["rankings"] = double(p.Rankings());
}
BENCHMARK(BM_FontPickerFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

// The Recorder pane at rest, for the model (Arg 0) and the window (Arg 1),
// redrawn with no input: time and allocations per frame (goal 0).
void BM_RecorderPaneIdle(benchmark::State& state) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  theme::SetDefaults();
  views::Recorder p;
  views::RecorderModel m;
  m.Plan = views::PlanRecording(4, 30, 1);
  m.Source = state.range(0) ? views::RecordSource::Window : views::RecordSource::Model;
  m.Background = "view";
  m.W = 512;
  m.H = 384;
  m.HaveFFmpeg = true;
  m.Following = true;
  m.Last = "wrote untitled.view.gif";
  m.Canvas = views::PlanCanvasRecording(30, 10);
  m.Window = views::PlanWindowRecording(1280, 800, 30, 720, 10, movie::Quality{}, true, true);
  m.WindowSize = 720;
  m.Encoder = "encoded by the processor — this one shares a core with the app";
  m.WhyNoLoops = views::WhyNoRecordLoops(m.Source);
  m.WhyNoPause = views::WhyNoRecordPause(m.Source);
  idleFrames(state, [&](ui::Context& ctx) { benchmark::DoNotOptimize(p.Draw(ctx, "rec", {0, 0, 460, 900}, m)); });
}
BENCHMARK(BM_RecorderPaneIdle)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"window"})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::MinOf);

}  // namespace

// ---- the Vector pane ----
// BM_VectorPaneIdle: the pane redrawn in the real window at 768 x 760 with
// a cached hatched scene of the largest canvas (four full layers), nothing
// changed: "allocs" is heap allocations per frame (goal 0; the page's point
// and span buffers are reused).
// BM_VectorPreview/<style>/<worst|sprite>: one render of the preview
// through the pane (its key changed), on the largest canvas and on a 64²
// sprite: what the pane publishes as its follow cost.
#include <chrono>

#include "mesh/model.h"
#include "vector/styles.h"
#include "views/vector/vectorpage.h"
#include "views/vector/vectorpane.h"

namespace {

struct vectorSubject {
  std::unique_ptr<doc::Document> doc;
  mesh::Model model;
  std::shared_ptr<const vector::Surface> surface;
  vector::Values common, values;
  views::VectorModel m;
};

std::unique_ptr<vectorSubject> vectorSubjectOf(std::unique_ptr<doc::Document> d) {
  auto s = std::make_unique<vectorSubject>();
  s->doc = std::move(d);
  s->model = mesh::Build(*s->doc);
  s->surface = std::make_shared<vector::Surface>(vector::BuildSurface(&s->model));
  const mesh::Model& m = s->model;
  const mesh::Vec3 c{(m.Min.x + m.Max.x) / 2, (m.Min.y + m.Max.y) / 2, (m.Min.z + m.Max.z) / 2};
  s->m.Surface = s->surface;
  s->m.Model = &s->model;
  s->m.CanvasW = s->doc->W;
  s->m.CanvasH = s->doc->H;
  s->m.ModelGen = 1;
  const float r = 2.5f * std::max(m.Max.x - m.Min.x, m.Max.y - m.Min.y);
  s->m.Camera = {{c.x + 0.5f * r, c.y + 0.4f * r, c.z + 0.7f * r}, c, {0, 1, 0}, false};
  s->m.Common = &s->common;
  s->m.Values = &s->values;
  return s;
}

vectorSubject& vectorWorst() {
  static auto s = vectorSubjectOf(bench::WorstCase());
  return *s;
}
vectorSubject& vectorSprite() {
  static auto s = vectorSubjectOf(bench::MakeDoc(64, 64, 3, [](int x, int y, int k) {
    const int dx = x - 32, dy = y - 34;
    return k == 0 ? dx * dx + dy * dy < 26 * 26 : k == 1 ? dx * dx + dy * dy < 14 * 14 : x % 9 == 4;
  }));
  return *s;
}

void BM_VectorPaneIdle(benchmark::State& state) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  theme::SetDefaults();
  ui::Context ctx;
  vectorSubject& s = vectorWorst();
  auto pane = views::NewVectorWith("hatched");
  const rl::Rectangle r{0, 0, 768, 760};
  bench::CountedFrames(state, [&] {
    rl::BeginDrawing();
    input::Frame in;
    in.Mouse = {-100, -100};
    ctx.BeginWith(std::move(in));
    benchmark::DoNotOptimize(pane->Draw(ctx, "pane9", r, s.m));
    ctx.End();
    rl::EndDrawing();
  }, 5);
  state.counters["renders"] = double(pane->Renders());
  state.counters["shapes"] = double(pane->scene.Shapes.size());
}
BENCHMARK(BM_VectorPaneIdle)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

void vectorPreview(benchmark::State& state, const vector::Renderer* style, vectorSubject& s) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  theme::SetDefaults();
  ui::Context ctx;
  auto pane = views::NewVectorWith(style->ID());
  const rl::Rectangle r{0, 0, 768, 760};
  double cost = 0;
  for (auto _ : state) {
    ++s.m.SetRev;  // the key moved on: one render
    input::Frame in;
    in.Mouse = {-100, -100};
    ctx.BeginWith(std::move(in));
    benchmark::DoNotOptimize(pane->Draw(ctx, "pane9", r, s.m));
    ctx.End();
    cost = pane->FollowCost();
  }
  state.counters["cost_ms"] = cost * 1000;
  state.counters["shapes"] = double(pane->scene.Shapes.size());
}

// BM_VectorPageNoisy: the hatched page of a noisy 256 x 256 x 4 drawing
// drawn whole into a texture at the pane's size and doubled scale, and
// read back (so that the software renderer's work is counted).
vectorSubject& vectorNoisy() {
  static auto s = vectorSubjectOf(bench::Noisy(256, 256, 4));
  return *s;
}

// One frame of the pane, w wide, the pointer away.
void drawVectorPane(ui::Context& ctx, views::Vector& pane, float w, const views::VectorModel& m) {
  input::Frame in;
  in.Mouse = {-100, -100};
  ctx.BeginWith(std::move(in));
  pane.Draw(ctx, "pane9", {0, 0, w, 760}, m);
  ctx.End();
}

void BM_VectorPageNoisy(benchmark::State& state) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  theme::SetDefaults();
  ui::Context ctx;
  vectorSubject& s = vectorNoisy();
  auto pane = views::NewVectorWith("hatched");
  drawVectorPane(ctx, *pane, 768, s.m);
  const vector::Scene& sc = pane->scene;
  const rl::Rectangle p = views::vectorPageRect(sc, 0, 0, 720, 720);
  rl::RenderTexture2D t = rl::LoadRenderTexture(int(p.width * 2), int(p.height * 2));
  for (auto _ : state) {
    rl::BeginTextureMode(t);
    rl::ClearBackground({0, 0, 0, 0});
    rl::rlPushMatrix();
    rl::rlScalef(2, 2, 1);
    views::drawVectorPage(sc, 0, 0, p.width, p.height);
    rl::rlPopMatrix();
    rl::EndTextureMode();
    if (state.range(0)) {
      rl::Image im = rl::LoadImageFromTexture(t.texture);
      benchmark::DoNotOptimize(im);
      rl::UnloadImage(im);
    }
  }
  rl::UnloadRenderTexture(t);
  state.counters["shapes"] = double(sc.Shapes.size());
}
BENCHMARK(BM_VectorPageNoisy)->Arg(0)->Arg(1)->ArgNames({"readback"})->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", bench::MinOf);

// BM_VectorPageSliced/layers:N/quiet:Q: the hatched page of a noisy 256 x 256
// x N drawing drawn as the window draws it, a slice a call of PreparePage
// (the pane's own budgets and rate, the card waited for once a slice), from
// the first slice to the page in front; "slices" is how many calls it took,
// "shapes_per_ms" the whole page's rate. Quiet 1 is a frame without input.
vectorSubject& vectorNoisy16() {
  static auto s = vectorSubjectOf(bench::Noisy(256, 256, 16));
  return *s;
}

void BM_VectorPageSliced(benchmark::State& state) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  theme::SetDefaults();
  ui::Context ctx;
  vectorSubject& s = state.range(0) == 16 ? vectorNoisy16() : vectorNoisy();
  auto pane = views::NewVectorWith("hatched");
  drawVectorPane(ctx, *pane, 768, s.m);  // renders, waiting for it
  views::VectorModel m = s.m;
  m.Background = true;
  m.Quiet = state.range(1) != 0;
  int64_t slices = 0, pages = 0;
  float w = 768;
  for (auto _ : state) {
    // A pane a pixel wider or narrower: a new page at the same scale.
    w = w == 768 ? 767 : 768;
    drawVectorPane(ctx, *pane, w, m);
    do {
      pane->PreparePage(m);
      ++slices;
    } while (pane->PageBehind());
    ++pages;
  }
  state.counters["slices"] = double(slices) / double(std::max<int64_t>(pages, 1));
  state.counters["shapes"] = double(pane->scene.Shapes.size());
  state.counters["shapes_per_ms"] =
      benchmark::Counter(double(pane->scene.Shapes.size()) * double(pages) / 1000, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VectorPageSliced)
    ->ArgsProduct({{4, 16}, {0, 1}})
    ->ArgNames({"layers", "quiet"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ComputeStatistics("min", bench::MinOf);

const bool kVectorPreviews = [] {
  for (const vector::Renderer* r : vector::Renderers())
    for (auto [name, of] : {std::pair{"worst", &vectorWorst}, std::pair{"sprite", &vectorSprite}}) {
      const std::string id = "BM_VectorPreview/" + r->ID() + "/" + name;
      benchmark::RegisterBenchmark(id.c_str(), [r, of = of](benchmark::State& st) { vectorPreview(st, r, of()); })
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(3)
          ->ComputeStatistics("min", bench::MinOf);
    }
  return true;
}();

}  // namespace

// ---- the Media pane ----
// One idle frame of the Media pane in the real window over 200 pictures
// whose thumbnails are uploaded, a picture selected, at 860 x 640 side by
// side (arg 0) and at 560 x 640 stacked (arg 1); "allocs" is heap
// allocations per frame after a warm-up. Then the thumbnail store's sync of
// an unchanged 200-picture library (rendered by a real cache in a temporary
// folder): one index lookup and one comparison per picture.
#include "media/library.h"
#include "media/thumb.h"
#include "views/media/mediapane.h"
#include "views/media/mediathumbs.h"

namespace {

void BM_MediaPaneIdle(benchmark::State& state) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  theme::SetDefaults();
  ui::Context ctx;
  std::vector<std::unique_ptr<media::Item>> lib;
  std::vector<const media::Item*> items;
  views::MediaModel m;
  auto thumbs = views::NewMediaThumbs(nullptr);
  for (int i = 0; i < 200; ++i) {
    auto it = std::make_unique<media::Item>();
    it->ID = "pic-" + std::to_string(i);
    it->Name = "a picture with a long name " + std::to_string(i);
    it->Role = 1 + i % 2;
    it->Tags = {"wood", "tag" + std::to_string(i % 3)};
    it->Texture->W = 128;
    it->Texture->H = 96;
    thumbs->upload(it->ID, rl::GenImageColor(128, 96, {uint8_t(i), 90, 200, 255}));
    items.push_back(it.get());
    views::MediaEntry e;
    e.ID = it->ID;
    e.Name = it->Name;
    e.Role = it->Role;
    e.W = 128, e.H = 96;
    e.Tags = it->Tags;
    m.Entries.push_back(std::move(e));
    lib.push_back(std::move(it));
  }
  m.Total = 200;
  m.Vocabulary = {{"wood", "wood", 200}, {"tag0", "tag0", 67}, {"tag1", "tag1", 67}, {"tag2", "tag2", 66}};
  views::MediaState st;
  st.SelectedID = "pic-3";
  const rl::Rectangle r{0, 0, state.range(0) ? 560.0f : 860.0f, 640};
  auto frame = [&] {
    input::Frame in;
    in.Mouse = {-100, -100};
    rl::BeginDrawing();
    rl::ClearBackground(theme::Bg);
    ctx.BeginWith(std::move(in));
    benchmark::DoNotOptimize(views::DrawMediaPane(ctx, "media", r, m, items, thumbs.get(), st));
    ctx.End();
    rl::EndDrawing();
  };
  bench::CountedFrames(state, frame, 10);
  thumbs->Unload();
}
BENCHMARK(BM_MediaPaneIdle)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"stacked"})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::MinOf);

void BM_MediaThumbsSync200(benchmark::State& state) {
  if (!haveWindow()) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  bench::TempDir dir;
  media::Library lib = media::NewIn(dir.path + "/media");
  lib.UseThumbs(media::NewThumbsIn(dir.path + "/thumbs"));
  for (int i = 0; i < 200; ++i) {
    const rl::Image pic = rl::GenImageColor(16 + i % 7, 12, {uint8_t(i), 40, 90, 255});
    if (!lib.AddImage("picture " + std::to_string(i), &pic, media::RoleBrush)) {
      state.SkipWithError("could not fill the library");
      return;
    }
  }
  while (lib.Thumbs()->StepFor(std::chrono::seconds(1))) {
  }
  auto thumbs = views::NewMediaThumbs(lib.Thumbs());
  thumbs->Sync(lib.All());
  if (thumbs->Count() != 200) {
    state.SkipWithError("the thumbnails were not uploaded");
    return;
  }
  bench::CountedFrames(state, [&] { thumbs->Sync(lib.All()); }, 10);
  thumbs->Unload();
}
BENCHMARK(BM_MediaThumbsSync200)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

}  // namespace
