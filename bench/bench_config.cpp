// Start-up work on a configuration past what a person makes: 100,000 key
// bindings and a saved session of 65,536 panes, read and turned into the key
// map, beside an ordinary file. The cut keeps the hostile file's cost near
// the ordinary one's.
#include <benchmark/benchmark.h>

#include <string>

#include "base/sprintf.h"
#include "config/config.h"

namespace {

std::string hostile() {
  std::string bindings;
  for (int i = 0; i < 100000; ++i) bindings += base::Sprintf("%s\"act.%06d\": \"Ctrl+K\"", i ? "," : "", i);
  std::string panes = "{}";
  for (int i = 0; i < 16; ++i) panes = "{\"a\":" + panes + ",\"b\":" + panes + "}";  // 65,536 leaves
  return "{\"keys\": {\"bindings\": {" + bindings + "}}, \"session\": {\"workspaces\": [{\"panes\": " + panes + "}]}}";
}

void run(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    auto c = config::Decode(text, "config.json");
    if (!c) state.SkipWithError(c.error().What().c_str());
    benchmark::DoNotOptimize(c->Keymap("linux"));
  }
}

void BM_LoadHostileConfig(benchmark::State& state) { run(state, hostile()); }
BENCHMARK(BM_LoadHostileConfig)->Unit(benchmark::kMillisecond);

void BM_LoadOrdinaryConfig(benchmark::State& state) {
  run(state, R"({"keys": {"bindings": {"tool.brush": "B"}}, "session": {"workspaces": [{"panes": {"a": {}, "b": {}}}]}})");
}
BENCHMARK(BM_LoadOrdinaryConfig)->Unit(benchmark::kMillisecond);

}  // namespace
