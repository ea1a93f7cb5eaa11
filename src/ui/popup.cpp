/*
 * Places, draws and closes popups and menus. sideY picks a popup's top on one side of an anchor,
 * and ClampInto moves the rectangle into its bounds. Popup keeps the id, rectangle, open flag and
 * just-opened flag that its owner's per-frame Begin and End read: Begin draws the panel and hands
 * out the body, the owner draws inside it, then End applies the closing rules. Menu owns a Popup,
 * a copy of its labels and a scroll offset, and Process draws the rows between Begin and End and
 * closes on a pick. PanelBody and PanelHead give floating panels their look.
 */
#include "ui/popup.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "theme/theme.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/framedump.h"
#include "ui/ids.h"
#include "ui/keyroles.h"
#include "ui/text.h"

namespace ui {

// Above is kept only when it fits under the top of bounds; otherwise the popup goes below. Below
// flips above when it would cross the bottom, without checking the top, which ClampInto then
// settles. Any other side value means below without the flip. Example: anchor y 700 and height 20,
// h 200, bottom 800: 920 > 800, so 500.
float sideY(rl::Rectangle a, float h, MenuSide side, rl::Rectangle b) {
  if (side == MenuAbove && a.y - h >= b.y) return a.y - h;
  if (side == MenuBelow) return a.y + a.height + h > b.y + b.height ? a.y - h : a.y + a.height;
  return a.y + a.height;
}

// Right and bottom are settled first and left and top last, so a popup larger than the bounds
// keeps its left or top edge on them: x 1000 with width 1400 in a 1280 screen moves to -120, then
// to 0.
rl::Rectangle ClampInto(rl::Rectangle r, rl::Rectangle b) {
  if (r.x + r.width > b.x + b.width) r.x = b.x + b.width - r.width;
  if (r.y + r.height > b.y + b.height) r.y = b.y + b.height - r.height;
  r.x = std::max(r.x, b.x);
  r.y = std::max(r.y, b.y);
  return r;
}

// ---- popup -----------------------------------------------------------------------

void Popup::Open(std::string_view id, float x, float y, float w, float h, rl::Rectangle bounds) {
  id_.assign(id);
  open_ = true;
  // Set so the End of the opening frame returns without closing, whatever was pressed in it.
  justOpened_ = true;
  Resize(x, y, w, h, bounds);
}

void Popup::OpenAt(std::string_view id, rl::Rectangle anchor, MenuSide side, float w, float h, rl::Rectangle bounds) {
  // sideY is given the requested h, before any clamping.
  Open(id, anchor.x, sideY(anchor, h, side, bounds), w, h, bounds);
}

void Popup::ResizeAt(rl::Rectangle anchor, MenuSide side, float w, float h, rl::Rectangle bounds) {
  Resize(anchor.x, sideY(anchor, h, side, bounds), w, h, bounds);
}

void Popup::Resize(float x, float y, float w, float h, rl::Rectangle bounds) {
  // Only the position moves; the size is kept as given.
  rect_ = ClampInto({x, y, w, h}, bounds);
}

std::pair<bool, rl::Rectangle> Popup::Begin() const {
  if (!open_) return {false, {}};
  PanelBody(rect_, false);
  // The body is the rectangle inset by theme::Pad on every side.
  return {true, Inset(rect_, theme::Pad)};
}

void Popup::End(Context& ctx) {
  if (!open_) return;
  // The first End after opening only clears the flag, so the press that opened the popup cannot
  // close it.
  if (justOpened_) {
    justOpened_ = false;
    return;
  }
  // Looked at, not taken: the key and the press also reach what lies beneath.
  if (ctx.ActionPressed(keys::CtxModal, "modal.cancel")) {
    open_ = false;
    return;
  }
  // Outside is judged against the whole rectangle, pad margin included; a middle press, or a press
  // inside, leaves it open.
  if ((ctx.MousePressed(keys::ButtonLeft) || ctx.MousePressed(keys::ButtonRight)) && !Inside(ctx.Mouse, rect_)) {
    open_ = false;
  }
}

// ---- menu ------------------------------------------------------------------------

float MenuWidth(std::span<const std::string> items) {
  float w = 80;
  for (const std::string& s : items) w = std::max(w, TextWidth(s) + 3 * theme::Pad);
  return w;
}

// With RowH 22 and Pad 6, three rows are 78 high.
float Menu::Height(size_t rows) const { return float(rows) * theme::RowH + 2 * theme::Pad; }

void Menu::OpenMenu(std::string_view id, float x, float y, std::span<const std::string> items,
                    rl::Rectangle bounds) {
  // Labels are copied, so the caller's span need not outlive the menu.
  items_.assign(items.begin(), items.end());
  scroll_ = 0;
  // A menu taller than its bounds shows the rows that fit and scrolls by
  // the wheel, so that every row can be reached.
  float h = Height(items_.size());
  // A bounds height of zero or less leaves the full height uncut.
  if (bounds.height > 0) h = std::min(h, bounds.height);
  popup_.Open(id, x, y, MenuWidth(items_) + PrefixW, h, bounds);
}

void Menu::OpenMenuAt(std::string_view id, rl::Rectangle anchor, MenuSide side, std::span<const std::string> items,
                      rl::Rectangle bounds) {
  // sideY sees the full height of all rows, not the height cut to bounds.
  OpenMenu(id, anchor.x, sideY(anchor, Height(items.size()), side, bounds), items, bounds);
}

std::pair<int, bool> Menu::Process(Context& ctx) {
  const auto [open, body] = popup_.Begin();
  if (!open) return {0, false};
  const float rowH = theme::RowH, pad = theme::Pad;
  const float content = float(items_.size()) * rowH;
  const bool scrolls = content > body.height;
  if (scrolls) {
    // The wheel moves three rows a notch over the body.
    ctx.ScrollByWheel(popup_.ID(), body, &scroll_, content, body.height, 3 * rowH);
  } else {
    scroll_ = 0;
  }
  std::optional<ClipScope> clip;
  // The clip is set only while scrolling and lasts until Process returns.
  if (scrolls) clip.emplace(body);
  int picked = -1;
  for (size_t i = 0; i < items_.size(); ++i) {
    // Row i sits i rows below the body top, less the scroll offset.
    rl::Rectangle row{body.x, body.y + float(i) * rowH - scroll_, body.width, rowH};
    // Rows wholly outside the body are skipped: neither drawn nor given input.
    if (row.y + rowH <= body.y || row.y >= body.y + body.height) continue;
    IdBuf id(popup_.ID());
    id.Add(".item").Add(int(i));
    // Only the part of a row inside the body answers the pointer.
    const float top = std::max(row.y, body.y), bottom = std::min(row.y + rowH, body.y + body.height);
    // The click that opened the menu is not a pick, even when the menu
    // opens under the pointer.
    const DumpAs dumpAs(Drawn::Menu);
    ctlResult in = ctx.ctlInput(id, {row.x, top, row.width, bottom - top}, {}, false);
    // justOpened_ is still set in the opening frame, since End clears it only afterwards.
    if (popup_.JustOpened()) in.clicked = false;
    const bool lit = in.state == theme::State::Hover || in.state == theme::State::Held;
    if (lit) FillR(row, theme::shape.RadiusControl, theme::Selection);
    rl::Rectangle label = row;
    if (Prefix) {
      Prefix(int(i), {row.x, row.y, PrefixW, rowH});
      label.x += PrefixW;
      label.width -= PrefixW;
    }
    // The label is centred in the row: with RowH 22 and size 13 it sits 4.5 below the row top.
    drawTextAt(kTextSize, false, label.x + pad, label.y + (rowH - kTextSize) / 2, items_[i],
               lit ? theme::Accent : theme::Fg);
    // If several rows report a click, the last one wins.
    if (in.clicked) picked = int(i);
  }
  if (picked >= 0) {
    // On a pick the menu closes and End is skipped for this frame.
    popup_.Close();
    return {picked, true};
  }
  popup_.End(ctx);
  return {0, false};
}

// ---- panels ------------------------------------------------------------------------

void PanelBody(rl::Rectangle r, bool accent) {
  const float radius = theme::shape.RadiusCard;
  // Divider filled one pixel larger than r, then Panel over it, leaves a one-pixel Divider frame.
  FillR(Inset(r, -1), radius, theme::Divider);
  FillR(r, radius, theme::Panel);
  StrokeR(r, radius, theme::shape.BorderW, accent ? theme::Accent : theme::Selection);
}

rl::Rectangle PanelHead(rl::Rectangle r, std::string_view title, float headH) {
  FillR({r.x, r.y, r.width, headH}, theme::shape.RadiusCard, theme::HeaderFill(true));
  drawTextAt(kTextSize, false, r.x + 2 * theme::Pad, r.y + (headH - kTextSize) / 2, title, theme::SectionTitle());
  // The rule's top is rounded to a whole pixel: for y 20 and headH 30, ceil(49.5) gives 50.
  Fill({r.x, std::ceil(r.y + headH - 0.5f), r.width, theme::shape.RuleW}, theme::SectionRule());
  return {r.x, r.y + headH, r.width, r.height - headH};
}

}  // namespace ui
