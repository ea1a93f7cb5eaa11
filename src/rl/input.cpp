// Keyboard, mouse and window events. GLFW callbacks and injected test events
// feed one state; PollInputEvents clears the per-poll latches first, so
// everything reported belongs to the events of that poll.
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>

#include "rl/internal.h"

namespace rl {
namespace detail {
namespace {

constexpr size_t kMaxChars = 256;

bool KeyOk(int key) { return key > 0 && key < InputState::kKeys; }
bool ButtonOk(int b) { return b >= 0 && b < InputState::kButtons; }

void OnKey(int key, int action) {
  InputState& in = S().in;
  if (!KeyOk(key)) return;
  if (action == GLFW_PRESS) {
    in.keyDown[key] = 1;
    in.keyPressed[key] = 1;
    if (S().exitKey != KEY_NULL && key == S().exitKey) S().closeRequested = true;
  } else if (action == GLFW_RELEASE) {
    in.keyDown[key] = 0;
    in.keyReleased[key] = 1;
  } else if (action == GLFW_REPEAT) {
    in.keyDown[key] = 1;
    in.keyRepeated[key] = 1;
  }
}

void OnChar(int cp) {
  auto& q = S().in.chars;
  if (cp > 0 && q.size() < kMaxChars) q.push_back(cp);
}

void OnButton(int button, int action, double t) {
  InputState& in = S().in;
  if (!ButtonOk(button)) return;
  if (action == GLFW_PRESS) {
    in.btnDown[button] = 1;
    in.btnPressed[button] = 1;
    in.pressTime[button] = t;
    in.pathAtPress[button] = int(in.path.size());
  } else if (action == GLFW_RELEASE) {
    in.btnDown[button] = 0;
    in.btnReleased[button] = 1;
    in.pathAtRelease[button] = int(in.path.size());
  }
}

// A pointer position, kept in the poll's path. A repeated position adds
// nothing; past the limit the newest replaces the last kept one.
void OnMove(Vector2 p) {
  InputState& in = S().in;
  in.mouse = p;
  auto& path = in.path;
  if (!path.empty() && path.back().x == p.x && path.back().y == p.y) return;
  if (path.size() >= size_t(kMaxMousePath)) {
    path.back() = p;
    return;
  }
  path.push_back(p);
}

// Window pixels to logical pixels.
Vector2 ToLogical(double x, double y) {
  State& s = S();
  int ww = 0, wh = 0;
  if (s.window) glfwGetWindowSize(s.window, &ww, &wh);
  const float fx = ww > 0 ? float(s.screenW) / float(ww) : 1.0f;
  const float fy = wh > 0 ? float(s.screenH) / float(wh) : 1.0f;
  return Vector2{float(x) * fx, float(y) * fy};
}

void Apply(const Injected& e) {
  State& s = S();
  switch (e.kind) {
    case Injected::Key: OnKey(e.a, e.b); break;
    case Injected::Char: OnChar(e.a); break;
    case Injected::Button: OnButton(e.a, e.b, e.t < 0 ? Now() : e.t); break;
    case Injected::Move: OnMove(e.v); break;
    case Injected::Wheel:
      s.in.wheel.x += e.v.x;
      s.in.wheel.y += e.v.y;
      break;
    case Injected::Focus: s.focused = e.a != 0; break;
    case Injected::Enter: s.cursorOnScreen = e.a != 0; break;
    case Injected::Resize:
      if (Headless()) {
        UpdateSizes(int(std::lround(e.a * s.dpi.x)), int(std::lround(e.b * s.dpi.y)));
        s.resizedPending = true;
      }
      break;
    case Injected::Scale:
      if (Headless() && e.v.x > 0 && e.v.y > 0) {
        s.dpi = e.v;
        UpdateSizes(int(std::lround(s.screenW * e.v.x)), int(std::lround(s.screenH * e.v.y)));
        s.resizedPending = true;
      }
      break;
    case Injected::Close: s.closeRequested = true; break;
  }
}

// Whether e would press or release what this poll already saw pressed or
// released: a second click or keystroke within one poll. A button pressed
// again after it went up in this poll starts a new click, which is a frame's
// own too: a frame that saw it go up and down would end the new press with
// the old release.
bool Folds(const Injected& e) {
  const InputState& in = S().in;
  if (e.kind == Injected::Key && KeyOk(e.a)) {
    return (e.b == GLFW_PRESS && in.keyPressed[e.a]) || (e.b == GLFW_RELEASE && in.keyReleased[e.a]);
  }
  if (e.kind == Injected::Button && ButtonOk(e.a)) {
    return (e.b == GLFW_PRESS && (in.btnPressed[e.a] || in.btnReleased[e.a])) ||
           (e.b == GLFW_RELEASE && in.btnReleased[e.a]);
  }
  return false;
}

// Every input event goes through here: applied now, or held for the next
// poll with everything after it, so that a double click or a word typed
// during a slow frame reaches the program event by event, none folded into
// another and none out of order.
//
// Two more orders are kept for the window's events (a test's injected frame
// is taken as it is made):
// - a program takes a frame's keys before its clicks (the shortcuts come
//   first, the widget under the pointer later), so a key or character sent
//   after a click of the same poll would act before the click did: it waits
//   for the next poll;
// - a modifier let go after a key went down in the same poll (Ctrl+S
//   arriving whole, or all but its Ctrl) would leave that key without it:
//   the release waits for the next poll, and the key reads as Ctrl+S.
bool IsModifier(int key) { return key >= KEY_LEFT_SHIFT && key <= KEY_RIGHT_SUPER; }

void Deliver(const Injected& e) {
  State& s = S();
  const bool input = e.kind == Injected::Key || e.kind == Injected::Char || e.kind == Injected::Button ||
                     e.kind == Injected::Move || e.kind == Injected::Wheel;
  const bool typed = e.kind == Injected::Key || e.kind == Injected::Char;
  const bool outOfOrder = e.window && ((typed && s.clickedThisPoll) ||
                                       (e.kind == Injected::Key && e.b == GLFW_RELEASE && IsModifier(e.a) &&
                                        s.typedThisPoll));
  if (input && (s.holding || Folds(e) || outOfOrder)) {
    s.holding = true;
    s.held.push_back(e);
    return;
  }
  Apply(e);
  if (!e.window) return;
  if (e.kind == Injected::Button) s.clickedThisPoll = true;
  if (e.kind == Injected::Key && e.b == GLFW_PRESS && !IsModifier(e.a)) s.typedThisPoll = true;
}

// When a window event came. One that ended a wait came just now. One that a
// poll found came at some moment since the program last looked, and is
// timed by the earliest: the window system does not say when, and a slow
// frame between the two clicks of a double click must not pull them apart.
double EventTime() {
  const State& s = S();
  return s.blocked || s.lastLook < 0 ? Now() : s.lastLook;
}

void Arrived(Injected e) {
  ++S().arrivals;
  e.window = true;
  Deliver(e);
}

void KeyCallback(GLFWwindow*, int key, int, int action, int) { Arrived(Injected{Injected::Key, key, action, {}}); }
void CharCallback(GLFWwindow*, unsigned cp) { Arrived(Injected{Injected::Char, int(cp), 0, {}}); }
// A click keeps its time when a slow frame holds it for the next poll.
void ButtonCallback(GLFWwindow*, int button, int action, int) {
  Arrived(Injected{Injected::Button, button, action, {}, EventTime()});
}
void CursorPosCallback(GLFWwindow*, double x, double y) { Arrived(Injected{Injected::Move, 0, 0, ToLogical(x, y)}); }
void ScrollCallback(GLFWwindow*, double x, double y) {
  Arrived(Injected{Injected::Wheel, 0, 0, Vector2{float(x), float(y)}});
}
void EnterCallback(GLFWwindow*, int entered) {
  ++S().arrivals;
  S().cursorOnScreen = entered != 0;
}
void FocusCallback(GLFWwindow*, int focused) {
  ++S().arrivals;
  S().focused = focused != 0;
}
void FramebufferCallback(GLFWwindow*, int w, int h) {
  ++S().arrivals;
  UpdateSizes(w, h);
  S().resizedPending = true;
}
void ScaleCallback(GLFWwindow* w, float x, float y) {
  State& s = S();
  ++s.arrivals;
  if (!(s.configFlags & FLAG_WINDOW_HIGHDPI) || x <= 0 || y <= 0) return;
  s.dpi = Vector2{x, y};
  int fw = 0, fh = 0;
  glfwGetFramebufferSize(w, &fw, &fh);
  UpdateSizes(fw, fh);
  s.resizedPending = true;
}

}  // namespace

void UpdateSizes(int renderW, int renderH) {
  State& s = S();
  s.renderW = renderW;
  s.renderH = renderH;
  s.screenW = int(std::lround(renderW / s.dpi.x));
  s.screenH = int(std::lround(renderH / s.dpi.y));
}

void InstallCallbacks(GLFWwindow* w) {
  glfwSetKeyCallback(w, KeyCallback);
  glfwSetCharCallback(w, CharCallback);
  glfwSetMouseButtonCallback(w, ButtonCallback);
  glfwSetCursorPosCallback(w, CursorPosCallback);
  glfwSetScrollCallback(w, ScrollCallback);
  glfwSetCursorEnterCallback(w, EnterCallback);
  glfwSetWindowFocusCallback(w, FocusCallback);
  glfwSetFramebufferSizeCallback(w, FramebufferCallback);
  glfwSetWindowContentScaleCallback(w, ScaleCallback);
}

void ResetInput() {
  S().in = InputState{};
  S().injected.clear();
  S().held.clear();
  S().holding = false;
  S().clickedThisPoll = false;
  S().typedThisPoll = false;
}

}  // namespace detail

using namespace detail;

namespace {

// Clears the per-poll latches and delivers the injected events; the
// window's own events follow.
void beginPoll() {
  State& s = S();
  InputState& in = s.in;
  std::fill(std::begin(in.keyPressed), std::end(in.keyPressed), 0);
  std::fill(std::begin(in.keyReleased), std::end(in.keyReleased), 0);
  std::fill(std::begin(in.keyRepeated), std::end(in.keyRepeated), 0);
  std::fill(std::begin(in.btnPressed), std::end(in.btnPressed), 0);
  std::fill(std::begin(in.btnReleased), std::end(in.btnReleased), 0);
  in.chars.clear();
  in.path.clear();  // keeps its capacity: a moving pointer allocates nothing
  std::fill(std::begin(in.pathAtPress), std::end(in.pathAtPress), 0);
  std::fill(std::begin(in.pathAtRelease), std::end(in.pathAtRelease), 0);
  in.wheel = Vector2{};
  in.prevMouse = in.mouse;
  s.resizedPending = false;
  s.closeRequested = false;

  // What the last poll held back comes first, then what was injected.
  s.holding = false;
  s.clickedThisPoll = false;
  s.typedThisPoll = false;
  // One kept queue, so that a poll with events allocates nothing once warm.
  std::vector<Injected>& queued = s.polled;
  queued.clear();
  queued.insert(queued.end(), s.held.begin(), s.held.end());
  s.held.clear();
  queued.insert(queued.end(), s.injected.begin(), s.injected.end());
  s.injected.clear();
  for (size_t i = 0; i < queued.size(); ++i) Deliver(queued[i]);
  queued.clear();
}

void endPoll() {
  State& s = S();
  if (s.mode == Mode::Window && s.window) {
    // A close request is reported by the poll that saw it; a program that
    // decides not to close (a cancelled quit dialog) keeps running.
    if (glfwWindowShouldClose(s.window)) s.closeRequested = true;
    glfwSetWindowShouldClose(s.window, GLFW_FALSE);
  }
  s.resized = s.resizedPending;
}

}  // namespace

void PollInputEvents() {
  State& s = S();
  beginPoll();
  if (s.mode == Mode::Window && s.window) {
    glfwPollEvents();
    s.lastLook = Now();
  }
  endPoll();
}

void WaitInputEvents(double seconds) {
  State& s = S();
  // Injected or held events are input already there: no wait.
  const bool injected = !s.injected.empty() || !s.held.empty();
  beginPoll();
  if (s.mode == Mode::Window && s.window) {
    // What came during the frame is taken first, timed as a poll times it;
    // only when nothing had come does the program block, and what wakes it
    // came just then.
    const uint64_t before = s.arrivals;
    glfwPollEvents();
    if (!injected && seconds > 0 && s.arrivals == before) {
      s.blocked = true;
      glfwWaitEventsTimeout(seconds);
      s.blocked = false;
    }
    s.lastLook = Now();
  } else if (!injected) {
    WaitTime(seconds);
  }
  endPoll();
}

bool IsKeyPressed(int key) { return KeyOk(key) && S().in.keyPressed[key]; }
bool IsKeyPressedRepeat(int key) { return KeyOk(key) && S().in.keyRepeated[key]; }
bool IsKeyDown(int key) { return KeyOk(key) && S().in.keyDown[key]; }
bool IsKeyReleased(int key) { return KeyOk(key) && S().in.keyReleased[key]; }
bool IsKeyUp(int key) { return !IsKeyDown(key); }

int GetCharPressed() {
  auto& q = S().in.chars;
  if (q.empty()) return 0;
  const int c = q.front();
  q.pop_front();
  return c;
}

bool IsMouseButtonPressed(int button) { return ButtonOk(button) && S().in.btnPressed[button]; }
bool IsMouseButtonDown(int button) { return ButtonOk(button) && S().in.btnDown[button]; }
bool IsMouseButtonReleased(int button) { return ButtonOk(button) && S().in.btnReleased[button]; }
bool IsMouseButtonUp(int button) { return !IsMouseButtonDown(button); }

Vector2 GetMousePosition() { return S().in.mouse; }

std::span<const Vector2> GetMousePath() { return S().in.path; }
int GetMousePathAtPress(int button) { return ButtonOk(button) ? S().in.pathAtPress[button] : 0; }
int GetMousePathAtRelease(int button) { return ButtonOk(button) ? S().in.pathAtRelease[button] : 0; }
double GetMousePressTime(int button) { return ButtonOk(button) ? S().in.pressTime[button] : 0; }

Vector2 GetMouseDelta() {
  const InputState& in = S().in;
  return Vector2{in.mouse.x - in.prevMouse.x, in.mouse.y - in.prevMouse.y};
}

float GetMouseWheelMove() {
  const Vector2 w = S().in.wheel;
  return std::fabs(w.x) > std::fabs(w.y) ? w.x : w.y;
}

Vector2 GetMouseWheelMoveV() { return S().in.wheel; }

void InjectKey(int key, int action) { S().injected.push_back(Injected{Injected::Key, key, action, {}}); }
void InjectChar(int codepoint) { S().injected.push_back(Injected{Injected::Char, codepoint, 0, {}}); }
void InjectMouseButton(int button, int action) {
  S().injected.push_back(Injected{Injected::Button, button, action, {}});
}
void InjectMouseMove(Vector2 position) { S().injected.push_back(Injected{Injected::Move, 0, 0, position}); }
void InjectWheel(Vector2 offset) { S().injected.push_back(Injected{Injected::Wheel, 0, 0, offset}); }
void InjectFocus(bool focused) { S().injected.push_back(Injected{Injected::Focus, focused ? 1 : 0, 0, {}}); }
void InjectCursorEnter(bool entered) {
  S().injected.push_back(Injected{Injected::Enter, entered ? 1 : 0, 0, {}});
}
void InjectResize(int width, int height) { S().injected.push_back(Injected{Injected::Resize, width, height, {}}); }
void InjectScaleDPI(Vector2 scale) { S().injected.push_back(Injected{Injected::Scale, 0, 0, scale}); }
void InjectCloseRequest() { S().injected.push_back(Injected{Injected::Close, 0, 0, {}}); }

}  // namespace rl
