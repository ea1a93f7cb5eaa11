// The selection bar: seven buttons beside the selection or the floating
// paste (Float, Copy, Cut, Turn left, Turn right, Drop, Cancel), placed
// above it when there is room, else below, else at the area's top. Its
// buttons only set flags of the frame's action; presses on it reach
// neither the tools nor the paste.
#include <algorithm>
#include <cmath>

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/ids.h"
#include "ui/popup.h"
#include "views/canvas/canvas.h"

namespace views {

namespace {

// Width given to each of the seven buttons in the bar's group.
constexpr float kItem = 26;
// Room around a floating paste for its grips, and 22 px more above it for
// the rotation grip.
constexpr float kFloatMargin = 8, kRotRoom = 22;

// v held in [lo, hi]; an empty range gives lo.
float hold(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

// A floating paste lifted off a layer rather than pasted. The tips test this before Floating(),
// since a lifted paste is also floating.
bool lifted(const doc::Document& d) { return d.Floating() && d.Floating()->FromLayer(); }

// Shared tip for Turn left, Turn right and Drop, which are disabled while nothing floats.
std::string_view nothingInFlight() { return i18n::TV("nothing is in flight — this wakes up while a paste is being placed"); }

}  // namespace

// Floating is checked first, so a lifted selection that still has a selection gets the "already in
// your hand" text.
std::string_view floatTip(const doc::Document& d) {
  if (d.Floating()) return i18n::TV("this selection is already in your hand — drop it or cancel it first");
  if (!d.HasSelection()) return i18n::TV("nothing is marked out — drag out a region first, or trace one");
  return i18n::TV(
      "takes the selection off the layer to move, turn or scale — nothing is erased until you drop it, and "
      "dragging inside the box does the same");
}

std::string_view copyTip(const doc::Document& d) {
  if (lifted(d)) return i18n::TV("the selection you are holding (ctrl+C)");
  if (d.Floating()) return i18n::TV("the paste you are placing (ctrl+C)");
  return i18n::TV("the selection, or the whole layer when nothing is selected (ctrl+C)");
}

std::string_view cutTip(const doc::Document& d) {
  if (lifted(d)) return i18n::TV("the selection you are holding, and the space it came from (ctrl+X)");
  if (d.Floating()) return i18n::TV("the paste you are placing (ctrl+X)");
  return i18n::TV("takes the selection off this layer and into the copy buffer (ctrl+X)");
}

std::string_view cancelTip(const doc::Document& d) {
  if (lifted(d)) return i18n::TV("puts the selection back where it was picked up (esc)");
  if (d.Floating()) return i18n::TV("throws the paste away (esc)");
  return i18n::TV("nothing is painted, moved or thrown away (esc)");
}

// Above the anchor when it fits inside the area's gap, else below, else pinned to the area's top,
// then centred and held inside. With area {100,50,600,400}, w 200, h 38 and anchor
// {300,50,100,50}, "above" gives 12 − g, which is less than 50 + g. "Below" ends at 138 + g, which
// is at most 450 − g, so y = 100 + g and x = 300 + (100 − 200)/2 = 250.
rl::Rectangle selBarRect(rl::Rectangle a, rl::Rectangle r, float w, float h) {
  const float g = theme::Gap;
  float y = a.y - g - h;
  if (y < r.y + g) y = a.y + a.height + g + h <= r.y + r.height - g ? a.y + a.height + g : r.y + g;
  float x = a.x + (a.width - w) / 2;
  // hold takes max(lo, min(v, hi)), so in an area narrower or shorter than the bar the left and
  // top bounds win.
  x = hold(x, r.x + g, r.x + r.width - g - w);
  y = hold(y, r.y + g, r.y + r.height - g - h);
  return {x, y, w, h};
}

void selBar::draw() const {
  if (!show) return;
  // Only the position is rounded, so the panel and its buttons start on whole pixels. Hit tests on
  // buttons must round the same way.
  const rl::Rectangle r{std::round(rect.x), std::round(rect.y), rect.width, rect.height};
  ui::PanelBody(r, false);
  const float p = theme::Pad;
  // The plan was solved for selW_ minus the padding on both sides, which matches this inset
  // rectangle.
  plan.Draw({r.x + p, r.y + p, r.width - 2 * p, r.height - 2 * p});
}

bool selBar::over(rl::Vector2 p) const {
  return show && p.x >= rect.x && p.y >= rect.y && p.x < rect.x + rect.width && p.y < rect.y + rect.height;
}

// For a paste, the screen box is widened by 8 px on every side and by 22 px more on top. A bar
// placed above therefore ends 30 px plus the gap above the box, clear of the rotation grip. For a
// selection, the cell rectangle is scaled by the zoom from the screen origin.
std::optional<rl::Rectangle> Canvas::selectionAnchor(rl::Rectangle area, const doc::Document& d) const {
  if (d.Floating()) {
    const gizmo::Box b = floatBoxOnScreen(area, d).Bounds();
    return rl::Rectangle{float(b.X) - kFloatMargin, float(b.Y) - kFloatMargin - kRotRoom,
                         float(b.W) + 2 * kFloatMargin, float(b.H) + 2 * kFloatMargin + kRotRoom};
  }
  if (!d.HasSelection()) return std::nullopt;
  const rl::Vector2 o = screenOrigin(area);
  const float z = zoom();
  return rl::Rectangle{o.x + float(d.Sel.Min.X) * z, o.y + float(d.Sel.Min.Y) * z, float(d.Sel.Dx()) * z,
                       float(d.Sel.Dy()) * z};
}

// The lambdas read frame_ only when drawn, so a plan solved once stays valid while the document,
// context and action change from frame to frame. A press only sets a flag on frame_.a.
ui::Bar Canvas::selectionBar() {
  // (suffix, icon, title) of each button; what they do and say is read
  // from the frame when they are drawn.
  ui::Bar b = ui::NewBar();
  ui::BarGroup g = b.Group();
  g.Item(kItem, [this](rl::Rectangle r) {
    const doc::Document& d = *frame_.d;
    ui::IconOpts o;
    o.Label = i18n::TV("Float");
    o.Tip = floatTip(d);
    // Float acts only with a selection and nothing floating.
    o.Disabled = d.Floating() || !d.HasSelection();
    if (frame_.ctx->IconActionOpts(ui::IdBuf(frame_.id).Add(".float"), r, ui::IconFloat, o))
      frame_.a->FloatSelection = true;
  });
  g.Item(kItem, [this](rl::Rectangle r) {
    ui::IconOpts o;
    o.Label = i18n::TV("Copy");
    o.Tip = copyTip(*frame_.d);
    if (frame_.ctx->IconActionOpts(ui::IdBuf(frame_.id).Add(".copy"), r, ui::IconCopy, o)) frame_.a->Copy = true;
  });
  g.Item(kItem, [this](rl::Rectangle r) {
    ui::IconOpts o;
    o.Label = i18n::TV("Cut");
    o.Tip = cutTip(*frame_.d);
    if (frame_.ctx->IconActionOpts(ui::IdBuf(frame_.id).Add(".cut"), r, ui::IconCut, o)) frame_.a->Cut = true;
  });
  g.Item(kItem, [this](rl::Rectangle r) {
    const bool floating = frame_.d->Floating() != nullptr;
    ui::IconOpts o;
    o.Label = i18n::TV("Turn left");
    o.Tip = floating ? i18n::TV("a quarter turn — exact, and the only rotation that costs the artwork nothing")
                     : nothingInFlight();
    o.Disabled = !floating;
    if (frame_.ctx->IconActionOpts(ui::IdBuf(frame_.id).Add(".turnleft"), r, ui::IconTurnLeft, o))
      frame_.a->TurnFloat = -1;
  });
  g.Item(kItem, [this](rl::Rectangle r) {
    const bool floating = frame_.d->Floating() != nullptr;
    ui::IconOpts o;
    o.Label = i18n::TV("Turn right");
    o.Tip = floating ? i18n::TV("a quarter turn — drag the handle above the selection for any other angle")
                     : nothingInFlight();
    o.Disabled = !floating;
    if (frame_.ctx->IconActionOpts(ui::IdBuf(frame_.id).Add(".turnright"), r, ui::IconTurnRight, o))
      frame_.a->TurnFloat = 1;
  });
  g.Item(kItem, [this](rl::Rectangle r) {
    const bool floating = frame_.d->Floating() != nullptr;
    ui::IconOpts o;
    o.Label = i18n::TV("Drop");
    o.Tip = floating ? i18n::TV("lands the paste where it is (enter, or click anywhere off it)") : nothingInFlight();
    o.Disabled = !floating;
    if (frame_.ctx->IconActionOpts(ui::IdBuf(frame_.id).Add(".drop"), r, ui::IconDrop, o))
      frame_.a->DropFloat = true;
  });
  g.Item(kItem, [this](rl::Rectangle r) {
    const doc::Document& d = *frame_.d;
    ui::IconOpts o;
    // Always enabled. Both titles set ClearSelection, whether a paste floats or only a marquee
    // exists.
    o.Label = d.Floating() ? i18n::TV("Cancel") : i18n::TV("Clear marquee");
    o.Tip = cancelTip(d);
    if (frame_.ctx->IconActionOpts(ui::IdBuf(frame_.id).Add(".cancel"), r, ui::IconClose, o))
      frame_.a->ClearSelection = true;
  });
  return b;
}

void Canvas::solveSelectionBar(rl::Rectangle area, const doc::Document& d) {
  // Reset every frame, so any early return leaves the bar hidden, for example while busy() during
  // a held gesture or with no anchor.
  selBar.show = false;
  if (busy()) return;
  const std::optional<rl::Rectangle> anchor = selectionAnchor(area, d);
  if (!anchor) return;
  const float p = theme::Pad;
  // Seven fixed items: the plan changes only with the theme's sizes.
  const selKey k{p, theme::WidgetH};
  // The items never change, so the plan is rebuilt and re-solved only when Pad or WidgetH change.
  // selW_ is the fitted width plus padding on both sides.
  if (!(k == selKey_)) {
    const ui::Bar b = selectionBar();
    selW_ = b.FitWidth() + 2 * p;
    selBar.plan = b.Solve(selW_ - 2 * p);
    selKey_ = k;
  }
  selBar.rect = selBarRect(*anchor, area, selW_, selBar.plan.Height() + 2 * p);
  selBar.show = true;
}

}  // namespace views
