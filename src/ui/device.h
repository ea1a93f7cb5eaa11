#pragma once
// Device polling: the window layer's input as one input::Frame per frame,
// and whether anything at all happened since the last poll.
//
// Every call the toolkit makes to the window layer for keys, buttons, the
// pointer, focus, event polling, the cursor, the clipboard, time and the
// scissor goes through one of the slots of ui::platform. They start as the
// rl calls they name; tests may replace them (and put back DefaultPlatform())
// or drive the real ones with rl's injected input. Main thread only.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "input/input.h"
#include "keys/keys.h"
#include "rl/core/types.h"

namespace ui {

struct Platform {
  bool (*IsKeyDown)(int key);
  bool (*IsKeyPressed)(int key);
  bool (*IsKeyReleased)(int key);
  bool (*IsKeyPressedRepeat)(int key);
  int (*GetCharPressed)();
  bool (*IsMouseButtonDown)(int button);
  bool (*IsMouseButtonPressed)(int button);
  bool (*IsMouseButtonReleased)(int button);
  rl::Vector2 (*GetMousePosition)();
  rl::Vector2 (*GetMouseDelta)();
  // Every position of the pointer since the last poll, and how many of them
  // came before a button's press or release (see rl::GetMousePath).
  std::span<const rl::Vector2> (*GetMousePath)();
  int (*GetMousePathAtPress)(int button);
  int (*GetMousePathAtRelease)(int button);
  double (*GetMousePressTime)(int button);
  rl::Vector2 (*GetMouseWheelMoveV)();
  bool (*IsWindowFocused)();
  bool (*IsWindowResized)();
  bool (*IsCursorOnScreen)();
  void (*PollInputEvents)();
  // PollInputEvents that first blocks until an event or the timeout.
  void (*WaitInputEvents)(double seconds);
  void (*SetMouseCursor)(int cursor);
  std::string (*GetClipboardText)();
  void (*SetClipboardText)(std::string_view text);
  double (*GetTime)();
  float (*GetFrameTime)();
  // Multiplies the rectangle by scissorScale() and truncates x, y, width and
  // height toward zero before rl::BeginScissorMode.
  void (*BeginScissor)(rl::Rectangle r);
  void (*EndScissor)();
};

// The slots every call of the toolkit goes through.
extern Platform platform;
// The slots set to the rl calls.
Platform DefaultPlatform();

// The window layer's key code of a key (1 to 75), and whether it has one.
std::pair<int32_t, bool> keyCode(keys::Key k);

// The window layer's button (0 left, 1 right, 2 middle) of keys::Button 1 to 3.
inline int buttonCode(int b) { return b - 1; }

// The modifier keys physically held now (left or right).
bool shiftDown();
bool ctrlDown();
bool altDown();
bool superDown();
keys::Mods heldMods();

inline constexpr float kNoHoverPos = -1000000.0f;

struct Device {
  bool precise = false;   // the wheel reports fractional steps (a touchpad)
  bool focused = false;   // the window had the keyboard focus at the last poll
  bool onScreen = false;  // the pointer was over the window at the last poll
  bool NoHover = false;   // report the pointer far outside the window

  // This frame's input. Updates precise, focused and onScreen. The frame's
  // Path points into this device's storage until the next poll.
  input::Frame Poll();
  // Whether any input is visible now that the last poll has not seen: a key
  // or button pressed, released or held, pointer or wheel motion, a resize,
  // or a change of focus or of pointer-over-window. Consumes nothing.
  bool Stirred() const;

 private:
  std::vector<input::Vec2> path_;  // the last poll's pointer path; its capacity is kept
};

}  // namespace ui
