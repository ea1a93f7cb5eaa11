/*
 * Lays rows out in a vertical column and draws them, and provides a draggable vertical divider.
 * Builders record rows of fixed or width-dependent height, with optional slack. Solve turns the
 * rows into a ColumnPlan of whole-pixel rectangles for a given width, using arrays from
 * FrameArray. ColumnPlan::Draw hands each row its rectangle offset by an origin. VDivider clamps a
 * width in place, drags it while grabbed and paints the divider line.
 */
#include "ui/column.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/section.h"

namespace ui {

Column NewColumn() { return NewColumnPad(theme::Pad); }

Column NewColumnPad(float pad) {
  Column c;
  c.pad = pad;
  return c;
}

// A fixed-height row; RowFor asks hFor for a height from the inner width at solve time, and the
// Slack variants add a per-row slack.
Column& Column::Row(float h, DrawFn draw) {
  rows.push_back({h, draw, {}, {}});
  return *this;
}

Column& Column::RowFor(DrawFn draw, HeightFn hFor) {
  rows.push_back({0, draw, hFor, {}});
  return *this;
}

Column& Column::RowSlack(float h, DrawFn draw, HeightFn slackFor) {
  rows.push_back({h, draw, {}, slackFor});
  return *this;
}

Column& Column::RowForSlack(DrawFn draw, HeightFn hFor, HeightFn slackFor) {
  rows.push_back({0, draw, hFor, slackFor});
  return *this;
}

// The slack is computed once from h and captured, so it ignores the width.
Column& Column::TextRow(float h, DrawFn draw) {
  const float s = TextSlack(h);
  return RowSlack(h, draw, [s](float) { return s; });
}

Column& Column::CheckboxRow(DrawFn draw) {
  return RowSlack(theme::WidgetH, draw, [](float) { return CheckboxSlack(); });
}

// A gap is a row with no draw function; negative heights become 0.
Column& Column::Gap(float h) {
  rows.push_back({std::max(0.0f, h), {}, {}, {}});
  return *this;
}

// A column of fixed-height boxes padded by pad, GapRow apart, stretched to
// the inner width; edges rounded to whole pixels from unrounded positions
// (the layout solver's rule, so rows sit where a solved flex column puts
// them).
ColumnPlan Column::Solve(float w) const {
  ColumnPlan plan;
  const size_t n = rows.size();
  plan.rows = {rows.begin(), n};
  const float inner = w - 2 * pad;
  const float gap = theme::GapRow;
  rl::Rectangle* rects = FrameArray<rl::Rectangle>(n);
  rl::Rectangle* inked = FrameArray<rl::Rectangle>(n);
  // Both ends are rounded from unrounded positions in double, so rounding never piles up: pos 4.4
  // and h 10.3 give edges 4 and 15, 11 high.
  const auto edge = [](float a, float len) { return float(std::round(double(a) + double(len))); };
  const float x0 = edge(pad, 0), x1 = edge(pad, std::max(0.0f, inner));
  float pos = pad, main = 0;
  for (size_t i = 0; i < n; ++i) {
    const columnRow& r = rows[i];
    float h = r.hFor ? r.hFor(inner) : r.h;
    const float slack = r.slackFor ? r.slackFor(inner) : 0;
    float inset = 0;
    // Slack shrinks the row's inked box by slack at top and bottom, and the draw rectangle reaches
    // back out by at most half a GapRow so it does not meet its neighbours'.
    if (slack > 0) {
      inset = std::min(slack, gap * 0.5f);
      h -= 2 * slack;
    }
    h = std::max(0.0f, h);
    const float y0 = edge(pos, 0), y1 = edge(pos, h);
    inked[i] = {x0, y0, x1 - x0, y1 - y0};
    rects[i] = {x0, y0 - inset, x1 - x0, y1 - y0 + 2 * inset};
    pos += h + gap;
    main += h;
  }
  // Gaps sit only between rows, none after the last.
  if (n > 1) main += gap * float(n - 1);
  // Content height plus pad at both ends, rounded to a whole pixel.
  plan.height = edge(0, main + pad + pad);
  plan.rects = {rects, n};
  plan.inked = {inked, n};
  return plan;
}

void ColumnPlan::Draw(rl::Rectangle origin) const {
  // Stops at the shorter of rows and rects and skips gaps, which have no draw function.
  for (size_t i = 0; i < rows.size() && i < rects.size(); ++i) {
    if (!rows[i].draw) continue;
    const rl::Rectangle r = rects[i];
    rows[i].draw({r.x + origin.x, r.y + origin.y, r.width, r.height});
  }
}

bool Context::VDivider(std::string_view id, rl::Rectangle area, float* width, float lo, float hi) {
  // An inverted range collapses to lo, and a NaN width starts at lo.
  if (hi < lo) hi = lo;
  *width = std::clamp(std::isnan(*width) ? lo : *width, lo, hi);
  bool active = false;
  if (Grabbed(id)) {
    // While grabbed and button 1 is down, the width follows the pointer less half the divider's
    // thickness, clamped; letting go releases the grab.
    if (MouseDown(1)) {
      *width = std::clamp(Mouse.x - area.x - theme::DividerSize * 0.5f, lo, hi);
      active = true;
    } else {
      ReleaseMouse();
    }
  } else {
    // The hover band starts 3 pixels left of the divider and is 6 plus its thickness wide, which
    // makes it easier to catch than the line itself.
    const rl::Rectangle band{area.x + *width - 3, area.y, 6 + theme::DividerSize, area.height};
    if (hover(id, band)) {
      // Hover locks the frame to this id, and a press starts the grab and reports the divider
      // active in the same frame.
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
  // The line is drawn only when the area has height; it uses the accent while dragged, the active
  // divider colour when hot, and the plain divider colour otherwise.
  if (area.height > 0) FillR({area.x + *width, area.y, theme::DividerSize, area.height}, theme::shape.RadiusControl, c);
  return active;
}

}  // namespace ui
