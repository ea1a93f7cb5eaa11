#pragma once
// The set-up every headless test of the shell shares: configuration, data
// and cache folders of its own, a headless window, the default theme and an
// empty shader value store; all of it undone after the test.
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <memory>

#include "app/app.h"
#include "app/test_clocks.h"
#include "gpu/mesh.h"
#include "gpu/registry.h"
#include "i18n/i18n.h"
#include "movie/encoder.h"
#include "rl/headless.h"
#include "rl/rl.h"
#include "testsupport.h"
#include "theme/theme.h"
#include "ui/font.h"

namespace app {

class HeadlessApp : public ::testing::Test {
 protected:
  void SetUp() override {
    env.Set("XDG_CONFIG_HOME", dir.Path() + "/cfg");
    env.Set("XDG_DATA_HOME", dir.Path() + "/data");
    env.Set("XDG_CACHE_HOME", dir.Path() + "/cache");
    rl::SetTraceLogLevel(rl::LOG_ERROR);
    rl::InitHeadless(1280, 800);
    theme::SetDefaults();
    gpu::ClearStoreForTesting();
    // No test reads the machine's fonts unless it points the scan somewhere.
    App::SetFontDirsForTesting(std::vector<std::string>{});
  }
  void TearDown() override {
    // A Recorder pane shown starts the probe of the machine's ffmpeg; its
    // trial encoders are children of this process.
    movie::AwaitWarm();
    App::SetFontDirsForTesting(std::nullopt);
    gpu::ClearStoreForTesting();
    // A run's shutdown releases the material styles for good; the next test
    // may build them again.
    for (auto s : {gpu::ModelStyle::Marshmallow, gpu::ModelStyle::GoldenPellam, gpu::ModelStyle::Lampula})
      gpu::SetStyleSourceForTesting(s, "");
    ui::UnloadFonts();
    rl::CloseWindow();
    i18n::Set("en");
  }

  testsupport::TempDir dir;
  testsupport::ScopedEnv env;
  StoppedClocks clocks;
};

// One frame with the chord held down (modifiers first), then one with it
// released.
inline void Chord(App& a, std::initializer_list<int> keys) {
  for (int k : keys) rl::InjectKey(k, 1);
  a.frame();
  for (int k : keys) rl::InjectKey(k, 0);
  a.frame();
}

// The same with an application of its own, English and scripted, made
// after the set-up and dropped before it is undone.
class WithApp : public HeadlessApp {
 protected:
  void SetUp() override {
    HeadlessApp::SetUp();
    a = App::New("en", true);
  }
  void TearDown() override {
    a.reset();
    HeadlessApp::TearDown();
  }
  // A frame with the pointer at p (pressed, or a key down), then one with
  // everything released.
  void frameAt(rl::Vector2 p, bool press = false, int key = 0) {
    rl::InjectMouseMove(p);
    if (press) rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
    if (key) rl::InjectKey(key, 1);
    a->frame();
    if (press) rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
    if (key) rl::InjectKey(key, 0);
    a->frame();
  }
  std::unique_ptr<App> a;
};

}  // namespace app
