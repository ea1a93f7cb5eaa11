// The bones pane's pointer: the wheel zooms about the pointer by whole
// detents through the canvas's zoom ladder, the pan role drags the view (and
// holds any gesture meanwhile), a gesture in progress takes its step, an idle
// pointer finds the bone and handle under it, and a primary press starts
// what the mode does there.
#include <algorithm>
#include <cstdlib>

#include "doc/document.h"
#include "rl/rl.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/keyroles.h"
#include "views/bones/bones.h"

namespace views {

namespace {

// Far beyond any canvas on any screen, and far from float's limits.
constexpr float kPanLimit = 1e7f;

float clampPan(float v) { return v == v ? std::clamp(v, -kPanLimit, kPanLimit) : 0.0f; }

// The button whose press started a pan: the pan ends when that one is up,
// so a gesture whose button is still held resumes.
int panButtonOf(const ui::Context& ctx) {
  const input::Frame& f = ctx.Frame();
  if (const keys::Map* km = ui::Keymap()) {
    const keys::MouseSpec s = km->Mouse("mouse.panCanvas");
    for (const keys::MouseBind& b : {s.Primary, s.Alt})
      if (!b.None() && f.BtnPressed.Has(b.Button)) return b.Button;
  }
  return ctx.RoleButton("mouse.panCanvas");
}

}  // namespace

void Bones::handleWheel(ui::Context& ctx, rl::Rectangle work) {
  const float wy = ctx.WheelV.y;
  if (wy == 0) {
    wheelAccum = 0;
    return;
  }
  const int n = wheelDetents(&wheelAccum, wy);
  for (int i = 0; i < std::abs(n); ++i) ZoomAt(work, ctx.Mouse, nextZoom(zoom(), n > 0 ? 1 : -1));
  Pan = {clampPan(Pan.x), clampPan(Pan.y)};
}

void Bones::handleInput(ui::Context& ctx, std::string_view id, rl::Rectangle work, doc::Document& d,
                        const BonesModel& m) {
  const bool over = ui::Inside(ctx.Mouse, work);
  dragTo = ctx.Mouse;
  if (over)
    handleWheel(ctx, work);
  else
    wheelAccum = 0;

  if (panning) {
    Pan = {clampPan(Pan.x + ctx.MouseDelta.x), clampPan(Pan.y + ctx.MouseDelta.y)};
    if (!ctx.Frame().BtnDown.Has(panButton_)) {
      panning = false;
      if (ctx.Grabbed(id)) ctx.ReleaseMouse();
    }
  } else if (over && rolePressed(ctx, "mouse.panCanvas")) {
    panning = true;
    panButton_ = panButtonOf(ctx);
    ctx.GrabMouse(id);
  }
  if (panning) {
    ctx.SetCursor(rl::MOUSE_CURSOR_RESIZE_ALL);
    return;
  }

  const rl::Vector2 cell = CellPoint(work, ctx.Mouse);
  if (gestureOn()) {
    stepGesture(ctx, id, work, cell, d);
    return;
  }
  hotTip = 0;
  if (!over) {
    hotBone = 0;
    hotWhere = hitNone;
    return;
  }
  const auto [bone, where] = boneAt(d, work, ctx.Mouse);
  hotBone = bone;
  hotWhere = where;
  if (Mode == BonesPose && where == hitTurnOrb) hotTip = bone;
  if (!ctx.MousePressed(1)) return;
  if (Mode == BonesPose)
    pressPose(ctx, id, work, cell, d);
  else
    pressRig(ctx, id, work, cell, d, m);
}

}  // namespace views
