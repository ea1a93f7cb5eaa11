// A frame judged inert hides nothing: after it the loop naps, and the window
// keeps showing what the last presented frame drew, so that picture has to
// be what a frame drawn in full would draw at that moment.
//
// Random input (pointer moves, presses and drags, the wheel, keys and typed
// text, dialogs and menus opened, time passing) drives the shell headless
// through its own loop: turn, with the nap's real wake test and a sleep that
// moves the headless clock. Whenever a frame is judged inert, before the
// nap sleeps, a frame is drawn in full (every pane redrawn into the layer,
// presented) and the two pictures are compared call by call. What the
// window shows is the last presented frame's calls, each copy of the UI
// layer replaced by the calls that last drew that part of the layer.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/test_app.h"
#include "base/sprintf.h"
#include "rl/headless.h"
#include "sanitized.h"
#include "theme/theme.h"
#include "views/canvas/canvas.h"

namespace app {
namespace {

using rl::Call;
using rl::CallKind;

bool sameRect(rl::Rectangle a, rl::Rectangle b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Calls that put the same pixels down. A text's atlas is left out: the
// same font may be baked again into another texture.
bool sameCall(const Call& a, const Call& b) {
  if (a.kind != b.kind || !sameRect(a.rec, b.rec) || !sameRect(a.source, b.source)) return false;
  if (a.color.r != b.color.r || a.color.g != b.color.g || a.color.b != b.color.b || a.color.a != b.color.a)
    return false;
  if (a.kind != CallKind::Text && a.texture != b.texture) return false;
  if (a.thick != b.thick || a.roundness != b.roundness || a.radius != b.radius || a.radius2 != b.radius2 ||
      a.angle0 != b.angle0 || a.angle1 != b.angle1 || a.rotation != b.rotation || a.fontSize != b.fontSize ||
      a.spacing != b.spacing || a.segments != b.segments || a.mode != b.mode || a.origin.x != b.origin.x ||
      a.origin.y != b.origin.y || a.text != b.text || a.shader != b.shader)
    return false;
  if (a.points.size() != b.points.size() || a.points3.size() != b.points3.size()) return false;
  for (size_t i = 0; i < a.points.size(); ++i)
    if (a.points[i].x != b.points[i].x || a.points[i].y != b.points[i].y) return false;
  for (size_t i = 0; i < a.points3.size(); ++i)
    if (a.points3[i].x != b.points3[i].x || a.points3[i].y != b.points3[i].y || a.points3[i].z != b.points3[i].z)
      return false;
  const float* ma = &a.transform.m0;
  const float* mb = &b.transform.m0;
  for (int i = 0; i < 16; ++i)
    if (ma[i] != mb[i]) return false;
  return true;
}

std::string describe(const Call& c) {
  return base::Sprintf("kind %d rec (%g, %g, %g, %g) colour %d,%d,%d,%d texture %d text %q", int(c.kind), c.rec.x,
                       c.rec.y, c.rec.width, c.rec.height, int(c.color.r), int(c.color.g), int(c.color.b),
                       int(c.color.a), int(c.texture), c.text);
}

// What the window shows, followed through the calls each frame records.
class screen {
 public:
  explicit screen(const uiLayer& layer) : layer_(layer) {}

  // Takes the calls recorded since the last take, of one frame that was or
  // was not presented, and forgets them.
  void take(bool presented) {
    const std::vector<Call>& calls = rl::RecordedCalls();
    std::vector<Call> window;
    const unsigned fbo = layer_.target().id, tex = layer_.target().texture.id;
    for (size_t i = 0; i < calls.size(); ++i) {
      const Call& c = calls[i];
      if (c.kind != CallKind::BeginTextureMode) {
        window.push_back(c);
        continue;
      }
      // A pass into the layer that was not dry starts with the matrix pushed
      // for the doubled size; a dry one recorded nothing after its start.
      const bool layerPass = c.texture == fbo && fbo != 0;
      if (layerPass && (i + 1 >= calls.size() || calls[i + 1].kind != CallKind::PushMatrix)) continue;
      size_t j = i + 1;
      for (int depth = 1; j < calls.size(); ++j) {
        if (calls[j].kind == CallKind::BeginTextureMode) ++depth;
        if (calls[j].kind == CallKind::EndTextureMode && --depth == 0) break;
      }
      if (layerPass) {
        // Its first fill wipes the pane's rectangle grown by half a divider.
        std::vector<Call> pass(calls.begin() + long(i) + 1, calls.begin() + long(std::min(j, calls.size())));
        for (const Call& p : pass)
          if (p.kind == CallKind::Rectangle) {
            parts_[key(p.rec)] = std::move(pass);
            break;
          }
      }
      i = j;
    }
    rl::ClearRecordedCalls();
    if (!presented) {
      EXPECT_TRUE(window.empty()) << "a frame not presented draws nothing to the window";
      return;
    }
    shown_.clear();
    for (const Call& c : window) {
      shown_.push_back(c);
      if (c.kind != CallKind::Texture || c.texture != tex || tex == 0) continue;
      const float g = theme::DividerSize / 2;
      const rl::Rectangle r = c.rec;
      auto it = parts_.find(key({r.x - g, r.y - g, r.width + 2 * g, r.height + 2 * g}));
      if (it == parts_.end()) {
        Call unknown;
        unknown.kind = CallKind::Clear;
        unknown.text = "a part of the layer that was never drawn";
        shown_.push_back(unknown);
        continue;
      }
      shown_.insert(shown_.end(), it->second.begin(), it->second.end());
    }
  }
  const std::vector<Call>& shown() const { return shown_; }

 private:
  static std::array<float, 4> key(rl::Rectangle r) { return {r.x, r.y, r.width, r.height}; }
  const uiLayer& layer_;
  std::map<std::array<float, 4>, std::vector<Call>> parts_;
  std::vector<Call> shown_;
};

// Empty when the two pictures are the same; else where they part.
std::string difference(const std::vector<Call>& shown, const std::vector<Call>& full) {
  const size_t n = std::min(shown.size(), full.size());
  for (size_t i = 0; i < n; ++i)
    if (!sameCall(shown[i], full[i]))
      return base::Sprintf("call %d of %d: the window shows %s where a full frame draws %s", int(i),
                           int(full.size()), describe(shown[i]), describe(full[i]));
  if (shown.size() != full.size())
    return base::Sprintf("the window shows %d calls where a full frame draws %d", int(shown.size()),
                         int(full.size()));
  return {};
}

std::chrono::steady_clock::time_point clockNow() {
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(rl::GetTime())));
}

class InertFrames : public WithApp {
 protected:
  void SetUp() override {
    // No program of the machine is started by a random click or key.
    env.Set("PATH", dir.Path() + "/no-programs");
    env.Set("HOME", dir.Path() + "/home");
    WithApp::SetUp();
    rl::SetTargetFPS(30);  // each frame moves the headless clock by 1/30 s
    rl::SetExitKey(0);     // as the program does: Escape is no close request
  }

  // One turn of the loop; a frame judged inert is checked before its nap
  // sleeps.
  void turn(screen& sc, Machine& m) {
    const uint64_t before = rl::PresentedFrames();
    bool checked = false;
    const auto check = [&] {
      if (checked) return;
      checked = true;
      sc.take(rl::PresentedFrames() != before);
      // The frame drawn in full, at this very moment: no input, no clock
      // moving while it draws.
      a->forgetPaneMemos();
      rl::SetTargetFPS(0);
      const uint64_t p = rl::PresentedFrames();
      a->frame();
      rl::SetTargetFPS(30);
      ASSERT_EQ(rl::PresentedFrames(), p + 1) << "a frame with every pane to draw is presented";
      const std::vector<Call> shown = sc.shown();
      sc.take(true);
      ++inert;
      if (const std::string d = difference(shown, sc.shown()); !d.empty()) {
        ++differences;
        std::string turns;
        for (const std::string& t : log) turns += "\n  " + t;
        if (differences <= 5)
          ADD_FAILURE() << "after " << steps << " steps, the last " << last << ": " << d << "\nthe turns before:" << turns;
      }
    };
    m.sleep = [&](std::chrono::milliseconds d) {
      check();
      rl::AdvanceClock(double(d.count()) / 1000);
    };
    m.wait = [&](std::chrono::milliseconds d) {
      check();
      rl::AdvanceClock(double(d.count()) / 1000);
      ui::PollDevices();
    };
    base::Status shot;
    a->turn(m, shot);
    const bool presented = rl::PresentedFrames() != before;
    if (!checked) sc.take(presented);
    log.push_back(base::Sprintf("%s: %s, %s, %d panes redrawn", last, presented ? "presented" : "not presented",
                                checked ? "inert" : "awake", a->PanesRedrawn()));
    if (log.size() > 8) log.pop_front();
  }

  // Random input for one turn, said in last.
  void poke(std::mt19937& rng) {
    const float W = float(rl::GetScreenWidth()), H = float(rl::GetScreenHeight());
    std::uniform_real_distribution<float> x(0, W), y(0, H), small(-40, 40);
    const int roll = int(rng() % 100);
    if (held_ && roll < 30) {
      mouse_ = {std::clamp(mouse_.x + small(rng), 0.0f, W - 1), std::clamp(mouse_.y + small(rng), 0.0f, H - 1)};
      rl::InjectMouseMove(mouse_);
      last = "drag";
    } else if (held_ && roll < 45) {
      rl::InjectMouseButton(held_ - 1, 0);
      held_ = 0;
      last = "release";
    } else if (roll < 40) {
      last = "nothing";
    } else if (roll < 58) {
      mouse_ = {x(rng), y(rng)};
      rl::InjectMouseMove(mouse_);
      last = "move";
    } else if (roll < 64) {
      mouse_ = {std::clamp(mouse_.x + small(rng), 0.0f, W - 1), std::clamp(mouse_.y + small(rng), 0.0f, H - 1)};
      rl::InjectMouseMove(mouse_);
      last = "nudge";
    } else if (roll < 74 && !held_) {
      const int button = rng() % 6 == 0 ? rl::MOUSE_BUTTON_RIGHT : rl::MOUSE_BUTTON_LEFT;
      rl::InjectMouseButton(button, 1);
      held_ = button + 1;
      last = "press";
    } else if (roll < 77) {
      rl::InjectWheel({0, rng() % 2 ? 1.0f : -1.0f});
      last = "wheel";
    } else if (roll < 88) {
      static const int plain[] = {rl::KEY_ESCAPE, rl::KEY_ENTER, rl::KEY_TAB,   rl::KEY_DELETE, rl::KEY_BACKSPACE,
                                  rl::KEY_LEFT,   rl::KEY_RIGHT, rl::KEY_UP,    rl::KEY_DOWN,   rl::KEY_SPACE,
                                  rl::KEY_B,      rl::KEY_E,     rl::KEY_G,     rl::KEY_M,      rl::KEY_S,
                                  rl::KEY_ONE,    rl::KEY_TWO,   rl::KEY_MINUS, rl::KEY_EQUAL,  rl::KEY_H};
      static const int withCtrl[] = {rl::KEY_A, rl::KEY_Z, rl::KEY_Y, rl::KEY_C, rl::KEY_V,
                                     rl::KEY_X, rl::KEY_P, rl::KEY_Q, rl::KEY_ONE, rl::KEY_TWO};
      const bool ctrl = rng() % 3 == 0;
      const int k = ctrl ? withCtrl[rng() % std::size(withCtrl)] : plain[rng() % std::size(plain)];
      if (ctrl) rl::InjectKey(rl::KEY_LEFT_CONTROL, 1);
      rl::InjectKey(k, 1);
      rl::InjectKey(k, 0);
      if (ctrl) rl::InjectKey(rl::KEY_LEFT_CONTROL, 0);
      last = base::Sprintf("key %d%s", k, ctrl ? " with Ctrl" : "");
    } else if (roll < 93) {
      // A key and the character it types, as the window system sends them.
      static const char32_t chars[] = {U'a', U'7', U'#', U' ', U'é'};
      rl::InjectKey(rl::KEY_A, 1);
      rl::InjectChar(int(chars[rng() % std::size(chars)]));
      rl::InjectKey(rl::KEY_A, 0);
      last = "typed";
    } else if (roll < 96) {
      switch (rng() % 5) {
        case 0: a->ShowLauncher(); last = "launcher"; break;
        case 1: a->ShowQuit(); last = "quit dialog"; break;
        case 2: a->ShowColorWheel(); last = "colour picker"; break;
        case 3: a->ShowCommands(); last = "command palette"; break;
        default:
          if (!a->Spaces().Leaves().empty()) a->openKindMenu(*a->Spaces().Leaves().front());
          last = "kind menu";
      }
    } else {
      // Time passes with nothing happening (a long nap).
      rl::AdvanceClock(0.2 + double(rng() % 30) / 10);
      last = "time";
    }
  }

  void run(const char* layout, unsigned seed, int steps) {
    ASSERT_TRUE(a->UseBuiltinLayout(layout));
    screen sc(a->Layer());
    Machine m = a->napMachine();
    m.now = clockNow;
    std::mt19937 rng(seed);
    mouse_ = {640, 400};
    for (steps = std::max(steps, 0), this->steps = 0; this->steps < steps; ++this->steps) {
      poke(rng);
      turn(sc, m);
      if (HasFatalFailure()) return;
    }
    if (held_) rl::InjectMouseButton(held_ - 1, 0);
    held_ = 0;
  }

  int steps = 0, inert = 0, differences = 0;
  std::string last;
  std::deque<std::string> log;  // the last turns, for a failure's message

 private:
  int held_ = 0;  // the button held, plus 1
  rl::Vector2 mouse_{};
};

// The default layout (the canvas beside the 3D view) and Focus, with a
// drawing to lift and drag: 10,000 frames, every inert one compared (the
// first 2,000 of them in a sanitized build, some 25 times slower, which is
// there for the memory faults).
TEST_F(InertFrames, RandomInputNeverLeavesTheWindowBehind) {
  const int each = testsupport::kSanitized ? 1000 : 5000;
  a->SeedDemo("cloud");
  run("default", 7, each);
  run("focus", 11, each);
  std::printf("%d frames judged inert, each compared with a full frame\n", inert);
  EXPECT_EQ(differences, 0);
  EXPECT_GT(inert, each / 10) << "turns without input nap";
}

// After a drag of a lifted selection ends, its bar shows in the frames that
// follow, without the pointer moving again.
TEST_F(InertFrames, TheSelectionBarShowsAfterADragEnds) {
  ASSERT_TRUE(a->UseBuiltinLayout("default"));
  a->SeedDemo("cloud");
  screen sc(a->Layer());
  Machine m = a->napMachine();
  m.now = clockNow;
  const ui::Node* canvas = nullptr;
  for (const ui::Node* n : a->Spaces().Leaves())
    if (n->Kind == kKindCanvas) canvas = n;
  ASSERT_NE(canvas, nullptr);
  const rl::Vector2 c{canvas->Rect.x + canvas->Rect.width / 2, canvas->Rect.y + canvas->Rect.height / 2};
  const auto at = [&](rl::Vector2 p, int button) {
    rl::InjectMouseMove(p);
    if (button >= 0) rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, button);
    turn(sc, m);
  };
  at(c, -1);
  rl::InjectKey(rl::KEY_LEFT_CONTROL, 1);
  rl::InjectKey(rl::KEY_A, 1);
  turn(sc, m);
  rl::InjectKey(rl::KEY_A, 0);
  rl::InjectKey(rl::KEY_LEFT_CONTROL, 0);
  turn(sc, m);
  at(c, 1);  // lifts the selection
  at(c, 0);
  at(c, 1);  // and drags it
  for (int i = 1; i <= 5; ++i) at({c.x + 8.0f * float(i), c.y + 4.0f * float(i)}, -1);
  at({c.x + 48, c.y + 24}, 0);
  // Until frames are judged inert (a tooltip pending where the pointer rests
  // keeps the canvas drawn until it has shown and gone).
  last = "nothing";
  for (int i = 0; i < 400 && inert < 3; ++i) turn(sc, m);
  EXPECT_EQ(differences, 0);
  std::string turns;
  for (const std::string& t : log) turns += "\n  " + t;
  EXPECT_GT(inert, 0) << "the last turns:" << turns;
  const auto* st = dynamic_cast<const views::Canvas*>(a->PaneStates().Find(canvas->ID(), kKindCanvas));
  ASSERT_NE(st, nullptr);
  ASSERT_TRUE(st->selBar.show) << "the paste floats and no grip is dragged";
  bool bar = false;
  for (const Call& call : sc.shown())
    if (call.rec.x == std::round(st->selBar.rect.x) && call.rec.y == std::round(st->selBar.rect.y)) bar = true;
  EXPECT_TRUE(bar) << "the window shows the selection bar";
}

}  // namespace
}  // namespace app
