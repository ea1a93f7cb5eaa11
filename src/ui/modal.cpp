/*
 * Sizes, places and draws modal frames, and keeps no state between calls. modalSize and modalPanel
 * turn the spec and the screen into the panel rectangle. modalHeadIn cuts that panel with a Stack
 * into title, optional note, rule and body, and BeginModal draws the scrim and head from it.
 * ModalBodyW and ModalChromeH run the same head layout on a 10000-tall probe panel, so their
 * answers match what is drawn. ModalRow and ModalButtonRow split a body into content and a bottom
 * row, and lay the buttons out with the flex solver.
 */
#include "ui/modal.h"

#include <algorithm>
#include <string>

#include "flex/flex.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/draw.h"
#include "ui/popup.h"
#include "ui/section.h"
#include "ui/text.h"

namespace ui {

rl::Vector2 modalSize(rl::Rectangle screen, const ModalSpec& s) {
  // A margin of 0 or less means the default of 60; a margin of −5, for example, becomes 60.
  const float margin = s.Margin > 0 ? s.Margin : kModalMargin;
  // Take the larger of the preferred size and the fraction, then cap it. On a 1280-wide screen,
  // 1180 beats 0.78 × 1280 = 998.4, and the cap then gives 1280 − 120 = 1160. On a 2560-wide
  // screen, the fraction wins with 1996.8.
  float w = std::max(s.W, s.FracW * screen.width);
  float h = std::max(s.H, s.FracH * screen.height);
  w = std::min(w, screen.width - 2 * margin);
  h = std::min(h, screen.height - 2 * margin);
  // NaN reads as 0, like any size below it.
  return {w > 0 ? w : 0, h > 0 ? h : 0};
}

rl::Rectangle modalPanel(rl::Rectangle S, const ModalSpec& s) {
  const rl::Vector2 sz = modalSize(S, s);
  if (!s.Anchored) return {S.x + (S.width - sz.x) / 2, S.y + (S.height - sz.y) / 2, sz.x, sz.y};
  float x = s.At.x + kModalAnchorGap;
  // Flip to the anchor's other side. Anchored at x 1200 on a 1280 screen, 1208 + 360 would pass
  // the edge, so x becomes 1200 − 8 − 360 = 832.
  if (x + sz.x > S.x + S.width) x = s.At.x - kModalAnchorGap - sz.x;
  float y = s.At.y + kModalAnchorGap;
  if (y + sz.y > S.y + S.height) y = s.At.y - kModalAnchorGap - sz.y;
  // Not std::clamp: on a panel larger than the screen the upper bound is
  // below the lower one, and the top-left edge wins.
  x = std::max(S.x, std::min(x, std::max(S.x, S.x + S.width - sz.x)));
  y = std::max(S.y, std::min(y, std::max(S.y, S.y + S.height - sz.y)));
  return {x, y, sz.x, sz.y};
}

modalHead modalHeadIn(rl::Rectangle panel, const ModalSpec& s) {
  Stack st = NewStack(panel);
  modalHead h;
  h.title = st.Row(theme::RowH);
  if (!s.Note.empty()) h.note = st.Row(theme::RowH);
  st.Skip(kModalRuleBand - theme::Gap);
  h.rule = st.Row(1);
  st.Skip(kModalRuleBand - theme::Gap);
  const rl::Rectangle rest = st.Remaining();
  // The body runs down to the panel's bottom less Pad, rather than to the Stack's end. A panel too
  // short for its head gives a body of height 0.
  h.body = {rest.x, rest.y, std::max(0.0f, rest.width), std::max(0.0f, panel.y + panel.height - theme::Pad - rest.y)};
  return h;
}

std::pair<rl::Rectangle, rl::Rectangle> BeginModal(Context&, rl::Rectangle screen, const ModalSpec& s) {
  const rl::Rectangle panel = modalPanel(screen, s);
  const modalHead h = modalHeadIn(panel, s);
  // Only a centred modal darkens its screen; an anchored one sits beside its anchor with no scrim.
  if (!s.Anchored && screen.width > 0 && screen.height > 0) Fill(screen, theme::ModalScrim());
  if (panel.width > 0 && panel.height > 0) {
    PanelBody(panel, false);
    Text(h.title, s.Title, theme::Accent);
    if (!s.Note.empty()) Text(h.note, s.Note, theme::Dim);
    Rule(h.rule);
  }
  return {panel, h.body};
}

float ModalBodyW(rl::Rectangle screen, const ModalSpec& s) {
  // The probe's height is 10000, so the head always fits; only the width taken from the screen
  // matters.
  return modalHeadIn({0, 0, modalSize(screen, s).x, 10000}, s).body.width;
}

// The answer is whatever the head takes out of a 10000-tall panel. Without a note that is 55.
float ModalChromeH(const ModalSpec& s) { return 10000 - modalHeadIn({0, 0, 10000, 10000}, s).body.height; }

float ModalChromeW(const ModalSpec&) { return 2 * theme::Pad; }

std::pair<rl::Rectangle, rl::Rectangle> ModalRow(rl::Rectangle b, float h) {
  // The rest of the body ends 10 above the row, and its height never goes below 0.
  return {{b.x, b.y, b.width, std::max(0.0f, b.height - h - kModalRuleBand)}, {b.x, b.y + b.height - h, b.width, h}};
}

float ModalButtonW(std::string_view label) { return std::max(ButtonW(label), kModalButtonMinW); }

std::pair<rl::Rectangle, std::vector<rl::Rectangle>> ModalButtonRow(std::span<const float> widths,
                                                                    rl::Rectangle row) {
  flex::Node n;
  n.Dir = flex::DirRow;
  n.W = flex::Fixed(row.width);
  n.H = flex::Fixed(row.height);
  n.Gap = kModalButtonGap;
  // The label kid grows and shrinks, and the buttons have fixed widths, so the buttons end up at
  // the right. For a 400-wide row with buttons of 88 and 120 and two gaps of 4, the label gets
  // 184.
  n.Kids.resize(widths.size() + 1);
  n.Kids[0].Key = "label";
  n.Kids[0].W = flex::Grow(1);
  n.Kids[0].Shrink = 1;
  for (size_t i = 0; i < widths.size(); ++i) {
    n.Kids[i + 1].Key = std::to_string(i);
    n.Kids[i + 1].W = flex::Fixed(widths[i]);
  }
  flex::Solver solver;
  flex::Layout lay;
  solver.Solve(n, row.x, row.y, row.width, row.height, lay);
  const auto rect = [&](const std::string& key) {
    // A key the solver did not place gives a zero rectangle.
    const flex::Rect r = lay.Rect(key).value_or(flex::Rect{});
    return rl::Rectangle{r.X, r.Y, r.W, r.H};
  };
  std::pair<rl::Rectangle, std::vector<rl::Rectangle>> out;
  out.first = rect(n.Kids[0].Key);
  out.second.reserve(widths.size());
  for (size_t i = 0; i < widths.size(); ++i) out.second.push_back(rect(n.Kids[i + 1].Key));
  return out;
}

}  // namespace ui
