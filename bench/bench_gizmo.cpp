// The gizmo runs per frame on the canvas: a hit test while hovering and a
// resize or turn while dragging.
#include <benchmark/benchmark.h>

#include "gizmo/gizmo.h"

namespace {

void BM_HandleAt(benchmark::State& state) {
  // Argument 0 gives a box turned by 90 and argument 1 gives a box turned by 33, an angle that is
  // not a right angle.
  const gizmo::Box box{40, 30, 120, 80, state.range(0) == 0 ? 90.0 : 33.0};
  double x = 0;
  for (auto _ : state) {
    // The hover point steps along y = 70 by 1.7 and wraps to 0 once x passes 200, so every call
    // sees a new position.
    x = x > 200 ? 0 : x + 1.7;
    benchmark::DoNotOptimize(gizmo::HandleAt(box, {x, 70}, 9, 22));
  }
}
BENCHMARK(BM_HandleAt)->Arg(0)->Arg(1)->ArgNames({"free angle"});

void BM_Resize(benchmark::State& state) {
  const gizmo::Box box{40, 30, 120, 80, 33};
  double d = 0;
  for (auto _ : state) {
    // The top-left handle is dragged by (d, -d), with d moving from -50 to about 50 in steps of
    // 0.3 and then wrapping.
    d = d > 50 ? -50 : d + 0.3;
    benchmark::DoNotOptimize(gizmo::Resize(box, gizmo::HandleTopLeft, d, -d, 1, true));
  }
}
BENCHMARK(BM_Resize);

void BM_Bounds(benchmark::State& state) {
  gizmo::Box box{40, 30, 120, 80, 0};
  for (auto _ : state) {
    // The angle climbs in steps of 0.5 and wraps once it passes 360, so the bounds are taken
    // across a whole turn.
    box.Angle = box.Angle > 360 ? 0 : box.Angle + 0.5;
    benchmark::DoNotOptimize(box.Bounds());
  }
}
BENCHMARK(BM_Bounds);

void BM_AngleTo(benchmark::State& state) {
  double x = 0;
  for (auto _ : state) {
    // The target x sweeps from -100 to about 100 in steps of 0.9.
    x = x > 100 ? -100 : x + 0.9;
    benchmark::DoNotOptimize(gizmo::AngleTo(0, 0, x, 30, 15));
  }
}
BENCHMARK(BM_AngleTo);

}  // namespace
