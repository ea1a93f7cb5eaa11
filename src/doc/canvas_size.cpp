// Canvas size: anchored resizes, the lost-cell count, and auto-grow.
#include <algorithm>

#include "doc/document.h"
#include "doc/extras.h"

namespace doc {

// Names follow the anchor order, rows top to bottom; an invalid anchor gets the first name.
const char* String(Anchor a) {
  static constexpr const char* kNames[] = {"top-left", "top",         "top-right", "left",        "centre",
                                           "right",    "bottom-left", "bottom",    "bottom-right"};
  return Valid(a) ? kNames[int(a)] : kNames[0];
}

Point Offsets(Anchor a, int oldW, int oldH, int newW, int newH) {
  int dW = newW - oldW, dH = newH - oldH;
  // Per axis, 0 gives no offset, 1 gives half the change truncated toward zero, and 2 gives the
  // whole change. Centre from 8 to 5: dW = -3 and -3 / 2 = -1.
  auto at = [](int k, int d) { return k == 0 ? 0 : k == 1 ? d / 2 : d; };
  return {at(Col(a), dW), at(Row(a), dH)};
}

namespace {

// The grid moved by (dx, dy) into a new w × h grid of zero values.
template <class T>
std::vector<T> remapGrid(const std::vector<T>& grid, int oldW, int oldH, int newW, int newH, int dx, int dy,
                         T fill = T{}) {
  // A grid whose size does not match the old canvas is not copied; the result is all fill.
  std::vector<T> out(size_t(newW) * size_t(newH), fill);
  if (grid.size() != size_t(oldW) * size_t(oldH)) return out;
  // Only source cells whose moved position lies inside the new grid are copied: x ≥ -dx and x <
  // newW − dx, and likewise for rows.
  int x0 = std::max(0, -dx), x1 = std::min(oldW, newW - dx);
  for (int y = std::max(0, -dy); y < std::min(oldH, newH - dy); y++)
    for (int x = x0; x < x1; x++) out[size_t(x + dx) + size_t(y + dy) * size_t(newW)] = grid[size_t(x) + size_t(y) * size_t(oldW)];
  return out;
}

}  // namespace

bool Document::ResizeAnchored(int w, int h, Anchor anchor) {
  // Sizes are clamped before the offsets are taken, so the anchor works on the final size
  // (ClampCanvas(300) is 256).
  w = ClampCanvas(w);
  h = ClampCanvas(h);
  Point o = Offsets(anchor, W, H, w, h);
  return resizeTo(w, h, o.X, o.Y);
}

int64_t Document::PixelsLostBy(int w, int h, Anchor anchor) const {
  w = ClampCanvas(w);
  h = ClampCanvas(h);
  // Growing on both axes, or keeping the size, loses no cell.
  if (w >= W && h >= H) return 0;
  Point o = Offsets(anchor, W, H, w, h);
  // A new coordinate is the old one plus o, so the old cells kept are those in [-o.X, w − o.X) ×
  // [-o.Y, h − o.Y) that lie on the old canvas.
  Rect kept = Rect::Of(-o.X, -o.Y, w - o.X, h - o.Y).Intersect(Rect::Of(0, 0, W, H));
  int64_t lost = 0;
  for (const auto& l : Layers) {
    // Filled cells are counted per layer, so a cell filled in two layers counts twice; layers
    // whose grid does not match the canvas are skipped.
    if (l->Pixels.size() != size_t(W) * size_t(H)) continue;
    for (int y = 0; y < H; y++)
      for (int x = 0; x < W; x++)
        if (l->Pixels[size_t(Index(x, y))].a > 0 && !kept.Contains(x, y)) lost++;
  }
  return lost;
}

bool Document::resizeTo(int w, int h, int dx, int dy) {
  // Same size with no offset returns false and leaves every layer, selection and offset untouched.
  if (w == W && h == H && dx == 0 && dy == 0) return false;
  int oldW = W, oldH = H;
  for (auto& l : Layers) {
    l->Pixels = remapGrid(l->Pixels, oldW, oldH, w, h, dx, dy);
    stampLayer(*l);
    if (!l->SideColors.empty()) l->SideColors = remapGrid(l->SideColors, oldW, oldH, w, h, dx, dy);
  }
  for (auto& [id, track] : islands_) {
    // New cells of the owner grid get -1.
    track.owner = remapGrid<int32_t>(track.owner, oldW, oldH, w, h, dx, dy, -1);
    track.spare.clear();
    track.w = -1;  // its islands hold cells of the old canvas
  }
  W = w;
  H = h;
  Sym.Translate(dx, dy);
  Sym.Clamp(w, h);
  if (!Sel.Empty()) {
    // The old mask is taken out before Select. It is remapped only when it matched the old canvas
    // and the moved selection is not empty.
    std::vector<bool> mask = std::move(SelMask);
    bool hadMask = mask.size() == size_t(oldW) * size_t(oldH);
    Select(Sel.Add(dx, dy));
    if (hadMask && !Sel.Empty()) SelMask = remapGrid(mask, oldW, oldH, w, h, dx, dy);
  } else {
    SelMask.clear();
  }
  // A floating paste moves with the content, and so do the cells a lifted
  // one was taken from, which it hides and will erase.
  if (float_) {
    float_->at.X += dx;
    float_->at.Y += dy;
    float_->from.X += dx;
    float_->from.Y += dy;
  }
  // origin_ follows the content by the same offset.
  origin_.X += dx;
  origin_.Y += dy;
  if (FlexCells) FlexCells = FlexCells->Resized(w, h, dx, dy);
  if (Rig) Rig->RemapAnchors(oldW, oldH, w, h, dx, dy);
  detail::shiftOpt(Rig.get(), dx, dy);
  Touch();
  return true;
}

Document::Growth Document::growFor(int minX, int minY, int maxX, int maxY) {
  if (!AutoGrow) return {};
  // 64-bit: the rectangle may lie arbitrarily far outside the canvas.
  int64_t padL64 = std::max<int64_t>(0, -int64_t(minX)), padT64 = std::max<int64_t>(0, -int64_t(minY));
  auto grown = [](int64_t side, int64_t max, int64_t pad) {
    // The side must reach index max, so it becomes at least max + 1, plus the pad on the near
    // side. It is clamped below kMaxCanvas + 1 before the int cast so that ClampCanvas caps it.
    // Width 10 with a dab at x = -2 becomes max(10, -1) + 2 = 12.
    return ClampCanvas(int(std::clamp<int64_t>(std::max(side, max + 1) + pad, 0, kMaxCanvas + 1)));
  };
  int newW = grown(W, maxX, padL64), newH = grown(H, maxY, padT64);
  // The pad cannot exceed the actual growth: 250 wide wanting 10 on the left caps at 256, so the
  // pad is 6.
  int padL = int(std::max<int64_t>(0, std::min<int64_t>(padL64, newW - W)));
  int padT = int(std::max<int64_t>(0, std::min<int64_t>(padT64, newH - H)));
  if (newW == W && newH == H && padL == 0 && padT == 0) return {};
  // The step is made structural before the resize, so a stroke that grows the canvas is undone as
  // a single step that also brings back the old size.
  promoteToStructural();
  if (!resizeTo(newW, newH, padL, padT)) return {};
  // The pads add up across growths and are what Shift() reports.
  shiftX_ += padL;
  shiftY_ += padT;
  return {padL, padT, true};
}

}  // namespace doc
