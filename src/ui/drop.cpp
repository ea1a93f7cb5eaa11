/*
 * Works out where a dragged pane would land and then carries the drop out. Free functions turn
 * rectangles and the pointer into zones and chip indexes. BeginPaneDrag records the source's id,
 * and PaneDragPass runs once per frame, moving the drag from pending to dragging to dropped or
 * cancelled. While dragging it calls aim to update the zone, target and chip, and defers drawDrag
 * to the end of the frame. On release it returns a Drop, which Apply checks and then routes to
 * moveWithin, moveAcross or moveToNewWorkspace. drag_ stores ids rather than pointers and resolves
 * them again with findPane on every pass.
 */
#include "ui/drop.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "theme/theme.h"
#include "ui/context.h"
#include "ui/device.h"
#include "ui/draw.h"
#include "ui/icons.h"
#include "ui/keyroles.h"
#include "ui/text.h"

namespace ui {
namespace {

constexpr float kThreshold2 = 16;  // squared pointer travel that starts a drag
constexpr float kRootBand = 24;
constexpr float kDwell = 0.35f;
constexpr float kPreviewRate = 30;
constexpr float kFadeSpeed = 5;
constexpr float kStub = 10;
constexpr std::string_view kDragID = "panedrag";

// Example: a side of 200 gives 0.28 * 200 = 56, which stays 56 after the clamp and is under 0.4 *
// 200 = 80, so the band is 56. A side of 40 gives 11.2, clamped up to 20, then cut to 0.4 * 40 =
// 16.
float band(float side) { return std::min(std::clamp(0.28f * side, 20.0f, 96.0f), 0.4f * side); }

// The zone whose distance is strictly smallest below best, in table order
// (left, right, top, bottom); none when no distance beats best.
DropZone nearest(const std::array<float, 4>& d, float best, DropZone none) {
  // The zone number is the table index plus 1. The comparison is strict, so on a tie the earlier
  // edge keeps the win.
  DropZone z = none;
  for (int i = 0; i < 4; ++i) {
    if (d[size_t(i)] < best) {
      best = d[size_t(i)];
      z = i + 1;
    }
  }
  return z;
}

}  // namespace

// ---- zones ----------------------------------------------------------------------

DropZone dropZoneAt(rl::Rectangle r, rl::Vector2 p) {
  // The size tests are written as negations, so NaN widths and heights are also rejected.
  if (!(r.width > 0) || !(r.height > 0) || !Inside(p, r)) return ZoneNone;
  const float bx = band(r.width), by = band(r.height);
  if (!(bx > 0) || !(by > 0)) return ZoneCentre;
  // Each distance is divided by its band, so a value below 1 means p is inside that band. Example:
  // in a 200-wide pane, x = 55 gives 55/56 and the left zone, while x = 57 gives 57/56 and the
  // centre.
  return nearest({(p.x - r.x) / bx, (r.x + r.width - p.x) / bx, (p.y - r.y) / by, (r.y + r.height - p.y) / by}, 1,
                 ZoneCentre);
}

DropZone rootZoneAt(rl::Rectangle area, rl::Vector2 p) {
  if (!Inside(p, area)) return ZoneNone;
  // Here the raw pixel distances are compared against 24. At (23, 300) in an 800x600 area, the
  // left distance 23 wins, while at x = 24 no edge is strictly below 24.
  return nearest({p.x - area.x, area.x + area.width - p.x, p.y - area.y, area.y + area.height - p.y}, kRootBand,
                 ZoneNone);
}

rl::Rectangle zoneRect(DropZone zone, rl::Rectangle r, float f) {
  // The divider's width is taken out before the fraction is applied, so the two sides and the
  // divider fill r. In the tests, a 204-wide box at 0.5 gives 100.
  const float g = theme::DividerSize;
  if (zone == ZoneLeft || zone == ZoneRight) {
    const float w = std::max(0.0f, (r.width - g) * f);
    return {zone == ZoneLeft ? r.x : r.x + r.width - w, r.y, w, r.height};
  }
  if (zone == ZoneTop || zone == ZoneBottom) {
    const float h = std::max(0.0f, (r.height - g) * f);
    return {r.x, zone == ZoneTop ? r.y : r.y + r.height - h, r.width, h};
  }
  return r;
}

rl::Rectangle stubRect(DropZone zone, rl::Rectangle r) {
  // Example: a right stub on a 204-wide box starts as 100 wide at x + 104, then moves 90 right and
  // becomes 10 wide against the outer edge. A zone 10 wide or narrower is left unchanged.
  rl::Rectangle s = zoneRect(zone, r, 0.5f);
  if ((zone == ZoneLeft || zone == ZoneRight) && s.width > kStub) {
    if (zone == ZoneRight) s.x += s.width - kStub;
    s.width = kStub;
  }
  if ((zone == ZoneTop || zone == ZoneBottom) && s.height > kStub) {
    if (zone == ZoneBottom) s.y += s.height - kStub;
    s.height = kStub;
  }
  return s;
}

int tabAt(rl::Rectangle bar, int n, bool canAdd, rl::Vector2 p) {
  if (!(bar.width > 0) || !(bar.height > 0) || !Inside(p, bar)) return -1;
  // There are n + 1 slots, and the last is the add chip. It answers -2 only while canAdd is true,
  // and -1 otherwise, as does a point between slots.
  for (int i = 0; i <= n; ++i) {
    if (Inside(p, WorkspaceBarSlot(bar, i))) return i < n ? i : canAdd ? -2 : -1;
  }
  return -1;
}

rl::Rectangle tabRect(rl::Rectangle bar, int n, int t) {
  if (t == -2) return WorkspaceBarSlot(bar, n);
  if (t >= 0 && t < n) return WorkspaceBarSlot(bar, t);
  return {};
}

// ---- carrying a drop out -----------------------------------------------------------

bool Workspaces::Apply(const Drop& d) {
  // Zone numbers outside the range from left to the empty-workspace zone are refused before
  // anything is looked up.
  if (d.Zone < ZoneLeft || d.Zone > ZoneEmpty) return false;
  const int from = indexOf(d.Src);  // by address: a stale Src is never read
  if (from < 0 || !d.Src->IsLeaf()) return false;
  // A To of -1 asks for a new workspace. Any other To out of range falls back to the source's own
  // workspace.
  if (d.To == -1) return moveToNewWorkspace(d.Src, from);
  const int target = d.To >= 0 && d.To < Len() ? d.To : from;
  if (target == from) return moveWithin(d, from);
  return moveAcross(d, from, target);
}

bool Workspaces::moveWithin(const Drop& d, int from) {
  // The tree that holds the source, whichever workspace is shown.
  ui::Tree& t = list_[size_t(from)].Tree;
  // The chip and empty-workspace zones only make sense across workspaces. Without a Dst, the drop
  // goes to an edge of the whole tree.
  if (d.Zone == ZoneChip || d.Zone == ZoneEmpty) return false;
  if (!d.Dst) return t.MoveToRoot(d.Src, d.Zone);
  return t.MoveTo(d.Src, d.Dst, d.Zone);
}

bool Workspaces::moveAcross(const Drop& d, int from, int target) {
  ui::Tree& st = list_[size_t(from)].Tree;
  ui::Tree& dt = list_[size_t(target)].Tree;
  Node* dst = d.Dst;
  // Every check comes before the lift, so that a refused drop loses nothing.
  if (dst && (!dt.holds(dst) || !dst->IsLeaf())) return false;
  if (d.Zone == ZoneCentre && dst) {
    // A centre drop swaps contents instead of moving nodes. dst then shows the source's content,
    // and it gets the focus.
    swapPayload(*d.Src, *dst);
    dt.Focused = dst;
    active_ = target;
    return true;
  }
  int plantZone = d.Zone;
  if (!dt.Empty()) {
    if (d.Zone == ZoneChip) {
      dst = dt.Focused;
      if (!dst) return false;
      // A chip drop lands beside the focused pane: below it when it is taller than wide, to its
      // right otherwise. So an 800x600 pane is split to the right, and a 400x600 pane is split
      // below.
      plantZone = dst->Rect.height > dst->Rect.width ? ZoneBottom : ZoneRight;
    }
    int dir;
    bool first;
    // A zone with no split axis, such as a centre drop without a target or the empty-workspace
    // zone onto a filled tree, is refused here, before Lift takes anything.
    if (!zoneAxis(plantZone, dir, first)) return false;
  }
  std::unique_ptr<Node> src = st.Lift(d.Src);
  if (!src) return false;
  if (dt.Empty()) {
    // An empty destination takes the pane as its root, whatever the zone.
    dt.PlantRoot(src, ZoneNone);
  } else if (!dst) {
    dt.PlantRoot(src, plantZone);
  } else {
    dt.Plant(src, dst, plantZone);
  }
  active_ = target;
  return true;
}

bool Workspaces::moveToNewWorkspace(Node* src, int from) {
  // When no more workspaces can be added, the drop is refused before the source is lifted. The new
  // workspace is appended and becomes the active one.
  if (!CanAdd()) return false;
  std::unique_ptr<Node> s = list_[size_t(from)].Tree.Lift(src);
  if (!s) return false;
  ui::Tree t = NewEmptyTree();
  t.PlantRoot(s, ZoneNone);
  list_.push_back(Workspace{std::move(t), {}});
  active_ = Len() - 1;
  return true;
}

// ---- the drag -------------------------------------------------------------------------

void Workspaces::BeginPaneDrag(Node* n, rl::Vector2 p) {
  // Only a leaf held by some workspace can start a drag. The drop workspace starts as the active
  // one.
  if (indexOf(n) < 0 || !n->IsLeaf()) return;
  paneDrag d;
  d.src = n->id;
  d.press = p;
  d.to = active_;
  drag_ = d;
}

void Workspaces::endDrag(Context& ctx) {
  drag_.reset();
  // The mouse is released only if this drag holds it, so a grab taken by another id stays in
  // place.
  if (ctx.Grabbed(kDragID)) ctx.ReleaseMouse();
}

std::pair<Drop, bool> Workspaces::PaneDragPass(Context& ctx, rl::Rectangle area, rl::Rectangle bar) {
  ctx.SetLonePaneMovable(Len() > 1 || CanAdd());
  if (!drag_) return {};
  Node* src = findPane(drag_->src);
  // The drag ends when its source has left every workspace, or when another id owns the pointer.
  if (!src || !ctx.Available(kDragID)) {
    endDrag(ctx);
    return {};
  }
  const bool cancel = actionPressed(keys::CtxModal, "modal.cancel") || ctx.MousePressed(2);
  paneDrag& d = *drag_;
  enum { pending, dragging, dropped, cancelled } step;
  // While button 1 is held, the drag stays pending until the squared travel reaches 16. Example: a
  // press at (100,300) and pointer at (103,300) give 9, which is still pending. Cancel is heard
  // only after the drag has started. Releasing before the start counts as a cancel, like a plain
  // click, and releasing after it counts as a drop.
  if (ctx.MouseDown(1)) {
    if (!d.started) {
      const float dx = ctx.Mouse.x - d.press.x, dy = ctx.Mouse.y - d.press.y;
      d.started = dx * dx + dy * dy >= kThreshold2;
      step = d.started ? dragging : pending;
    } else {
      step = cancel ? cancelled : dragging;
    }
  } else {
    step = d.started ? dropped : cancelled;
  }

  switch (step) {
    case pending:
      return {};
    case cancelled:
      endDrag(ctx);
      return {};
    case dropped: {
      ctx.SetFrameLock(kDragID);
      Drop out{src, nullptr, d.zone, d.to};
      bool ok = false;
      // Without a zone there is no drop. Chip, empty-workspace and root-edge zones need no pane. A
      // pane zone needs its target id to still resolve.
      if (d.zone != ZoneNone) {
        if (d.zone == ZoneChip || d.zone == ZoneEmpty || d.root) {
          ok = true;
        } else if (d.target) {
          out.Dst = findPane(d.target);
          ok = out.Dst != nullptr;
        }
      }
      endDrag(ctx);
      if (!ok) return {};
      return {out, true};
    }
    case dragging:
      break;
  }
  ctx.GrabMouse(kDragID);
  ctx.SetFrameLock(kDragID);
  ctx.SetCursor(9);
  // The first dragging frame starts the preview at the source's rectangle and the fade at 0, so
  // the overlay eases in from there.
  if (!d.primed) {
    ctx.easeRectExp("panedrop", src->Rect, kPreviewRate);
    ctx.ease("panedrop.fade", 0, kFadeSpeed);
    d.primed = true;
  }
  aim(ctx, area, bar);
  // The drawing is deferred to the end of the frame so it lies over everything drawn after this
  // pass.
  ctx.Defer([this, c = &ctx, area] { drawDrag(*c, area); });
  return {};
}

void Workspaces::aim(Context& ctx, rl::Rectangle area, rl::Rectangle bar) {
  paneDrag& d = *drag_;
  const rl::Vector2 p = ctx.Mouse;
  const int t = tabAt(bar, Len(), CanAdd(), p);
  if (t != -1) {
    // Dwell adds up frame time only while the pointer stays on the same chip; a new chip starts it
    // again at 0.
    if (t != d.tab) {
      d.tab = t;
      d.dwell = 0;
    } else {
      d.dwell += platform.GetFrameTime();
    }
    d.target = 0;
    d.root = false;
    d.tabRect = tabRect(bar, Len(), t);
    d.zone = ZoneChip;
    if (t == -2) {
      d.to = -1;
      return;
    }
    d.to = t;
    // Once the switch succeeds, dwell restarts, so the switch does not fire again on the next
    // frame.
    if (d.dwell >= kDwell && Switch(t)) d.dwell = 0;
    return;
  }
  // Off the chips, the drop goes back to the active workspace. A root edge takes precedence over
  // the pane zones.
  d.tab = -1;
  d.dwell = 0;
  d.to = active_;
  d.target = 0;
  d.zone = rootZoneAt(area, p);
  d.root = d.zone != ZoneNone;
  if (d.root) return;
  // In an empty workspace, any point inside the area aims at the empty-workspace zone.
  if (Panes().Empty()) {
    if (Inside(p, area)) d.zone = ZoneEmpty;
    return;
  }
  for (Node* leaf : Panes().Leaves()) {
    // The source's own rectangle is skipped; the first other leaf whose rectangle holds p decides
    // the zone.
    if (leaf->id == d.src) continue;
    if (const DropZone z = dropZoneAt(leaf->Rect, p); z != ZoneNone) {
      d.target = leaf->id;
      d.zone = z;
      return;
    }
  }
}

// ---- drawing, at the end of the frame ----------------------------------------------------

namespace {

rl::Color faded(rl::Color c, float alpha, float fade) {
  // Example: alpha 235 at fade 0.5 gives 117.
  return theme::WithAlpha(c, uint8_t(std::clamp(alpha * fade, 0.0f, 255.0f)));
}

void drawDragGhost(const Node& src, rl::Vector2 p, float fade) {
  const float padX = theme::Pad + 2;
  const float prefix = src.icon ? 20 : 0;
  const float h = theme::TitleBarH - 6;
  // The ghost sits 14 px right of and 10 px below the pointer. Its width is the padding on both
  // sides, a 20 px icon gap when there is an icon, and the label width at size 13.
  const rl::Rectangle r{p.x + 14, p.y + 10, 2 * padX + prefix + TextWidthAt(13, src.label), h};
  FillR(r, theme::shape.RadiusControl, faded(theme::Raised, 235, fade));
  StrokeR(r, theme::shape.RadiusControl, 1, faded(theme::Accent, 220, fade));
  const rl::Color ink = faded(theme::Fg, 240, fade);
  DrawIconSized(src.icon, {r.x + padX, r.y, 14, h}, 14, ink);
  TextAtSize(r.x + padX + prefix, r.y + (h - 13) / 2, src.label, 13, ink);
}

// The two panes' icons with a pair of arrows between them, over a swap.
void drawSwapHint(rl::Rectangle preview, float fade, const Node& src, const Node& dst) {
  // The three 14 px icons, placed 20 px apart, span 54 px. Smaller previews show no hint.
  if (preview.width < 84 || preview.height < 56) return;
  const rl::Color c = faded(theme::Fg, 235, fade);
  const float x = preview.x + (preview.width - 54) / 2, cy = preview.y + preview.height / 2;
  DrawIconSized(src.icon, {x, cy - 7, 14, 14}, 14, c);
  DrawIconSized(IconChevronLeft, {x + 20, cy - 14, 14, 14}, 14, c);
  DrawIconSized(IconChevronRight, {x + 20, cy, 14, 14}, 14, c);
  DrawIconSized(dst.icon, {x + 40, cy - 7, 14, 14}, 14, c);
}

}  // namespace

void Workspaces::drawDrag(Context& ctx, rl::Rectangle area) {
  if (!drag_) return;
  const Node* src = findPane(drag_->src);
  if (!src) return;
  const paneDrag& d = *drag_;
  // The fade eases toward 1 on each frame drawn, starting from the 0 set when the drag was primed.
  const float fade = ctx.ease("panedrop.fade", 1, kFadeSpeed);
  const ui::Tree& t = Panes();
  const bool here = t.holds(src);
  if (here) Fill(src->Rect, faded(theme::Bg, 120, fade));
  const Node* target = d.target ? findPane(d.target) : nullptr;
  // A target that is not in the shown tree, for example after a switch of workspace, is ignored.
  if (target && !t.holds(target)) target = nullptr;
  if (target) {
    for (DropZone z = ZoneLeft; z <= ZoneBottom; ++z) {
      if (z != d.zone) Fill(stubRect(z, target->Rect), faded(theme::Accent, 30, fade));
    }
  }
  if (d.zone == ZoneNone) {
    // With no zone, the preview shrinks back to the source, or to a point at the pointer when the
    // source is in another workspace.
    ctx.easeRectExp("panedrop", here ? src->Rect : rl::Rectangle{ctx.Mouse.x, ctx.Mouse.y, 0, 0}, kPreviewRate);
  } else {
    // The goal is the chip's rectangle for a chip, 30% of the area for a root edge, and half of
    // the target for a pane edge. In other cases, such as the empty-workspace zone, it is the
    // whole area.
    rl::Rectangle goal = area;
    if (d.zone == ZoneChip) {
      goal = d.tabRect;
    } else if (d.root) {
      goal = zoneRect(d.zone, area, 0.3f);
    } else if (target) {
      goal = zoneRect(d.zone, target->Rect, 0.5f);
    }
    const rl::Rectangle preview = ctx.easeRectExp("panedrop", goal, kPreviewRate);
    Fill(preview, faded(theme::Accent, 50, fade));
    StrokeW(preview, 2, faded(theme::Accent, 210, fade));
    if (d.zone == ZoneCentre && target) drawSwapHint(preview, fade, *src, *target);
  }
  drawDragGhost(*src, ctx.Mouse, fade);
}

}  // namespace ui
