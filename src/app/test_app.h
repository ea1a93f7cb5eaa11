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
#include "ui/colorwheel.h"
#include "ui/deco.h"
#include "ui/font.h"
#include "views/common/glyphatlas.h"
#include "views/view3d/grid3d.h"
#include "views/view3d/mist.h"
#include "views/view3d/smoke.h"

namespace app {

// What the shell draws with and keeps in statics, built once a run (the
// model styles' and grounds' programs, the decorations', the colour
// wheel's, the glyph atlases), released with the window and free to be
// built again for the next one: a run releases them for good, but a test
// binary opens many windows. Left over, their numbers would name the next
// window's other programs and textures, and the redraw of one (a 3D view's
// ground) would seem to change what another draws (the status bar's
// panels), which then presents once more.
inline void ReleaseWindowStatics() {
  gpu::ClearStoreForTesting();
  // A run's shutdown releases the material styles for good; the next test
  // may build them again.
  for (auto s : {gpu::ModelStyle::Marshmallow, gpu::ModelStyle::GoldenPellam, gpu::ModelStyle::Lampula})
    gpu::SetStyleSourceForTesting(s, "");
  views::UnloadGroundShaders();
  views::SetGridSourceForTesting("", "");
  views::SetMistSourceForTesting("", "");
  views::SetSmokeSourceForTesting("", "");
  views::UnloadGlyphAtlases();
  ui::ResetDecorationsForTest();
  ui::ResetColorWheelForTest();
}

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
    ReleaseWindowStatics();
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
