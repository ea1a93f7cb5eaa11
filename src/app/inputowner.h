#pragma once
// Which overlay owns the pointer and the keyboard: a fixed table in
// priority order. The first open row that takes the pointer becomes the
// frame lock; the keyboard goes to a live text edit first, then a keys pane
// waiting for a chord, then the first open row that takes the keyboard.
#include <array>
#include <functional>
#include <string_view>

namespace app {

class App;

struct inputOwner {
  std::string_view what;  // for people reading the table
  std::string_view id;    // the overlay's input scope (a popup's id)
  bool (*open)(const App&);
  bool keyboard;
  bool pointer;
};

inline constexpr size_t kInputOwners = 42;
const std::array<inputOwner, kInputOwners>& inputOwners();

// The id of the first row that is open and passes the test; "" when none.
using rowOpen = std::function<bool(size_t row)>;
std::string_view ownerOf(const rowOpen& open, bool (*test)(const inputOwner&));
std::string_view pointerOwner(const rowOpen& open);
// editing: the id of the live text edit, "" when none.
std::string_view keyboardOwner(std::string_view editing, bool keysCapturing, const rowOpen& open);

}  // namespace app
