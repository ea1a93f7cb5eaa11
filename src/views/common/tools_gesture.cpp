// The Shapes gesture: the drag and polygon rules, regular ends and the
// preview's cells.
#include "views/common/tools_gesture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace views {

namespace {

// Zero counts as positive, so an axis with no difference still moves by +m. For example, a = (5,5)
// and b = (0,5) give m = 5 and the end (0,10).
int sign(int64_t d) { return d < 0 ? -1 : 1; }

// a + (sx m, sy m) with m the larger distance, clamped to the int range.
doc::Point diagonal(doc::Point a, doc::Point b) {
  // Differences are taken in 64 bits so that far-apart ints don't overflow; at clamps the sums
  // back into the int range.
  const int64_t dx = int64_t(b.X) - a.X, dy = int64_t(b.Y) - a.Y;
  const int64_t m = std::max(std::llabs(dx), std::llabs(dy));
  auto at = [](int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return {at(a.X + sign(dx) * m), at(a.Y + sign(dy) * m)};
}

// Begins a shape at the pressed cell with the input's kind. clear keeps the storage of Pts.
void start(PrimGesture& g, const PrimInput& in) {
  g.Active = true;
  g.Kind = in.Kind;
  g.Closed = false;
  g.Pts.clear();
  g.Pts.push_back(in.Cell);
  g.Cursor = in.Cell;
}

// Commit marks the finishing frame. Cursor moves to the last corner because Shape appends no
// rubber band once the gesture is inactive.
void finish(PrimGesture& g, bool closed) {
  g.Active = false;
  g.Commit = true;
  g.Closed = closed;
  g.Cursor = g.Pts.back();
}

}  // namespace

void PrimGesture::Drop() {
  Active = false;
  Commit = false;
  Closed = false;
  Pts.clear();
  Cursor = {};
}

doc::Prim PrimGesture::Shape(bool regular) const {
  doc::Prim p;
  p.Kind = Kind;
  // An empty gesture yields a prim that carries only its kind.
  if (Pts.empty()) return p;
  if (Kind == doc::PrimKind::Polygon) {
    p.Pts = Pts;
    // While active, the rubber-band edge from the last corner to the cursor is appended, made
    // regular when asked.
    if (Active) p.Pts.push_back(regularEnd(Kind, Pts.back(), Cursor, regular));
    p.Closed = Closed;
    return p;
  }
  // Lines, rectangles and ellipses take two points: the first corner and the cursor's end, made
  // regular when asked.
  p.Pts = {Pts.front(), regularEnd(Kind, Pts.front(), Cursor, regular)};
  return p;
}

PrimGesture primInput(PrimGesture g, const PrimInput& in) {
  // Cleared on every frame, so Commit is true only in the frame that finishes.
  g.Commit = false;
  if ((g.Active && in.Kind != g.Kind) || in.Cancel) {
    g.Drop();
    return g;
  }
  // Polygons take their own rules before any press handling below.
  if (in.Kind == doc::PrimKind::Polygon) return polyInput(std::move(g), in);
  if (in.Pressed) {
    start(g, in);
  } else if (g.Active && in.Held) {
    g.Cursor = in.Cell;
  } else if (g.Active && in.Released) {
    g.Cursor = in.Cell;
    g.Active = false;
    g.Commit = true;
  } else if (g.Active) {
    g.Drop();
  }
  return g;
}

PrimGesture polyInput(PrimGesture g, const PrimInput& in) {
  if (!g.Active) {
    if (in.Pressed) start(g, in);
    return g;
  }
  g.Cursor = in.Cell;
  if (in.Back) {
    g.Pts.pop_back();
    if (g.Pts.empty()) g.Drop();
  } else if (in.Finish) {
    // Finish closes only with three or more corners; with two the result is an open path.
    finish(g, g.Pts.size() >= 3);
  } else if (in.Pressed && in.Double) {
    finish(g, false);
  } else if (in.Pressed && g.Pts.size() >= 3 && std::abs(int64_t(in.Cell.X) - g.Pts.front().X) <= 2 &&
             std::abs(int64_t(in.Cell.Y) - g.Pts.front().Y) <= 2) {
    finish(g, true);
  } else if (in.Pressed) {
    g.Pts.push_back(in.Cell);
  }
  return g;
}

doc::Point regularEnd(doc::PrimKind k, doc::Point a, doc::Point b, bool regular) {
  if (!regular || (a.X == b.X && a.Y == b.Y)) return b;
  if (k == doc::PrimKind::Rectangle || k == doc::PrimKind::Ellipse) return squareOff(a, b);
  return snap45(a, b);
}

doc::Point squareOff(doc::Point a, doc::Point b) { return diagonal(a, b); }

doc::Point snap45(doc::Point a, doc::Point b) {
  const int64_t dx = std::llabs(int64_t(b.X) - a.X), dy = std::llabs(int64_t(b.Y) - a.Y);
  // 12/5 and 5/12 give the switch near 67.4° and 22.6°. For example, (10,4): 50 > 48, so the end
  // snaps to (10,0).
  if (5 * dx > 12 * dy) return {b.X, a.Y};
  if (5 * dy > 12 * dx) return {a.X, b.Y};
  return diagonal(a, b);
}

void primPreview(const doc::Prim& p, doc::PrimFill mode, doc::Color first, doc::Color second, rl::Color fg,
                 doc::Rect clip, const std::function<void(int x0, int x1, int y, rl::Color c)>& run) {
  if (p.Empty() || clip.Empty()) return;
  const bool solid = p.Solid();
  // Solid shapes get an interior pass unless the mode is outline only.
  if (solid && mode != doc::PrimFill::Outline) {
    const rl::Color in{first.r, first.g, first.b, 110};
    p.Fill([&](int x0, int x1, int y) { run(x0, x1, y, in); }, clip);
  }
  // An outline is drawn for shapes that aren't solid, whatever the mode, and for solid ones unless
  // the mode is Filled.
  if (!solid || mode != doc::PrimFill::Filled) {
    const doc::Color c = solid && mode == doc::PrimFill::FilledOutline ? second : first;
    const rl::Color edge = c.a == 0 ? rl::Color{fg.r, fg.g, fg.b, 220} : rl::Color{c.r, c.g, c.b, 220};
    p.Outline([&](int x, int y) { run(x, x, y, edge); }, clip);
  }
}

}  // namespace views
