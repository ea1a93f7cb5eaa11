#pragma once
// Modal dialog frames: a scrim (unless anchored), a panel sized from a
// description and the screen, a title, an optional note and a rule, and the
// body rectangle handed back to the owner, who draws its content and buttons
// there. Nothing is kept between frames: a modal is open because its owner
// keeps calling BeginModal, and closing (keys, clicks outside) is the
// owner's business. The screen rectangle is the area the modal belongs to
// (the pane area), not necessarily the window.
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "rl/core/types.h"

namespace ui {

class Context;

struct ModalSpec {
  std::string_view Title;  // drawn as passed
  std::string_view Note;   // empty: no note row
  float W = 0, H = 0;          // preferred size
  float FracW = 0, FracH = 0;  // fractions of the screen the panel grows to
  float Margin = 0;            // kept free around the panel; 0 or less: 60
  rl::Vector2 At{};            // the anchor of an anchored modal
  bool Anchored = false;       // beside At, without a scrim
};

inline constexpr float kModalMargin = 60;
inline constexpr float kModalRuleBand = 10;
inline constexpr float kModalAnchorGap = 8;
inline constexpr float kModalButtonMinW = 88;
inline constexpr float kModalButtonGap = 4;

// The panel's size on a screen: the preferred size, grown by the fractions,
// capped by the screen less the margins; never below 0.
rl::Vector2 modalSize(rl::Rectangle screen, const ModalSpec& s);
// Where the panel goes: centred, or beside the anchor (flipped to the other
// side when it would leave the screen, then held inside it, top-left
// winning).
rl::Rectangle modalPanel(rl::Rectangle screen, const ModalSpec& s);

struct modalHead {
  rl::Rectangle title, note, rule, body;
};
modalHead modalHeadIn(rl::Rectangle panel, const ModalSpec& s);

// Draws this frame's frame; returns the panel and the body. Nothing is drawn
// for an empty screen or panel.
std::pair<rl::Rectangle, rl::Rectangle> BeginModal(Context& ctx, rl::Rectangle screen, const ModalSpec& s);
float ModalBodyW(rl::Rectangle screen, const ModalSpec& s);
// The panel height that is not body: 55 without a note, 81 with one.
float ModalChromeH(const ModalSpec& s);
float ModalChromeW(const ModalSpec& s);
// A row of height h off the bottom of a body: (rest, row), 10 pixels apart.
std::pair<rl::Rectangle, rl::Rectangle> ModalRow(rl::Rectangle body, float h);
// A modal button's width: the push button's, at least 88.
float ModalButtonW(std::string_view label);
// Buttons of these widths right-aligned in the row, 4 apart; the rest of the
// row (on their left) is the label rectangle. Draws nothing.
std::pair<rl::Rectangle, std::vector<rl::Rectangle>> ModalButtonRow(std::span<const float> widths,
                                                                    rl::Rectangle row);

}  // namespace ui
