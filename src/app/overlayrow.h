#pragma once
// An overlay's row: a menu, popup, panel or dialog that floats over the
// panes, with every fact the frame asks of it. Each family defines its
// overlays' rows in its own folder (app/<family>/overlays.cpp); overlays.h
// lists them in priority order and the frame only goes through the list.
#include <string_view>
#include <type_traits>

#include "rl/core/types.h"

namespace app {

class App;

// Where in the frame an overlay is drawn and run.
enum class overlayStep {
  Popout,  // after the status bar, before the menus (the popped-out pane)
  Menus,   // after the panes: every row runs every frame, the lowest in
           // priority first, so that the one owning the input draws on top
  Modal,   // after the pending pane operations: only the first open row runs
           // and takes its keys
  Last,    // after the modal, so that a menu a dialog opened draws over it
};

struct overlayRow {
  std::string_view what{};  // for people reading the list
  std::string_view id{};    // its input scope (a popup's id)
  bool keyboard = true;     // it owns the keyboard while open
  bool pointer = true;      // it owns the pointer while open
  bool (*open)(const App&) = nullptr;
  overlayStep step = overlayStep::Menus;
  // Draws and runs it for one frame, in the pane area; in the menus step
  // also while closed (a menu's Process answers nothing then).
  void (*process)(App& a, rl::Rectangle area) = nullptr;
  // Writes what a gesture held back: every frame, before the shortcuts, once
  // the gesture is over (now false), and at shutdown whatever the gesture
  // (now true). Null: it holds nothing.
  void (*flush)(App& a, bool now) = nullptr;
};

// Row entries that only call a member of App: the open test (a const member
// without arguments), the process step (a member taking the pane area, or
// nothing) and the flush (a member taking whether to write at once).
template <auto Open>
bool openBy(const App& a) {
  return (a.*Open)();
}
template <auto Process>
void processBy(App& a, rl::Rectangle area) {
  if constexpr (std::is_invocable_v<decltype(Process), App&, rl::Rectangle>)
    (a.*Process)(area);
  else
    (a.*Process)();
}
template <auto Flush>
void flushBy(App& a, bool now) {
  (a.*Flush)(now);
}

}  // namespace app
