// The cell writer and everything that paints through it: brush dabs and
// lines under the mirror axes, side colours, the eyedropper and blending.
#include "doc/paint.h"

#include <algorithm>
#include <cmath>

#include "doc/document.h"

namespace doc {

namespace {

// a is the existing channel and b the paint, both in 0..1. Normal and any mode not listed fall to
// the default and return the paint. Overlay branches on the base and HardLight on the paint.
float mixChannel(float a, float b, BlendMode mode) {
  switch (mode) {
    case BlendMode::Multiply:
      return a * b;
    case BlendMode::Screen:
      return a + b - a * b;
    case BlendMode::Darken:
      return std::min(a, b);
    case BlendMode::Lighten:
      return std::max(a, b);
    case BlendMode::Overlay:
      return a <= 0.5f ? 2 * a * b : 1 - 2 * (1 - a) * (1 - b);
    case BlendMode::HardLight:
      return b <= 0.5f ? 2 * a * b : 1 - 2 * (1 - a) * (1 - b);
    case BlendMode::SoftLight: {
      if (b <= 0.5f) return a - (1 - 2 * b) * a * (1 - a);
      // Above half, SoftLight pushes a toward g, which is a cubic for a up to 0.25 and the square
      // root above that.
      float g = a <= 0.25f ? ((16 * a - 12) * a + 4) * a : std::sqrt(a);
      return a + (2 * b - 1) * (g - a);
    }
    default:
      return b;
  }
}

// Moves from dst toward the mode's result by amount, clamps, then rounds half up. Example:
// Multiply of 255 by 128 at 0.5 gives f ≈ 0.502 and v ≈ 0.751, stored as 192.
uint8_t blendChannel(uint8_t dst, uint8_t src, BlendMode mode, float amount) {
  float a = float(dst) / 255.0f, b = float(src) / 255.0f;
  float f = mixChannel(a, b, mode);
  float v = a + (f - a) * amount;
  if (v <= 0) return 0;
  if (v >= 1) return 255;
  return uint8_t(v * 255.0f + 0.5f);
}

}  // namespace

Color Blend(Color dst, Color src, BlendMode mode, float amount) {
  // The negated test also rejects NaN; amounts above 1 act as 1.
  if (!(amount > 0)) return dst;
  amount = std::min(amount, 1.0f);
  return Color{blendChannel(dst.r, src.r, mode, amount), blendChannel(dst.g, src.g, mode, amount),
               blendChannel(dst.b, src.b, mode, amount), dst.a};
}

uint8_t ShadeChannel(uint8_t v, float f) {
  if (!(f > 0) || v == 0) return 0;  // also spares 0 × ∞
  const float s = float(v) * f;
  // The cap comes before the cast because a float above 255 has no uint8 value; below the cap the
  // fraction is dropped, so 50 × 0.65 = 32.5 gives 32.
  return s > 255 ? 255 : uint8_t(s);
}

std::array<uint8_t, 256> ShadeTable(float f) {
  std::array<uint8_t, 256> t{};
  for (int v = 0; v < 256; v++) t[size_t(v)] = ShadeChannel(uint8_t(v), f);
  return t;
}

Color shade(Color c, float f) {
  return Color{ShadeChannel(c.r, f), ShadeChannel(c.g, f), ShadeChannel(c.b, f), c.a};
}

void Document::noteSides(const Layer& l, int layerIndex) {
  // A cell edit records the layer's side colours before the first change
  // to them, so that one undo brings back pixels and walls together.
  if (!pending_ || !pending_->grid || pending_->records(layerIndex, gridKind::sides)) return;
  auto s = std::make_unique<gridEdit>();
  s->layer = layerIndex;
  s->kind = gridKind::sides;
  s->before = grids_.copy(l.SideColors);
  pending_->more.push_back(std::move(s));
}

void Document::dropRim(Layer& l, int layerIndex, int i) {
  // A negative i turns into a huge size_t and fails the bounds test; a wall that is already clear
  // records nothing.
  if (size_t(i) >= l.SideColors.size() || l.SideColors[size_t(i)].a == 0) return;
  noteSides(l, layerIndex);
  l.SideColors[size_t(i)] = Color{};
}

bool Document::setRim(Layer& l, int layerIndex, int i, Color c) {
  const size_t n = l.Pixels.size();
  if (i < 0 || size_t(i) >= n) return false;
  // A list of another length than the cells' holds no wall of these cells.
  const bool none = l.SideColors.size() != n;
  // Clearing a wall where no list exists, or writing the colour already there, leaves both the
  // layer and history untouched. The list is created, all transparent, only for a real change.
  if ((none ? Color{} : l.SideColors[size_t(i)]) == c || (none && c.a == 0)) return false;
  noteSides(l, layerIndex);
  if (none) l.SideColors.assign(n, Color{});
  l.SideColors[size_t(i)] = c;
  return true;
}

bool Document::writeCell(int layer, int i, Color c, bool mix, float amount) {
  Layer& l = *Layers[size_t(layer)];
  if (i < 0 || size_t(i) >= l.Pixels.size()) return false;
  Color cur = l.Pixels[size_t(i)];
  if (mix) {
    // Mixing only tints filled cells, and only where firstPass lets it.
    if (cur.a == 0) return false;
    if (!firstPass(i)) return false;
    c = Blend(cur, c, Tool.Blend, amount);
  }
  if (c == cur) return false;
  // Only a flip between empty and filled changes the shape; colour-only writes leave shapeDirty_
  // alone.
  if ((cur.a == 0) != (c.a == 0)) shapeDirty_ = true;
  growDirty(i);
  l.Pixels[size_t(i)] = c;
  stampLayer(l);
  // An emptied cell loses its wall colour too.
  if (c.a == 0) dropRim(l, layer, i);
  return true;
}

Rect Document::strokeBounds(int x, int y, int size, int half) {
  int minX = x, minY = y, maxX = x, maxY = y;
  for (int dy = 0; dy < size; dy++)
    for (int dx = 0; dx < size; dx++) {
      // The box covers every mirror image of every brush cell, on the canvas or off it, so one
      // growth makes room for all of them.
      mirrorBuf_.clear();
      Sym.Mirrors(x - half + dx, y - half + dy, mirrorBuf_);
      for (Point p : mirrorBuf_) {
        minX = std::min(minX, p.X);
        minY = std::min(minY, p.Y);
        maxX = std::max(maxX, p.X);
        maxY = std::max(maxY, p.Y);
      }
    }
  // Inclusive corners, as growFor takes them.
  return Rect::Of(minX, minY, maxX, maxY);
}

bool Document::Paint(int x, int y, Color c) {
  if (!ActiveLayer()) return false;
  bool mix = Tool.Blend != BlendMode::Normal && c.a > 0;
  float amount = 1;
  if (mix) {
    amount = Tool.mixAmount();
    if (!(amount > 0)) return false;
    ensureStampSeen();
  }
  // Only opaque, unmixed paint grows the canvas, because mixing needs cells that already exist and
  // erasing needs none.
  if (AutoGrow && c.a > 0 && !mix) {
    auto [size, half] = Tool.BrushFootprint();
    Rect b = strokeBounds(x, y, size, half);
    Growth g = growFor(b.Min.X, b.Min.Y, b.Max.X, b.Max.Y);
    if (g.grew) {
      x += g.dx;
      y += g.dy;
      if (!ActiveLayer()) return false;
    }
  }
  int layer = Active;
  bool changed = false;
  BrushCells(x, y, [&](int, int, int i) {
    if (writeCell(layer, i, c, mix, amount)) changed = true;
  });
  if (changed) touchCells();
  return changed;
}

bool Document::PaintLine(int x0, int y0, int x1, int y1, Color c) {
  // Each Paint may grow the canvas; the change in Shift() since the previous point moves the rest
  // of the line along with the content.
  Point last = Shift();
  return walkLineMoving(
      x0, y0, x1, y1, [&](int x, int y) { return Paint(x, y, c); },
      [&] {
        Point now = Shift();
        Point m{now.X - last.X, now.Y - last.Y};
        last = now;
        return m;
      });
}

bool Document::PaintSide(int layer, int x, int y, Color c) {
  if (layer < 0 || layer >= int(Layers.size()) || !InBounds(x, y)) return false;
  Layer& l = *Layers[size_t(layer)];
  int i = Index(x, y);
  // Clearing on a layer without a side list and colouring an empty cell are both refused; the list
  // is sized to the pixels on the first stored colour.
  if (l.SideColors.empty() && c.a == 0) return false;
  if (l.Pixels[size_t(i)].a == 0) return false;
  if (l.SideColors.size() != l.Pixels.size()) l.SideColors.assign(l.Pixels.size(), Color{});
  if (l.SideColors[size_t(i)] == c) return false;
  l.SideColors[size_t(i)] = c;
  growDirty(i);
  touchCells();
  return true;
}

Color Document::SideColor(int layer, int i) const {
  if (layer < 0 || layer >= int(Layers.size())) return Color{};
  const Layer& l = *Layers[size_t(layer)];
  // A wall's own colour wins when its alpha is above 0; otherwise the front colour is shaded by
  // Shade and keeps its own alpha.
  if (size_t(i) < l.SideColors.size() && l.SideColors[size_t(i)].a > 0) return l.SideColors[size_t(i)];
  if (i < 0 || size_t(i) >= l.Pixels.size()) return Color{};
  return shade(l.Pixels[size_t(i)], Shade);
}

std::optional<Color> Document::Sample(int x, int y) const {
  if (!InBounds(x, y)) return std::nullopt;
  bool solo = AnySolo();
  size_t i = size_t(Index(x, y));
  // Walks from the last layer, the top, downward. Only Visible, or Solo while any layer is soloed,
  // decides which layers count; opacity is not consulted.
  for (auto it = Layers.rbegin(); it != Layers.rend(); ++it) {
    const Layer& l = **it;
    if (solo ? !l.Solo : !l.Visible) continue;
    if (i < l.Pixels.size() && l.Pixels[i].a > 0) return l.Pixels[i];
  }
  return std::nullopt;
}

}  // namespace doc
