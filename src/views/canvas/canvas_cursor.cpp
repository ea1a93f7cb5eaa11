// The canvas cursor: the brush's own cells outlined under the pointer (and
// at each mirror image), the glyph stamp's stencil, and the eyedropper's
// single faded cell with its icon.
#include <cmath>

#include "theme/theme.h"
#include "ui/controls.h"
#include "ui/draw.h"
#include "ui/icons.h"
#include "ui/keyroles.h"
#include "views/canvas/canvas.h"

namespace views {

namespace {

// Icon index drawn for the eyedropper mark.
constexpr ui::Icon kPickIcon = 45;
// Scales alpha to 45%: an opaque 255 becomes 114 after truncation.
constexpr float kFade = 0.45f;

rl::Color fade(rl::Color c) { return theme::WithAlpha(c, uint8_t(float(c.a) * kFade)); }

}  // namespace

// At zoom 20 or more, the mark is big and sized 0.7 × zoom up to 40: zoom 20 gives 14, zoom 60
// gives 40 rather than 42. Below 20 it keeps pickMark's default size.
pickMark pickCursorFor(float zoom, bool secondary) {
  pickMark m;
  m.slot = secondary ? doc::Slot::Secondary : doc::Slot::Primary;
  if (zoom >= 20) {
    m.big = true;
    m.size = std::min(0.7f * zoom, 40.0f);
  }
  return m;
}

// A big mark is centred on the cell, and a small one sits 4 px past the cell's bottom-right
// corner. Both are truncated to whole pixels.
rl::Rectangle pickGlyphRect(const pickMark& m, rl::Rectangle cell) {
  float x, y;
  if (m.big) {
    x = cell.x + (cell.width - m.size) / 2;
    y = cell.y + (cell.height - m.size) / 2;
  } else {
    x = cell.x + cell.width + 4;
    y = cell.y + cell.height + 4;
  }
  return {std::trunc(x), std::trunc(y), m.size, m.size};
}

void drawPickMarks(const pickMark& m, rl::Rectangle cell) {
  // The secondary slot adds a corner wedge to the cell.
  if (m.slot == doc::Slot::Secondary) ui::CornerWedge(cell);
  const rl::Rectangle r = pickGlyphRect(m, cell);
  // A background copy offset by one pixel under the foreground acts as a shadow, so the icon reads
  // on light and dark art.
  ui::DrawIconSized(kPickIcon, {r.x + 1, r.y + 1, r.width, r.height}, m.size, fade(theme::Bg));
  ui::DrawIconSized(kPickIcon, r, m.size, fade(theme::Fg));
}

// Each edge is drawn in bg on the edge itself and in fg shifted one step along its normal, giving
// a two-tone line visible over any colour.
void Canvas::drawOutline(rl::Vector2 o, float z, rl::Color bg, rl::Color fg) {
  for (const cellEdge& e : outline) {
    const rl::Vector2 a{o.x + float(e.X0) * z, o.y + float(e.Y0) * z};
    const rl::Vector2 b{o.x + float(e.X1) * z, o.y + float(e.Y1) * z};
    rl::DrawLineV(a, b, bg);
    rl::DrawLineV({a.x + float(e.NX), a.y + float(e.NY)}, {b.x + float(e.NX), b.y + float(e.NY)}, fg);
  }
}

void Canvas::drawCursor(const ui::Context& ctx, const doc::Document& d, const glyph::Font* font,
                        rl::Rectangle area, rl::Rectangle screen) {
  // No cursor outside the drawing area or over the selection bar.
  if (!ui::Inside(ctx.Mouse, area) || selBar.over(ctx.Mouse)) return;
  const doc::Point c = pixelAt(area, ctx.Mouse);
  const bool eyedropper = ctx.RoleArmed("mouse.eyedropper");
  const bool secondary = ui::CtrlDown();
  // The eyedropper skips these checks, so it shows even while selecting, floating, busy or
  // stamping glyphs.
  if (!eyedropper) {
    if (d.Tool.Selecting() || d.Floating() || busy()) return;
    if (d.Tool.Kind == doc::ToolKind::GlyphStamp) {
      drawGlyphCursor(d, font, c, screen);
      return;
    }
  }
  auto [size, shape] = cursorFootprint(d);
  mirrors_.clear();
  // The eyedropper and the bucket both mark one square cell, with no mirror images.
  const bool oneCell = eyedropper || d.Tool.Kind == doc::ToolKind::Bucket;
  if (oneCell) {
    size = 1;
    shape = doc::BrushShape::Square;
    mirrors_.push_back(c);
  } else {
    d.Sym.Mirrors(c.X, c.Y, mirrors_);
  }
  // Offsets the footprint so cell c sits at its centre: size 5 gives half 2, so the outline starts
  // two cells left of and above c.
  const int half = size / 2;
  outline.clear();
  footprintOutline(&outline, size, shape);
  const float z = zoom();
  for (const doc::Point m : mirrors_) {
    const rl::Vector2 o{screen.x + float(m.X - half) * z, screen.y + float(m.Y - half) * z};
    // The pointer's own cell is drawn in full foreground, and mirror images at alpha 130.
    rl::Color fg = m == c ? theme::Fg : theme::WithAlpha(theme::Fg, 130);
    rl::Color bg = theme::Bg;
    if (eyedropper) {
      fg = fade(fg);
      bg = fade(bg);
    }
    drawOutline(o, z, bg, fg);
  }
  if (eyedropper) {
    drawPickMarks(pickCursorFor(Zoom, secondary),
                  {screen.x + float(c.X) * z, screen.y + float(c.Y) * z, z, z});
  }
}

void Canvas::drawGlyphCursor(const doc::Document& d, const glyph::Font* font, doc::Point cell,
                             rl::Rectangle screen) {
  // While placing, the outline stays at the fixed anchor instead of following the pointer.
  const doc::Point anchor = glyph.Placing ? glyph.Anchor : cell;
  const doc::Stencil& st = glyphStencil(font, d.Tool, MarkSize(d));
  if (st.Empty()) return;
  outline.clear();
  stencilOutline(&outline, st);
  const float z = zoom();
  // Centres the stencil on the anchor by half its width and height.
  drawOutline({screen.x + float(anchor.X - st.W / 2) * z, screen.y + float(anchor.Y - st.H / 2) * z}, z, theme::Bg,
              theme::Fg);
}

}  // namespace views
