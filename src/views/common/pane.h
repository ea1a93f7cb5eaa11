#pragma once
// The optional abilities of a pane's state record. The shell tests a state
// for each one and calls it when offered; a state offers none by default.
#include <cstdint>
#include <functional>

#include "rl/core/camera.h"

namespace userlib {
struct Filter;
}
namespace doc {
class Document;
}
namespace ui {
class Context;
}

namespace views {

struct Orbit;

// A pane's own record, kept between frames while the pane shows its kind.
class PaneState {
 public:
  virtual ~PaneState() = default;
};

// Holds GPU objects (render textures and the like) to release before the
// state is replaced or dropped.
class PaneResources {
 public:
  virtual ~PaneResources() = default;
  virtual void Unload() = 0;
};

// A library pane (palettes, media) whose list a filter narrows: the shell's
// filter menus and tag jobs write into it.
class LibraryPane {
 public:
  virtual ~LibraryPane() = default;
  virtual userlib::Filter& LibraryFilter() = 0;
};

// A pane with work of its own in flight is redrawn every frame.
class PaneBusy {
 public:
  virtual ~PaneBusy() = default;
  virtual bool Busy() const = 0;
};

// A pane whose gestures and open undo step are settled in its own draw.
// Nothing it opened may outlive it: the shell ends them after the pane loop
// of a frame in which the pane was not drawn, and before its record is
// released.
class PaneEdits {
 public:
  virtual ~PaneEdits() = default;
  // Whether the pane was drawn since the last call; clears the mark.
  virtual bool TakeDrawn() = 0;
  // Ends any gesture without its release action (the mouse grab let go) and
  // commits the open step.
  virtual void EndEdits(ui::Context& ctx, doc::Document& d) = 0;
};

// A pane that looks through an orbit camera: the shell reaches it for
// presets, framing and pictures.
class CameraPane {
 public:
  virtual ~CameraPane() = default;
  virtual Orbit* Cam() = 0;
};

// A pane whose picture follows a live camera; the cost (seconds) of one
// redraw paces how often it follows.
class CameraFollower {
 public:
  virtual ~CameraFollower() = default;
  virtual double FollowCost() const = 0;
};

// A random generator seed, never 0 (0 means "not drawn yet").
uint64_t RollSeed();
// The same from a given source, for tests.
uint64_t RollSeedFrom(const std::function<uint64_t()>& source);

}  // namespace views
