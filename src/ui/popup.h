#pragma once
// Popups, menus and the floating panel look.
//
// A popup is a plain record owned by whoever shows it; it is drawn in the
// owner's own per-frame call (Begin, the owner's content, End) and stays open
// until the cancel action, a left or right press outside it, or the owner's
// Close. The frame that opened it never closes it, and it never takes the key
// or press that closes it: the cancel action is only looked at, and a press
// outside also reaches whatever lies beneath. A menu is a popup of text rows;
// Process answers the row clicked, once.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rl/core/types.h"

namespace ui {

class Context;

// The side of an anchor a popup opens on.
using MenuSide = uint8_t;
inline constexpr MenuSide MenuBelow = 0;
inline constexpr MenuSide MenuAbove = 1;

// The top of a popup of height h placed on a side of anchor a within bounds.
float sideY(rl::Rectangle a, float h, MenuSide side, rl::Rectangle bounds);
// The popup rectangle moved (never resized) into bounds: left and up where
// it crosses the right or bottom edge, then right and down to the left and
// top edges.
rl::Rectangle ClampInto(rl::Rectangle r, rl::Rectangle bounds);

class Popup {
 public:
  void Open(std::string_view id, float x, float y, float w, float h, rl::Rectangle bounds);
  void OpenAt(std::string_view id, rl::Rectangle anchor, MenuSide side, float w, float h, rl::Rectangle bounds);
  // Re-places an open popup without touching its id or open state.
  void ResizeAt(rl::Rectangle anchor, MenuSide side, float w, float h, rl::Rectangle bounds);
  void Resize(float x, float y, float w, float h, rl::Rectangle bounds);
  bool IsOpen() const { return open_; }
  std::string_view ID() const { return id_; }
  rl::Rectangle Rect() const { return rect_; }
  bool JustOpened() const { return justOpened_; }
  void Close() { open_ = false; }

  // When open: draws the panel and answers true with the body (the rectangle
  // inset by pad). When closed: false and a zero rectangle.
  std::pair<bool, rl::Rectangle> Begin() const;
  // The closing rules; call after the body was drawn and handled.
  void End(Context& ctx);

 private:
  std::string id_;
  bool open_ = false;
  rl::Rectangle rect_{};
  bool justOpened_ = false;
};

// max(80, the widest label at 13 + 3 * pad).
float MenuWidth(std::span<const std::string> items);

class Menu {
 public:
  // Draws something in front of each row's label (a flag, say), in a strip
  // PrefixW wide.
  std::function<void(int row, rl::Rectangle r)> Prefix;
  float PrefixW = 0;

  void OpenMenu(std::string_view id, float x, float y, std::span<const std::string> items, rl::Rectangle bounds);
  void OpenMenuAt(std::string_view id, rl::Rectangle anchor, MenuSide side, std::span<const std::string> items,
                  rl::Rectangle bounds);
  // Draws and runs the open menu for one frame: (row, true) in the frame a
  // row is clicked (the menu then closes), else (0, false).
  std::pair<int, bool> Process(Context& ctx);

  Popup& popup() { return popup_; }
  const Popup& popup() const { return popup_; }
  std::span<const std::string> Items() const { return items_; }

 private:
  float Height(size_t rows) const;

  Popup popup_;
  std::vector<std::string> items_;
  float scroll_ = 0;  // of a menu taller than its bounds
};

// The look of every floating panel: a one-pixel Divider frame, Panel fill
// and a rim in Accent (accent) or Selection.
void PanelBody(rl::Rectangle r, bool accent);
// A title strip headH high at the top of r; returns the rest of r.
rl::Rectangle PanelHead(rl::Rectangle r, std::string_view title, float headH);

}  // namespace ui
