// Layout solves run every frame: a toolbar (40 boxes) and a pane (400 boxes),
// solved one-shot and with a kept solver and layout. "allocs" is heap
// allocations per solve; a kept solver's goal is 0.
#include <benchmark/benchmark.h>

#include <string>

#include "alloc_count.h"
#include "flex/flex.h"

namespace {

using namespace flex;

Node Button(std::string key, float w) {
  Node n;
  n.Key = std::move(key);
  n.W = Fixed(w);
  n.H = Fixed(24);
  return n;
}

int Count(const Node& n) {
  int c = 1;
  for (const Node& k : n.Kids) c += Count(k);
  return c;
}

// A toolbar: groups of icon buttons with captions, separated by spacers.
Node Toolbar() {
  Node bar;
  bar.Key = "bar";
  bar.W = Grow();
  bar.Pad = All(4);
  bar.Gap = 6;
  bar.Items = AlignCenter;
  int id = 0;
  for (int g = 0; g < 6; ++g) {
    Node group;
    group.Key = "group" + std::to_string(g);
    group.Dir = DirColumn;
    group.Items = AlignCenter;
    Node row;
    row.Gap = 2;
    for (int b = 0; b < 3; ++b) row.Kids.push_back(Button("b" + std::to_string(id++), 24));
    Node caption;
    caption.W = Fixed(60);
    caption.H = Fixed(12);
    caption.Shrink = 1;
    group.Kids = {row, caption};
    bar.Kids.push_back(group);
  }
  Node spacer;
  spacer.W = Grow();
  bar.Kids.insert(bar.Kids.begin() + 3, spacer);
  bar.Kids.push_back(Button("menu", 30));
  bar.Kids.push_back(Button("close", 24));
  return bar;
}

// A pane: a header, a grid of key tiles, and a column of property rows.
Node Pane() {
  Node pane;
  pane.Key = "pane";
  pane.W = Grow();
  pane.H = Grow();
  pane.Dir = DirColumn;
  pane.Pad = All(8);
  pane.Gap = 4;

  Node head;
  head.Key = "head";
  head.Justify = JustifyBetween;
  head.Kids = {Button("title", 120), Button("more", 24)};
  pane.Kids.push_back(head);

  Node tiles;
  tiles.Key = "tiles";
  tiles.Gap = tiles.LineGap = 3;
  tiles.Grid.emplace();
  tiles.Grid->Cols.assign(7, Share());
  for (int i = 0; i < 35; ++i) {
    Node t;
    t.Key = "tile" + std::to_string(i);
    t.H = Fixed(20);
    tiles.Kids.push_back(t);
  }
  pane.Kids.push_back(tiles);

  for (int r = 0; r < 40; ++r) {
    Node row;
    row.Key = "row" + std::to_string(r);
    row.Gap = 4;
    row.Items = AlignCenter;
    Node label;
    label.W = {SizeFixed, 90, 0, 0};
    label.Shrink = 1;
    label.Kids = {Button("", 80)};
    Node field;
    field.W = Grow();
    field.Kids = {Button("", 40)};
    row.Kids = {label, field};
    for (int b = 0; b < 4; ++b) row.Kids.push_back(Button("", 20));
    pane.Kids.push_back(row);
  }
  return pane;
}

void Report(benchmark::State& state, const Node& root, uint64_t allocs) {
  state.counters["nodes"] = Count(root);
  state.counters["allocs"] = benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
}

// One-shot solves of a tree in a w × h area. Allocations are counted inside
// the loop only, leaving out the benchmark library's own.
void BM_Solve(benchmark::State& state, Node (*make)(), float w, float h) {
  const Node root = make();
  uint64_t allocs = 0;
  for (auto _ : state) {
    const testsupport::AllocCounter count;
    Layout l = Solve(root, 0, 0, w, h);
    benchmark::DoNotOptimize(l);
    allocs += count.Allocations();
  }
  Report(state, root, allocs);
}
BENCHMARK_CAPTURE(BM_Solve, toolbar, Toolbar, 900, 0);
BENCHMARK_CAPTURE(BM_Solve, pane, Pane, 320, 1200);

// The same solves with a solver and a layout kept across frames, warmed up by
// one solve before counting.
void BM_KeptSolve(benchmark::State& state, Node (*make)(), float w, float h) {
  const Node root = make();
  Solver solver;
  Layout l;
  solver.Solve(root, 0, 0, w, h, l);
  uint64_t allocs = 0;
  for (auto _ : state) {
    const testsupport::AllocCounter count;
    solver.Solve(root, 0, 0, w, h, l);
    benchmark::DoNotOptimize(l.all.data());
    allocs += count.Allocations();
  }
  Report(state, root, allocs);
}
BENCHMARK_CAPTURE(BM_KeptSolve, toolbar, Toolbar, 900, 0);
BENCHMARK_CAPTURE(BM_KeptSolve, pane, Pane, 320, 1200);

void BM_FitWidthToolbar(benchmark::State& state) {
  const Node bar = Toolbar();
  for (auto _ : state) benchmark::DoNotOptimize(FitWidth(bar));
}
BENCHMARK(BM_FitWidthToolbar);

}  // namespace
