#include "ui/column.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "flex/flex.h"
#include "flex/ui_layout.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/section.h"

namespace ui {

Column NewColumn() { return NewColumnPad(theme::Pad); }

Column NewColumnPad(float pad) {
  Column c;
  c.pad = pad;
  return c;
}

Column& Column::Row(float h, std::function<void(rl::Rectangle)> draw) {
  rows.push_back({h, std::move(draw), {}, {}});
  return *this;
}

Column& Column::RowFor(std::function<void(rl::Rectangle)> draw, std::function<float(float)> hFor) {
  rows.push_back({0, std::move(draw), std::move(hFor), {}});
  return *this;
}

Column& Column::RowSlack(float h, std::function<void(rl::Rectangle)> draw, std::function<float(float)> slackFor) {
  rows.push_back({h, std::move(draw), {}, std::move(slackFor)});
  return *this;
}

Column& Column::RowForSlack(std::function<void(rl::Rectangle)> draw, std::function<float(float)> hFor,
                            std::function<float(float)> slackFor) {
  rows.push_back({0, std::move(draw), std::move(hFor), std::move(slackFor)});
  return *this;
}

Column& Column::TextRow(float h, std::function<void(rl::Rectangle)> draw) {
  return RowSlack(h, std::move(draw), [s = TextSlack(h)](float) { return s; });
}

Column& Column::CheckboxRow(std::function<void(rl::Rectangle)> draw) {
  return RowSlack(theme::WidgetH, std::move(draw), [](float) { return CheckboxSlack(); });
}

Column& Column::Gap(float h) {
  rows.push_back({std::max(0.0f, h), {}, {}, {}});
  return *this;
}

ColumnPlan Column::Solve(float w) const {
  ColumnPlan plan;
  plan.col = *this;
  const float inner = w - 2 * pad;
  std::vector<float> insets(rows.size());
  flex::Node root;
  root.Dir = flex::DirColumn;
  root.Pad = flex::All(pad);
  root.W = flex::Fixed(w);
  root.Gap = theme::GapRow;
  root.Kids.resize(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const columnRow& r = rows[i];
    float h = r.hFor ? r.hFor(inner) : r.h;
    const float slack = r.slackFor ? r.slackFor(inner) : 0;
    if (slack > 0) {
      insets[i] = std::min(slack, theme::GapRow * 0.5f);
      h -= 2 * slack;
    }
    IdBuf key;
    key.Add(int(i));
    root.Kids[i].Key.assign(key.View());
    root.Kids[i].H = flex::Fixed(h);
  }
  const flex::Layout l = flex::Solve(root, 0, 0, w, 0);
  plan.height = l.root.H;
  plan.rects.reserve(rows.size());
  plan.inked.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const rl::Rectangle ink = flex::Box(l, root.Kids[i].Key);
    plan.inked.push_back(ink);
    plan.rects.push_back({ink.x, ink.y - insets[i], ink.width, ink.height + 2 * insets[i]});
  }
  return plan;
}

void ColumnPlan::Draw(rl::Rectangle origin) const {
  for (size_t i = 0; i < col.rows.size() && i < rects.size(); ++i) {
    if (!col.rows[i].draw) continue;
    const rl::Rectangle r = rects[i];
    col.rows[i].draw({r.x + origin.x, r.y + origin.y, r.width, r.height});
  }
}

bool Context::VDivider(std::string_view id, rl::Rectangle area, float* width, float lo, float hi) {
  if (hi < lo) hi = lo;
  *width = std::clamp(std::isnan(*width) ? lo : *width, lo, hi);
  bool active = false;
  if (Grabbed(id)) {
    if (MouseDown(1)) {
      *width = std::clamp(Mouse.x - area.x - theme::DividerSize * 0.5f, lo, hi);
      active = true;
    } else {
      ReleaseMouse();
    }
  } else {
    const rl::Rectangle band{area.x + *width - 3, area.y, 6 + theme::DividerSize, area.height};
    if (hover(id, band)) {
      SetFrameLock(id);
      if (MousePressed(1)) {
        GrabMouse(id);
        active = true;
      }
    }
  }
  const bool hot = Hot(id);
  if (active || hot) SetCursor(rl::MOUSE_CURSOR_RESIZE_EW);
  const rl::Color c = active ? theme::Accent : hot ? theme::DividerActive() : theme::Divider;
  if (area.height > 0) FillR({area.x + *width, area.y, theme::DividerSize, area.height}, theme::shape.RadiusControl, c);
  return active;
}

}  // namespace ui
