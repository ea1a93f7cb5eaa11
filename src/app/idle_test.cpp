// The idle window: a frame that would show exactly what the window shows is
// neither composited nor presented, and each kind of change presents again.
// Headless, through the loop's own turn with the nap's machine: its wake
// test and poll are the real ones, its sleep moves the headless clock.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "alloc_count.h"
#include "app/test_app.h"
#include "app/test_app_window.h"
#include "rl/headless.h"
#include "ui/header.h"
#include "views/view3d/orbit.h"

namespace app {
namespace {

std::chrono::steady_clock::time_point clockNow() {
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(rl::GetTime())));
}

class IdleLoop : public WithApp {
 protected:
  void SetUp() override {
    WithApp::SetUp();
    rl::SetTargetFPS(30);  // each frame moves the headless clock by 1/30 s
    rl::SetExitKey(0);     // as the program does: Escape is no close request
    machine = a->napMachine();
    machine.sleep = [](std::chrono::milliseconds d) { rl::AdvanceClock(double(d.count()) / 1000); };
    machine.now = clockNow;
    ASSERT_TRUE(a->UseBuiltinLayout("default"));
    // The pointer rests on the status bar's message, away from every control.
    rl::InjectMouseMove(kRest);
    for (int i = 0; i < 10; ++i) turn();
    a->forgetPaneMemos();
    for (int quiet = 0, i = 0; quiet < 3 && i < 20; ++i) quiet = turn() ? 0 : quiet + 1;
  }
  // One turn of the loop; true when its frame was presented. A frame that is
  // not presented copies nothing of the layer to the window.
  bool turn() {
    rl::ClearRecordedCalls();
    const uint64_t before = rl::PresentedFrames();
    base::Status shot;
    a->turn(machine, shot);
    const bool presented = rl::PresentedFrames() != before;
    if (!presented) {
      // Panes may be drawn into the layer; none is copied to the window.
      const unsigned layer = a->Layer().target().texture.id;
      for (const rl::Call& c : rl::RecordedCalls()) {
        const bool copy = c.kind == rl::CallKind::Texture && c.texture == layer;
        EXPECT_FALSE(copy) << "a frame not presented composites nothing";
        if (copy) break;
      }
    }
    return presented;
  }
  // Presents over n turns.
  int presents(int n) {
    int p = 0;
    for (int i = 0; i < n; ++i) p += turn() ? 1 : 0;
    return p;
  }
  int view3D() const {
    for (ui::Node* n : a->Spaces().Leaves())
      if (n->Kind == kKindView3D) return n->ID();
    return 0;
  }

  static constexpr rl::Vector2 kRest{640, 785};
  Machine machine;
};

TEST_F(IdleLoop, AtRestNothingIsCompositedOrPresented) {
  // After the set-up the window is at rest: frames come about every 500 ms
  // (naps) and none is composited or presented.
  const double t0 = rl::GetTime();
  EXPECT_EQ(presents(8), 0);
  EXPECT_GT(rl::GetTime() - t0, 8 * 0.45) << "the idle loop still naps its 500 ms";
  EXPECT_FALSE(a->PresentOwed());
}

struct poke {
  const char* what;
  std::function<void()> act;
  int presents;  // over the next 6 turns
};

TEST_F(IdleLoop, EachChangePresentsOnceMore) {
  ui::Context& ctx = a->Ctx();
  const poke pokes[] = {
      {"a redrawn pane", [&] { a->forgetPaneMemos(); }, 1},
      {"a live pane's new picture",
       [&] {
         views::Orbit* o = a->orbitOf(view3D());
         ASSERT_NE(o, nullptr);
         o->Yaw += 10;  // as a preset picked from its menu turns it
       },
       1},
      {"a resize", [] { rl::InjectResize(1100, 700); }, 1},
      {"an expose", [] { rl::InjectExpose(); }, 1},
      // Every frame that starts with the value on its way presents: two, until
      // the context drops a value that no widget asks for any more.
      {"an eased value moving",
       [&] {
         ctx.easeExp("idle.glide", 0, 20);
         ctx.easeExp("idle.glide", 100, 20);
       },
       2},
  };
  for (const poke& p : pokes) {
    SCOPED_TRACE(p.what);
    p.act();
    EXPECT_EQ(presents(6), p.presents);
    EXPECT_EQ(presents(4), 0) << "quiet again";
  }
}

// A dialog closed by a key pressed and let go within one poll (no later
// input wakes the loop): the first frame without it is presented, so the
// window does not go on showing a dialog that is gone.
TEST_F(IdleLoop, ADialogClosedByAQuickKeyLeavesTheScreen) {
  a->ShowQuit();
  presents(3);
  rl::InjectKey(rl::KEY_ESCAPE, 1);
  rl::InjectKey(rl::KEY_ESCAPE, 0);
  for (int i = 0; i < 5 && a->QuitOpen(); ++i) turn();
  ASSERT_FALSE(a->QuitOpen());
  EXPECT_TRUE(turn()) << "the first frame without the dialog";
  EXPECT_EQ(presents(4), 0) << "quiet again";
}

TEST_F(IdleLoop, AnExposeEndsTheNapAndPresents) {
  // The window is uncovered 24 ms into a nap: the wait for input ends there,
  // and the nap with it.
  const auto wait = machine.wait;
  int waits = 0;
  machine.wait = [&](std::chrono::milliseconds d) {
    ++waits;
    EXPECT_GT(d.count(), 400) << "one wait for the rest of the nap, not 8 ms steps";
    rl::AdvanceClock(0.024);
    rl::InjectExpose();
    ui::PollDevices();
  };
  const double t0 = rl::GetTime();
  EXPECT_FALSE(turn());
  EXPECT_EQ(waits, 1);
  EXPECT_LT(rl::GetTime() - t0, 0.2) << "woken by the expose, not after 500 ms";
  machine.wait = wait;
  EXPECT_TRUE(turn());
  EXPECT_EQ(presents(4), 0);
}

TEST_F(IdleLoop, ATooltipAppearingPresentsOnce) {
  // The setup key at the status bar's right end: not in a pane, so no memo
  // redraws anything while its tooltip is pending.
  const rl::Vector2 key{float(rl::GetScreenWidth()) - theme::TitleBarH / 2,
                        float(rl::GetScreenHeight()) - theme::TitleBarH / 2};
  rl::InjectMouseMove(key);
  EXPECT_EQ(presents(2), 1) << "the pointer moved (seen by the poll after the next frame)";
  int p = 0, i = 0;
  for (; i < 60 && a->Ctx().TipShown().empty(); ++i) p += turn() ? 1 : 0;
  ASSERT_EQ(a->Ctx().TipShown(), "status.setup") << "after " << i << " turns";
  p += presents(6);
  EXPECT_EQ(p, 1) << "the frame that shows it, and no other";
}

// A single move onto a pane header's button, then no input at all: the pane
// is redrawn while the tooltip is pending, so the tooltip is drawn once its
// delay has passed (not after the 30-frame rule, nor never).
TEST_F(IdleLoop, ATooltipAfterASingleMoveOntoAHeaderButton) {
  const ui::Node* canvas = nullptr;
  for (ui::Node* n : a->Spaces().Leaves())
    if (n->Kind != kKindView3D) canvas = n;
  ASSERT_NE(canvas, nullptr);
  const rl::Rectangle head{canvas->Rect.x, canvas->Rect.y, canvas->Rect.width, theme::TitleBarH};
  const rl::Rectangle close = ui::paneControlSlots(head)[5];
  rl::InjectMouseMove({close.x + close.width / 2, close.y + close.height / 2});
  const double t0 = rl::GetTime();
  turn();
  bool drawn = false;
  for (int i = 0; i < 90 && !drawn; ++i) {
    const bool presented = turn();
    drawn = !a->Ctx().TipShown().empty();
    if (drawn) {
      EXPECT_GT(a->PanesRedrawn(), 0) << "drawn in a frame the memo let through";
      EXPECT_LT(rl::GetTime() - t0, 1.0) << "right after its delay";
      EXPECT_TRUE(presented) << "the window shows it";
    }
  }
  ASSERT_TRUE(drawn) << "the tooltip never showed";
}

// A tooltip costs the frames in which it comes and goes: once it shows, the
// loop naps until it is due to hide, nothing is drawn again under it and no
// frame is presented, and it still shows; it hides at its time (6 s after
// it came) with one frame presented. On a button of a pane kept by its memo,
// of a live 3D view, and of the status bar.
TEST_F(IdleLoop, AShownTooltipCostsOnlyTheFramesItComesAndGoesIn) {
  const auto closeOf = [&](bool live) {
    for (ui::Node* n : a->Spaces().Leaves()) {
      if ((n->Kind == kKindView3D) != live) continue;
      const rl::Rectangle head{n->Rect.x, n->Rect.y, n->Rect.width, theme::TitleBarH};
      const rl::Rectangle close = ui::paneControlSlots(head)[5];
      return rl::Vector2{close.x + close.width / 2, close.y + close.height / 2};
    }
    return rl::Vector2{};
  };
  const struct {
    const char* what;
    rl::Vector2 at;
  } spots[] = {
      {"a pane's close button", closeOf(false)},
      {"the 3D view's close button", closeOf(true)},
      {"the status bar's setup key",
       {float(rl::GetScreenWidth()) - theme::TitleBarH / 2, float(rl::GetScreenHeight()) - theme::TitleBarH / 2}},
  };
  for (const auto& spot : spots) {
    SCOPED_TRACE(spot.what);
    rl::InjectMouseMove(spot.at);
    turn();
    const double arrived = rl::GetTime();
    for (int i = 0; i < 60 && a->Ctx().TipShown().empty(); ++i) turn();
    ASSERT_FALSE(a->Ctx().TipShown().empty()) << "the tooltip never showed";
    const double shown = rl::GetTime();
    EXPECT_LT(shown - arrived, 0.45 + 0.1) << "right after its delay";
    // From 1 s to 4 s after it showed.
    while (rl::GetTime() < shown + 1) turn();
    int p = 0, turns = 0, redrawn = 0;
    while (rl::GetTime() < shown + 4) {
      p += turn() ? 1 : 0;
      ++turns;
      redrawn += a->PanesRedrawn();
      EXPECT_FALSE(a->Ctx().TipShown().empty()) << "still showing at " << rl::GetTime() - shown << " s";
    }
    EXPECT_EQ(p, 0) << "no frame presented while it rests";
    EXPECT_EQ(redrawn, 0) << "no pane drawn again under it";
    EXPECT_LE(turns, 8) << "the loop naps";
    // It hides at its time, and the window shows that.
    p = 0;
    while (!a->Ctx().TipShown().empty() && rl::GetTime() < shown + 8) p += turn() ? 1 : 0;
    EXPECT_TRUE(a->Ctx().TipShown().empty());
    EXPECT_NEAR(rl::GetTime() - shown, 6.0, 0.1) << "hidden 6 s after it came";
    p += presents(4);
    EXPECT_GE(p, 1) << "the frame without it is shown";
    EXPECT_LE(p, 2);
    rl::InjectMouseMove(kRest);
    for (int quiet = 0, i = 0; quiet < 3 && i < 30; ++i) quiet = turn() ? 0 : quiet + 1;
  }
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// A dialog or a menu at rest costs what an idle window costs: once it is
// shown, frames are neither composited nor presented and the loop naps its
// 500 ms; the pointer moving inside it presents again, and Escape closes it.
TEST_F(IdleLoop, DialogsAndMenusAtRestNap) {
  const ui::Node* canvas = nullptr;
  for (ui::Node* n : a->Spaces().Leaves())
    if (n->Kind != kKindView3D) canvas = n;
  ASSERT_NE(canvas, nullptr);
  const struct {
    const char* what;
    std::function<void()> open;
    std::function<bool()> isOpen;
  } cases[] = {
      {"the launcher", [&] { a->ShowLauncher(); }, [&] { return a->LauncherOpen(); }},
      {"the quit dialog", [&] { a->ShowQuit(); }, [&] { return a->QuitOpen(); }},
      {"the colour picker", [&] { a->ShowColorWheel(); }, [&] { return a->PickerOpen(); }},
      {"the pane kind menu", [&] { a->openKindMenu(*a->Spaces().Leaves().front()); },
       [&] { return a->KindMenuOpen(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    EXPECT_GE(presents(3), 1) << "it shows";
    ASSERT_TRUE(c.isOpen());
    for (int quiet = 0, i = 0; quiet < 3 && i < 30; ++i) quiet = turn() ? 0 : quiet + 1;
    const double t0 = rl::GetTime();
    EXPECT_EQ(presents(8), 0) << "at rest";
    EXPECT_GT(rl::GetTime() - t0, 8 * 0.45) << "the loop naps its 500 ms";
    EXPECT_TRUE(c.isOpen());
    rl::InjectMouseMove({kRest.x - 200, 300});
    EXPECT_GE(presents(2), 1) << "the pointer moved";
    rl::InjectKey(rl::KEY_ESCAPE, 1);
    turn();
    rl::InjectKey(rl::KEY_ESCAPE, 0);
    for (int i = 0; i < 5; ++i) turn();
    EXPECT_FALSE(c.isOpen()) << "Escape closed it";
    rl::InjectMouseMove(kRest);
    for (int quiet = 0, i = 0; quiet < 3 && i < 30; ++i) quiet = turn() ? 0 : quiet + 1;
  }
}

// A text field being edited wakes the loop when its caret blinks and at no
// other time: each turn presents the caret's new phase, then naps until the
// next one, half a period later.
TEST_F(IdleLoop, ACaretWakesTheLoopOnlyWhenItBlinks) {
  a->ShowCommands();
  for (int i = 0; i < 5; ++i) turn();
  ASSERT_TRUE(a->Ctx().EditingAny()) << "the command palette edits its query";
  for (int i = 0; i < 6; ++i) {
    const double t0 = rl::GetTime();
    const int64_t phase = a->Ctx().CaretPhase();
    EXPECT_TRUE(turn()) << "turn " << i << ": the caret's phase is shown";
    EXPECT_NEAR(rl::GetTime() - t0, ui::kCaretHalf, 0.05) << "turn " << i << ": woken by the blink alone";
    EXPECT_EQ(a->Ctx().CaretPhase(), phase + 1) << "turn " << i;
  }
  rl::InjectKey(rl::KEY_ESCAPE, 1);
  turn();
  rl::InjectKey(rl::KEY_ESCAPE, 0);
  turn();
  EXPECT_FALSE(a->Ctx().EditingAny());
}

// The 30-frame rule checks each pane unseen: a picture that comes out the
// same is neither drawn into the layer nor presented; one that changed
// behind the memo's back (here a colour set without a theme generation) is
// drawn in the next frame, which follows without a nap, and presented once.
TEST_F(IdleLoop, TheAgeRuleChecksUnseen) {
  int checked = 0;
  for (int i = 0; i < 70; ++i) {
    EXPECT_FALSE(turn()) << "turn " << i;
    checked += a->PanesRedrawn();
  }
  EXPECT_EQ(checked, 0) << "no pane was redrawn for its age";

  const rl::Color panel = theme::Panel;
  theme::Panel = rl::Color{200, 40, 40, 255};
  int p = 0;
  double last = -1, before = -1;  // how long the turn before the present took
  for (int i = 0; i < 40 && p == 0; ++i) {
    const double t = rl::GetTime();
    p += turn() ? 1 : 0;
    if (p) before = last;
    last = rl::GetTime() - t;
  }
  theme::Panel = panel;
  EXPECT_EQ(p, 1) << "presented once the check found the change";
  EXPECT_GE(before, 0) << "not the first turn: the check came before";
  EXPECT_LT(before, 0.2) << "the redraw follows the check without a nap";
  bool tinted = false;
  for (const rl::Call& c : rl::RecordedCalls())
    if (c.kind == rl::CallKind::Rectangle && c.color.r == 200 && c.color.g == 40) tinted = true;
  EXPECT_TRUE(tinted) << "the pane was drawn with the new colour";
  a->forgetPaneMemos();
  for (int quiet = 0, k = 0; quiet < 3 && k < 20; ++k) quiet = turn() ? 0 : quiet + 1;
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// An idle frame of the whole shell allocates nothing once warm: the Focus
// layout with the cloud demo, every pane of it on screen, the pointer
// resting over the canvas; as the memo leaves it, in the frame of the
// 30-frame rule that checks every pane unseen, and with every pane redrawn.
// In a real window: the headless layer allocates as it records calls.
using ShellInWindow = AppInWindow;

TEST_F(ShellInWindow, AnIdleShellFrameAllocatesNothing) {
  std::unique_ptr<App> a = App::New("en", true);
  ASSERT_TRUE(a->UseBuiltinLayout("focus"));
  a->SeedDemo("cloud");
  a->frame();
  const ui::Node* canvas = nullptr;
  for (const ui::Node* n : a->Spaces().Leaves())
    if (n->Kind == kKindCanvas) canvas = n;
  ASSERT_NE(canvas, nullptr);
  rl::InjectMouseMove({canvas->Rect.x + canvas->Rect.width / 3, canvas->Rect.y + canvas->Rect.height / 2});
  struct Mode {
    const char* what;
    int age;  // 0: none, 1: checked unseen, 2: redrawn
  } const modes[] = {{"as the memo leaves it", 0}, {"checked unseen", 1}, {"every pane redrawn", 2}};
  const auto frame = [&](int age) {
    if (age > 0) a->agePaneMemos(age == 2);
    a->frame();
  };
  for (int i = 0; i < 30; ++i) frame(i % 3);
  for (const Mode& m : modes) {
    frame(m.age);
    testsupport::AllocCounter count;
    for (int i = 0; i < 3; ++i) frame(m.age);
    EXPECT_EQ(count.Allocations(), 0u) << m.what;
    if (m.age == 2) {
      EXPECT_EQ(a->PanesRedrawn(), 5) << "the five panes beside the 3D view";
    }
  }
  // The pointer resting on the canvas pane's close key until its tooltip
  // shows: the frames that keep it over the pane allocate nothing either.
  const rl::Rectangle head{canvas->Rect.x, canvas->Rect.y, canvas->Rect.width, theme::TitleBarH};
  const rl::Rectangle close = ui::paneControlSlots(head)[5];
  rl::InjectMouseMove({close.x + close.width / 2, close.y + close.height / 2});
  for (int i = 0; i < 5000 && a->Ctx().TipShown().empty(); ++i) a->frame();
  ASSERT_FALSE(a->Ctx().TipShown().empty());
  frame(0);
  frame(0);
  {
    testsupport::AllocCounter count;
    for (int i = 0; i < 3; ++i) frame(0);
    EXPECT_EQ(count.Allocations(), 0u) << "a tooltip kept over its pane";
  }
  EXPECT_FALSE(a->Ctx().TipShown().empty());
  EXPECT_EQ(a->PanesRedrawn(), 0) << "nothing drawn again under it";
  a.reset();
  gpu::ClearStoreForTesting();
  for (auto st : {gpu::ModelStyle::Marshmallow, gpu::ModelStyle::GoldenPellam, gpu::ModelStyle::Lampula})
    gpu::SetStyleSourceForTesting(st, "");
}

// The same for the Appearance pane drawn through the shell, its model
// refilled every frame: a user theme with stated roles selected in its
// editor, redrawn every frame.
TEST_F(ShellInWindow, AnAppearancePaneRedrawnEveryFrameAllocatesNothing) {
  std::filesystem::create_directories(dir.Path() + "/cfg/vorlie/themes");
  std::ofstream(dir.Path() + "/cfg/vorlie/themes/mine.json")
      << R"({"version": 1, "name": "Mine", "roles": {"sectionBg": "#102030", "ring": "#405060"}})";
  std::ofstream(dir.Path() + "/cfg/vorlie/config.json")
      << R"({"version": 3, "language": "en", "session": {"workspaces": [{"panes": {"kind": 13}}]}})";
  std::unique_ptr<App> a = App::New("en", true);
  ASSERT_TRUE(a->RestoreWorkspaces());
  a->frame();
  a->eachPaneState<views::ThemeState>(kKindTheme, [](views::ThemeState& st) { st.Select("mine"); });
  rl::InjectMouseMove({-10, -10});
  for (int i = 0; i < 10; ++i) {
    a->agePaneMemos(true);
    a->frame();
  }
  testsupport::AllocCounter count;
  for (int i = 0; i < 3; ++i) {
    a->agePaneMemos(true);
    a->frame();
  }
  EXPECT_EQ(count.Allocations(), 0u);
  EXPECT_EQ(a->PanesRedrawn(), 1);
  a.reset();
  gpu::ClearStoreForTesting();
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// A still rig view naps like the 3D view; a playing phrase keeps the loop
// drawing its rig view every frame.
TEST_F(IdleLoop, AStillRigViewNapsAndAPlayingPhraseKeepsItAwake) {
  doc::Document& d = a->Doc();
  for (int x = 2; x < 6; ++x) d.Layers[0]->Pixels[size_t(x + 3 * d.W)] = doc::Color{200, 40, 40, 255};
  d.Rig = std::make_unique<doc::Rig>();
  const int bone = d.Rig->AddBone(0, "arm", doc::Xform{2, 3, 0, 0}, 4);
  d.Rig->BindPart(d.Rig->AddPart("hand", {{d.Layers[0]->ID, 2 + 3 * d.W}}), bone);
  d.Anim = std::make_unique<doc::Anim>();
  doc::Phrase p;
  p.Name = "wave";
  p.Keys = {doc::Key{0, doc::Pose{{{bone, doc::Xform{}}}}}, doc::Key{384, doc::Pose{{{bone, doc::Xform{0, 0, 90, 0}}}}}};
  d.Anim->Phrases.push_back(std::move(p));
  d.Touch();
  for (ui::Node* n : a->Spaces().Panes().Leaves())
    if (n->Kind == kKindView3D) a->setKind(*n, kKindRig3D);
  a->ShowAnim();
  for (int quiet = 0, i = 0; quiet < 3 && i < 40; ++i) quiet = turn() ? 0 : quiet + 1;
  EXPECT_EQ(presents(8), 0) << "a still rig view and a stopped phrase nap";

  views::Anim* an = nullptr;
  for (ui::Node* n : a->Spaces().Panes().Leaves())
    if (n->Kind == kKindAnim) an = dynamic_cast<views::Anim*>(a->PaneStates().Find(n->ID(), kKindAnim));
  ASSERT_NE(an, nullptr);
  an->togglePlay(d);
  const float before = d.Rig->Bone(bone)->Pose.Angle;
  EXPECT_EQ(presents(8), 8) << "every frame of a playing phrase is shown";
  EXPECT_NE(d.Rig->Bone(bone)->Pose.Angle, before);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// The same with a Rig 3D pane and an Animation pane holding a phrase on
// screen, stopped.
TEST_F(ShellInWindow, AnIdleRigAndAnimationFrameAllocatesNothing) {
  std::unique_ptr<App> a = App::New("en", true);
  ASSERT_TRUE(a->UseBuiltinLayout("default"));
  a->SeedDemo("rig");
  doc::Document& d = a->Doc();
  d.Anim = std::make_unique<doc::Anim>();
  doc::Phrase p;
  p.Name = "wave";
  p.Keys = {doc::Key{0, {}}, doc::Key{200, {}}};
  d.Anim->Phrases.push_back(std::move(p));
  for (ui::Node* n : a->Spaces().Panes().Leaves())
    if (n->Kind == kKindView3D) a->setKind(*n, kKindRig3D);
  a->ShowAnim();
  rl::InjectMouseMove({5, 795});
  for (int i = 0; i < 30; ++i) {
    if (i % 3) a->agePaneMemos(i % 3 == 2);
    a->frame();
  }
  for (int age : {0, 1, 2}) {
    if (age > 0) a->agePaneMemos(age == 2);
    a->frame();
    testsupport::AllocCounter count;
    for (int i = 0; i < 3; ++i) {
      if (age > 0) a->agePaneMemos(age == 2);
      a->frame();
    }
    EXPECT_EQ(count.Allocations(), 0u) << "memo age " << age;
  }
  a.reset();
  gpu::ClearStoreForTesting();
}

}  // namespace
}  // namespace app

