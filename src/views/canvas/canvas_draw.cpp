// One frame of the canvas pane and the overlays that belong to no gesture:
// grid, frame, mirror guides, Flextrude marks, selection, lasso path and
// the readout.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/deco.h"
#include "ui/draw.h"
#include "ui/scratch.h"
#include "ui/text.h"
#include "views/canvas/canvas.h"

namespace views {

namespace {

// Passed to ui::Checker as the size of the checkerboard squares drawn under the canvas rectangle.
constexpr float kChecker = 8;
// drawReadout uses this one text size to measure, shorten and draw the readout, so the measured
// width matches the drawn text.
constexpr int kReadoutSize = 13;

rl::Color alpha(rl::Color c, uint8_t a) { return theme::WithAlpha(c, a); }

void line(float x0, float y0, float x1, float y1, rl::Color c) { rl::DrawLineV({x0, y0}, {x1, y1}, c); }

// The edges of a cell set one side at a time: for each on cell, each side
// whose neighbour is off, top, bottom, left, right.
template <class On>
void drawCellEdges(doc::Rect b, rl::Vector2 o, float z, rl::Color c, On&& on) {
  // The loop covers only b, but on is also asked about neighbours one cell outside it, so the
  // predicate must answer for any coordinates. For example, one lone cell at (2, 3) with z = 8 and
  // o = (0, 0) gives four lines, from (16, 24) to (24, 32).
  for (int y = b.Min.Y; y < b.Max.Y; y++) {
    for (int x = b.Min.X; x < b.Max.X; x++) {
      if (!on(x, y)) continue;
      const float x0 = o.x + float(x) * z, y0 = o.y + float(y) * z, x1 = x0 + z, y1 = y0 + z;
      if (!on(x, y - 1)) line(x0, y0, x1, y0, c);
      if (!on(x, y + 1)) line(x0, y1, x1, y1, c);
      if (!on(x - 1, y)) line(x0, y0, x0, y1, c);
      if (!on(x + 1, y)) line(x1, y0, x1, y1, c);
    }
  }
}

// Each row's runs of on cells filled as one rectangle.
template <class On>
void drawRuns(doc::Rect b, rl::Vector2 o, float z, rl::Color c, On&& on) {
  // On each row, off cells are skipped one at a time, and each run of on cells becomes one Fill.
  // For example, cells 3 to 5 on at z = 8 give a single rectangle at o.x + 24 that is 24 wide.
  for (int y = b.Min.Y; y < b.Max.Y; y++) {
    int x = b.Min.X;
    while (x < b.Max.X) {
      if (!on(x, y)) {
        x++;
        continue;
      }
      int end = x;
      while (end < b.Max.X && on(end, y)) end++;
      ui::Fill({o.x + float(x) * z, o.y + float(y) * z, float(end - x) * z, z}, c);
      x = end;
    }
  }
}

}  // namespace

rl::Vector2 Canvas::screenOrigin(rl::Rectangle area) const {
  // The origin is rounded to whole screen pixels so cell edges fall on pixel boundaries, while Pan
  // itself stays exact. For example, area.x 100.3 plus Pan.x 10.4 gives an origin x of 111.
  return {std::round(area.x + Pan.x), std::round(area.y + Pan.y)};
}

rl::Rectangle Canvas::screenRect(rl::Rectangle area, const doc::Document& d) const {
  const rl::Vector2 o = screenOrigin(area);
  // Negative document sizes clamp to 0, which makes an empty rectangle, and Draw then skips the
  // checkerboard, texture and grid.
  return {o.x, o.y, zoom() * float(std::max(d.W, 0)), zoom() * float(std::max(d.H, 0))};
}

doc::Point Canvas::pixelAt(rl::Rectangle area, rl::Vector2 p) const {
  const rl::Vector2 o = screenOrigin(area);
  // Flooring sends points left of or above the origin to negative cells and keeps agreement with
  // the rounded origin. At zoom 8, an offset of 23.99 gives cell 2 and 24 gives cell 3.
  return {floorToInt((p.x - o.x) / zoom()), floorToInt((p.y - o.y) / zoom())};
}

rl::Rectangle Canvas::areaOf(rl::Rectangle pane, float barH) {
  return {pane.x, pane.y, pane.width, std::max(pane.height - barH, 0.0f)};
}

void Canvas::Fit(rl::Rectangle area, const doc::Document& d) {
  FitTo(area, d.W, d.H);
  initialised = true;
  lastSize = {area.width, area.height};
  // The serial is recorded so Draw can notice a different document and fit it again as on a first
  // show.
  fitSerial_ = d.Serial();
}

void Canvas::followResize(rl::Rectangle area) { FollowResize(*this, initialised, area, &lastSize); }

void Canvas::followGrowth(const doc::Document& d) {
  // lastPixel is shifted by the same whole-cell amount that FollowGrowth reports for the pan.
  const doc::Point moved = FollowGrowth(*this, &shift, d.Shift(), d.Serial());
  lastPixel.X += moved.X;
  lastPixel.Y += moved.Y;
}

CanvasAction Canvas::Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d, Surface& s,
                          const CanvasInputs& in) {
  ui::Fill(r, theme::Bg);
  // The surface is synced both before input and again after it, so this frame's edits are what
  // gets drawn.
  s.Sync(d);
  CanvasAction a;
  frame_ = {&ctx, id, &d, &a, in.CanPaste};
  barPlan(r.width, d);
  // The bar can never be taller than the pane, so barRect stays inside r and the area height stays
  // at 0 or more.
  const float barH = std::clamp(bar_.Height(), 0.0f, std::max(r.height, 0.0f));
  const rl::Rectangle area = areaOf(r, barH);
  area_ = area;
  const rl::Rectangle barRect{r.x, r.y + r.height - barH, r.width, barH};

  // A newly adopted document is fitted like a first show.
  if (initialised && fitSerial_ != d.Serial()) initialised = false;
  // Fitting waits until there is room to fit into. A 400×10 pane whose bar takes all of it stays
  // uninitialised until it grows.
  if (!initialised && r.width > 1 && area.height > 1) Fit(area, d);
  followResize(area);
  followGrowth(d);
  solveSelectionBar(area, d);

  // Input is handled only when the context makes this id available. Otherwise any drag in progress
  // is abandoned, not left half done.
  if (ctx.Available(id)) {
    gen_ = in.Generate;
    a = handleInput(ctx, id, d, in.StampFont, area, in.View);
  } else {
    abandonDrag(ctx, id, d);
  }
  // Show what this frame did: a stroke that grew the canvas is drawn at its
  // new size and place now, not a frame later.
  followGrowth(d);
  s.Sync(d);

  const rl::Rectangle screen = screenRect(area, d);
  // Everything drawn here is clipped to the area above the bar, so the guides and the cursor never
  // paint over the bar.
  ui::Clip(area, [&] {
    if (screen.width > 0 && screen.height > 0) {
      ui::Checker(screen, kChecker);
      const rl::Texture2D tex = s.Texture();
      // A texture id of 0 means the surface has no texture yet, and only the checkerboard shows.
      if (tex.id != 0)
        rl::DrawTexturePro(tex, {0, 0, float(s.W()), float(s.H())}, screen, {0, 0}, 0, rl::WHITE);
      if (in.View.PixelGrid && Zoom >= 6) drawGrid(screen);
      ui::Stroke(screen, theme::Selection);
    }
    drawFloat(area, d, s);
    drawMirrorGuides(d, screen);
    drawFlexCells(d, screen);
    drawSelection(d, screen);
    drawPrimPreview(d, screen);
    drawCursor(ctx, d, in.StampFont, area, screen);
    selBar.draw();
  });

  if (barH > 0) {
    bar_.Draw(barRect);
    bar_.EachFill(barRect, [&](rl::Rectangle q) { drawReadout(ctx, d, q, area); });
  }
  // A centre request is applied after drawing, so the new pan shows from the next frame.
  if (centreAsked) {
    centreAsked = false;
    Center(area, d.W, d.H);
  }
  return a;
}

void Canvas::drawGrid(rl::Rectangle screen) {
  ui::PatternGrid(screen, zoom(), 8, alpha(theme::Dim, 60), alpha(theme::Dim, 130));
}

void Canvas::drawMirrorGuides(const doc::Document& d, rl::Rectangle screen) {
  const doc::Symmetry& m = d.Sym;
  if (!m.Enabled()) return;
  const rl::Color c = alpha(theme::Pink, 150);
  const float z = zoom();
  // The axes are stored doubled so they can sit on half cells. AxisX2 = 33 at zoom 8 puts the
  // guide 16.5 cells, or 132 px, right of screen.x.
  const float cx = screen.x + float(m.AxisX2) * 0.5f * z, cy = screen.y + float(m.AxisY2) * 0.5f * z;
  if (m.On[0]) dashedLine({cx, screen.y}, {cx, screen.y + screen.height}, c);
  if (m.On[1]) dashedLine({screen.x, cy}, {screen.x + screen.width, cy}, c);
  // The diagonals reach the canvas's width plus its height in both directions, which is long
  // enough to cross it from any centre; the clip trims the rest.
  const float e = screen.width + screen.height;
  if (m.On[2]) dashedLine({cx - e, cy - e}, {cx + e, cy + e}, c);
  if (m.On[3]) dashedLine({cx - e, cy + e}, {cx + e, cy - e}, c);
}

void Canvas::drawFlexCells(doc::Document& d, rl::Rectangle screen) {
  doc::CellSet* set = d.FlexCells.get();
  // A null or empty set draws nothing.
  if (!set || !set->Any()) return;
  const doc::Rect b = set->Bounds();
  const rl::Vector2 o{screen.x, screen.y};
  const auto on = [set](int x, int y) { return set->At(x, y); };
  drawRuns(b, o, zoom(), theme::FlexWash(), on);
  drawCellEdges(b, o, zoom(), theme::Pink, on);
}

void Canvas::drawSelection(const doc::Document& d, rl::Rectangle screen) {
  // A lasso being drawn takes the place of any existing selection outline.
  if (lassoing) {
    drawLassoPath(screen);
    return;
  }
  if (!d.HasSelection()) return;
  if (d.Freehand()) {
    drawFreeSelection(d, screen);
    return;
  }
  const rl::Rectangle q = CellRectFrom(screen, d.Sel);
  // The Bg outline one pixel outside the Fg one keeps the dashes visible over both light and dark
  // pixels.
  dashedRect({q.x - 1, q.y - 1, q.width + 2, q.height + 2}, theme::Bg);
  dashedRect(q, theme::Fg);
}

void Canvas::drawLassoPath(rl::Rectangle screen) {
  // A path needs two points to make a segment.
  if (lassoPath.size() < 2) return;
  const float z = zoom();
  const auto centre = [&](doc::Point p) {
    return rl::Vector2{screen.x + (float(p.X) + 0.5f) * z, screen.y + (float(p.Y) + 0.5f) * z};
  };
  for (size_t i = 1; i < lassoPath.size(); i++)
    rl::DrawLineV(centre(lassoPath[i - 1]), centre(lassoPath[i]), theme::Fg);
  // The closing segment, from the last point back to the first, is drawn in a softer colour than
  // the traced path.
  rl::DrawLineV(centre(lassoPath.back()), centre(lassoPath.front()), theme::RingSoft());
}

void Canvas::drawFreeSelection(const doc::Document& d, rl::Rectangle screen) {
  const rl::Vector2 o{screen.x, screen.y};
  const auto on = [&d](int x, int y) { return d.Selected(x, y); };
  drawRuns(d.Sel, o, zoom(), alpha(theme::Accent, 50), on);
  drawCellEdges(d.Sel, o, zoom(), theme::Fg, on);
}

void dashedLine(rl::Vector2 a, rl::Vector2 b, rl::Color c) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  // Written as !(len >= 1) so that NaN is also rejected. Lines shorter than one pixel draw
  // nothing.
  if (!(len >= 1) || !std::isfinite(len)) return;
  const float ux = dx / len, uy = dy / len;
  // The dashes are 6 px on and 6 px off. A 13 px line gives the dashes 0–6 and 12–13, with the
  // last one cut at the end.
  for (float t = 0; t < len; t += 12) {
    const float e = std::min(t + 6, len);
    rl::DrawLineV({a.x + ux * t, a.y + uy * t}, {a.x + ux * e, a.y + uy * e}, c);
  }
}

void dashedRect(rl::Rectangle r, rl::Color c) {
  const float x1 = r.x + r.width, y1 = r.y + r.height;
  dashedLine({r.x, r.y}, {x1, r.y}, c);
  dashedLine({x1, r.y}, {x1, y1}, c);
  dashedLine({x1, y1}, {r.x, y1}, c);
  dashedLine({r.x, y1}, {r.x, r.y}, c);
}

std::string_view Canvas::statusLine(const ui::Context& ctx, const doc::Document& d, rl::Rectangle area) {
  char buf[96];
  const doc::Point c = pixelAt(area, ctx.Mouse);
  if (ui::Inside(ctx.Mouse, area) && d.InBounds(c.X, c.Y)) {
    std::snprintf(buf, sizeof buf, "%dx%d  %.0fx  (%d, %d)", d.W, d.H, double(Zoom), c.X, c.Y);
  } else {
    std::snprintf(buf, sizeof buf, "%dx%d  %.0fx", d.W, d.H, double(Zoom));
  }
  // The text is kept in the member line_ so the returned string_view stays valid until the next
  // call.
  line_.assign(buf);
  // The translated parts are kept for their numbers, so a frame that shows
  // the same line formats nothing.
  if (d.HasSelection()) {
    const bool free = d.Freehand();
    const doc::Rect sel = d.Sel;
    line_ += ui::KeptText(
        [&] { return i18n::Tf("   %s %dx%d at (%d, %d)", free ? "free" : "sel", sel.Dx(), sel.Dy(), sel.Min.X, sel.Min.Y); },
        free, sel.Dx(), sel.Dy(), sel.Min.X, sel.Min.Y);
  }
  // The paste part appears only for a floating paste that has a clip. It follows the selection
  // part and is marked when the clip is Full.
  if (const doc::Float* f = d.Floating(); f && f->Clip) {
    const doc::Point at = d.FloatFootprint().Min;
    const int w = f->Clip->W, h = f->Clip->H;
    line_ += ui::KeptText([&] { return i18n::Tf("   paste %dx%d at (%d, %d)", w, h, at.X, at.Y); }, w, h, at.X, at.Y);
    if (f->Clip->Full) line_ += i18n::TV(" overwrite");
  }
  if (const int n = d.SoloCount(); n > 0) line_ += ui::KeptText([&] { return i18n::Tf("   solo %d", n); }, n);
  return line_;
}

void Canvas::drawReadout(const ui::Context& ctx, const doc::Document& d, rl::Rectangle slot, rl::Rectangle area) {
  // When even "..." does not fit in the slot, nothing is drawn, not a partial ellipsis.
  if (ui::TextWidthAt(kReadoutSize, "...") > slot.width) return;
  const std::string_view text = ui::EllipsizeTailAt(kReadoutSize, statusLine(ctx, d, area), slot.width);
  const float w = ui::TextWidthAt(kReadoutSize, text);
  // Flush with the slot's right edge (the bar's padding keeps it off the
  // pane's edge), not shifted by a text padding.
  ui::TextAtSize(slot.x + slot.width - w, slot.y + (slot.height - float(kReadoutSize)) / 2, text, kReadoutSize,
                 theme::Dim);
}

}  // namespace views
