#pragma once
// Reading the frame dump: what the program shows, frame by frame, for tests
// that drive it from outside.
//
// Turning it on. Set VORLIE_FRAME_DUMP=<file> in the program's environment.
// The program then appends one line of JSON to the file after every frame it
// presents, and after the next frame it runs once it gets SIGUSR1 (presented
// or not). A frame that would show nothing new is not presented, so the last
// line describes the window until a newer one comes. The dump is for tests
// only: it is never on unless the variable is set, and costs an idle frame
// nothing while it is off. A line is written with one write(2); a reader that
// finds the last line without its line feed is looking at one still being
// written and takes the line before it.
//
// One line (keys in this order; members marked * only where said):
//   {"frame": 812,              the frame's number, counting from 0
//    "presented": true,         false for a line asked by SIGUSR1 or an idle one
//    "idle": false,             the program has nothing more to draw and naps
//                               until input comes: after the last busy frame
//                               the first idle one writes its line too, so a
//                               test waits for a picture to settle (a preview
//                               drawn bit by bit, a model rebuilt) with
//                               .idle on a frame newer than its input
//    "inputs": 14,              the presses and releases of keys and mouse
//                               buttons (and turns of the wheel) the program
//                               has taken in since it started: a script that
//                               sends 2 knows they were handled once it reads
//                               2 more
//    "rev": 31,                 the document's revision: it rises with every
//                               change the unsaved mark counts (cells and
//                               layers, the rig: bones, parts, poses and
//                               limits, and what is saved without an undo
//                               step: the paint colours, the layer chosen,
//                               the title), an undo and a redo included;
//                               within one document it never goes back
//    "taken": 12,               the frames the running recording has taken
//                               (-1 when none runs)
//    "tick": 595,               the playhead of the first Animation pane on
//                               screen (the popped-out one first), in ticks
//                               of the phrase (96 a beat), as this frame
//                               stepped it; -1 when no Animation pane shows
//    "ms": 81234,               the program's monotonic clock when the line
//                               was written, in milliseconds (from its own
//                               start): with "tick", the playhead's rate as
//                               the program itself timed it
//    "size": [1280, 800],       the window, in pixels
//    "mouse": [640, 400],       the pointer as the frame saw it
//    "modal": "quit",           the dialog taking the input: "quit", "unsaved",
//                               "folder", "image", "launcher", "tags", "colour",
//                               "commands", "setup", "popout" (a pane popped out
//                               over the workspace), or "" when none
//    "pointer": "quit",         the overlay owning the pointer ("" when none)
//    "keyboard": "edit",        the owner of the keys: "edit" for a live text
//                               field, an overlay's id, or ""
//    "focus": 3,                the focused pane's id (0 when none)
//    "status": "saved x",       the status line's message, whole (a "* " before
//                               it while the project has unsaved changes)
//    "tip": "kind3",            the control whose tooltip shows ("" when none)
//    "panes": [{"id": 3, "kind": "canvas2d", "rect": [x, y, w, h],
//               "redrawn": true}, ...]   the panes of the workspace on screen;
//                               redrawn: drawn in this frame (else the items
//                               listed for it are the ones it still shows)
//    "items": [ ... ]}          everything drawn, panes first, then the
//                               window's own (status bar, pop-out, menus,
//                               dialogs, tooltips): a later item is drawn over
//                               an earlier one
// One item:
//   {"kind": "button",          "text" (a text outside any control), "button",
//                               "toggle" (on/off keys, checkboxes, switches,
//                               segments), "field" (text and number fields),
//                               "slider", "menu" (a menu row), "tab"
//                               (a workspace chip), "row" (a tree row) or
//                               "control" (any other clickable area: a
//                               swatch, a canvas; the texts drawn in it are
//                               listed on their own; a bones pane's canvas
//                               is "<pane id>.canvas", its cells' rectangle)
//    "id": "quit.yes",          the control's dotted id; for a text, the name
//                               of what it shows where the program gives one
//                               ("status.message"), else ""
//    "text": "Quit",            as drawn: translated and shortened; the texts
//                               drawn inside a control are its text, joined
//                               by single spaces
//    "rect": [x, y, w, h],      in window pixels, the visible part only (what
//                               the clips in force let through); a control or
//                               text hidden entirely is not listed
//    "pane": 3,                 the pane it was drawn in, 0 for the window's own
//    "hot": false,              * controls: under the pointer and free to take it
//    "active": false,           * controls: held down
//    "on": false,               * controls: shown on (toggles, the current menu
//                               row or tab)
//    "disabled": false,         * controls: shown disabled
//    "editing": true,           * a field being typed into
//    "value": 0.5 | "text"}     * a slider's or number field's number, a text
//                               field's text (its placeholder is not a value)
//
// The shell side: tests/support/framedump.sh (sourced by the real-input
// scripts) waits on the dump with jq; this header reads it from C++.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framedump {

struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
  // The centre, rounded down to a pixel.
  int cx() const;
  int cy() const;
};

struct Item {
  std::string kind, id, text;
  Rect rect;
  int pane = 0;
  bool hot = false, active = false, on = false, disabled = false, editing = false;
  std::optional<double> value;
  std::optional<std::string> valueText;
};

struct Pane {
  int id = 0;
  std::string kind;
  Rect rect;
  bool redrawn = false;
};

struct Frame {
  int64_t frame = -1;
  bool presented = true, idle = false;
  int64_t inputs = 0, rev = 0, taken = -1, tick = -1, ms = 0;
  int width = 0, height = 0;
  double mouseX = 0, mouseY = 0;
  std::string modal, pointer, keyboard, status, tip;
  int focus = 0;
  std::vector<Pane> panes;
  std::vector<Item> items;

  // The last item (the one drawn on top) with this id; null when none.
  const Item* ById(std::string_view id) const;
  // The last item whose text is exactly text (of the kind, when given).
  const Item* ByText(std::string_view text, std::string_view kind = {}) const;
  // The last item whose text holds part.
  const Item* Containing(std::string_view part, std::string_view kind = {}) const;
  // The first pane of a kind ("canvas2d"), null when none.
  const Pane* PaneOf(std::string_view kind) const;
  // The status line's message as drawn ("" when it shows none).
  std::string StatusShown() const;
};

// One line of the dump; nothing when it is not a whole line of it.
std::optional<Frame> Parse(std::string_view line);
// The last whole line of the file; nothing when it has none.
std::optional<Frame> Last(const std::string& file);

// Waits up to limitSeconds (looking every 10 ms, reading the file only once
// it changed) until the last line is of a frame newer than `after` (-1: any)
// and pred holds for it. Answers that frame; at the limit, nothing, with the
// last frame seen (if any) in *seen. The limit stretches as a slow build's
// waits do (testsupport::WaitScale, waitscale.h).
std::optional<Frame> WaitFor(const std::string& file, int64_t after, double limitSeconds,
                             const std::function<bool(const Frame&)>& pred, std::optional<Frame>* seen = nullptr);
// The same for exactly limitSeconds: for a limit stretched already (the
// shell's, framedump_wait).
std::optional<Frame> WaitForSeconds(const std::string& file, int64_t after, double limitSeconds,
                                    const std::function<bool(const Frame&)>& pred,
                                    std::optional<Frame>* seen = nullptr);

// The shell helpers' file, for scripts to source.
std::string ShellHelpers();
// The program that waits on the dump for them (framedump_wait.cpp): a
// script that sets FD_WAITER to it waits without a loop of its own.
std::string Waiter();

}  // namespace framedump
