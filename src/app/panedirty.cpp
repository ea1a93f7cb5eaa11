/*
 * Decides from a pane's memo and its present state whether the pane must be drawn again, and why.
 * paneDueOf checks its rules strongest first, so any true change gives Yes before the settle and
 * age checks can soften the answer to Settle or Periodic. paneDirty reduces that answer to a bool.
 */
#include "app/panedirty.h"

namespace app {
namespace {

bool inside(rl::Vector2 p, rl::Rectangle r) {
  return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

bool sameRect(rl::Rectangle a, rl::Rectangle b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

bool followedMoved(const paneMemo& m, const paneNow& p, const lens& l) {
  if (p.followCost < 0) return false;
  if (m.lens == l) return false;
  // With a followCost of 0.05, a moved camera counts only once 0.4 s have passed since the last
  // draw.
  return p.time - m.drawnAt >= 8 * p.followCost;
}

paneDue paneDueOf(const paneMemo* m, const paneNow& p, bool forced, const worldStamp& stamp, const lens& l) {
  const bool hovered = inside(p.mouse, p.rect);
  if (!m || forced) return paneDue::Yes;
  if (m->stamp != stamp) return paneDue::Yes;
  if (followedMoved(*m, p, l)) return paneDue::Yes;
  if (!sameRect(m->rect, p.rect) || m->kind != p.kind || m->collapsed != p.collapsed) return paneDue::Yes;
  // A pane drawn at frame 100 is old from frame 130 on; age decides only after every other rule
  // has passed.
  const bool old = p.frameNo - m->at >= 30;
  if (m->busy || p.stateBusy || p.stateMoving || hovered != m->hovered ||
      (hovered && (p.mouse.x != m->mouse.x || p.mouse.y != m->mouse.y)) || m->caret != p.caret ||
      m->tip != p.tip)
    return paneDue::Yes;
  // A follower whose camera moved since waits for its paced redraw: drawn
  // to settle, it would follow at once.
  if (!m->settled && (p.followCost < 0 || m->lens == l)) return paneDue::Settle;
  return old ? paneDue::Periodic : paneDue::No;
}

bool paneDirty(const paneMemo* m, const paneNow& p, bool forced, const worldStamp& stamp, const lens& l) {
  return paneDueOf(m, p, forced, stamp, l) != paneDue::No;
}

}  // namespace app
