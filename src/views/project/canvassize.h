#pragma once
// The canvas size card of the Project pane: a new width and height chosen
// with presets, sliders and an optional locked ratio, where the old picture
// lands (the anchor grid), a preview of both canvases with notes on what a
// resize would destroy, Apply and Revert, the auto-grow switch and the undo
// history's use at this size. The card only chooses: Apply puts the request
// into the pane's action.
#include <cstdint>
#include <string>
#include <string_view>

#include "doc/document.h"
#include "rl/core/types.h"

namespace ui {
class Context;
struct Stack;
}  // namespace ui

namespace views {

struct ProjectAction;

// One line of the card's notes.
struct noteLine {
  std::string_view text;
  rl::Color col{};
};

// A byte count as "%dK" below 1 MiB (cut to whole KiB), else "%.0fM".
std::string megabytes(int64_t bytes);

// Where the preview draws the old and the new canvas inside its square.
struct previewRects {
  rl::Rectangle oldR, newR;
};
// Both canvases in one frame (a negative offset starts the old one before
// the new), scaled to fit the square inset by the pad and centred in it.
previewRects previewPlacement(rl::Rectangle square, int oldW, int oldH, int newW, int newH, doc::Anchor a);
void drawResizePreview(rl::Rectangle square, int oldW, int oldH, int newW, int newH, doc::Anchor a);

struct CanvasSize {
  static constexpr int kPresets[7] = {16, 32, 48, 64, 96, 128, 256};

  int wantW = 0, wantH = 0;  // the size being chosen, 1 .. 256
  int lastW = 0, lastH = 0;  // the document size seen last; 0 before the first draw
  bool lockAspect = false;
  int lockW = 0, lockH = 0;  // the proportion a locked slider keeps
  doc::Anchor anchor = doc::Anchor::TopLeft;
  uint64_t lastSerial = 0;  // the document seen last

  // Takes the document's size (and the top-left anchor) when it differs
  // from the one seen last, or when the document is another one.
  void sync(const doc::Document& d);
  bool pending(const doc::Document& d) const { return wantW != d.W || wantH != d.H; }
  // The sliders: the side brought within 1 .. 256, and with the lock on the
  // other side carried along, rounded half away from zero.
  void setW(int v);
  void setH(int v);
  void preset(int n);
  void setLock(bool on);
  void revert(const doc::Document& d);
  // Painted cells a resize to the chosen size would lose; counted again
  // only when the size, the anchor or the document's content changed.
  int64_t lost(const doc::Document& d);
  // The three lines beside the preview.
  void notes(const doc::Document& d, noteLine out[3]);
  // The card's rows, added to the stack; Apply sets the action's resize.
  void draw(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d, ProjectAction& act);

 private:
  struct lostKey {
    int w = -1, h = -1;
    doc::Anchor a = doc::Anchor::TopLeft;
    uint64_t rev = 0, serial = 0;
    bool operator==(const lostKey&) const = default;
  };
  lostKey lostFor_;
  int64_t lost_ = 0;
};

}  // namespace views
