#pragma once
// The pane redraw memo: what a pane was drawn from, so that a pane whose
// world, place and pointer have not changed is not drawn again. Pure
// decisions over plain records, so that every rule is tested alone.
#include <cstdint>
#include <string>

#include "rl/core/types.h"
#include "vector/renderer.h"

namespace app {

// What any pane may show, taken once per frame.
struct worldStamp {
  uint64_t docRev = 0, shapeRev = 0, rigRev = 0;
  uint64_t modelGen = 0, themeGen = 0, cfgGen = 0;
  std::string status;
  int focused = 0;
  int space = 0;
  // Edits saved without an undo step (the paint colours, the layer chosen).
  uint64_t displayRev = 0;
  uint64_t pasteRev = 0;  // moves, scales and turns of a floating paste
  uint64_t thumbsGen = 0;  // media thumbnails uploaded or released
  uint64_t themeLibGen = 0;  // user themes added, edited or removed
  // The vector values (a Vector pane's sliders, its colours, a reset): left
  // out (0) of the world a pane that does not read them is judged by
  // (App::paneStamp), so that a slider dragged redraws no other pane.
  uint64_t vectorRev = 0;
  friend bool operator==(const worldStamp&, const worldStamp&) = default;
};

// The camera that camera-following panes follow, compared exactly.
struct lens {
  bool following = false;
  vector::Camera cam;
  friend bool operator==(const lens&, const lens&) = default;
};

struct paneMemo {
  worldStamp stamp;
  app::lens lens;
  rl::Rectangle rect{};
  int kind = 0;
  bool collapsed = false;
  bool hovered = false;
  bool busy = false;
  rl::Vector2 mouse{};
  int32_t cursor = 0;
  int64_t at = 0;
  double drawnAt = 0;
  // The text caret's blink phase when an edited field of the pane's showed
  // it, -1 when none did.
  int64_t caret = -1;
  // The tooltip timer's phase (ui::Context::TipPhase) when the pointer
  // rested in the pane on a control that has a tooltip, -1 when not.
  int tip = -1;
  // The fingerprint of the pane's picture in the layer (rl's picture
  // print), 0 when not known.
  uint64_t print = 0;
  // Drawn once more since the draw before came out the same. A draw can
  // change what the pane shows after it decided what to show (a release
  // handled after the pane laid out its bars, a state set later in the
  // frame), so every draw is followed by one more, with nothing else due,
  // whose picture is compared: it shows something only when it differs.
  bool settled = false;
};

// The pane as it is now, for the rules.
struct paneNow {
  rl::Rectangle rect{};
  int kind = 0;
  bool collapsed = false;
  rl::Vector2 mouse{};
  int64_t frameNo = 0;
  double time = 0;           // the input frame's time
  bool stateBusy = false;    // the state offers PaneBusy and answers true
  double followCost = -1;    // the state's FollowCost, < 0 when it offers none
  bool stateMoving = false;  // the kind's row says its record moves by itself now (kindRow::moving)
  int64_t caret = -1;        // the caret's blink phase when a field of the pane's is edited, else -1
  int tip = -1;              // the tooltip timer's phase when the pointer rests on a control of the pane's, else -1
};

// Whether the pane must be drawn again this frame (memo null: never drawn).
bool paneDirty(const paneMemo* m, const paneNow& p, bool forced, const worldStamp& stamp, const lens& l);
// The same answer, telling apart the redraws that may find the pane's
// picture unchanged: the one due only to the pane's age (30 frames since its
// draw, nothing else moved), and the one that follows each draw until a
// draw comes out as the one before (Settle).
enum class paneDue { No, Periodic, Settle, Yes };
paneDue paneDueOf(const paneMemo* m, const paneNow& p, bool forced, const worldStamp& stamp, const lens& l);
// A follower is redrawn for camera motion at most once every 8 x its cost.
bool followedMoved(const paneMemo& m, const paneNow& p, const lens& l);

}  // namespace app
