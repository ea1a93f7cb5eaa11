// The 3D view in a real window (run under Xvfb): one whole frame of the
// orbit pane (scene, ground, orb, overlay, copy) in a 1280 x 800 pane for
// each ground and two model styles, on the geometry worst case and on a
// 256 x 256 one-layer checkerboard, each ended by a one-pixel read-back;
// and a side-wall pick through the pane's centre.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>

#include "fixtures.h"
#include "gpu/mesh.h"
#include "mesh/model.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/font.h"
#include "gpu/registry.h"
#include "views/view3d/grid3d.h"
#include "views/view3d/mist.h"
#include "views/view3d/smoke.h"
#include "views/view3d/orbit.h"
#include "views/deck/deck.h"
#include "views/view3d/shot.h"
#include "views/vector/vectorpage.h"
#include "alloc_count.h"
#include "rl/core/image.h"
#include "vector/layout.h"
#include "vector/styles.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

std::unique_ptr<doc::Document> model(int which) {
  if (which == 0) return bench::WorstCase();
  return bench::MakeDoc(256, 256, 1, [](int x, int y, int) { return (x + y) % 2 == 0; });
}

// Whole frames of the orbit pane over document d with the ground and the
// model style, each ended by a one-pixel read-back.
void orbitFrames(benchmark::State& state, const doc::Document& d, int ground, int32_t modelStyle) {
  const mesh::Model m = mesh::Build(d);
  gpu::Mesh gm;
  gm.Update(m);
  views::Orbit o = views::NewOrbit(0);
  o.Prefs.Grid3D = ground;
  o.Prefs.ModelStyle = modelStyle;
  o.Recenter(&gm);
  ui::Context ctx;
  const rl::Rectangle pane{0, 0, 1280, 800};
  uint8_t px[4] = {};
  auto frame = [&] {
    rl::BeginDrawing();
    ctx.BeginWith(input::Frame{});
    o.Draw(ctx, "bench", pane, &gm, nullptr);
    ctx.End();
    rl::rlDrawRenderBatchActive();
    glReadPixels(640, 400, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);  // waits for the frame
    rl::EndDrawing();
  };
  frame();
  for (auto _ : state) frame();
  benchmark::DoNotOptimize(px);
  o.Unload();
  gm.Unload();
}

// Args: the document (0 worst case, 1 checkerboard), the ground style, the
// model style.
void BM_OrbitDraw(benchmark::State& state) {
  auto d = model(int(state.range(0)));
  orbitFrames(state, *d, int(state.range(1)), int32_t(state.range(2)));
  state.SetLabel(std::string(state.range(0) == 0 ? "worst " : "checker ") + std::string(views::GridStyleKey(int(state.range(1)))) +
                 " " + std::string(gpu::Key(gpu::ModelStyle(state.range(2)))));
}
BENCHMARK(BM_OrbitDraw)
    ->ArgsProduct(
        {{0, 1}, {views::kGroundNone, views::kGroundDelicate, views::kGroundRetro, views::kGroundSurface}, {0, 3}})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::MinOf);

void BM_RimPick(benchmark::State& state) {
  auto d = model(int(state.range(0)));
  const mesh::Model m = mesh::Build(*d);
  views::Orbit o = views::NewOrbit(0);
  o.Frame(m.Min, m.Max);
  const rl::Ray ray = rl::GetScreenToWorldRayEx({640, 400}, o.Camera(), 1280, 800);
  bool found = false;
  for (auto _ : state) {
    auto [hit, ok] = m.Pick(mesh::SideWalls, ray.position, ray.direction);
    benchmark::DoNotOptimize(hit);
    found = ok;
  }
  state.counters["quads"] = double(m.Quads.size());
  state.counters["hit"] = found ? 1 : 0;
  state.SetLabel(state.range(0) == 0 ? "worst" : "checker");
}
BENCHMARK(BM_RimPick)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);

// ---- mist and smoke ----
// The worst case framed in the 1280 x 800 pane under the moving mist, and
// under the smoke at a quality (the number of slices) of 16 and 72; the
// flat model style. A frame fits 60 Hz at 16.7 ms.
void BM_Mist(benchmark::State& state) {
  gpu::ClearStoreForTesting();
  orbitFrames(state, *bench::WorstCase(), views::kGroundMist, 0);
}
BENCHMARK(BM_Mist)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

void BM_Smoke(benchmark::State& state) {
  gpu::ClearStoreForTesting();
  gpu::SetParam("smoke", "quality", float(state.range(0)));
  orbitFrames(state, *bench::WorstCase(), views::kGroundSmoke, 0);
  gpu::ClearStoreForTesting();
}
BENCHMARK(BM_Smoke)->Arg(16)->Arg(72)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

// ---- the layer deck ----
// The worst case (256 x 256, four layers) in a 1280 x 800 deck pane, each
// frame ended by a one-pixel read-back. Counters: the texture bytes sent in
// the frame and the heap allocations of the frame (not the buffer swap).

struct deckBench {
  std::unique_ptr<doc::Document> d = bench::WorstCase();
  std::unique_ptr<views::Deck> dk = views::NewDeck(0);
  ui::Context ctx;
  mesh::Place pl{16, 128, 128, 0, doc::Orientation::Extruded};
  const rl::Rectangle pane{0, 0, 1280, 800};
  uint8_t px[4] = {};

  deckBench() {
    d->PixelsPerUnit = 16;
    dk->orbit.Prefs.Grid3D = views::kGroundDelicate;
    for (int i = 0; i < 3; ++i) frame(at(640, 420));
  }
  ~deckBench() { dk->Unload(); }
  static input::Frame at(float x, float y) {
    input::Frame f;
    f.Mouse = {x, y};
    return f;
  }
  void frame(input::Frame in, uint64_t* allocs = nullptr) {
    rl::BeginDrawing();
    {
      testsupport::AllocCounter count;
      ctx.BeginWith(std::move(in));
      benchmark::DoNotOptimize(dk->Draw(ctx, "pane.6", pane, *d, pl, nullptr));
      ctx.End();
      if (allocs) *allocs += count.Allocations();
    }
    rl::rlDrawRenderBatchActive();
    glReadPixels(640, 400, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);  // waits for the frame
    rl::EndDrawing();
  }
};

// Args: 0 idle, 1 one dab on the active layer then the frame, 2 one step of a
// card drag.
void BM_DeckFrame(benchmark::State& state) {
  rl::KeepFramesForCapture(false);
  deckBench b;
  const int what = int(state.range(0));
  if (what == 2) {
    b.dk->Mode = views::DeckMove;
    b.dk->TrueZ = true;
    b.frame(deckBench::at(640, 420));
    input::Frame press = deckBench::at(640, 420);
    press.BtnPressed.Add(1);
    press.BtnDown.Add(1);
    b.frame(press);
    if (!b.dk->dragging) {
      state.SkipWithError("no card under the pointer to drag");
      return;
    }
  }
  uint64_t allocs = 0, frames = 0;
  int64_t bytes = 0;
  int step = 0;
  for (auto _ : state) {
    ++step;
    input::Frame f = deckBench::at(640, 420);
    if (what == 1) {
      b.d->BeginStroke();
      b.d->Paint(step % 256, 7, {uint8_t(step), uint8_t(step >> 8), 9, 255});
      b.d->Commit();
    } else if (what == 2) {
      f.Mouse = {640, step % 2 ? 380.0f : 460.0f};
      f.BtnDown.Add(1);
    }
    b.frame(f, &allocs);
    bytes += b.dk->bytesSent;
    ++frames;
  }
  state.counters["bytes"] = frames ? double(bytes) / double(frames) : 0;
  state.counters["allocs"] = frames ? double(allocs) / double(frames) : 0;
  state.SetLabel(what == 0 ? "idle" : what == 1 ? "stroke" : "move");
  rl::KeepFramesForCapture(true);
}
BENCHMARK(BM_DeckFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

void BM_DeckPick(benchmark::State& state) {
  deckBench b;
  const views::texels v = views::paneTexels({0, 40, 1280, 760});
  const rl::Camera3D cam = b.dk->orbit.Camera();
  int hit = 0;
  for (auto _ : state) {
    const views::DeckHit h = b.dk->pick({640, 420}, v, cam, *b.d);
    benchmark::DoNotOptimize(h);
    hit = h.OK;
  }
  state.counters["cards"] = double(b.dk->cards.size());
  state.counters["hit"] = hit;
}
BENCHMARK(BM_DeckPick)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);

// Frame and floor alternate; each is timed on its own. Reports the medians
// and the mins of both and the ratio of the medians.
template <class Frame, class Floor>
void againstFloor(benchmark::State& state, Frame&& frame, Floor&& floor) {
  std::vector<double> fr, fl;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    frame();
    auto t1 = std::chrono::steady_clock::now();
    floor();
    auto t2 = std::chrono::steady_clock::now();
    fr.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    fl.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double mf = median(fr), ml = median(fl);
  state.counters["frame_ms"] = mf;
  state.counters["floor_ms"] = ml;
  state.counters["frame_min_ms"] = bench::MinOf(fr);
  state.counters["floor_min_ms"] = bench::MinOf(fl);
  state.counters["ratio"] = ml > 0 ? mf / ml : 0;
}

// The 3D view's frame of the worst case, flat on the quiet grid, against the
// same part meshes drawn with the default material straight into the back
// buffer.
void BM_OrbitVsFloor(benchmark::State& state) {
  rl::KeepFramesForCapture(false);
  auto d = bench::WorstCase();
  const mesh::Model m = mesh::Build(*d);
  gpu::Mesh gm;
  gm.Update(m);
  views::Orbit o = views::NewOrbit(0);
  o.Prefs.Grid3D = views::kGroundDelicate;
  o.Prefs.ModelStyle = 0;
  o.Recenter(&gm);
  ui::Context ctx;
  std::vector<rl::Mesh> floorMeshes;
  for (int i = 0; i < gm.Parts(); ++i) {
    rl::Mesh fm;
    fm.vertexCount = int(gm.PartPositions(i).size() / 3);
    fm.triangleCount = fm.vertexCount / 3;
    fm.vertices = gm.PartPositions(i).data();
    fm.texcoords = gm.PartUVs(i).data();
    rl::UploadMesh(&fm, false);
    floorMeshes.push_back(fm);
  }
  rl::Material mat = rl::LoadMaterialDefault();
  mat.maps[rl::MATERIAL_MAP_DIFFUSE].texture = gm.Texture();
  uint8_t px[4] = {};
  auto readBack = [&] {
    rl::rlDrawRenderBatchActive();
    glReadPixels(640, 400, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  };
  auto frame = [&] {
    rl::BeginDrawing();
    ctx.BeginWith(input::Frame{});
    o.Draw(ctx, "bench", {0, 0, 1280, 800}, &gm, nullptr);
    ctx.End();
    readBack();
    rl::EndDrawing();
  };
  auto floor = [&] {
    rl::BeginDrawing();
    rl::ClearBackground(theme::Bg);
    rl::BeginMode3D(o.Camera());
    for (size_t i = 0; i < floorMeshes.size(); ++i) rl::DrawMesh(floorMeshes[i], mat, gm.PartMatrix(int(i)));
    rl::EndMode3D();
    readBack();
    rl::EndDrawing();
  };
  frame();
  floor();
  againstFloor(state, frame, floor);
  for (rl::Mesh& fm : floorMeshes) rl::UnloadMesh(fm);
  o.Unload();
  gm.Unload();
  rl::KeepFramesForCapture(true);
}
BENCHMARK(BM_OrbitVsFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

// The deck's idle frame against its four cards through the immediate batch
// with the same camera, blending and depth switches, straight into the back
// buffer.
void BM_DeckVsFloor(benchmark::State& state) {
  rl::KeepFramesForCapture(false);
  deckBench b;
  auto floor = [&] {
    rl::BeginDrawing();
    rl::ClearBackground(theme::Bg);
    rl::BeginMode3D(b.dk->orbit.Camera());
    rl::rlDrawRenderBatchActive();
    rl::rlDisableBackfaceCulling();
    rl::rlDisableDepthMask();
    for (const views::Card& c : b.dk->cards) {
      for (const views::Deck::texSlot& t : b.dk->tex) {
        if (t.id != c.LayerID) continue;
        rl::rlSetTexture(t.tex.id);
        rl::rlBegin(rl::RL_QUADS);
        rl::rlColor4ub(255, 255, 255, c.Alpha);
        for (size_t k = 0; k < 4; ++k) {
          rl::rlTexCoord2f(c.UV[k].x, c.UV[k].y);
          rl::rlVertex3f(c.P[k].x, c.P[k].y, c.P[k].z);
        }
        rl::rlEnd();
        rl::rlSetTexture(0);
      }
    }
    rl::rlDrawRenderBatchActive();
    rl::rlEnableDepthMask();
    rl::rlEnableBackfaceCulling();
    rl::EndMode3D();
    rl::rlDrawRenderBatchActive();
    glReadPixels(640, 400, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, b.px);
    rl::EndDrawing();
  };
  againstFloor(state, [&] { b.frame(deckBench::at(640, 420)); }, floor);
  rl::KeepFramesForCapture(true);
}
BENCHMARK(BM_DeckVsFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

// The same idle deck frame against what any composited 3D pane costs at
// rest: the window cleared, the pane filled and its kept picture (the
// orbit's own render target, cards included) copied over it, straight into
// the back buffer. The four-card floor above leaves out the pane-sized fill
// and copy a kept picture needs.
void BM_DeckVsCopyFloor(benchmark::State& state) {
  rl::KeepFramesForCapture(false);
  deckBench b;
  const rl::RenderTexture2D& t = b.dk->orbit.target;
  auto floor = [&] {
    rl::BeginDrawing();
    rl::ClearBackground(theme::Bg);
    rl::DrawRectangleRec(b.pane, theme::Bg);
    rl::DrawTexturePro(t.texture, {0, 0, float(t.texture.width), -float(t.texture.height)},
                       {0, 0, float(t.texture.width), float(t.texture.height)}, {0, 0}, 0, rl::WHITE);
    rl::rlDrawRenderBatchActive();
    glReadPixels(640, 400, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, b.px);
    rl::EndDrawing();
  };
  againstFloor(state, [&] { b.frame(deckBench::at(640, 420)); }, floor);
  rl::KeepFramesForCapture(true);
}
BENCHMARK(BM_DeckVsCopyFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

// The picture a model recording takes every frame at a long edge of
// state.range(0), on a kept film (drawn at twice the size, smoothed down,
// straightened and read back), against its floor: the same model drawn in
// the same style into a render texture of twice the size, smoothed to the
// picture's size by one linear blit of exactly half (each 2 x 2 block
// averaged) and read back by one glReadPixels into a kept buffer. With
// state.range(1) set the film smooths on the processor, as it does where
// the driver cannot.
void BM_RecordVsFloor(benchmark::State& state) {
  rl::KeepFramesForCapture(false);
  const mesh::Model m = mesh::Build(*bench::WorstCase());
  gpu::Mesh gm;
  gm.Update(m);
  views::Orbit o = views::NewOrbit(0);
  auto [lo, hi, ok] = gm.SceneBounds();
  if (ok) o.Frame(lo, hi);
  const rl::Camera3D cam = o.Camera();
  const int L = int(state.range(0));
  views::ShotFilm film;
  film.SmoothOnProcessor(state.range(1) != 0);
  views::ShotOpts opts;
  opts.W = opts.H = L;
  const rl::RenderTexture2D big = rl::LoadRenderTexture(2 * L, 2 * L);
  const rl::RenderTexture2D half = rl::LoadRenderTextureColorOnly(L, L);
  std::vector<uint8_t> px(size_t(L) * L * 4);
  bool failed = false;
  auto frame = [&] {
    auto img = views::RasterViewInto(film, &gm, cam, opts);
    failed = failed || !img;
    benchmark::DoNotOptimize(img);
  };
  auto floor = [&] {
    rl::BeginTextureMode(big);
    rl::ClearBackground(rl::Color{0, 0, 0, 0});
    rl::BeginMode3D(cam);
    gm.DrawScene(cam, gpu::ModelStyle(opts.Style), 0);
    rl::EndMode3D();
    rl::rlDrawRenderBatchActive();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, big.id);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, half.id);
    glBlitFramebuffer(0, 0, 2 * L, 2 * L, 0, 0, L, L, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, half.id);
    glReadPixels(0, 0, L, L, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    rl::EndTextureMode();
  };
  frame();
  floor();
  againstFloor(state, frame, floor);
  if (failed) state.SkipWithError("the picture failed");
  if (film.SmoothedOnProcessor()) state.SkipWithError("the driver could not smooth the picture");
  rl::UnloadRenderTexture(half);
  rl::UnloadRenderTexture(big);
  film.Unload();
  gm.Unload();
  rl::KeepFramesForCapture(true);
}
BENCHMARK(BM_RecordVsFloor)
    ->Args({1080, 0})
    ->Args({512, 0})
    ->Args({1080, 1})
    ->Args({512, 1})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

}  // namespace


// ---- the rig view ----
// The largest canvas, four layers cut into 20 columns each, 20 parts (the
// columns of the first layer) on a posed chain of 20 bones, in a 1280 x 800
// pane. BM_RigViewFrame: one whole frame ended by a one-pixel read-back
// ("allocs": heap allocations per frame). BM_RigViewSync/shape: a full model
// build handed to the view (a regroup); /colour: a one-cell colour edit
// handed over as atlas rows (goal: the model view's atlas update, not a
// regroup).
#include "alloc_count.h"
#include "doc/rig.h"
#include "views/anim/rig3d.h"

namespace {

std::unique_ptr<doc::Document> riggedWorstCase() {
  auto d = bench::MakeDoc(256, 256, 4, [](int x, int, int) { return x % 13 != 12; });
  d->Rig = std::make_unique<doc::Rig>();
  int parent = 0;
  for (int i = 0; i < 20; ++i) {
    parent = d->Rig->AddBone(parent, "b", {i == 0 ? 6.0f : 13.0f, 128, 2, 0}, 13);
    const int part = d->Rig->AddPart("p", {{d->Layers[0]->ID, 13 * i + 128 * 256}});
    d->Rig->BindPart(part, parent);
    d->Rig->Bones.back().Pose.Angle = 3;
  }
  return d;
}

void BM_RigViewFrame(benchmark::State& state) {
  auto d = riggedWorstCase();
  const mesh::Model m = mesh::Build(*d);
  views::RigViewModel vm{&m, 1, 0, {}, {}};
  auto v = views::NewRigView();
  v->Sync(*d, vm);
  v->orbit.Recenter(&v->gm);
  v->orbit.SceneKey = 0;  // every frame draws the scene anew
  ui::Context ctx;
  const rl::Rectangle pane{0, 0, 1280, 800};
  uint8_t px[4] = {};
  uint64_t allocs = 0;
  auto frame = [&](bool count) {
    rl::BeginDrawing();
    {
      testsupport::AllocCounter n;
      ctx.BeginWith(input::Frame{});
      v->Sync(*d, vm);
      v->Draw(ctx, "bench", pane, *d, vm);
      ctx.End();
      if (count) allocs += n.Allocations();
    }
    rl::rlDrawRenderBatchActive();
    glReadPixels(640, 400, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    rl::EndDrawing();
  };
  for (int i = 0; i < 3; ++i) frame(false);
  for (auto _ : state) frame(true);
  benchmark::DoNotOptimize(px);
  state.counters["allocs"] = benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
  state.counters["parts"] = v->gm.Parts();
  v->Unload();
}
BENCHMARK(BM_RigViewFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);

void rigSync(benchmark::State& state, bool shape) {
  auto d = riggedWorstCase();
  mesh::Model m = mesh::Build(*d);
  views::RigViewModel vm{&m, 1, 0, {}, {}};
  auto v = views::NewRigView();
  v->Sync(*d, vm);
  gpu::Mesh model;  // the model view's mesh, for the ratio
  model.Update(m);
  const doc::Rect cell = doc::Rect::Of(40, 40, 41, 41);
  int i = 0;
  for (auto _ : state) {
    d->Layers[0]->Pixels[40 * 256 + 40] = {uint8_t(++i), 9, 9, 255};
    if (shape) {
      ++vm.Gen;  // a full build's generation (the build itself is the model sync's)
    } else {
      m.Atlas->UpdateRect(*d, cell);
      model.UpdateAtlasRect(m, cell);
      ++vm.AtlasGen;
      vm.AtlasLast = vm.AtlasSince = cell;
    }
    v->Sync(*d, vm);
    rl::rlDrawRenderBatchActive();
    glFinish();
  }
  state.counters["regroups"] = double(v->regroups);
  v->Unload();
  model.Unload();
}
void BM_RigViewSync_shape(benchmark::State& state) { rigSync(state, true); }
void BM_RigViewSync_colour(benchmark::State& state) { rigSync(state, false); }
BENCHMARK(BM_RigViewSync_shape)->Name("BM_RigViewSync/shape")->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);
BENCHMARK(BM_RigViewSync_colour)->Name("BM_RigViewSync/colour")->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", bench::MinOf);
// ---- pictures taken off screen ----
// BM_ViewShot: a picture of the geometry worst case, framed, through a
// throw-away film (render, read-back, straightening, the smoothing of a
// supersampled picture) and encoded as PNG; 1024 is supersampled, 4096 is
// not. BM_VectorShot: the hatched line art of the same model rasterised at
// 1024 and encoded. BM_CanvasFrame: the 256 x 256 checkerboard composited
// into a 1080 x 1080 canvas frame on a kept film ("allocs": heap
// allocations per frame after the first, goal 0).
void BM_ViewShot(benchmark::State& state) {
  const mesh::Model m = mesh::Build(*bench::WorstCase());
  gpu::Mesh gm;
  gm.Update(m);
  views::Orbit o = views::NewOrbit(0);
  auto [lo, hi, ok] = gm.SceneBounds();
  if (ok) o.Frame(lo, hi);
  views::ShotOpts opts;
  opts.W = opts.H = int(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    auto img = views::RasterView(&gm, o.Camera(), opts);
    if (!img) {
      state.SkipWithError(img.error().What().c_str());
      break;
    }
    auto png = rl::ExportImageToMemory(*img, ".png");
    bytes = png ? png->size() : 0;
  }
  state.counters["png_bytes"] = double(bytes);
  gm.Unload();
}
BENCHMARK(BM_ViewShot)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", bench::MinOf);

void BM_VectorShot(benchmark::State& state) {
  const mesh::Model m = mesh::Build(*bench::WorstCase());
  views::Orbit o = views::NewOrbit(0);
  gpu::Mesh gm;
  gm.Update(m);
  auto [lo, hi, ok] = gm.SceneBounds();
  if (ok) o.Frame(lo, hi);
  gm.Unload();
  const vector::Values common;
  vector::Request q;
  q.Surface = std::make_shared<const vector::Surface>(vector::BuildSurface(&m));
  q.Model = &m;
  q.Camera = views::CameraToVector(o.Camera());
  q.Frame = vector::FrameFrom(common, &m, 256, 256);
  q.Look = vector::LookFrom(common);
  q.Hidden = vector::HiddenFrom(common);
  const vector::Scene scene = vector::RendererByID("hatched").Render(q);
  size_t bytes = 0;
  for (auto _ : state) {
    const auto [w, h] = views::FitLong(1024, scene.W, scene.H);
    auto img = views::RasterVector(scene, w, h);
    if (!img) {
      state.SkipWithError(img.error().What().c_str());
      break;
    }
    auto png = rl::ExportImageToMemory(*img, ".png");
    bytes = png ? png->size() : 0;
  }
  state.counters["shapes"] = double(scene.Shapes.size());
  state.counters["png_bytes"] = double(bytes);
}
BENCHMARK(BM_VectorShot)->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", bench::MinOf);

void BM_CanvasFrame(benchmark::State& state) {
  const auto d = model(1);
  views::CanvasFilm film;
  const views::Backdrop bg{{0, 0, 0, 0}, 0, {}};
  (void)film.Frame(d.get(), 1080, 1080, bg);
  uint64_t allocs = 0;
  for (auto _ : state) {
    testsupport::AllocCounter count;
    auto img = film.Frame(d.get(), 1080, 1080, bg);
    allocs += count.Allocations();
    benchmark::DoNotOptimize(img);
  }
  state.counters["allocs"] = benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CanvasFrame)->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", bench::MinOf);

}  // namespace

int main(int argc, char** argv) {
  rl::SetTraceLogLevel(rl::LOG_WARNING);
  rl::InitWindow(1280, 800, "bench_view3d");
  if (!rl::IsWindowReady()) {
    std::printf("bench_view3d: no window could be opened (no display?); nothing measured\n");
    return 0;
  }
  theme::SetDefaults();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  views::UnloadGroundShaders();
  gpu::UnloadShaders();
  ui::UnloadFonts();
  rl::CloseWindow();
  return 0;
}
