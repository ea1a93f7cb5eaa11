// Stamping a generated sprite or a glyph mask, centred on a cell, onto the
// active layer through the cell writer. Stamps are not mirrored.
#include <algorithm>
#include <cstdint>

#include "doc/document.h"

namespace doc {

namespace {

// Calls visit(sx, sy, canvas index) for every cell of a w × h picture at
// top-left (x, y) that lands on the canvas.
template <class F>
void eachOnCanvas(const Document& d, int64_t x, int64_t y, int w, int h, F&& visit) {
  int64_t sy0 = std::max<int64_t>(0, -y), sy1 = std::min<int64_t>(h, int64_t(d.H) - y);
  int64_t sx0 = std::max<int64_t>(0, -x), sx1 = std::min<int64_t>(w, int64_t(d.W) - x);
  for (int64_t sy = sy0; sy < sy1; sy++)
    for (int64_t sx = sx0; sx < sx1; sx++) visit(int(sx), int(sy), d.Index(int(x + sx), int(y + sy)));
}

}  // namespace

bool Document::StampSprite(int x, int y, const Sprite& sprite) {
  if (!ActiveLayer() || sprite.Empty()) return false;
  int64_t left = int64_t(x) - sprite.W / 2, top = int64_t(y) - sprite.H / 2;
  bool mix = Tool.Blend != BlendMode::Normal;
  float amount = 1;
  if (mix) {
    amount = Tool.Intensity;
    if (!(amount > 0)) return false;
    ensureStampSeen();
  }
  int layer = Active;
  bool changed = false;
  eachOnCanvas(*this, left, top, sprite.W, sprite.H, [&](int sx, int sy, int i) {
    Color c = sprite.Pixels[size_t(sx) + size_t(sy) * size_t(sprite.W)];
    if (c.a > 0 && writeCell(layer, i, c, mix, amount)) changed = true;
  });
  if (changed) touchCells();
  return changed;
}

bool Document::StampGlyph(int x, int y, const Stencil& stencil, Color c) {
  if (!ActiveLayer() || stencil.Empty()) return false;
  int64_t left = int64_t(x) - stencil.W / 2, top = int64_t(y) - stencil.H / 2;
  bool mix = Tool.Blend != BlendMode::Normal && c.a > 0;
  float amount = 1;
  if (mix) {
    amount = Tool.Intensity;
    if (!(amount > 0)) return false;
    ensureStampSeen();
  }
  if (AutoGrow && c.a > 0 && !mix) {
    auto clampInt = [](int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    Growth g = growFor(clampInt(left), clampInt(top), clampInt(left + stencil.W - 1), clampInt(top + stencil.H - 1));
    if (g.grew) {
      left += g.dx;
      top += g.dy;
      if (!ActiveLayer()) return false;
    }
  }
  int layer = Active;
  bool changed = false;
  eachOnCanvas(*this, left, top, stencil.W, stencil.H, [&](int sx, int sy, int i) {
    if (stencil.On[size_t(sx) + size_t(sy) * size_t(stencil.W)] && writeCell(layer, i, c, mix, amount))
      changed = true;
  });
  if (changed) touchCells();
  return changed;
}

}  // namespace doc
