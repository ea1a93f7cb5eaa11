#include "ui/buttongroup.h"

#include <cmath>
#include <utility>

#include "flex/ui_layout.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/ids.h"

namespace ui {

ButtonGroup& ButtonGroup::Button(std::string_view key, std::string_view label, const ui::ButtonOpts& opts,
                                 std::function<void()> fn) {
  members.push_back({std::string(key), std::string(label), opts, std::move(fn)});
  return *this;
}

flex::Node ButtonGroup::row(flex::Size w) const {
  flex::Node n;
  n.Dir = flex::DirRow;
  n.Wrap = flex::WrapLines;
  n.Gap = theme::Gap;
  n.LineGap = theme::Gap;
  n.W = w;
  for (const groupButton& m : members) {
    flex::Node k;
    k.Key = m.key;
    k.W = {flex::SizeGrow, 1, ButtonWOpts(m.label, m.opts), 0};
    k.H = flex::Fixed(m.opts.Small ? theme::WidgetHSmall : theme::WidgetH);
    n.Kids.push_back(std::move(k));
  }
  return n;
}

float ButtonGroup::HFor(float w) const { return flex::Solve(row(flex::Fixed(w)), 0, 0, w, 0).root.H; }

std::vector<rl::Rectangle> ButtonGroup::Rects(rl::Rectangle r) const {
  const flex::Layout l = flex::Solve(row(flex::Fixed(r.width)), r);
  std::vector<rl::Rectangle> out;
  out.reserve(members.size());
  for (const groupButton& m : members) out.push_back(flex::Box(l, m.key));
  return out;
}

void ButtonGroup::DrawIn(Context& ctx, rl::Rectangle r) const {
  const std::vector<rl::Rectangle> rects = Rects(r);
  std::function<void()> run;
  for (size_t i = 0; i < members.size(); ++i) {
    const groupButton& m = members[i];
    IdBuf bid(id);
    bid.Add(".").Add(m.key);
    if (ctx.ButtonOpts(bid, rects[i], m.label, m.opts) && m.do_) run = m.do_;
  }
  // A copy of the function, called after the loop: it may destroy this group.
  if (run) run();
}

rl::Rectangle anchorGridBox(rl::Rectangle r) {
  const float m = std::min(r.width, r.height);
  const float cell = m > 0 ? std::trunc(m / 3) : 0;
  const float side = 3 * cell;
  return {std::trunc(r.x), std::trunc(r.y + (r.height - side) / 2), side, side};
}

rl::Rectangle anchorCellRect(rl::Rectangle box, int i) {
  const float cell = box.width / 3;
  return {box.x + float(i % 3) * cell, box.y + float(i / 3) * cell, cell, cell};
}

bool Context::AnchorGrid(std::string_view id, rl::Rectangle r, int* selected) {
  const rl::Rectangle box = anchorGridBox(r);
  if (!(box.width > 0)) return false;
  FillR(box, theme::shape.RadiusControl, theme::Bg);
  bool changed = false;
  for (int i = 0; i < 9; ++i) {
    const rl::Rectangle cell = anchorCellRect(box, i);
    IdBuf cid(id);
    cid.Add(".").Add(i);
    const ctlResult in = ctlInput(cid, cell, {}, i == *selected);
    const theme::Control col = theme::ToggleControl(in.state);
    const float inset = in.state == theme::State::Rest ? 4 : 2;
    const rl::Rectangle dot = Inset(cell, inset);
    if (dot.width > 0) FillR(dot, theme::shape.RadiusMark, col.Bg);
    StrokeR(cell, theme::shape.RadiusMark, theme::shape.BorderW, theme::Divider);
    if (in.clicked && i != *selected) {
      *selected = i;
      changed = true;
    }
  }
  StrokeR(box, theme::shape.RadiusControl, theme::shape.BorderW, theme::Divider);
  return changed;
}

}  // namespace ui
