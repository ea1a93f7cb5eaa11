// Role lookups run many times per frame: with no overrides, with a full set.
#include <benchmark/benchmark.h>

#include "theme/theme.h"

namespace {

void RolesNoOverrides(benchmark::State& state) {
  theme::SetDefaults();
  for (auto _ : state) {
    benchmark::DoNotOptimize(theme::TextLabel());
    benchmark::DoNotOptimize(theme::SectionBg());
    benchmark::DoNotOptimize(theme::GripDots(theme::State::Hover));
  }
}
BENCHMARK(RolesNoOverrides);

void ControlNoOverrides(benchmark::State& state) {
  theme::SetDefaults();
  int s = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(theme::ToggleControl(theme::State(s)));
    // s steps 0, 1, … 5 and wraps back to 0, so the loop cycles through six values of theme::State
    // in turn.
    s = (s + 1) % 6;
  }
}
BENCHMARK(ControlNoOverrides);

void ControlAllOverridden(benchmark::State& state) {
  theme::RoleMap all;
  // Every name RoleNames returns gets the same colour, so each lookup timed below runs with an
  // override present for its role.
  for (const auto& n : theme::RoleNames()) all[n] = rl::Color{1, 2, 3, 4};
  theme::SetRoleOverrides(all);
  int s = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(theme::ToggleControl(theme::State(s)));
    benchmark::DoNotOptimize(theme::TextLabel());
    s = (s + 1) % 6;
  }
  // Resets the overrides so the benchmarks that follow start from the defaults.
  theme::SetDefaults();
}
BENCHMARK(ControlAllOverridden);

void RoleValueByName(benchmark::State& state) {
  theme::SetDefaults();
  // Times a lookup by the role's string name rather than through a named accessor.
  for (auto _ : state) benchmark::DoNotOptimize(theme::RoleValue("buttonPrimaryOnHoverGlyph"));
}
BENCHMARK(RoleValueByName);

}  // namespace
