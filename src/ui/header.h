#pragma once
// The header of a pane: the kind chip and the grip on the left, a row of
// square buttons on the right (help, strip fold, splits, fold, close). A
// folded pane shows only its header, as a band one title bar high or as a
// rail one title bar wide. The header reports what was asked for and
// changes nothing itself: the shell carries the requests out.
//
// Every part is clipped to the pane and hit-tested only inside it, so a
// narrow pane's buttons never reach into its neighbour. The tree is asked
// once per draw for the pane's fold plan (ui::FoldPlan), which every part
// reads. Main thread only.
#include <array>
#include <string_view>
#include <utility>

#include "rl/core/types.h"
#include "ui/icons.h"
#include "ui/tree.h"

namespace ui {

class Context;

// One header's requests in one frame.
struct PaneEvents {
  bool SplitH = false;     // split side by side
  bool SplitV = false;     // split stacked
  bool Close = false;
  bool KindMenu = false;   // the kind chip was clicked
  bool Fold = false;       // the fold or expand button, or a double click on the grip
  bool FoldStrip = false;  // the strip button
  bool Drag = false;       // the left button went down on the grip
  bool Help = false;
  rl::Rectangle HelpRect{};  // the help button's slot whenever one was laid out
};

inline constexpr float kPaneButtonW = 26;

// Draws a laid-out leaf's header (after storing title and icon in it) and
// answers its requests and the body rectangle below the header (zero for a
// folded pane).
std::pair<PaneEvents, rl::Rectangle> PaneHeader(Context& ctx, Node& n, std::string_view title, Icon icon,
                                                bool focused);

// Six 26-px slots packed against the right edge of r (slots 0 to 5, left to
// right), then the rest of r (slot 6, width clamped at 0).
std::array<rl::Rectangle, 7> paneControlSlots(rl::Rectangle r);
// The right-hand buttons of a header or band; returns the title rectangle.
rl::Rectangle paneControls(Context& ctx, const Node& n, const FoldPlan& plan, PaneEvents& ev, rl::Rectangle r,
                           bool open);
// The fold chevron for a fold target (Node::FoldTarget): up or down for a
// band, left or right for a rail.
Icon chevronFor(std::pair<int, bool> target, bool open, Icon up, Icon down, Icon left, Icon right);
// Why a pane cannot fold (translated), or empty.
std::string_view whyNoFold(const FoldPlan& plan);
// The strip's (noun, folded noun), translated: column and rail, or row and
// band. For a pane with a strip.
std::pair<std::string_view, std::string_view> stripWords(const FoldPlan& plan);
// The grip's tooltip, translated.
std::string_view gripTip(bool canFold, bool folded);
// The kind chip's width: the select chip's width plus its 3-px inset, at
// most room (and at least 0).
float paneChipW(std::string_view title, Icon icon, float room);

void titleAndGrip(Context& ctx, const Node& n, const FoldPlan& plan, std::string_view title, Icon icon,
                  bool focused, PaneEvents& ev, rl::Rectangle t);
bool titleChip(Context& ctx, const Node& n, rl::Rectangle r, std::string_view title, Icon icon, bool focused);

struct gripState {
  bool active = false;
  bool hot = false;
  bool drag = false;  // pressed this frame
  bool fold = false;  // released on the second click of a double click
};
gripState gripInput(Context& ctx, std::string_view id, rl::Rectangle r, bool canFold);
// (drag, fold); nothing for a grip under 6 x 6 px or a lone pane that may
// not move.
std::pair<bool, bool> paneGrip(Context& ctx, const Node& n, const FoldPlan& plan, rl::Rectangle r, bool vertical);
// For a pane with a strip.
void stripButton(Context& ctx, const Node& n, const FoldPlan& plan, rl::Rectangle r, PaneEvents& ev);

PaneEvents collapsedHeader(Context& ctx, const Node& n, const FoldPlan& plan, std::string_view title, Icon icon,
                           bool focused);
// A rail's buttons from the top of r, each min(r.width, titleBarH) square,
// as many as fit; returns what is left below them.
rl::Rectangle railControls(Context& ctx, const Node& n, const FoldPlan& plan, PaneEvents& ev, rl::Rectangle r);

}  // namespace ui
