#pragma once
// One frame of polled input (Frame) and the router that hands key actions and
// typed characters to whoever asks first. The device fills a frame once per
// frame; the UI context starts the router with it and the key map in force;
// widgets, panes and global shortcuts then ask for named actions in the
// binding context of the innermost layer. A key press is consumed by its
// first taker, so one press fires one action.
//
// Plain data and logic only: nothing here knows the window layer, so the
// router runs headless. Main thread only.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "keys/keys.h"

namespace input {

// A set of keys (keys::Key codes 1 to 75) as two 64-bit words: key k is bit
// k mod 64 of word k div 64. Any other code is never in a set: adding or
// removing it does nothing.
class KeySet {
 public:
  static bool Valid(keys::Key k) { return k.v >= 1 && k.v <= keys::KeyCount; }

  bool Has(keys::Key k) const { return Valid(k) && (w_[k.v >> 6] >> (k.v & 63) & 1) != 0; }
  void Add(keys::Key k) {
    if (Valid(k)) w_[k.v >> 6] |= uint64_t(1) << (k.v & 63);
  }
  void Remove(keys::Key k) {
    if (Valid(k)) w_[k.v >> 6] &= ~(uint64_t(1) << (k.v & 63));
  }
  bool Empty() const { return w_[0] == 0 && w_[1] == 0; }

  friend KeySet operator|(KeySet a, KeySet b) {
    a.w_[0] |= b.w_[0];
    a.w_[1] |= b.w_[1];
    return a;
  }
  friend bool operator==(const KeySet&, const KeySet&) = default;

 private:
  uint64_t w_[2] = {0, 0};
};

// A set of mouse buttons: 1 primary, 2 secondary, 3 middle; button b is bit
// b. Any other number is never in a set.
class ButtonSet {
 public:
  static bool Valid(int b) { return b >= 1 && b <= 3; }

  bool Has(int b) const { return Valid(b) && (bits_ >> b & 1) != 0; }
  void Add(int b) {
    if (Valid(b)) bits_ = uint8_t(bits_ | 1u << b);
  }
  friend bool operator==(const ButtonSet&, const ButtonSet&) = default;

 private:
  uint8_t bits_ = 0;
};

struct Vec2 {
  float X = 0, Y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

// One frame of polled input.
struct Frame {
  KeySet Pressed;   // went down this frame
  KeySet Down;      // held
  KeySet Released;  // went up this frame
  KeySet Repeated;  // auto-repeated this frame
  keys::Mods Mods;  // modifiers held
  std::vector<char32_t> Chars;  // typed this frame, in order
  Vec2 Mouse;       // pointer, window coordinates
  Vec2 Delta;       // pointer movement since the last frame
  // Every position the pointer took since the last frame, in the order the
  // window system reported them; the last is Mouse. Empty when it did not
  // move (and in frames made by hand). Points into the poller's storage:
  // valid until the next poll.
  std::span<const Vec2> Path;
  // Per button (1 to 3): how many positions of Path came before its press,
  // and before its release, of this frame.
  std::array<uint32_t, 4> PathAtPress{}, PathAtRelease{};
  ButtonSet BtnPressed, BtnDown, BtnReleased;
  Vec2 Wheel;            // horizontal, vertical
  bool Precise = false;  // the wheel reported fractional steps (a touchpad)
  double Time = 0;       // seconds since start
  float Dt = 0;          // seconds since the last frame
  // When button 1 last went down, on Time's clock, as the window layer
  // timed it (however late the frame took it in); below 0 when not known
  // (frames made by hand), and the frame's own time serves.
  double PressTime = -1;
};

// How a layer holds the keyboard or the pointer.
using Grip = uint8_t;

// One entry of the router's layer stack. Only Ctx takes part in routing.
struct Layer {
  std::string ID;  // dotted path of the code running inside the layer
  int Rank = 0;
  keys::Context Ctx;  // binding context
  Grip Keys = 0;
  Grip Pointer = 0;
};

class Router {
 public:
  // Starts a frame: keeps the frame and the key map (null: no map; it must
  // stay alive until the next Begin), makes every pressed or repeated key
  // available, arms the typed characters and empties the layer stack.
  void Begin(input::Frame frame, const keys::Map* map);

  // The frame as polled.
  const input::Frame& Frame() const { return frame_; }

  // Runs fn inside layer: pushed before, popped after, also when fn unwinds.
  template <class Fn>
  void In(input::Layer layer, Fn&& fn) {
    struct Pop {
      std::vector<input::Layer>& s;
      size_t depth;
      ~Pop() {
        if (s.size() > depth) s.resize(depth);
      }
    } pop{stack_, stack_.size()};
    stack_.push_back(std::move(layer));
    fn();
  }

  // The top layer, or an empty layer (context 0) when none is pushed.
  const input::Layer& Layer() const { return stack_.empty() ? empty_ : stack_.back(); }

  // Whether the action fires now: its binding is in the map with a key, in
  // exactly the top layer's context, with matching modifiers, and its key is
  // still available and went down (or repeated, for trigger 1) this frame.
  // A true answer consumes the key for the rest of the frame.
  bool Take(std::string_view action);
  // The same test without consuming anything.
  bool Peek(std::string_view action) const;

  // Every key of this frame taken at once: a layer that answers every key
  // (a shortcut being captured) leaves none to the layers behind it.
  void TakeKeys() { avail_ = {}; }

  // This frame's typed characters for the first asker; empty afterwards.
  std::vector<char32_t> TakeChars();

 private:
  // The key the action would fire on now, or 0.
  keys::Key Fires(std::string_view action) const;

  input::Frame frame_;
  const keys::Map* map_ = nullptr;
  KeySet avail_;
  bool charsPending_ = false;
  std::vector<input::Layer> stack_;
  input::Layer empty_;
};

}  // namespace input
