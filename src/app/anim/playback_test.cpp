// Playback against the clock, through the loop's own turn: the headless
// clock moves by each frame's time, the window layer measures the frames on
// it, the frame step hands their time to the Animation pane, and the nap of
// a frame that shows nothing new sleeps on the same clock. Over ten seconds
// of play the playhead lands within one frame's ticks of the tempo times
// the time that passed, whatever the frames take.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/test_app.h"
#include "rl/headless.h"
#include "views/anim/anim.h"

namespace app {
namespace {

std::chrono::steady_clock::time_point headlessNow() {
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(rl::GetTime())));
}

class PlaybackClock : public WithApp {
 protected:
  void SetUp() override {
    WithApp::SetUp();
    rl::SetTargetFPS(0);  // no frame cap: a frame takes what the case says
    rl::SetExitKey(0);
    machine = a->napMachine();
    machine.sleep = [](std::chrono::milliseconds d) { rl::AdvanceClock(double(d.count()) / 1000); };
    machine.now = headlessNow;
    ASSERT_TRUE(a->UseBuiltinLayout("default"));  // canvas | 3D view
    doc::Document& d = a->Doc();
    d.Rig = std::make_unique<doc::Rig>();
    bone = d.Rig->AddBone(0, "arm", doc::Xform{2, 3, 0, 0}, 4);
    d.Anim = std::make_unique<doc::Anim>();
    d.Anim->Timing = doc::Timing{20, 4};  // 32 ticks a second
    d.Touch();
    d.TouchRig();
    rl::InjectMouseMove({640, 785});  // on the status bar, away from every control
    a->setKind(*a->Spaces().Panes().Leaves()[1], kKindAnim);
    for (int i = 0; i < 5; ++i) turn();
    for (ui::Node* n : a->Spaces().Panes().Leaves())
      if (n->Kind == kKindAnim) an = dynamic_cast<views::Anim*>(a->PaneStates().Find(n->ID(), kKindAnim));
    ASSERT_NE(an, nullptr);
  }
  // A phrase of 16 bars (6144 ticks: ten seconds never wrap), turning the
  // bone all the way when moving, else holding it still (its frames show
  // nothing new, so the loop naps between them).
  void phrase(bool moving) {
    doc::Phrase p;
    p.Name = "wave";
    p.Bars = 16;
    p.Keys = {doc::Key{0, doc::Pose{{{bone, doc::Xform{}}}}},
              doc::Key{6144, doc::Pose{{{bone, doc::Xform{0, 0, moving ? 360.0f : 0.0f, 0}}}}}};
    a->Doc().Anim->Phrases = {std::move(p)};
    a->Doc().Anim->Active = 0;
    a->Doc().TouchRig();
  }
  void turn() {
    base::Status shot;
    a->turn(machine, shot);
  }

  Machine machine;
  views::Anim* an = nullptr;
  int bone = 0;
};

TEST_F(PlaybackClock, ThePlayheadKeepsToTheClockWhateverTheFramesTake) {
  std::mt19937 rng(20261214);
  std::vector<double> uneven;
  for (int i = 0; i < 400; ++i) {
    // Mostly quick, now and then slow, once in a while a stall of a second
    // and a half.
    const int pick = int(rng() % 20);
    uneven.push_back(pick == 0 ? 1.5 : pick < 5 ? 0.1 + double(rng() % 300) / 1000 : 0.004 + double(rng() % 30) / 1000);
  }
  struct Case {
    std::string name;
    std::vector<double> frames;  // seconds, used in turn
    bool moving;
  };
  const Case cases[] = {
      {"frames of 16 ms", {0.016}, true},
      {"frames of 100 ms", {0.1}, true},
      {"frames of 250 ms", {0.25}, true},
      {"an uneven mix", uneven, true},
      {"an uneven mix over a still phrase (naps between frames)", uneven, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    phrase(c.moving);
    an->At = 0;
    for (int i = 0; i < 3; ++i) turn();
    // Play is taken while a frame is drawn, as a click on the button is
    // (that frame, which took input, is never followed by a nap).
    rl::AdvanceClock(c.frames[0]);
    a->frame();
    an->togglePlay(a->Doc());
    const double from = rl::GetTime();
    size_t i = 0;
    for (; rl::GetTime() - from < 10; ++i) {
      rl::AdvanceClock(c.frames[i % c.frames.size()]);
      turn();
    }
    // Paused by a click taken while the next frame is drawn: that frame's
    // time (its nap before it included) is the most the playhead may lag.
    rl::AdvanceClock(c.frames[i % c.frames.size()]);
    a->frame();
    an->togglePlay(a->Doc());
    const double elapsed = rl::GetTime() - from, frameTicks = 32 * double(rl::GetFrameTime());
    const double want = 32 * elapsed;
    EXPECT_GE(double(an->At), want - frameTicks - 1) << "after " << elapsed << " s";
    EXPECT_LE(double(an->At), want + 1) << "never ahead of the clock, after " << elapsed << " s";
    const doc::Tick at = an->At;
    for (int i = 0; i < 3; ++i) {
      rl::AdvanceClock(0.1);
      turn();
    }
    EXPECT_EQ(an->At, at) << "a paused playhead stays";
  }
}

}  // namespace
}  // namespace app
