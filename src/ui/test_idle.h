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

namespace ui::testing {

// Frames of body at each spot: at least ten to warm up, and for rest too
// (a tooltip comes up once the pointer has rested), then ten that must not
// allocate. Gives how many spots ended with a tooltip up.
template <class Body>
int IdleAt(Context& ctx, const Body& body, std::initializer_list<rl::Vector2> spots,
           std::chrono::milliseconds rest = std::chrono::milliseconds(0)) {
  const auto frame = [&](rl::Vector2 p) {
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
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10 || std::chrono::steady_clock::now() - start < rest; ++i) frame(p);
    testsupport::AllocCounter count;
    for (int i = 0; i < 10; ++i) frame(p);
    EXPECT_EQ(count.Allocations(), 0u) << "pointer at " << p.x << "," << p.y;
    tips += !ctx.TipUp().empty();
  }
  return tips;
}

}  // namespace ui::testing
