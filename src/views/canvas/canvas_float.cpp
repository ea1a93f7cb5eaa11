// The floating paste on the canvas: its picture in a turned, dashed box
// with eight resize grips and a rotation grip, the pointer that moves,
// scales and turns it by whole cells, and the readout while it is turned or
// scaled. Nothing here is an undo step; landing it is the application's.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "theme/theme.h"
#include "ui/draw.h"
#include "ui/icons.h"
#include "ui/text.h"
#include "views/canvas/canvas.h"

namespace views {

namespace {

constexpr double kTolerance = 9;   // px around the box and the grips
constexpr double kRotReach = 22;   // px from the top edge to the rotation grip
constexpr float kRotRadius = 8;
constexpr float kRotIconSize = 10;
constexpr int kTurnRightIcon = 57;
constexpr float kCornerGrip = 8, kEdgeGrip = 6;
constexpr float kReadoutGap = 8;
constexpr int kReadoutSize = 13;
constexpr double kSnap = 15;
constexpr double kBodyAcross = 8;  // px: the least grab area at the paste's centre
constexpr int kLeft = keys::ButtonLeft;

rl::Vector2 vec(gizmo::Point p) { return {float(p.X), float(p.Y)}; }

// Half away from zero, held far inside int.
int roundCell(double v) { return int(std::clamp(std::round(v), -1e9, 1e9)); }

int32_t cursorFor(gizmo::Handle h) {
  switch (int(h)) {
    case 1: return rl::MOUSE_CURSOR_RESIZE_ALL;
    case 2:
    case 6: return rl::MOUSE_CURSOR_RESIZE_NWSE;
    case 3:
    case 7: return rl::MOUSE_CURSOR_RESIZE_NS;
    case 4:
    case 8: return rl::MOUSE_CURSOR_RESIZE_NESW;
    case 5:
    case 9: return rl::MOUSE_CURSOR_RESIZE_EW;
    case 10: return rl::MOUSE_CURSOR_POINTING_HAND;
    default: return rl::MOUSE_CURSOR_DEFAULT;
  }
}

}  // namespace

gizmo::Handle floatHandleAt(const gizmo::Box& b, gizmo::Point p) {
  const gizmo::Handle h = gizmo::HandleAt(b, p, kTolerance, kRotReach);
  if (h == gizmo::HandleRotate || h == gizmo::HandleBody) return h;
  // On a paste narrower or lower than the grips' bands (one cell wide at a
  // small zoom), the bands would cover it whole: a strip across its centre,
  // at least kBodyAcross wide and as long as the bands leave, still moves it.
  const gizmo::Point l = b.Local(p.X, p.Y), c = b.Center();
  const double halfW = std::max(kBodyAcross / 2, b.W / 2 - kTolerance);
  const double halfH = std::max(kBodyAcross / 2, b.H / 2 - kTolerance);
  if (std::abs(l.X - c.X) <= halfW && std::abs(l.Y - c.Y) <= halfH) return gizmo::HandleBody;
  return h;
}

void dashedQuad(const std::array<gizmo::Point, 4>& corners, rl::Color c) {
  for (size_t i = 0; i < 4; i++) dashedLine(vec(corners[i]), vec(corners[(i + 1) % 4]), c);
}

gizmo::Box Canvas::floatBoxOnScreen(rl::Rectangle area, const doc::Document& d) const {
  const doc::Float* f = d.Floating();
  if (!f) return {};
  const gizmo::Box b = f->Box();
  // The whole-pixel origin the cells are drawn from, so the paste sits on
  // the cells it will land on.
  const rl::Vector2 o = screenOrigin(area);
  const double z = zoom();
  return {b.X * z + o.x, b.Y * z + o.y, b.W * z, b.H * z, b.Angle};
}

gizmo::Point Canvas::cellPoint(rl::Rectangle area, rl::Vector2 p) const {
  const rl::Vector2 o = screenOrigin(area);
  const double z = zoom();
  return {(double(p.x) - o.x) / z, (double(p.y) - o.y) / z};
}

void Canvas::drawFloat(rl::Rectangle area, const doc::Document& d, Surface& s) {
  const auto [tex, ok] = s.FloatTexture(d);
  const doc::Float* f = d.Floating();
  if (!ok || !f || !f->Clip) return;
  const gizmo::Box b = floatBoxOnScreen(area, d);
  const gizmo::Point c = b.Center();
  rl::DrawTexturePro(tex, {0, 0, float(f->Clip->W), float(f->Clip->H)},
                     {float(c.X), float(c.Y), float(b.W), float(b.H)}, {float(b.W / 2), float(b.H / 2)},
                     float(b.Angle), rl::WHITE);
  const gizmo::Box grown{b.X - 1, b.Y - 1, b.W + 2, b.H + 2, b.Angle};
  dashedQuad(grown.Corners(), theme::Bg);
  dashedQuad(b.Corners(), theme::Accent);
  drawFloatGrips(b);
  drawFloatReadout(d, b);
}

void Canvas::drawFloatGrips(const gizmo::Box& b) {
  const rl::Vector2 top = vec(b.GripAt(gizmo::HandleTop, kRotReach));
  const rl::Vector2 rot = vec(b.GripAt(gizmo::HandleRotate, kRotReach));
  rl::DrawLineV(top, rot, theme::Accent);
  rl::DrawCircleV(rot, kRotRadius, theme::Bg);
  rl::DrawCircleLinesV(rot, kRotRadius, theme::Accent);
  ui::DrawIconSized(ui::Icon(kTurnRightIcon), {rot.x - 8, rot.y - 8, 16, 16}, kRotIconSize, theme::Accent);
  static constexpr gizmo::Handle kOrder[] = {gizmo::HandleTopLeft,  gizmo::HandleTopRight, gizmo::HandleBottomLeft,
                                             gizmo::HandleBottomRight, gizmo::HandleTop,   gizmo::HandleBottom,
                                             gizmo::HandleLeft,     gizmo::HandleRight};
  for (const gizmo::Handle h : kOrder) {
    const float size = h.IsCorner() ? kCornerGrip : kEdgeGrip;
    const gizmo::Point p = b.GripAt(h, kRotReach);
    const rl::Rectangle q{float(roundCell(p.X - size / 2)), float(roundCell(p.Y - size / 2)), size, size};
    ui::Fill(q, theme::Fg);
    ui::Stroke(q, theme::Bg);
  }
}

void Canvas::drawFloatReadout(const doc::Document& d, const gizmo::Box& b) {
  const doc::Float* f = d.Floating();
  if (!f || !(grip == gizmo::HandleRotate || grip.Resizes())) return;
  char buf[32];
  if (grip == gizmo::HandleRotate)
    std::snprintf(buf, sizeof buf, "%.0f\u00b0", f->Angle);
  else
    std::snprintf(buf, sizeof buf, "%d x %d", f->Size.X, f->Size.Y);
  const gizmo::Point g = b.GripAt(grip, kRotReach);
  const float w = ui::TextWidthAt(kReadoutSize, buf) + 2 * theme::Pad;
  const rl::Rectangle r{float(g.X) + kReadoutGap, float(g.Y) - theme::RowH / 2, w, theme::RowH};
  ui::FillR(r, theme::shape.RadiusMark, theme::Scrim());
  ui::TextSized(kReadoutSize, {r.x + theme::Pad, r.y + (r.height - kReadoutSize) / 2, w, float(kReadoutSize)}, buf,
                theme::Fg);
}

void Canvas::handleFloat(ui::Context& ctx, std::string_view id, rl::Rectangle area, doc::Document& d, bool inside,
                         CanvasAction* a) {
  if (grip != gizmo::HandleNone) {
    dragFloat(ctx, id, area, d);
    return;
  }
  if (!inside || !d.Floating()) return;
  // A press is taken where the button went down: on a slow frame the
  // pointer may already have moved on.
  const bool pressed = ctx.MousePressed(kLeft);
  const rl::Vector2 at = pressed ? ctx.MousePressedAt(kLeft) : ctx.Mouse;
  const gizmo::Box b = floatBoxOnScreen(area, d);
  const gizmo::Handle h = floatHandleAt(b, {at.x, at.y});
  if (h != gizmo::HandleNone) ctx.SetCursor(cursorFor(h));
  if (!pressed) return;
  if (h == gizmo::HandleRotate) {
    char rotID[160];
    std::snprintf(rotID, sizeof rotID, "%.*s.rot", int(std::min<size_t>(id.size(), 150)), id.data());
    if (ctx.DoubleClicked(rotID)) {
      d.ResetFloatTransform();
      return;
    }
  }
  if (h == gizmo::HandleNone) {
    a->DropFloat = true;
    return;
  }
  grip = h;
  gripFrom = cellPoint(area, at);
  gripStart = d.Floating()->Box();
  ctx.GrabMouse(id);
}

void Canvas::dragFloat(ui::Context& ctx, std::string_view id, rl::Rectangle area, doc::Document& d) {
  // The paste went (Escape, an undo elsewhere, its layer removed): the drag
  // ends and nothing is set.
  const auto end = [&] {
    grip = gizmo::HandleNone;
    if (ctx.Grabbed(id)) ctx.ReleaseMouse();
  };
  if (!d.Floating()) {
    end();
    return;
  }
  // The frame of the release still follows the pointer to where the
  // button went up (the last move and the release may share a frame).
  ctx.SetCursor(cursorFor(grip));
  const gizmo::Point p = cellPoint(area, ctx.Mouse);
  const double dx = p.X - gripFrom.X, dy = p.Y - gripFrom.Y;
  const bool shift = ctx.Frame().Mods.Has(keys::ModShift);
  if (grip == gizmo::HandleBody) {
    const gizmo::Box start = gripStart.Bounds();
    d.SetFloatPos(roundCell(start.X + dx), roundCell(start.Y + dy));
  } else if (grip == gizmo::HandleRotate) {
    const gizmo::Point c = gripStart.Center();
    d.SetFloatAngle(gizmo::AngleTo(c.X, c.Y, p.X, p.Y, shift ? kSnap : 0));
  } else if (grip.Resizes()) {
    gizmo::Box nb = gizmo::Resize(gripStart, grip, dx, dy, 1, shift);
    // Sizes are held in floating point before they become whole cells.
    const double cap = doc::kMaxFloatSide;
    nb.W = std::clamp(std::round(nb.W), 1.0, cap);
    nb.H = std::clamp(std::round(nb.H), 1.0, cap);
    const gizmo::Box at = nb.Bounds();
    d.SetFloatSize(int(nb.W), int(nb.H));
    d.SetFloatPos(roundCell(at.X), roundCell(at.Y));
  }
  if (!ctx.MouseDown(kLeft)) end();
}

}  // namespace views
