#pragma once
// Idle frames of a window test counted for heap allocations: the pointer
// rests at each spot in turn, the frames warm up, then ten frames must not
// allocate. For test binaries that link alloccount.
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>

#include "alloc_count.h"
#include "input/input.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/device.h"

namespace ui::testing {

// The toolkit's clock while IdleAt runs: each frame moves it 1/60 s,
// however long the machine takes to draw one.
inline double& IdleClock() {
  static double t = 0;
  return t;
}

// Frames of body at each spot: at least ten to warm up, and for rest too
// (a tooltip comes up once the pointer has rested), then ten that must not
// allocate. Gives how many spots ended with a tooltip up. The rest is
// counted on the frames' own clock (IdleClock), not the machine's.
template <class Body>
int IdleAt(Context& ctx, const Body& body, std::initializer_list<rl::Vector2> spots,
           std::chrono::milliseconds rest = std::chrono::milliseconds(0)) {
  constexpr double kFrame = 1.0 / 60;
  const auto machineClock = platform.GetTime;
  platform.GetTime = [] { return IdleClock(); };
  const auto frame = [&](rl::Vector2 p) {
    IdleClock() += kFrame;
    input::Frame in;
    in.Mouse = {p.x, p.y};
    rl::BeginDrawing();
    rl::ClearBackground(theme::Bg);
    ctx.BeginWith(in);
    body();
    ctx.End();
    rl::EndDrawing();
  };
  int tips = 0;
  for (const rl::Vector2 p : spots) {
    const double start = IdleClock();
    for (int i = 0; i < 10 || IdleClock() - start < std::chrono::duration<double>(rest).count(); ++i) frame(p);
    testsupport::AllocCounter count;
    for (int i = 0; i < 10; ++i) frame(p);
    EXPECT_EQ(count.Allocations(), 0u) << "pointer at " << p.x << "," << p.y;
    tips += !ctx.TipUp().empty();
  }
  platform.GetTime = machineClock;
  return tips;
}

}  // namespace ui::testing
