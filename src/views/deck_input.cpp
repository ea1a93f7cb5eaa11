// The layer deck's pointer: picking a card under the pointer, the cell of
// the active card under it (even behind other cards), the still click that
// makes a layer active, painting on the active card (strokes, fills, glyph
// stamps, shapes; one undo step each, never growing the canvas), moving
// cards along z, and the marks drawn inside the 3D scene.
#include <algorithm>
#include <cmath>

#include "base/sprintf.h"
#include "i18n/i18n.h"
#include "keys/keys.h"
#include "mesh/model.h"
#include "rl/rl3d.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/ids.h"
#include "ui/scratch.h"
#include "ui/keyroles.h"
#include "views/canvas.h"
#include "views/deck.h"
#include "views/pickslot.h"

namespace views {

namespace {

// Turns pointer input on the 3D deck into edits. pick casts a ray through every card and keeps the
// best hit, and cellUnder intersects the ray with the active card's plane. handleInput routes each
// frame to the chips, a running drag, stroke or shape, a new gesture, or the still click that
// makes a layer active. Paint gestures write with AutoGrow off inside BeginStroke and then Commit
// or Abort. They record gestureDoc so that finishing against another document writes nothing. A
// move holds an edit open until moveTo commits it, and SeedDrag starts a staged move that ends at
// the next press.
constexpr int kLeft = keys::ButtonLeft;
// Added to a card's z so outlines sit just off the card surface.
constexpr float kLift = 0.004f;
// The project reader's range of a depth offset.
constexpr double kMaxOffset = double(1 << 26);

// The right and bottom edges are excluded, so a view 100 wide at x=0 accepts x from 0 up to but
// not including 100.
bool insideView(rl::Vector2 p, const texels& v) {
  return p.x >= float(v.x) && p.y >= float(v.y) && p.x < float(v.x + v.w) && p.y < float(v.y + v.h);
}

// Paints with the document's AutoGrow off, then puts it back.
template <class Fn>
bool noGrow(doc::Document& d, Fn&& fn) {
  // Restores the earlier value rather than setting it true, so a document that had AutoGrow off
  // keeps it off.
  const bool was = d.AutoGrow;
  d.AutoGrow = false;
  const bool changed = fn();
  d.AutoGrow = was;
  return changed;
}

// Better of two hits: opaque beats clear, then the strictly nearer.
bool better(const DeckHit& h, const DeckHit& best) {
  // An invalid hit never wins, and any valid hit beats an invalid best. An opaque hit beats a
  // clear one at any distance. At equal distance the earlier hit stays.
  if (!h.OK) return false;
  if (!best.OK) return true;
  if (h.Opaque != best.Opaque) return h.Opaque;
  return h.Dist < best.Dist;
}

void cardEdges(const Card& c, float z, rl::Color col) {
  // Draws the edges P0→P1→P2→P3→P0 from each corner's x and y at the given z, so one card's
  // outline can be drawn at another depth, as drawDrag does for the start position.
  for (size_t k = 0; k < 4; ++k) {
    const rl::Vector3 a{c.P[k].x, c.P[k].y, z}, b{c.P[(k + 1) % 4].x, c.P[(k + 1) % 4].y, z};
    rl::DrawLine3D(a, b, col);
  }
}

}  // namespace

// ---- rays and cells ----

DeckHit deckResolve(std::span<const DeckHit> hits) {
  // Same rule as pick over precomputed hits. An empty span gives an invalid hit.
  DeckHit best;
  for (const DeckHit& h : hits)
    if (better(h, best)) best = h;
  return best;
}

doc::Point clampCell(doc::Point c, int w, int h) {
  // The max with 0 keeps the range valid for a zero-size document, where every cell clamps to
  // (0,0).
  return {std::clamp(c.X, 0, std::max(w - 1, 0)), std::clamp(c.Y, 0, std::max(h - 1, 0))};
}

rl::Ray deckRay(rl::Vector2 mouse, const texels& view, const rl::Camera3D& cam) {
  // Converts window coordinates to view-local ones before casting.
  return rl::GetScreenToWorldRayEx({mouse.x - float(view.x), mouse.y - float(view.y)}, cam, view.w, view.h);
}

bool deckPlaneCell(const rl::Ray& ray, float c, const mesh::Place& pl, int w, int h, doc::Point* out) {
  const double dz = ray.direction.z;
  // A ray nearly parallel to the plane (|dz| below 1e-6) gives no hit. The negated form also
  // rejects NaN.
  if (!(dz <= -0.000001 || dz >= 0.000001)) return false;
  const double t = (double(c) - double(ray.position.z)) / dz;
  // Only hits in front of the ray origin count.
  if (!(t > 0)) return false;
  const double ppu = pl.PixelsPerUnit > 0 ? pl.PixelsPerUnit : 1;
  const double px = double(ray.position.x) + double(ray.direction.x) * t;
  const double py = double(ray.position.y) + double(ray.direction.y) * t;
  // Cell x grows with world x and cell y grows as world y falls, both offset by the pivot. With
  // ppu 16 and pivot (32,32), the point (1,-0.5) gives cell (48,40).
  const double x = std::floor(px * ppu + double(pl.PivotX));
  const double y = std::floor(double(pl.PivotY) - py * ppu);
  // Compared as floating point first: far outside, the value is no int.
  if (!(x >= 0 && x < double(w) && y >= 0 && y < double(h))) return false;
  *out = {int(x), int(y)};
  return true;
}

// Tests each card that is not gone against its quad. The hit is marked opaque when the layer's
// pixel at that cell is opaque, so a clear pixel on a nearer card lets an opaque card behind it
// win.
DeckHit Deck::pick(rl::Vector2 mouse, const texels& view, const rl::Camera3D& cam, const doc::Document& d) const {
  DeckHit best;
  if (cards.empty() || !insideView(mouse, view)) return best;
  const rl::Ray ray = deckRay(mouse, view, cam);
  for (int i = 0; i < int(cards.size()); ++i) {
    const Card& c = cards[size_t(i)];
    if (c.Gone()) continue;
    const auto [t, ok] = mesh::RayQuad(ray.position, ray.direction, c.P);
    if (!ok) continue;
    const rl::Vector3 p{ray.position.x + ray.direction.x * t, ray.position.y + ray.direction.y * t,
                        ray.position.z + ray.direction.z * t};
    DeckHit h;
    h.Card = i;
    h.Layer = c.Layer;
    // Clamped so that any hit on the quad names a cell inside the document.
    h.Cell = clampCell(pl.Cell(p), d.W, d.H);
    h.Dist = t;
    h.OK = true;
    if (c.Layer >= 0 && c.Layer < int(d.Layers.size()) && d.InBounds(h.Cell.X, h.Cell.Y))
      h.Opaque = d.Layers[size_t(c.Layer)]->Opaque(d.Index(h.Cell.X, h.Cell.Y));
    if (better(h, best)) best = h;
  }
  return best;
}

// The first card flagged Active, or -1 when none is.
int Deck::activeCard() const {
  for (int i = 0; i < int(cards.size()); ++i)
    if (cards[size_t(i)].Active) return i;
  return -1;
}

bool Deck::cellUnder(rl::Vector2 mouse, const texels& view, const rl::Camera3D& cam, const doc::Document& d,
                     doc::Point* out) const {
  const int a = activeCard();
  if (a < 0 || !insideView(mouse, view)) return false;
  // Uses the active card's plane rather than its quad, so the cell is found even where another
  // card covers it. It fails off the canvas.
  return deckPlaneCell(deckRay(mouse, view, cam), cards[size_t(a)].Z, pl, d.W, d.H, out);
}

// ---- input ----

std::string Deck::handleInput(ui::Context& ctx, std::string_view id, const texels& view, doc::Document& d,
                              const glyph::Font* font) {
  // When another widget holds the pointer, the pending still click is forgotten too.
  if (!ctx.Available(id)) {
    pressed = false;
    // Nothing the deck opened outlives its hold on the pointer.
    if (GestureOpen()) abandon(ctx, id, d);
    return {};
  }
  bool holding = false;
  // Chips go first. While one is held, the frame stops here so the same press neither paints nor
  // picks.
  std::string msg = chipInput(ctx, id, d, &holding);
  if (holding) return msg;
  const rl::Camera3D cam = orbit.Camera();
  // Panning is armed only between gestures. A drag or stroke already under way keeps the pointer.
  const bool pan = ctx.RoleArmed("mouse.panCanvas") && !dragging && !painting;
  brushCell.OK = false;
  // Refreshed every frame, because strokeTo and primStep read the current cell from it. It stays
  // invalid in move mode and while panning.
  if (Mode == DeckPaint && !pan) brushCell.OK = cellUnder(ctx.Mouse, view, cam, d, &brushCell.Cell);
  // Prefers a gesture's own message and falls back to the chip message.
  const auto keep = [&](std::string m) { return m.empty() ? std::move(msg) : m; };
  if (dragging) {
    // moveTo clears dragging when the move ends, so dragging is checked again after it.
    std::string m = moveTo(ctx, view, d);
    // Still held: the card said where it goes in the status itself.
    if (dragging) return {};
    return keep(std::move(m));
  }
  if (painting) {
    strokeTo(ctx, id, d);
    return msg;
  }
  if (prim.Active) {
    primStep(ctx, id, d);
    return msg;
  }
  if (pan) {
    pressed = false;
    return msg;
  }
  const bool press = ctx.MousePressed(kLeft);
  // A move starts only in move mode, with True Z on and a usable stack axis, on a hovered card:
  // the same conditions hintFor warns about.
  if (Mode == DeckMove && TrueZ && press && hover.OK && axisOK) {
    pressAt = ctx.Mouse;
    beginMove(ctx, id, d);
    return msg;
  }
  if (Mode == DeckPaint && press && brushCell.OK) {
    switch (d.Tool.Kind) {
      // Flextrude takes the press without painting on a card.
      case doc::ToolKind::Flextrude: break;
      case doc::ToolKind::Bucket: fillAt(d, brushCell.Cell); break;
      case doc::ToolKind::GlyphStamp: stampGlyphAt(d, font, brushCell.Cell); break;
      // The first press of a shape opens it; later frames reach primStep through prim.Active.
      case doc::ToolKind::Shapes: primStep(ctx, id, d); break;
      default: beginStroke(ctx, id, d, brushCell.Cell); break;
    }
    return msg;
  }
  // The still click that makes a layer active.
  const auto moved = [&] {
    const float dx = ctx.Mouse.x - pressAt.x, dy = ctx.Mouse.y - pressAt.y;
    // Keeps the largest squared distance from the press point, so no square root is taken.
    pressMax = std::max(pressMax, dx * dx + dy * dy);
  };
  if (press && insideView(ctx.Mouse, view)) {
    pressed = true;
    pressAt = ctx.Mouse;
    pressMax = 0;
  } else if (pressed && ctx.MouseDown(kLeft)) {
    moved();
  } else if (pressed) {
    moved();
    pressed = false;
    // A release that never strayed more than 4px (a squared distance of 16) on a card of another
    // layer makes that layer active.
    if (pressMax <= 16 && hover.OK && hover.Layer != d.Active && hover.Layer < int(d.Layers.size())) {
      d.ChooseActive(hover.Layer);
      return i18n::Tf("drawing into %q", d.Layers[size_t(hover.Layer)]->Name);
    }
  }
  return msg;
}

// Opens an undo step, grabs the pointer and paints the first cell at once, so a single click marks
// a cell. strokeColor stays fixed for the whole stroke.
void Deck::beginStroke(ui::Context& ctx, std::string_view id, doc::Document& d, doc::Point c) {
  painting = true;
  lastCell = c;
  strokeColor = brushColour(&d);
  ctx.GrabMouse(id);
  gestureDoc = d.Serial();
  d.BeginStroke();
  strokeChanged = noGrow(d, [&] { return d.StrokeAt(c.X, c.Y, strokeColor); });
}

void Deck::endStroke(ui::Context& ctx, std::string_view id, doc::Document& d) {
  painting = false;
  if (ctx.Grabbed(id)) ctx.ReleaseMouse();
  if (gestureDoc != d.Serial()) return;  // another document: nothing written to it
  // Commits only when some cell changed, so an unchanged stroke leaves no empty undo step.
  if (strokeChanged) {
    d.Commit();
  } else {
    d.Abort();
  }
  strokeChanged = false;
}

void Deck::strokeTo(ui::Context& ctx, std::string_view id, doc::Document& d) {
  if (!ctx.MouseDown(kLeft)) {
    endStroke(ctx, id, d);
    return;
  }
  // Nothing happens while the pointer stays on one cell or is off the canvas. lastCell then
  // bridges the gap with a StrokeTo line when the pointer returns.
  if (!brushCell.OK || brushCell.Cell == lastCell) return;
  const doc::Point c = brushCell.Cell;
  // The OR comes after the call so each segment is always written. One changed segment is enough
  // to commit.
  strokeChanged = noGrow(d, [&] { return d.StrokeTo(lastCell.X, lastCell.Y, c.X, c.Y, strokeColor); }) || strokeChanged;
  lastCell = c;
}

// Each fill is one undo step, aborted when nothing changed.
void Deck::fillAt(doc::Document& d, doc::Point c) {
  d.BeginStroke();
  if (noGrow(d, [&] { return d.Fill(c.X, c.Y, brushColour(&d)); })) {
    d.Commit();
  } else {
    d.Abort();
  }
}

void Deck::stampGlyphAt(doc::Document& d, const glyph::Font* font, doc::Point c) {
  const doc::Stencil& st = glyphStencil(font, d.Tool, d.Tool.GlyphSize);
  // An empty stencil returns before any undo step is opened.
  if (st.Empty()) return;
  d.BeginStroke();
  if (noGrow(d, [&] { return d.StampGlyph(c.X, c.Y, st, brushColour(&d)); })) {
    d.Commit();
  } else {
    d.Abort();
  }
}

void Deck::primStep(ui::Context& ctx, std::string_view id, doc::Document& d) {
  // With no open shape and the pointer off the canvas there is nothing to do. An open shape still
  // steps, using the last cell on the canvas, so a release or cancel off the canvas reaches it.
  if (!prim.Active && !brushCell.OK) return;
  if (brushCell.OK) lastCell = brushCell.Cell;
  PrimInput in;
  in.Pressed = ctx.MousePressed(kLeft) && brushCell.OK;
  in.Held = ctx.MouseDown(kLeft);
  in.Released = ctx.MouseReleased(kLeft);
  // A double click is checked only on a press.
  if (in.Pressed) in.Double = ctx.DoubleClicked(ui::IdBuf(id).Add(".prim"));
  in.Cell = lastCell;
  in.Kind = d.Tool.Prim;
  // Read without being taken: Escape drops the shape and still clears the
  // selection.
  in.Cancel = ui::actionPressed(keys::CtxGlobal, "select.clear");
  if (!prim.Active) {
    if (!in.Pressed) return;
    const doc::Slot slot = PickSlot();
    primPrimary = brushColour(&d);
    // The secondary colour comes from whichever slot was not picked: when PickSlot is Secondary,
    // it is the Primary slot's colour.
    primSecondary = d.SlotColor(slot == doc::Slot::Secondary ? doc::Slot::Primary : doc::Slot::Secondary);
    ctx.GrabMouse(id);
    gestureDoc = d.Serial();
  }
  prim = primInput(std::move(prim), in);
  // The lambda returns true only to fit noGrow; settlePrim still runs with AutoGrow off like all
  // deck painting.
  noGrow(d, [&] {
    settlePrim(ctx, id, d, prim, primPrimary, primSecondary);
    return true;
  });
}

void Deck::abandon(ui::Context& ctx, std::string_view id, doc::Document& d) {
  // Captured before endStroke runs. A staged drag on the same document survives losing the
  // pointer, a held drag on it is committed, and a drag of any kind on another document is dropped
  // without a commit.
  const bool same = gestureDoc == d.Serial();
  if (painting) endStroke(ctx, id, d);
  if (prim.Active) prim.Drop();
  if (dragging && (!dragHold || !same)) {
    dragging = false;
    if (!dragHold && same) d.Commit();
    dragHold = false;
    status.clear();
  }
  pressed = false;
  if (ctx.Grabbed(id)) ctx.ReleaseMouse();
}

// ---- moving cards ----

bool deckDragZ(rl::Vector2 axis, rl::Vector2 motion, float* dz) {
  // Projects the motion onto the unit screen axis, then divides by the axis length in pixels per z
  // unit. Axis (0,-40) with motion (0,-80) gives dz = 80/40 = 2.
  const double L = std::sqrt(double(axis.x) * axis.x + double(axis.y) * axis.y);
  if (!(L >= 8)) return false;  // also a NaN from an empty view
  *dz = float(((double(axis.x) / L) * motion.x + (double(axis.y) / L) * motion.y) / L);
  return std::isfinite(*dz);
}

rl::Vector2 deckStackAxis(const texels& view, const rl::Camera3D& cam, float dist) {
  // One unit along z may lie behind the eye of a camera dollied close in:
  // the step stays in front of it.
  float h = std::min(1.0f, dist / 2);
  // Falls back to a step of 1 when dist is zero, negative or NaN.
  if (!(h > 0)) h = 1;
  const rl::Vector2 a = rl::GetWorldToScreenEx(cam.target, cam, view.w, view.h);
  const rl::Vector2 b =
      rl::GetWorldToScreenEx({cam.target.x, cam.target.y, cam.target.z + h}, cam, view.w, view.h);
  // Pixels per z unit at the orbit target. A dist of 1 gives h 0.5, and the screen difference is
  // scaled by 2.
  return {(b.x - a.x) / h, (b.y - a.y) / h};
}

int deckOffsetFor(const mesh::Place& pl, float front, int depth) {
  const double ppu = pl.PixelsPerUnit > 0 ? pl.PixelsPerUnit : 1;
  // Front times ppu plus pivot z, minus half the depth. With ppu 16, pivot 0, front 2 and depth 4,
  // this gives 30.
  double v = double(front) * ppu + double(pl.PivotZ) - double(depth) * 0.5;
  if (!(v >= -kMaxOffset)) v = -kMaxOffset;  // also NaN
  if (v > kMaxOffset) v = kMaxOffset;
  // Rounded to the nearest whole offset after the clamp.
  return int(std::round(v));
}

rl::Vector2 Deck::stackAxis(const texels& view, const rl::Camera3D& cam) const {
  if (view.w <= 0 || view.h <= 0) return {0, 0};
  return deckStackAxis(view, cam, orbit.Dist);
}

bool Deck::CanMoveCards(const texels& view) const {
  float dz = 0;
  // Tests the axis with a unit motion; only the success matters, not dz.
  return deckDragZ(stackAxis(view, orbit.Camera()), {1, 0}, &dz);
}

void Deck::beginMove(ui::Context& ctx, std::string_view id, doc::Document& d) {
  const int layer = hover.Layer;
  if (layer < 0 || layer >= int(d.Layers.size())) return;
  const doc::Layer& l = *d.Layers[size_t(layer)];
  dragging = true;
  dragHold = false;
  dragLayer = layer;
  // The ID is kept beside the index so moveTo can tell when the layer list changed under the drag.
  dragLayerID = l.ID;
  dragZ0 = deckCardZ(pl, doc::SlabFront(l.ZOffset, l.Depth));
  dragOff0 = l.ZOffset;
  ctx.GrabMouse(id);
  gestureDoc = d.Serial();
  // Opens a structural edit unless one is already open; moveTo commits or aborts it.
  if (!d.EditOpen()) d.BeginStructural();
}

std::string Deck::moveTo(ui::Context& ctx, const texels& view, doc::Document& d) {
  // If the layer is gone or replaced, a held drag aborts its edit and a staged drag just stops.
  if (dragLayer < 0 || dragLayer >= int(d.Layers.size()) || d.Layers[size_t(dragLayer)]->ID != dragLayerID) {
    const bool held = dragHold;
    dragging = dragHold = false;
    if (ctx.Grabbed(paneID_)) ctx.ReleaseMouse();
    if (!held) d.Abort();
    return {};
  }
  doc::Layer& l = *d.Layers[size_t(dragLayer)];
  if (dragHold) {
    // A staged move ends at the first press in the view, which does
    // nothing else.
    if (ctx.MousePressed(kLeft) && insideView(ctx.Mouse, view)) {
      dragging = dragHold = false;
      pressed = false;
      return {};
    }
  } else if (ctx.MouseDown(kLeft)) {
    // Motion is measured from the press point, so the offset is recomputed from dragZ0 each frame
    // rather than accumulated.
    const rl::Vector2 motion{ctx.Mouse.x - pressAt.x, ctx.Mouse.y - pressAt.y};
    float dz = 0;
    if (deckDragZ(stackAxis(view, orbit.Camera()), motion, &dz)) {
      const int off = deckOffsetFor(pl, dragZ0 + dz, l.Depth);
      // Touches the document only when the rounded offset actually changes.
      if (off != l.ZOffset) {
        l.ZOffset = off;
        d.Touch();
      }
    }
  }
  if (dragHold || ctx.MouseDown(kLeft)) {
    // Said while the card is held: the text is kept for what it shows and
    // copied into the status's own storage.
    status.assign(ui::KeptText([&] { return base::Sprintf("%q  z%+d -> z%+d", l.Name, dragOff0, l.ZOffset); },
                               l.Name, dragOff0, l.ZOffset));
    return {};
  }
  // On release the edit is committed even without a change; a message is returned only if the
  // offset moved.
  dragging = false;
  if (ctx.Grabbed(paneID_)) ctx.ReleaseMouse();
  d.Commit();
  if (l.ZOffset == dragOff0) return {};
  return i18n::Tf("moved %q from z%+d to z%+d", l.Name, dragOff0, l.ZOffset);
}

void Deck::SeedDrag(doc::Document& d, int layer, int lift) {
  if (layer < 0 || layer >= int(d.Layers.size())) return;
  doc::Layer& l = *d.Layers[size_t(layer)];
  // Forces move mode and True Z so the staged card is shown and moved at its real depth.
  Mode = DeckMove;
  TrueZ = true;
  dragging = dragHold = true;
  dragLayer = layer;
  dragLayerID = l.ID;
  dragOff0 = l.ZOffset;
  dragZ0 = deckCardZ(pl, doc::SlabFront(l.ZOffset, l.Depth));
  // Widened to 64 bits before adding so the sum cannot overflow. An offset of 2^26 - 1 plus 10
  // clamps to 2^26.
  l.ZOffset = int(std::clamp(int64_t(l.ZOffset) + lift, -int64_t(kMaxOffset), int64_t(kMaxOffset)));
  framed = false;
  gestureDoc = d.Serial();
  d.Touch();
}

// ---- marks inside the scene ----

void Deck::drawFeedback(const doc::Document& d, const glyph::Font* font) {
  // A drag's marks take precedence, then the paint brush, then the hover outline.
  if (dragging) {
    drawDrag(d);
    return;
  }
  if (Mode == DeckPaint) {
    drawBrush(d, font);
    return;
  }
  // Outlines the hovered card only when it is not the active one.
  if (hover.OK && hover.Card >= 0 && hover.Card < int(cards.size()) && !cards[size_t(hover.Card)].Active) {
    const Card& c = cards[size_t(hover.Card)];
    cardEdges(c, c.Z + kLift, {theme::Fg.r, theme::Fg.g, theme::Fg.b, 220});
  }
}

void Deck::drawBrush(const doc::Document& d, const glyph::Font* font) {
  const int a = activeCard();
  if (a < 0 || !brushCell.OK) return;
  const Card& c = cards[size_t(a)];
  const doc::ToolKind k = d.Tool.Kind;
  if (k == doc::ToolKind::Flextrude) return;
  if (k == doc::ToolKind::GlyphStamp) {
    drawGlyphBrush(d, font, c);
    return;
  }
  if (k == doc::ToolKind::Shapes && prim.Active) {
    drawPrimBrush(d, c);
    return;
  }
  // Bucket marks one cell with no mirrors, Generator uses the mark size with a square, and the
  // other tools use the mark size with their own shape.
  int size = 1;
  doc::BrushShape shape = doc::BrushShape::Square;
  if (k == doc::ToolKind::Generator) {
    size = MarkSize(d);
  } else if (k != doc::ToolKind::Bucket) {
    size = MarkSize(d);
    shape = d.Tool.Shape;
  }
  outline.clear();
  footprintOutline(&outline, size, shape);
  mirrorBuf.clear();
  if (k == doc::ToolKind::Bucket) {
    mirrorBuf.push_back(brushCell.Cell);
  } else {
    // Fills mirrorBuf with the cell and its symmetry copies; the first entry is the cell itself.
    d.Sym.Mirrors(brushCell.Cell.X, brushCell.Cell.Y, mirrorBuf);
  }
  const float z = c.Z + kLift;
  for (size_t m = 0; m < mirrorBuf.size(); ++m) {
    // Centres the footprint on the cell, so a size of 3 starts one cell up and to the left.
    const int dx = mirrorBuf[m].X - size / 2, dy = mirrorBuf[m].Y - size / 2;
    // The pointer's own mark is full strength; mirror copies are drawn at alpha 130.
    const rl::Color col{theme::Fg.r, theme::Fg.g, theme::Fg.b, m == 0 ? theme::Fg.a : uint8_t(130)};
    for (const cellEdge& e : outline)
      rl::DrawLine3D({pl.X(float(e.X0 + dx)), pl.Y(float(e.Y0 + dy)), z},
                     {pl.X(float(e.X1 + dx)), pl.Y(float(e.Y1 + dy)), z}, col);
  }
}

void Deck::drawGlyphBrush(const doc::Document& d, const glyph::Font* font, const Card& c) {
  const doc::Stencil& st = glyphStencil(font, d.Tool, d.Tool.GlyphSize);
  if (st.Empty()) return;
  outline.clear();
  stencilOutline(&outline, st);
  // Centres the stencil on the cell, as drawBrush centres the footprint.
  const int dx = brushCell.Cell.X - st.W / 2, dy = brushCell.Cell.Y - st.H / 2;
  const float z = c.Z + kLift;
  for (const cellEdge& e : outline)
    rl::DrawLine3D({pl.X(float(e.X0 + dx)), pl.Y(float(e.Y0 + dy)), z},
                   {pl.X(float(e.X1 + dx)), pl.Y(float(e.Y1 + dy)), z}, theme::Fg);
}

void Deck::drawPrimBrush(const doc::Document& d, const Card& c) {
  const doc::Prim p = prim.Shape(d.Tool.PrimRegular);
  if (p.Pts.empty()) return;
  mirrorBuf.clear();
  // Reuses mirrorBuf for the shape's outline cells, sorted by row and then column so has() can
  // binary search them.
  p.Outline([&](int x, int y) { mirrorBuf.push_back({x, y}); });
  const auto less = [](doc::Point a, doc::Point b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; };
  std::sort(mirrorBuf.begin(), mirrorBuf.end(), less);
  const auto has = [&](int x, int y) { return std::binary_search(mirrorBuf.begin(), mirrorBuf.end(), doc::Point{x, y}, less); };
  // A fully clear primary is drawn in the theme colour; otherwise its colour is used at alpha 230.
  rl::Color col = primPrimary.a == 0 ? theme::Fg : rl::Color{primPrimary.r, primPrimary.g, primPrimary.b, 255};
  col.a = 230;
  const float z = c.Z + kLift;
  const auto edge = [&](int x0, int y0, int x1, int y1) {
    rl::DrawLine3D({pl.X(float(x0)), pl.Y(float(y0)), z}, {pl.X(float(x1)), pl.Y(float(y1)), z}, col);
  };
  for (size_t i = 0; i < mirrorBuf.size(); ++i) {
    const auto [x, y] = mirrorBuf[i];
    // Repeated cells are skipped, so each edge is drawn once.
    if (i > 0 && mirrorBuf[i - 1] == mirrorBuf[i]) continue;
    // An edge is drawn on each side that has no outline cell beside it, which traces the border of
    // the cell set.
    if (!has(x, y - 1)) edge(x, y, x + 1, y);
    if (!has(x, y + 1)) edge(x, y + 1, x + 1, y + 1);
    if (!has(x - 1, y)) edge(x, y, x, y + 1);
    if (!has(x + 1, y)) edge(x + 1, y, x + 1, y + 1);
  }
}

// Finds the dragged layer's card, the last one if several match. It outlines the card in accent
// and, once the offset has moved, also outlines its starting depth in faded yellow.
void Deck::drawDrag(const doc::Document& d) {
  if (dragLayer < 0 || dragLayer >= int(d.Layers.size())) return;
  const Card* c = nullptr;
  for (const Card& k : cards)
    if (k.Layer == dragLayer) c = &k;
  if (!c) return;
  cardEdges(*c, c->Z + kLift, theme::Accent);
  const doc::Layer& l = *d.Layers[size_t(dragLayer)];
  if (l.ZOffset == dragOff0) return;
  const float z0 = deckCardZ(pl, doc::SlabFront(dragOff0, l.Depth));
  cardEdges(*c, z0, {theme::Yellow.r, theme::Yellow.g, theme::Yellow.b, 150});
}

}  // namespace views
