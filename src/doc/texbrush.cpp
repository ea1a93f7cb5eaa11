// The texture brush, and the stroke entry points the canvas calls for every
// painting tool.
#include "doc/document.h"
#include "doc/paint.h"

namespace doc {

namespace {

// Division rounding toward negative infinity, and a remainder in 0..n−1.
int floorDiv(int a, int b) {
  // C++ division truncates toward zero, so a negative quotient with a remainder is one too high:
  // −3 / 2 gives −1, corrected to −2.
  int q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
int wrapMod(int a, int n) {
  // The remainder takes a's sign, so a negative one is lifted into range: wrapMod(−1, 2) is 1.
  int m = a % n;
  return m < 0 ? m + n : m;
}

}  // namespace

Color Texture::Texel(int x, int y, int scale) const {
  if (!Usable()) return Color{};
  int s = scale < 1 ? 1 : scale;
  // Flooring groups cells into scale-wide blocks before wrapping, so at scale 2 cells −2 and −1
  // share texel column 1 and the tiling runs past the origin without a seam.
  int tx = wrapMod(floorDiv(x, s), W), ty = wrapMod(floorDiv(y, s), H);
  return Pixels[size_t(tx) + size_t(ty) * size_t(W)];
}

bool Document::Stamp(int x, int y) {
  const doc::Texture* tex = Tool.Texture.get();
  if (!ActiveLayer() || !tex || !tex->Usable()) return false;
  float amount = Tool.mixAmount();
  // The negated form also refuses a NaN strength, not just zero or negative.
  if (!(amount > 0)) return false;
  ensureStampSeen();
  int layer = Active;
  bool changed = false;
  BrushCells(x, y, [&](int cx, int cy, int i) {
    Color t = tex->Texel(cx, cy, Tool.TexScale);
    // A texel of alpha 128 at strength 1 moves a cell about half way.
    if (writeCell(layer, i, t, true, amount * float(t.a) / 255.0f)) changed = true;
  });
  if (changed) touchCells();
  return changed;
}

bool Document::StampLine(int x0, int y0, int x1, int y1) {
  return walkLine(x0, y0, x1, y1, [&](int x, int y) { return Stamp(x, y); });
}

bool Document::StrokeAt(int x, int y, Color c) {
  return Tool.Kind == ToolKind::TextureBrush ? Stamp(x, y) : Paint(x, y, c);
}

bool Document::StrokeTo(int x0, int y0, int x1, int y1, Color c) {
  return Tool.Kind == ToolKind::TextureBrush ? StampLine(x0, y0, x1, y1) : PaintLine(x0, y0, x1, y1, c);
}

}  // namespace doc
