// Vector art of the largest canvas (four full layers of random colours) and
// of a typical sprite (three layers at different depths), seen from a
// three-quarter view: building the surface, laying out the pages (by outline,
// and steady while moving), writing the SVG text, and each style's render
// alone and with its SVG text.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "fixtures.h"
#include "mesh/model.h"
#include "vector/depthsort.h"
#include "vector/layout.h"
#include "vector/styles.h"
#include "vector/svg.h"

namespace {

// A sprite: a round body at the back, a smaller shape with holes in the
// middle, a few marks in front, each layer at its own depth.
std::unique_ptr<doc::Document> sprite() {
  auto d = bench::MakeDoc(64, 64, 3, [](int x, int y, int k) {
    int dx = x - 32, dy = y - 34;
    if (k == 0) return dx * dx + dy * dy < 26 * 26;
    if (k == 1) return dx * dx + dy * dy < 14 * 14 && (x + y) % 7 != 0;
    return (x % 9 == 4 && y > 20 && y < 44) || (y == 30 && x > 22 && x < 42);
  });
  for (int k = 0; k < 3; k++) d->Layers[size_t(k)]->ZOffset = 3 * k;
  return d;
}

struct subject {
  std::unique_ptr<doc::Document> doc;
  mesh::Model model;
  std::shared_ptr<const vector::Surface> surface;
  vector::Request req;
};

subject make(std::unique_ptr<doc::Document> d) {
  subject s;
  s.doc = std::move(d);
  s.model = mesh::Build(*s.doc);
  s.surface = std::make_shared<vector::Surface>(vector::BuildSurface(&s.model));
  const mesh::Model& m = s.model;
  const mesh::Vec3 c{(m.Min.x + m.Max.x) / 2, (m.Min.y + m.Max.y) / 2, (m.Min.z + m.Max.z) / 2};
  const mesh::Vec3 half = vector::sub3(m.Max, c), dir = vector::normalise({1, 0.8f, 1.4f});
  const float r = 3 * std::sqrt(vector::dot3(half, half));
  s.req.Surface = s.surface;
  s.req.Model = &s.model;
  s.req.Camera = {{c.x + dir.x * r, c.y + dir.y * r, c.z + dir.z * r}, c, {0, 1, 0}, false};
  s.req.Frame = vector::FrameFor(s.doc->W, s.doc->H, 0.05f);
  s.req.Look = vector::LookFrom({});
  return s;
}

// Each page filled, its free edges stroked.
vector::Scene sceneOf(const subject& s, const vector::pageLayout& l) {
  vector::Scene sc{s.req.Frame.W, s.req.Frame.H, s.req.Look.Paper, {}};
  for (const vector::regionPage& p : l.pages) {
    sc.Shapes.push_back({p.outline, p.region->Fill, {}, 0, true});
    vector::Shape lines{{}, {}, s.req.Look.Stroke, s.req.Look.Width, true};
    for (const vector::linePage& e : p.edges) lines.Subpaths.push_back(e.pts);
    sc.Shapes.push_back(std::move(lines));
  }
  return sc;
}

void surface(benchmark::State& state, const subject& s) {
  size_t regions = 0;
  for (auto _ : state) {
    vector::Surface out = vector::BuildSurface(&s.model);
    regions = out.Regions.size();
    benchmark::DoNotOptimize(out.Regions.data());
  }
  state.counters["regions"] = double(regions);
  state.counters["quads"] = double(s.model.Quads.size());
}

void layout(benchmark::State& state, subject& s) {
  s.req.Hidden = vector::HiddenSurface(state.range(0));
  size_t pages = 0;
  for (auto _ : state) {
    vector::pageLayout l = vector::layout(s.req);
    pages = l.pages.size();
    benchmark::DoNotOptimize(l.pages.data());
  }
  state.counters["pages"] = double(pages);
}

void svg(benchmark::State& state, subject& s) {
  s.req.Hidden = vector::ByOutline;
  const vector::Scene sc = sceneOf(s, vector::layout(s.req));
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = vector::SVG(sc);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = double(bytes);
  state.counters["shapes"] = double(sc.Shapes.size());
}

subject& worst() {
  static subject s = make(bench::WorstCase());
  return s;
}
subject& typical() {
  static subject s = make(sprite());
  return s;
}

void BM_VectorSurface(benchmark::State& state) { surface(state, worst()); }
BENCHMARK(BM_VectorSurface)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);
void BM_VectorLayout(benchmark::State& state) { layout(state, worst()); }
BENCHMARK(BM_VectorLayout)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);
void BM_VectorSVG(benchmark::State& state) { svg(state, worst()); }
BENCHMARK(BM_VectorSVG)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

void BM_VectorSurfaceSprite(benchmark::State& state) { surface(state, typical()); }
BENCHMARK(BM_VectorSurfaceSprite)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);
void BM_VectorLayoutSprite(benchmark::State& state) { layout(state, typical()); }
BENCHMARK(BM_VectorLayoutSprite)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);
void BM_VectorSVGSprite(benchmark::State& state) { svg(state, typical()); }
BENCHMARK(BM_VectorSVGSprite)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::MinOf);

// One style's render, and with svg its SVG text too; the shapes and bytes
// of the last run are counters.
void style(benchmark::State& state, const vector::Renderer* r, subject& s, bool svg) {
  s.req.Hidden = vector::ByOutline;
  size_t shapes = 0, bytes = 0;
  for (auto _ : state) {
    vector::Scene sc = r->Render(s.req);
    shapes = sc.Shapes.size();
    if (svg) {
      std::string text = vector::SVG(sc);
      bytes = text.size();
      benchmark::DoNotOptimize(text.data());
    }
    benchmark::DoNotOptimize(sc.Shapes.data());
  }
  state.counters["shapes"] = double(shapes);
  if (svg) state.counters["bytes"] = double(bytes);
}

const bool kStyles = [] {
  for (const vector::Renderer* r : vector::Renderers())
    for (auto [name, of] : {std::pair{"worst", &worst}, std::pair{"sprite", &typical}})
      for (bool svg : {false, true}) {
        const std::string id = "BM_VectorStyle/" + r->ID() + "/" + name + (svg ? "/svg" : "/render");
        benchmark::RegisterBenchmark(id.c_str(), [r, of = of, svg = svg](benchmark::State& st) { style(st, r, of(), svg); })
            ->Unit(benchmark::kMillisecond)
            ->ComputeStatistics("min", bench::MinOf);
      }
  return true;
}();

}  // namespace

// ---- At the limits: noisy drawings (bench::Noisy, half the cells painted
// in random colours, nearly every painted cell a patch of its own) ----
namespace {

// The hatched layout of a noisy drawing side × side × layers seen from the
// three-quarter view, by outline. Memory, from the kernel's own counts: the
// resident size with the drawing's model and surface made ("residentMB"),
// and the most the layouts added to it at any moment ("peakMB").
long statusKB(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, n) == 0) {
      std::sscanf(line + n, "%ld", &kb);
      break;
    }
  std::fclose(f);
  return kb;
}
// The heap's bytes in use, in MB: what a structure holds, whatever the
// allocator keeps of what was freed.
double heapMB() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }
// The largest resident size starts again from the present one.
void resetPeak() {
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

void noisyLayout(benchmark::State& state) {
  const int side = int(state.range(0)), layers = int(state.range(1));
  subject s = make(bench::Noisy(side, side, layers));
  const long before = statusKB("VmRSS:");
  resetPeak();
  s.req.Hidden = vector::ByOutline;
  size_t pages = 0;
  for (auto _ : state) {
    vector::pageLayout l = vector::layout(s.req);
    pages = l.pages.size();
    benchmark::DoNotOptimize(l.pages.data());
  }
  state.counters["cells"] = double(side) * side * layers;
  state.counters["pages"] = double(pages);
  state.counters["regions"] = double(s.surface->Regions.size());
  state.counters["residentMB"] = double(before) / 1024;
  state.counters["peakMB"] = double(statusKB("VmHWM:") - before) / 1024;
}
BENCHMARK(noisyLayout)
    ->Name("BM_VectorLayoutNoisy")
    ->Args({256, 4})
    ->Args({256, 16})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::MinOf);
// 64 layers: tens of seconds a layout, one at a time.
BENCHMARK(noisyLayout)->Name("BM_VectorLayoutNoisy")->Args({256, 64})->Iterations(1)->Unit(benchmark::kMillisecond);

// The painting order alone of a noisy drawing side × side × layers (the
// patches projected once), made from every occlusion constraint ("all": the
// pass the order used to run) or from those that shorter ones do not imply
// (the library's): time, the constraints made, and the most memory each
// added at any moment ("peakMB"), swept on this thread alone ("threads:0")
// or with the threads the library takes ("threads:-1"). All give the same
// order; one run of each keeps the ratios in one run.
void noisyOrder(benchmark::State& state) {
  const int side = int(state.range(0)), layers = int(state.range(1));
  const bool all = state.range(2) == 0;
  vector::sweepWork work;
  if (state.range(3) >= 0) work.threads = int(state.range(3));
  subject s = make(bench::Noisy(side, side, layers));
  const vector::projector pr = vector::newProjector(s.req.Camera);
  vector::bounds b;
  const std::vector<vector::patch> ps = vector::projectPatches(*s.surface, pr, b);
  const long before = statusKB("VmRSS:");
  resetPeak();
  const std::vector<int> base = vector::byFarthestCorner(ps);
  size_t made = 0;
  for (auto _ : state) {
    const std::vector<vector::behind> cs = all ? vector::occlusions(ps, pr.eye, true, nullptr, {}, work)
                                               : vector::essentialOcclusions(ps, pr.eye, true, base, nullptr, {}, work);
    const std::vector<int> order = vector::satisfy(int(ps.size()), cs, base);
    made = cs.size();
    benchmark::DoNotOptimize(order.data());
  }
  state.counters["patches"] = double(ps.size());
  state.counters["constraints"] = double(made);
  state.counters["peakMB"] = double(statusKB("VmHWM:") - before) / 1024;
}
BENCHMARK(noisyOrder)
    ->Name("BM_VectorOrderNoisy")
    ->ArgNames({"side", "layers", "kept", "threads"})
    ->ArgsProduct({{256}, {4, 16}, {0, 1}, {0, -1}})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::MinOf);
BENCHMARK(noisyOrder)
    ->Name("BM_VectorOrderNoisy")
    ->ArgNames({"side", "layers", "kept", "threads"})
    ->ArgsProduct({{256}, {64}, {0, 1}, {-1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// How the layout's time grows with the cells, from 4k to 256k cells, over
// the canvas's area (four layers, 32² … 256²) and over its layers (64²,
// 1 … 64 layers): the log-log slope of the fastest of three runs at each
// size, measured in one run on the wall clock ("slope", "slope_layers": the
// time the picture takes, its threads included) and on the processor time of
// the whole process ("work_slope", "work_slope_layers": the work of every
// thread, which a shared machine's other work does not bend).
double seconds(clockid_t c) {
  timespec t{};
  clock_gettime(c, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct fastest {
  double wall = 1e300, work = 1e300;
};
fastest fastestLayout(int side, int layers) {
  subject s = make(bench::Noisy(side, side, layers));
  s.req.Hidden = vector::ByOutline;
  fastest best;
  for (int k = 0; k < 3; k++) {
    const double w0 = seconds(CLOCK_MONOTONIC), c0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
    vector::pageLayout l = vector::layout(s.req);
    benchmark::DoNotOptimize(l.pages.data());
    best.wall = std::min(best.wall, seconds(CLOCK_MONOTONIC) - w0);
    best.work = std::min(best.work, seconds(CLOCK_PROCESS_CPUTIME_ID) - c0);
  }
  return best;
}

double slopeOf(const std::vector<std::pair<double, double>>& pts) {
  // Least squares on (log cells, log seconds).
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (auto [c, t] : pts) {
    const double x = std::log(c), y = std::log(t);
    sx += x, sy += y, sxx += x * x, sxy += x * y;
  }
  const double n = double(pts.size());
  return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

void BM_VectorLayoutGrowth(benchmark::State& state) {
  std::vector<std::pair<double, double>> a, d, aw, dw;
  for (auto _ : state) {
    a.clear(), d.clear(), aw.clear(), dw.clear();
    for (int side : {32, 64, 128, 256}) {
      const fastest f = fastestLayout(side, 4);
      const double cells = double(side) * side * 4;
      a.push_back({cells, f.wall}), aw.push_back({cells, f.work});
    }
    for (int layers : {1, 4, 16, 64}) {
      const fastest f = fastestLayout(64, layers);
      const double cells = 64.0 * 64 * layers;
      d.push_back({cells, f.wall}), dw.push_back({cells, f.work});
    }
  }
  state.counters["slope"] = slopeOf(a);
  state.counters["slope_layers"] = slopeOf(d);
  state.counters["work_slope"] = slopeOf(aw);
  state.counters["work_slope_layers"] = slopeOf(dw);
}
BENCHMARK(BM_VectorLayoutGrowth)->Iterations(1)->Unit(benchmark::kSecond);

// The Vector pane's whole picture of a noisy 256 × 256 drawing in the hatched
// style, as its render thread makes it from the model: the surface, then the
// style's render (the layout inside it). Wall time, with the phases of one
// more picture as counters (seconds of wall time each: "surface",
// "project", "order", "shapes" = the render less its layout); "peakMB" is
// the most the picture added to the resident size at any moment.
void noisyPicture(benchmark::State& state) {
  const int layers = int(state.range(0));
  subject s = make(bench::Noisy(256, 256, layers));
  s.req.Hidden = vector::ByOutline;
  s.req.Surface = nullptr;
  const vector::Renderer& hatched = vector::RendererByID("hatched");
  const long before = statusKB("VmRSS:");
  resetPeak();
  size_t shapes = 0;
  for (auto _ : state) {
    vector::Request r = s.req;
    r.Surface = std::make_shared<vector::Surface>(vector::BuildSurface(&s.model));
    vector::Scene sc = hatched.Render(r);
    shapes = sc.Shapes.size();
    benchmark::DoNotOptimize(sc.Shapes.data());
  }
  const double peak = double(statusKB("VmHWM:") - before) / 1024;
  using clock = std::chrono::steady_clock;
  auto since = [](clock::time_point t) { return std::chrono::duration<double>(clock::now() - t).count(); };
  auto t = clock::now();
  const double heap0 = heapMB();
  vector::Request r = s.req;
  r.Surface = std::make_shared<vector::Surface>(vector::BuildSurface(&s.model));
  state.counters["surface"] = since(t);
  state.counters["surfaceMB"] = heapMB() - heap0;
  t = clock::now();
  const vector::projector pr = vector::newProjector(r.Camera);
  vector::bounds b;
  const double heap2 = heapMB();
  const std::vector<vector::patch> ps = vector::projectPatches(*r.Surface, pr, b);
  state.counters["project"] = since(t);
  state.counters["patchesMB"] = heapMB() - heap2;
  t = clock::now();
  benchmark::DoNotOptimize(vector::orderPatches(ps, pr.eye, vector::ByOutline).data());
  state.counters["order"] = since(t);
  t = clock::now();
  const double layoutTime = [&] {
    const auto t0 = clock::now();
    benchmark::DoNotOptimize(vector::layout(r).pages.data());
    return since(t0);
  }();
  t = clock::now();
  {
    const double heap1 = heapMB();
    const vector::Scene sc = hatched.Render(r);
    state.counters["shapes"] = since(t) - layoutTime;
    state.counters["sceneMB"] = heapMB() - heap1;
  }
  state.counters["patches"] = double(ps.size());
  state.counters["shapesMade"] = double(shapes);
  state.counters["peakMB"] = peak;
}
BENCHMARK(noisyPicture)
    ->Name("BM_VectorPictureNoisy")
    ->ArgNames({"layers"})
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::MinOf);
BENCHMARK(noisyPicture)->Name("BM_VectorPictureNoisy")->ArgNames({"layers"})->Arg(64)->Iterations(1)->Unit(benchmark::kMillisecond);

// The copy of the model a background render keeps (the shell makes one per
// model generation), at the limits.
void BM_ModelSnapshotNoisy(benchmark::State& state) {
  auto d = bench::Noisy(256, 256, int(state.range(0)));
  const mesh::Model m = mesh::Build(*d);
  for (auto _ : state) {
    auto copy = std::make_shared<mesh::Model>(m);
    copy->Atlas = std::make_shared<mesh::Atlas>(*copy->Atlas);
    benchmark::DoNotOptimize(copy.get());
  }
}
BENCHMARK(BM_ModelSnapshotNoisy)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::MinOf);

}  // namespace
