#pragma once
// Shared set-up of the toolkit's tests: a headless layer with the clock at a
// fixed time, the built-in theme, the default platform slots, no key map,
// and frames made from hand-built input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "input/input.h"
#include "keys/keys.h"
#include "rl/headless.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/deco.h"
#include "ui/device.h"
#include "ui/draw.h"
#include "ui/font.h"
#include "ui/keyroles.h"

namespace ui::testing {

// The frame time the eased values see (GetFrameTime's slot reads it).
inline float frameDt = 1.0f / 60;

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rl::SetTraceLogLevel(rl::LOG_ERROR);
    rl::InitHeadless(1280, 800);
    rl::SetClock(100);
    theme::SetDefaults();
    platform = DefaultPlatform();
    platform.GetFrameTime = [] { return frameDt; };
    frameDt = 1.0f / 60;
    SetKeymap(nullptr);
    ClearDrawTarget();
  }
  void TearDown() override {
    UnloadFonts();
    ResetDecorationsForTest();
    platform = DefaultPlatform();
    SetKeymap(nullptr);
    rl::CloseWindow();
  }

  // A frame of this input: Begin, fn, End.
  template <class Fn>
  void Frame(const input::Frame& in, Fn&& fn) {
    ctx.BeginWith(in);
    fn();
    ctx.End();
  }

  // Pointer at (x, y), the given buttons pressed / held / released.
  static input::Frame At(float x, float y) {
    input::Frame f;
    f.Mouse = {x, y};
    return f;
  }
  static input::Frame Press(float x, float y, int button = 1) {
    input::Frame f = At(x, y);
    f.BtnPressed.Add(button);
    f.BtnDown.Add(button);
    return f;
  }
  static input::Frame Hold(float x, float y, int button = 1) {
    input::Frame f = At(x, y);
    f.BtnDown.Add(button);
    return f;
  }
  static input::Frame Release(float x, float y, int button = 1) {
    input::Frame f = At(x, y);
    f.BtnReleased.Add(button);
    return f;
  }

  static std::vector<rl::Call> CallsOf(rl::CallKind kind) {
    std::vector<rl::Call> out;
    for (const rl::Call& c : rl::RecordedCalls()) {
      if (c.kind == kind) out.push_back(c);
    }
    return out;
  }
  // The texts drawn since the calls were last cleared, and whether one of
  // them is text.
  static std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const rl::Call& c : CallsOf(rl::CallKind::Text)) out.push_back(c.text);
    return out;
  }
  static bool Drew(std::string_view text) {
    const auto t = Texts();
    return std::find(t.begin(), t.end(), text) != t.end();
  }

  Context ctx;
};

// The same with the default key map (Linux's) in force: map.
class KeyedUiTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    map = keys::NewMap(keys::Defaults("linux"));
    SetKeymap(&map);
  }
  keys::Map map;
};

inline bool SameRect(rl::Rectangle a, rl::Rectangle b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace ui::testing
