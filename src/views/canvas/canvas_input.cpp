// The canvas pointer: who gets it each frame (the wheel, the quick panel, a
// pan, the eyedropper, a gesture in flight, the floating paste, the tool in
// hand) and the gestures of painting, filling, stamping, Flextrude marks and
// the two selections. Every gesture grabs the pointer at its press and lets
// it go at its end, so a release anywhere ends it. Painting, Flextrude marks
// and the lasso follow every position the pointer took between two frames,
// the release's own included, so a quick stroke keeps its shape.
#include <algorithm>
#include <cstdlib>
#include <span>

#include "glyph/glyph.h"
#include "ui/draw.h"
#include "ui/keyroles.h"
#include "views/canvas/canvas.h"
#include "views/common/pickslot.h"

namespace views {

namespace {

constexpr int kLeft = keys::ButtonLeft;
// Far beyond any canvas on any screen, and far from float's limits.
constexpr float kPanLimit = 1e7f;

doc::Rect boxOf(doc::Point a, doc::Point b) {
  return doc::Rect::Of(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1, std::max(a.Y, b.Y) + 1);
}

void release(ui::Context& ctx, std::string_view id) {
  if (ctx.Grabbed(id)) ctx.ReleaseMouse();
}

}  // namespace

bool rolePressed(const ui::Context& ctx, std::string_view role) {
  if (ctx.RolePressed(role)) return true;
  const keys::Map* m = ui::Keymap();
  if (!m) return false;
  const keys::MouseSpec s = m->Mouse(role);
  for (const keys::MouseBind& b : {s.Primary, s.Alt}) {
    if (b.Mods.v == 0 && b.Key.v == 0 && b.Button.v != 0 && ctx.MousePressed(b.Button)) return true;
  }
  return false;
}

const doc::Stencil& glyphStencil(const glyph::Font* font, const doc::Tool& tool, int size) {
  static const doc::Stencil none;
  if (!font || tool.Glyph == 0) return none;
  // The cursor asks every frame: the last stencil is kept for its face,
  // glyph, size and weight.
  static struct {
    std::string face;
    int32_t glyph = 0;
    int size = 0, weight = 0;
    bool valid = false;
    doc::Stencil st;
  } memo;
  const std::string& face = font->Face().ID;
  if (!memo.valid || memo.face != face || memo.glyph != tool.Glyph || memo.size != size ||
      memo.weight != tool.GlyphWeight) {
    const auto [mask, ok] = font->Mask(char32_t(tool.Glyph), size);
    memo.st = ok ? mask.Cut(tool.GlyphWeight) : doc::Stencil{};
    memo.face = face;
    memo.glyph = tool.Glyph;
    memo.size = size;
    memo.weight = tool.GlyphWeight;
    memo.valid = true;
  }
  return memo.st;
}

GlyphGesture glyphInput(GlyphGesture g, doc::Point cell, bool pressed, bool held, bool released) {
  if (pressed) return {true, cell, false};
  if (g.Placing && held) return g;
  if (g.Placing && released) return {false, g.Anchor, true};
  if (g.Placing) return {false, g.Anchor, false};
  g.Stamp = false;
  return g;
}

void Canvas::clampPan() {
  const auto lim = [](float v) { return v == v ? std::clamp(v, -kPanLimit, kPanLimit) : 0.0f; };
  Pan = {lim(Pan.x), lim(Pan.y)};
}

void Canvas::zoomAt(rl::Rectangle area, int dir, rl::Vector2 p) { ZoomAt(area, p, nextZoom(Zoom, dir)); }

void Canvas::handleWheel(ui::Context& ctx, rl::Rectangle area, doc::Document& d, bool panInstead,
                         const Prefs& p) {
  const float wx = ctx.WheelV.x, wy = ctx.WheelV.y;
  if (wx == 0 && wy == 0) {
    wheelAccum = 0;
    sizeAccum = 0;
    return;
  }
  if (ctx.RoleArmed("mouse.resizeMark")) {
    wheelAccum = 0;
    if (const int n = wheelDetents(&sizeAccum, wy * p.zoomSign()); n != 0) ResizeMark(d, n);
    return;
  }
  sizeAccum = 0;
  const float step = p.panSign() * p.panScale(ctx.WheelPrecise);
  if (wx != 0) Pan.x += wx * step;
  if (wy != 0) {
    if (panInstead) {
      wheelAccum = 0;
      Pan.y += wy * step;
    } else {
      const int n = wheelDetents(&wheelAccum, wy * p.zoomSign());
      for (int i = 0; i < std::abs(n); i++) zoomAt(area, n > 0 ? 1 : -1, ctx.Mouse);
    }
  }
  clampPan();
}

CanvasAction Canvas::handleInput(ui::Context& ctx, std::string_view id, doc::Document& d, const glyph::Font* font,
                                 rl::Rectangle area, const Prefs& p) {
  CanvasAction a;
  const bool over = ui::Inside(ctx.Mouse, area);
  // Presses on the selection bar are the bar's.
  const bool inside = over && !selBar.over(ctx.Mouse);
  const bool panArmed = ctx.RoleArmed("mouse.panCanvas"), eraseArmed = ctx.RoleArmed("mouse.erase");

  if (over) {
    handleWheel(ctx, area, d, panArmed || eraseArmed, p);
  } else {
    wheelAccum = 0;
    sizeAccum = 0;
  }

  if (inside && rolePressed(ctx, "mouse.knife")) {
    a.OpenKnife = true;
    return a;
  }

  if (panning) {
    Pan.x += ctx.MouseDelta.x;
    Pan.y += ctx.MouseDelta.y;
    clampPan();
    if (!ctx.RoleButtonDown("mouse.panCanvas")) {
      panning = false;
      release(ctx, id);
    }
  } else if (inside && rolePressed(ctx, "mouse.panCanvas")) {
    panning = true;
    ctx.GrabMouse(id);
  }
  if (panning) {
    ctx.SetCursor(rl::MOUSE_CURSOR_RESIZE_ALL);
    return a;
  }

  if (inside && ctx.RoleArmed("mouse.eyedropper") && ctx.MousePressed(kLeft)) {
    const doc::Point c = pixelAt(area, ctx.MousePressedAt(kLeft));
    if (std::optional<doc::Color> col = d.Sample(c.X, c.Y)) {
      d.SetSlot(PickSlot(), *col);
      // Saved with the project, so quitting asks; no undo step.
      d.TouchDisplay();
      a.Picked = true;
      a.PickedColour = *col;
    }
    return a;
  }

  // A gesture in flight keeps the pointer, whatever is in hand now.
  if (selecting) {
    handleSelect(ctx, id, d, inside, area, &a);
    return a;
  }
  if (lassoing) {
    handleLasso(ctx, id, d, inside, area, &a);
    return a;
  }
  if (drawing) {
    handlePaint(ctx, id, d, inside, area);
    return a;
  }
  if (flexing) {
    handleFlextrude(ctx, id, d, inside, area, &a);
    return a;
  }
  if (prim.Active) {
    handlePrim(ctx, id, d, inside, area);
    return a;
  }
  if (sowing) {
    handleGenerate(ctx, id, d, inside, area, gen_);
    return a;
  }

  // A floating paste takes the pointer, and a drag of its grip outlives it
  // for a frame to end cleanly.
  if (d.Floating() || grip != gizmo::HandleNone) {
    handleFloat(ctx, id, area, d, inside, &a);
    return a;
  }

  if (d.Tool.Lasso) {
    handleLasso(ctx, id, d, inside, area, &a);
  } else if (d.Tool.Select) {
    handleSelect(ctx, id, d, inside, area, &a);
  } else {
    switch (d.Tool.Kind) {
      case doc::ToolKind::Bucket: handleFill(ctx, id, d, inside, area); break;
      case doc::ToolKind::GlyphStamp: handleGlyph(ctx, id, d, font, inside, area); break;
      case doc::ToolKind::Flextrude: handleFlextrude(ctx, id, d, inside, area, &a); break;
      case doc::ToolKind::Shapes: handlePrim(ctx, id, d, inside, area); break;
      case doc::ToolKind::Generator: handleGenerate(ctx, id, d, inside, area, gen_); break;
      default: handlePaint(ctx, id, d, inside, area); break;
    }
  }
  return a;
}

void Canvas::endStroke(ui::Context& ctx, std::string_view id, doc::Document& d) {
  drawing = false;
  release(ctx, id);
  if (strokeChanged) {
    d.Commit();
  } else {
    d.Abort();
  }
  strokeChanged = false;
}

void Canvas::abandonDrag(ui::Context& ctx, std::string_view id, doc::Document& d) {
  if (drawing) endStroke(ctx, id, d);
  if (sowing) endSow(ctx, id, d);
  if (flexing) {
    if (d.Tool.FlexInstant) d.ClearFlex();
    flexing = false;
  }
  selecting = false;
  panning = false;
  wheelAccum = 0;
  sizeAccum = 0;
  glyph.Placing = false;
  glyph.Stamp = false;
  lassoing = false;
  lassoPath.clear();
  prim.Drop();
  grip = gizmo::HandleNone;
  release(ctx, id);
}

template <class Fn>
void Canvas::alongPath(doc::Document& d, rl::Rectangle area, std::span<const input::Vec2> path, Fn&& to) {
  for (const input::Vec2 p : path) {
    // A segment that grew the canvas moved its cells: the next position is
    // read in the grown canvas, and lastPixel moved with the content.
    followGrowth(d);
    const doc::Point c = pixelAt(area, {p.X, p.Y});
    if (c == lastPixel) continue;
    to(c);
    lastPixel = c;
  }
}

void Canvas::handlePaint(ui::Context& ctx, std::string_view id, doc::Document& d, bool inside,
                         rl::Rectangle area) {
  const auto strokeTo = [&](doc::Point c) {
    strokeChanged = d.StrokeTo(lastPixel.X, lastPixel.Y, c.X, c.Y, strokeColor) || strokeChanged;
  };
  if (drawing) {
    // Every position up to the release, the release's own included.
    alongPath(d, area, ctx.MouseDragPath(kLeft), strokeTo);
    if (ctx.MouseDown(kLeft) && !ctx.MouseReleased(kLeft)) return;
    endStroke(ctx, id, d);
    // Still down after a release: pressed again within this frame.
    if (!ctx.MouseDown(kLeft)) return;
  }
  if (!inside || !ctx.MousePressed(kLeft)) return;
  const doc::Point c = pixelAt(area, ctx.MousePressedAt(kLeft));
  drawing = true;
  lastPixel = c;
  strokeColor = brushColour(&d);
  ctx.GrabMouse(id);
  d.BeginStroke();
  strokeChanged = d.StrokeAt(c.X, c.Y, strokeColor);
  alongPath(d, area, ctx.MousePressPath(kLeft), strokeTo);
  // Pressed and let go within one frame.
  if (!ctx.MouseDown(kLeft)) endStroke(ctx, id, d);
}

void Canvas::handleFill(ui::Context& ctx, std::string_view id, doc::Document& d, bool inside, rl::Rectangle area) {
  (void)id;
  if (!inside || !ctx.MousePressed(kLeft)) return;
  const doc::Point c = pixelAt(area, ctx.MousePressedAt(kLeft));
  d.BeginStroke();
  if (d.Fill(c.X, c.Y, brushColour(&d))) {
    d.Commit();
  } else {
    d.Abort();
  }
}

void Canvas::handleGlyph(ui::Context& ctx, std::string_view id, doc::Document& d, const glyph::Font* font,
                         bool inside, rl::Rectangle area) {
  const bool pressed = inside && ctx.MousePressed(kLeft);
  if (pressed) ctx.GrabMouse(id);
  if (!pressed && !ctx.Grabbed(id) && !glyph.Placing) return;
  glyph = glyphInput(glyph, pixelAt(area, ctx.Mouse), pressed, ctx.MouseDown(kLeft), ctx.MouseReleased(kLeft));
  if (!glyph.Stamp) return;
  release(ctx, id);
  const doc::Stencil& st = glyphStencil(font, d.Tool, MarkSize(d));
  if (st.Empty()) return;
  d.BeginStroke();
  if (d.StampGlyph(glyph.Anchor.X, glyph.Anchor.Y, st, brushColour(&d))) {
    d.Commit();
  } else {
    d.Abort();
  }
}

void Canvas::handleFlextrude(ui::Context& ctx, std::string_view id, doc::Document& d, bool inside,
                             rl::Rectangle area, CanvasAction* a) {
  const auto markTo = [&](doc::Point c) { d.MarkFlexLine(lastPixel.X, lastPixel.Y, c.X, c.Y, flexAdding); };
  if (flexing) {
    alongPath(d, area, ctx.MouseDragPath(kLeft), markTo);
    if (ctx.MouseDown(kLeft) && !ctx.MouseReleased(kLeft)) return;
    flexing = false;
    release(ctx, id);
    if (d.Tool.FlexInstant && d.FlexCells && d.FlexCells->Any()) a->Flextrude = true;
    return;
  }
  if (!inside || !ctx.MousePressed(kLeft)) return;
  const doc::Point c = pixelAt(area, ctx.MousePressedAt(kLeft));
  flexing = true;
  lastPixel = c;
  flexAdding = !ctx.RoleArmed("mouse.secondColour");
  ctx.GrabMouse(id);
  d.MarkFlex(c.X, c.Y, flexAdding);
  alongPath(d, area, ctx.MousePressPath(kLeft), markTo);
}

void Canvas::handleSelect(ui::Context& ctx, std::string_view id, doc::Document& d, bool inside,
                          rl::Rectangle area, CanvasAction* a) {
  const doc::Point c = pixelAt(area, ctx.Mouse);
  if (selecting) {
    d.Select(boxOf(selAnchor, c));
    if (!ctx.MouseDown(kLeft)) {
      selecting = false;
      release(ctx, id);
    }
    return;
  }
  if (!inside || !ctx.MousePressed(kLeft)) return;
  // The box starts where the button went down, however far the pointer
  // went before this frame ran.
  const doc::Point at = pixelAt(area, ctx.MousePressedAt(kLeft));
  if (d.Selected(at.X, at.Y)) {
    a->FloatSelection = true;
    return;
  }
  selAnchor = at;
  selecting = true;
  ctx.GrabMouse(id);
  d.Select(boxOf(at, c));
  // Pressed and let go within one frame.
  if (!ctx.MouseDown(kLeft)) {
    selecting = false;
    release(ctx, id);
  }
}

void Canvas::handleLasso(ui::Context& ctx, std::string_view id, doc::Document& d, bool inside,
                         rl::Rectangle area, CanvasAction* a) {
  (void)a;
  // Every cell the pointer passed, in order; a cell repeated in a row once.
  const auto trace = [&](std::span<const input::Vec2> path) {
    for (const input::Vec2 p : path) {
      const doc::Point c = pixelAt(area, {p.X, p.Y});
      if (lassoPath.empty() || lassoPath.back() != c) lassoPath.push_back(c);
    }
  };
  if (lassoing) {
    trace(ctx.MouseDragPath(kLeft));
    if (!ctx.MouseDown(kLeft) || ctx.MouseReleased(kLeft)) {
      lassoing = false;
      release(ctx, id);
      d.SelectPath(lassoPath);
      lassoPath.clear();
    }
    return;
  }
  if (!inside || !ctx.MousePressed(kLeft)) return;
  lassoing = true;
  lassoPath.clear();
  lassoPath.push_back(pixelAt(area, ctx.MousePressedAt(kLeft)));
  trace(ctx.MousePressPath(kLeft));
  ctx.GrabMouse(id);
}

}  // namespace views
