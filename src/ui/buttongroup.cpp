/*
 * Lays out and draws rows of buttons, and the 3 x 3 anchor grid. Button copies each member into
 * frame scratch. HFor, Rects and DrawIn each solve the same wrapping flex row again, so the
 * height, the rectangles and the drawing agree for a given width. DrawIn feeds each member's
 * rectangle to Context::ButtonOpts and keeps the clicked member's function. It runs that function
 * only after the loop. AnchorGrid uses the two geometry helpers to draw nine toggle cells and
 * write back the clicked index.
 */
#include "ui/buttongroup.h"

#include <cmath>
#include <utility>

#include "flex/flex.h"
#include "flex/ui_layout.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/framedump.h"
#include "ui/ids.h"
#include "ui/text.h"

namespace ui {

ButtonGroup NewButtonGroup(std::string_view id) {
  ButtonGroup g;
  g.id = KeepFrameText(id);
  return g;
}

ButtonGroup& ButtonGroup::Button(std::string_view key, std::string_view label, const ui::ButtonOpts& opts,
                                 FrameFn<void()> fn) {
  ui::ButtonOpts o = opts;
  // Tip and Why are views, so they are copied into scratch along with key and label; then the
  // stored opts never point at the caller's strings.
  o.Tip = KeepFrameText(opts.Tip);
  o.Why = KeepFrameText(opts.Why);
  members.push_back({KeepFrameText(key), KeepFrameText(label), o, fn});
  return *this;
}

namespace {

// The members as a wrapping row at width w, solved at (x, y) into one tree,
// solver and layout kept for every group: once warm, no allocation. Boxes
// are keyed by their index.
const flex::Layout& solveRow(const ButtonGroup& g, float x, float y, float w, float h) {
  // These are shared by every group. Each call overwrites the layout that the last one returned,
  // so the reference is good only until the next solveRow.
  static flex::Node n;
  static flex::Solver solver;
  static flex::Layout lay;
  n.Dir = flex::DirRow;
  n.Wrap = flex::WrapLines;
  n.Gap = theme::Gap;
  n.LineGap = theme::Gap;
  n.W = flex::Fixed(w);
  // resize keeps the existing kids' storage, which is why a warm tree does not allocate.
  n.Kids.resize(g.members.size());
  for (size_t i = 0; i < g.members.size(); ++i) {
    const groupButton& m = g.members[i];
    flex::Node& k = n.Kids[i];
    IdBuf key;
    // The index string is the key that Rects looks up with flex::Box.
    key.Add(int(i));
    k.Key.assign(key.View());
    // Sized from the button's natural width and set to grow, so each line's spare width is shared
    // among its members.
    k.W = {flex::SizeGrow, 1, ButtonWOpts(m.label, m.opts), 0};
    k.H = flex::Fixed(m.opts.Small ? theme::WidgetHSmall : theme::WidgetH);
  }
  solver.Solve(n, x, y, w, h, lay);
  return lay;
}

}  // namespace

// Solved at the origin with height 0; root.H is the height after wrapping.
float ButtonGroup::HFor(float w) const { return solveRow(*this, 0, 0, w, 0).root.H; }

std::span<const rl::Rectangle> ButtonGroup::Rects(rl::Rectangle r) const {
  const flex::Layout& l = solveRow(*this, r.x, r.y, r.width, r.height);
  // Lives in frame scratch, so the span is valid until the next frame.
  rl::Rectangle* out = FrameArray<rl::Rectangle>(members.size());
  for (size_t i = 0; i < members.size(); ++i) {
    IdBuf key;
    key.Add(int(i));
    out[i] = flex::Box(l, key.View());
  }
  return {out, members.size()};
}

void ButtonGroup::DrawIn(Context& ctx, rl::Rectangle r) const {
  const std::span<const rl::Rectangle> rects = Rects(r);
  FrameFn<void()> run;
  for (size_t i = 0; i < members.size(); ++i) {
    const groupButton& m = members[i];
    IdBuf bid(id);
    bid.Add(".").Add(m.key);
    // If several report a click in one frame, the last one's function wins. Members without a
    // function are drawn but do nothing.
    if (ctx.ButtonOpts(bid, rects[i], m.label, m.opts) && m.do_) run = m.do_;
  }
  // Called after the loop (the function lives in frame scratch, not in the
  // group): it may destroy this group.
  if (run) run();
}

rl::Rectangle anchorGridBox(rl::Rectangle r) {
  const float m = std::min(r.width, r.height);
  // A non-positive or NaN size gives cell 0. For example, 100x50 at (10.7, 20) gives cell 16, side
  // 48, x 10, y trunc(20 + 1) = 21.
  const float cell = m > 0 ? std::trunc(m / 3) : 0;
  const float side = 3 * cell;
  return {std::trunc(r.x), std::trunc(r.y + (r.height - side) / 2), side, side};
}

rl::Rectangle anchorCellRect(rl::Rectangle box, int i) {
  const float cell = box.width / 3;
  // i % 3 is the column and i / 3 the row; i = 5 is column 2, row 1.
  return {box.x + float(i % 3) * cell, box.y + float(i / 3) * cell, cell, cell};
}

bool Context::AnchorGrid(std::string_view id, rl::Rectangle r, int* selected) {
  const rl::Rectangle box = anchorGridBox(r);
  // A box with no size draws nothing and reports no change.
  if (!(box.width > 0)) return false;
  FillR(box, theme::shape.RadiusControl, theme::Bg);
  bool changed = false;
  for (int i = 0; i < 9; ++i) {
    const rl::Rectangle cell = anchorCellRect(box, i);
    IdBuf cid(id);
    cid.Add(".").Add(i);
    const DumpAs dumpAs(Drawn::Toggle);
    // *selected must point to a valid int. The cell shows on when it is the selected index.
    const ctlResult in = ctlInput(cid, cell, {}, i == *selected);
    const theme::Control col = theme::ToggleControl(in.state);
    // Cells at rest are inset 4; in any other state the inset is 2, so the dot grows.
    const float inset = in.state == theme::State::Rest ? 4 : 2;
    const rl::Rectangle dot = Inset(cell, inset);
    if (dot.width > 0) FillR(dot, theme::shape.RadiusMark, col.Bg);
    StrokeR(cell, theme::shape.RadiusMark, theme::shape.BorderW, theme::Divider);
    // Clicking the cell already selected reports no change.
    if (in.clicked && i != *selected) {
      *selected = i;
      changed = true;
    }
  }
  StrokeR(box, theme::shape.RadiusControl, theme::shape.BorderW, theme::Divider);
  return changed;
}

}  // namespace ui
