/*
 * Routes one frame's key presses to bound actions. Begin loads the frame and the map, and Take,
 * Peek and TakeChars then query them per action. A key taken by one action stays unavailable for
 * the rest of the frame, so through Take a press fires at most one action.
 */
#include "input/input.h"

#include <optional>
#include <utility>

namespace input {

void Router::Begin(input::Frame frame, const keys::Map* map) {
  frame_ = std::move(frame);
  map_ = map;
  // Keys pressed or auto-repeated this frame start out available, and Take removes them one by
  // one.
  avail_ = frame_.Pressed | frame_.Repeated;
  charsPending_ = !frame_.Chars.empty();
  stack_.clear();
}

keys::Key Router::Fires(std::string_view action) const {
  if (!map_) return 0;
  const std::optional<keys::Binding> b = map_->Binding(action);
  if (!b || b->Chord.None()) return 0;
  // Contexts never fall back to each other: a binding fires only inside a
  // layer of exactly its context (context 0 outside every layer).
  if (b->Ctx.v != Layer().Ctx.v) return 0;
  if (!b->Matches(frame_.Mods)) return 0;
  const keys::Key k = b->Chord.Key;
  if (!avail_.Has(k)) return 0;
  // A repeat-trigger binding fires on a press or an auto-repeat, while a press-trigger binding
  // ignores keys that only repeated this frame.
  const bool edge = b->Trigger == keys::TriggerRepeat ? frame_.Pressed.Has(k) || frame_.Repeated.Has(k)
                                                      : frame_.Pressed.Has(k);
  return edge ? k : keys::Key(0);
}

bool Router::Take(std::string_view action) {
  const keys::Key k = Fires(action);
  if (k.v == 0) return false;
  avail_.Remove(k);
  return true;
}

bool Router::Peek(std::string_view action) const { return Fires(action).v != 0; }

std::vector<char32_t> Router::TakeChars() {
  // Characters are handed out once per frame, and later calls before the next Begin get an empty
  // list.
  if (!charsPending_) return {};
  charsPending_ = false;
  return frame_.Chars;
}

}  // namespace input
