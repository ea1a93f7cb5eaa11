/*
 * Bridges the window layer and the toolkit's input: a compile-time table turns toolkit keys into
 * window-layer key codes, DefaultPlatform fills the platform slots with the rl calls and a scaled
 * scissor, and Device::Poll asks those slots key by key and button by button to build one
 * input::Frame. Poll only reads the state left by the window layer's event poll (PollInputEvents
 * or WaitInputEvents), so that poll comes first. Poll leaves precise, focused and onScreen in the
 * Device, and Stirred compares the current state against the last two without consuming anything.
 * The modifier helpers count a key pressed since the last event poll as held.
 */
#include "ui/device.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "rl/rl.h"
#include "ui/draw.h"

namespace ui {
namespace {

// keys::Key -> the window layer's key code; 0 for no key.
constexpr std::array<int32_t, keys::KeyCount + 1> kKeyCodes = [] {
  // Zero marks a toolkit key with no code; slot 0 stays zero, as toolkit keys start at 1.
  std::array<int32_t, keys::KeyCount + 1> t{};
  // Letters, digits and F1 to F12 are contiguous in both numberings, so each range maps by offset:
  // KeyA + 2 gets KEY_A + 2.
  for (int i = 0; i < 26; ++i) t[size_t(keys::KeyA + i)] = rl::KEY_A + i;
  for (int i = 0; i < 10; ++i) t[size_t(keys::Key0 + i)] = rl::KEY_ZERO + i;
  for (int i = 0; i < 12; ++i) t[size_t(keys::KeyF1 + i)] = rl::KEY_F1 + i;
  const std::pair<int, int> rest[] = {
      {keys::KeyLeft, rl::KEY_LEFT},
      {keys::KeyRight, rl::KEY_RIGHT},
      {keys::KeyUp, rl::KEY_UP},
      {keys::KeyDown, rl::KEY_DOWN},
      {keys::KeyEnter, rl::KEY_ENTER},
      {keys::KeyKpEnter, rl::KEY_KP_ENTER},
      {keys::KeyEscape, rl::KEY_ESCAPE},
      {keys::KeySpace, rl::KEY_SPACE},
      {keys::KeyTab, rl::KEY_TAB},
      {keys::KeyBackspace, rl::KEY_BACKSPACE},
      {keys::KeyDelete, rl::KEY_DELETE},
      {keys::KeyInsert, rl::KEY_INSERT},
      {keys::KeyHome, rl::KEY_HOME},
      {keys::KeyEnd, rl::KEY_END},
      {keys::KeyPageUp, rl::KEY_PAGE_UP},
      {keys::KeyPageDown, rl::KEY_PAGE_DOWN},
      {keys::KeyLeftBracket, rl::KEY_LEFT_BRACKET},
      {keys::KeyRightBracket, rl::KEY_RIGHT_BRACKET},
      {keys::KeyMinus, rl::KEY_MINUS},
      {keys::KeyEqual, rl::KEY_EQUAL},
      {keys::KeyComma, rl::KEY_COMMA},
      {keys::KeyPeriod, rl::KEY_PERIOD},
      {keys::KeySlash, rl::KEY_SLASH},
      {keys::KeyBackslash, rl::KEY_BACKSLASH},
      {keys::KeySemicolon, rl::KEY_SEMICOLON},
      {keys::KeyApostrophe, rl::KEY_APOSTROPHE},
      {keys::KeyGrave, rl::KEY_GRAVE},
  };
  // Keys outside those ranges are set one by one.
  for (auto [k, code] : rest) t[size_t(k)] = code;
  return t;
}();

void ScaledScissor(rl::Rectangle r) {
  // At a scale of 2 the rectangle {10.7, 20.2, 100.9, 50.5} reaches the window layer as 21, 40,
  // 201, 101.
  const float s = scissorScale();
  // int() truncates toward zero, as the scissor wants whole pixels.
  rl::BeginScissorMode(int(r.x * s), int(r.y * s), int(r.width * s), int(r.height * s));
}

// A modifier counts as held for the whole poll when it is down or went down
// since the last poll: a quick chord (Ctrl down, S down, S up, Ctrl up) can
// arrive whole between two polls, and its S must still read as Ctrl+S.
bool heldThisPoll(int key) { return platform.IsKeyDown(key) || platform.IsKeyPressed(key); }
// True when either side's key is held or was pressed since the last event poll.
bool Either(int left, int right) { return heldThisPoll(left) || heldThisPoll(right); }

// Tells a wheel movement in whole steps from one with a fractional part.
bool Whole(float v) { return v == std::trunc(v); }

}  // namespace

// Platform is filled positionally, so each entry must stay in the position of the slot it fills.
Platform DefaultPlatform() {
  return Platform{
      rl::IsKeyDown,
      rl::IsKeyPressed,
      rl::IsKeyReleased,
      rl::IsKeyPressedRepeat,
      rl::GetCharPressed,
      rl::IsMouseButtonDown,
      rl::IsMouseButtonPressed,
      rl::IsMouseButtonReleased,
      rl::GetMousePosition,
      rl::GetMouseDelta,
      rl::GetMousePath,
      rl::GetMousePathAtPress,
      rl::GetMousePathAtRelease,
      rl::GetMousePressTime,
      rl::GetMouseWheelMoveV,
      rl::IsWindowFocused,
      rl::IsWindowResized,
      rl::IsCursorOnScreen,
      rl::PollInputEvents,
      rl::WaitInputEvents,
      rl::SetMouseCursor,
      rl::GetClipboardText,
      rl::SetClipboardText,
      rl::GetTime,
      rl::GetFrameTime,
      ScaledScissor,
      rl::EndScissorMode,
  };
}

// Starts out with the rl calls.
Platform platform = DefaultPlatform();

// The range check comes before the lookup so out-of-range keys never index past the table; a zero
// entry yields false.
std::pair<int32_t, bool> keyCode(keys::Key k) {
  if (k.v < 1 || k.v > keys::KeyCount) return {0, false};
  const int32_t c = kKeyCodes[size_t(k.v)];
  return {c, c != 0};
}

bool shiftDown() { return Either(rl::KEY_LEFT_SHIFT, rl::KEY_RIGHT_SHIFT); }
bool ctrlDown() { return Either(rl::KEY_LEFT_CONTROL, rl::KEY_RIGHT_CONTROL); }
bool altDown() { return Either(rl::KEY_LEFT_ALT, rl::KEY_RIGHT_ALT); }
bool superDown() { return Either(rl::KEY_LEFT_SUPER, rl::KEY_RIGHT_SUPER); }

keys::Mods heldMods() {
  keys::Mods m;
  if (ctrlDown()) m |= keys::ModCtrl;
  if (shiftDown()) m |= keys::ModShift;
  if (altDown()) m |= keys::ModAlt;
  if (superDown()) m |= keys::ModSuper;
  return m;
}

input::Frame Device::Poll() {
  input::Frame f;
  // Modifiers come from heldMods, so a chord pressed and released within one poll still reports
  // its modifier.
  f.Mods = heldMods();
  f.Time = platform.GetTime();
  f.Dt = platform.GetFrameTime();
  for (int k = 1; k <= keys::KeyCount; ++k) {
    const auto [code, ok] = keyCode(k);
    if (!ok) continue;
    // Each set is asked on its own: a key pressed and released within one
    // poll is in both.
    if (platform.IsKeyDown(code)) f.Down.Add(k);
    if (platform.IsKeyPressed(code)) f.Pressed.Add(k);
    if (platform.IsKeyPressedRepeat(code)) f.Repeated.Add(k);
    if (platform.IsKeyReleased(code)) f.Released.Add(k);
  }
  // Drains the character queue; GetCharPressed returns 0 once it is empty.
  for (int c = platform.GetCharPressed(); c != 0; c = platform.GetCharPressed()) f.Chars.push_back(char32_t(c));
  const rl::Vector2 m = platform.GetMousePosition(), d = platform.GetMouseDelta();
  f.Mouse = {m.x, m.y};
  f.Delta = {d.x, d.y};
  // clear keeps the capacity, so the storage is reused from poll to poll; the previous frame's
  // Path is only good until here.
  path_.clear();
  // With NoHover the pointer is reported far outside with no motion and an empty path, while the
  // buttons below are still read.
  if (NoHover) {
    f.Mouse = {kNoHoverPos, kNoHoverPos};
    f.Delta = {};
  } else {
    for (const rl::Vector2 p : platform.GetMousePath()) path_.push_back({p.x, p.y});
  }
  f.Path = path_;
  for (int b = 1; b <= 3; ++b) {
    const int c = buttonCode(b);
    if (platform.IsMouseButtonDown(c)) f.BtnDown.Add(b);
    if (platform.IsMouseButtonPressed(c)) f.BtnPressed.Add(b);
    if (platform.IsMouseButtonReleased(c)) f.BtnReleased.Add(b);
    if (!NoHover) {
      // The window layer's counts are clamped to the path just copied, so they are always valid
      // split points into f.Path; with NoHover they keep the frame's defaults.
      f.PathAtPress[size_t(b)] = uint32_t(std::clamp(platform.GetMousePathAtPress(c), 0, int(path_.size())));
      f.PathAtRelease[size_t(b)] = uint32_t(std::clamp(platform.GetMousePathAtRelease(c), 0, int(path_.size())));
    }
  }
  const rl::Vector2 w = platform.GetMouseWheelMoveV();
  f.Wheel = {w.x, w.y};
  // A touchpad stays precise for its whole gesture, even on frames whose
  // movement happens to be whole, until a frame without movement.
  if (w.x == 0 && w.y == 0) {
    precise = false;
  } else if (!Whole(w.x) || !Whole(w.y)) {
    // Steps 0.35, 1, 0, 1 give precise, precise, not, not: the whole step 1 keeps the gesture
    // precise until the still frame ends it.
    precise = true;
  }
  f.Precise = precise;
  // Remembered for Stirred, which reports a change from these.
  focused = platform.IsWindowFocused();
  onScreen = platform.IsCursorOnScreen();
  return f;
}

// Reports true while any key or button is held, so a held key keeps the caller awake every frame;
// it only reads the window layer's state and changes no member.
bool Device::Stirred() const {
  for (int k = 1; k <= keys::KeyCount; ++k) {
    const auto [code, ok] = keyCode(k);
    if (ok && (platform.IsKeyPressed(code) || platform.IsKeyReleased(code) || platform.IsKeyDown(code))) return true;
  }
  for (int b = 1; b <= 3; ++b) {
    const int c = buttonCode(b);
    if (platform.IsMouseButtonPressed(c) || platform.IsMouseButtonReleased(c) || platform.IsMouseButtonDown(c)) {
      return true;
    }
  }
  const rl::Vector2 d = platform.GetMouseDelta();
  if (d.x != 0 || d.y != 0) return true;
  const rl::Vector2 w = platform.GetMouseWheelMoveV();
  if (w.x != 0 || w.y != 0) return true;
  if (platform.IsWindowResized()) return true;
  if (platform.IsWindowFocused() != focused) return true;
  return platform.IsCursorOnScreen() != onScreen;
}

}  // namespace ui
