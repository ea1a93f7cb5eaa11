/*
 * Keeps the mark size in one of three document fields chosen by tool kind, and clamps it to bounds
 * that depend on the kind on every read and step. Also turns brush footprints and stencils into
 * edge outlines through maskOutline. The brush colour comes from the pick slot unless the erase
 * role is armed.
 */
#include "views/common/mark.h"

#include <algorithm>

#include "glyph/glyph.h"
#include "ui/keyroles.h"
#include "views/common/pickslot.h"

namespace views {

namespace {

// The glyph stamp and the generator each keep their own size, and every other tool shares
// Tool.Size.
int* markField(doc::Document& d) {
  switch (d.Tool.Kind) {
    case doc::ToolKind::GlyphStamp: return &d.Tool.GlyphSize;
    case doc::ToolKind::Generator: return &d.Tool.GenSize;
    default: return &d.Tool.Size;
  }
}

int clampMark(int v, markBounds b) { return v < b.lo ? b.lo : v > b.hi ? b.hi : v; }

}  // namespace

int maxStampSize(const doc::Document& d) { return std::max(d.H, 4); }

markBounds markBoundsOf(const doc::Document& d) {
  switch (d.Tool.Kind) {
    case doc::ToolKind::GlyphStamp: return {4, maxStampSize(d)};
    case doc::ToolKind::Generator: return {2, maxStampSize(d)};
    default: return {1, 16};
  }
}

int MarkSize(const doc::Document& d) {
  // The const_cast only reuses markField; the field is read, never written.
  return clampMark(*markField(const_cast<doc::Document&>(d)), markBoundsOf(d));
}

bool ResizeMark(doc::Document& d, int delta) {
  int* f = markField(d);
  // In 64 bits: a hand-made delta must not overflow the sum.
  const int64_t want = int64_t(*f) + delta;
  const markBounds b = markBoundsOf(d);
  // Example: with the brush at 16 and delta 5, the clamp gives 16 again, so nothing changes and
  // the call returns false.
  const int v = int(std::clamp<int64_t>(want, b.lo, b.hi));
  if (v == *f) return false;
  *f = v;
  return true;
}

std::pair<int, doc::BrushShape> cursorFootprint(const doc::Document& d) {
  doc::BrushShape s = d.Tool.Kind == doc::ToolKind::Generator ? doc::BrushShape::Square : d.Tool.Shape;
  return {MarkSize(d), s};
}

void footprintOutline(std::vector<cellEdge>* buf, int size, doc::BrushShape shape) {
  const int n = std::max(size, 1);
  // Sizes below 1 are drawn as a single cell.
  maskOutline(buf, n, n, [&](int x, int y) { return doc::Covers(shape, x, y, n); });
}

void stencilOutline(std::vector<cellEdge>* buf, const doc::Stencil& s) {
  if (s.Empty()) return;
  maskOutline(buf, s.W, s.H, [&](int x, int y) { return s.At(x, y); });
}

int fitStampSize(const glyph::Font* font, const doc::Document& d) {
  const int h = std::max(d.H, 4);
  if (!font || d.Tool.Glyph == 0) return h;
  return font->FitHeight(char32_t(d.Tool.Glyph), d.W, h);
}

doc::Color brushColour(const doc::Document* d) {
  // Value-initialised, so nothing is painted while erasing or without a document.
  if (!d || ui::RoleArmedNow("mouse.erase")) return {};
  return d->SlotColor(PickSlot());
}

}  // namespace views
