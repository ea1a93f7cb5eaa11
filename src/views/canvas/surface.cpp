/*
 * Keeps a CPU copy of the document composite (four bytes per cell, row by row) and one GPU texture
 * of the same size, plus a second texture for the floating paste. Sync reallocates on a size
 * change, redoes everything when the document serial changes or the composite was marked whole,
 * and otherwise composites and uploads only the rectangle named by the document's dirty record.
 * FloatTexture rebuilds the paste texture only when the paste revision or the document serial
 * moves. Unload must run while GL is alive, because the destructor frees nothing.
 */
#include "views/canvas/surface.h"

#include <algorithm>
#include <cstring>

#include "rl/core/image.h"

namespace views {

// Negative sizes become zero. The zeroed img_ and synced_ = false force the next Sync to composite
// and upload whole.
void Surface::alloc(int w, int h) {
  Unload();
  w_ = std::max(w, 0);
  h_ = std::max(h, 0);
  img_.assign(size_t(w_) * size_t(h_) * 4, 0);
  synced_ = false;
  if (w_ == 0 || h_ == 0) return;
  rl::Image blank = rl::GenImageColor(w_, h_, rl::BLANK);
  tex_ = rl::LoadTextureFromImage(blank);
  rl::SetTextureFilter(tex_, rl::TEXTURE_FILTER_POINT);
}

// A full-width rectangle is already contiguous in img_ and is uploaded in place. Narrower rows are
// packed into rows_ first. For a 3×3 dab at (19, 9) on a 64-wide surface, rowBytes is 12, the
// source stride is 256 bytes, and 36 bytes go up.
void Surface::upload(doc::Rect r) {
  if (tex_.id == 0 || r.Empty()) return;
  const size_t rowBytes = size_t(r.Dx()) * 4;
  const uint8_t* src = img_.data() + (size_t(r.Min.Y) * size_t(w_) + size_t(r.Min.X)) * 4;
  std::span<const uint8_t> pixels;
  if (r.Dx() == w_) {
    pixels = {src, rowBytes * size_t(r.Dy())};
  } else {
    rows_.resize(rowBytes * size_t(r.Dy()));
    for (int y = 0; y < r.Dy(); y++)
      std::memcpy(rows_.data() + size_t(y) * rowBytes, src + size_t(y) * size_t(w_) * 4, rowBytes);
    pixels = rows_;
  }
  rl::UpdateTextureRec(tex_, {float(r.Min.X), float(r.Min.Y), float(r.Dx()), float(r.Dy())}, pixels);
  lastBytes_ = int64_t(pixels.size());
  uploads_++;
}

void Surface::Sync(doc::Document& d) {
  // Also reallocates when the size matches but no texture exists, as happens after Unload.
  if (d.W != w_ || d.H != h_ || (tex_.id == 0 && w_ > 0 && h_ > 0)) alloc(d.W, d.H);
  if (d.Serial() != serial_) {
    serial_ = d.Serial();
    synced_ = false;
  }
  // Two panes syncing in the same revision upload only once.
  if (synced_ && rev_ == d.Rev()) return;
  lastBytes_ = 0;
  const doc::Document::CompositeChange ch = d.TakeCompositeDirty();
  const doc::Rect all = doc::Rect::Of(0, 0, w_, h_);
  // With an empty size, Composite is skipped and upload returns at once, because no texture
  // exists.
  if (!synced_ || ch.Whole) {
    if (w_ > 0 && h_ > 0) d.Composite(img_);
    upload(all);
  } else {
    // Dirty cells are clipped to the surface, so a change lying wholly off it uploads nothing and
    // leaves LastBytes at 0.
    const doc::Rect r = ch.Cells.Intersect(all);
    if (!r.Empty()) {
      d.Composite(img_, r);
      upload(r);
    }
  }
  rev_ = d.Rev();
  synced_ = true;
}

void Surface::SyncWhole(const doc::Document& d) {
  if (d.W != w_ || d.H != h_) alloc(d.W, d.H);
  if (w_ > 0 && h_ > 0) d.Composite(img_);
  upload(doc::Rect::Of(0, 0, w_, h_));
  serial_ = d.Serial();
  rev_ = d.Rev();
  synced_ = true;
}

// The texture is made at the clip's own width and height, not turned. It is reused while both
// FloatRev and Serial match.
std::pair<rl::Texture2D, bool> Surface::FloatTexture(const doc::Document& d) {
  const doc::Float* f = d.Floating();
  if (!f || !f->Clip || f->Clip->Empty()) {
    unloadFloat();
    return {rl::Texture2D{}, false};
  }
  // Paste revisions restart with each document: the serial tells them apart.
  if (floatTex_.id != 0 && floatRev_ == d.FloatRev() && floatSerial_ == d.Serial()) return {floatTex_, true};
  unloadFloat();
  const doc::Clip& c = *f->Clip;
  rl::Image blank = rl::GenImageColor(c.W, c.H, rl::BLANK);
  floatTex_ = rl::LoadTextureFromImage(blank);
  rl::SetTextureFilter(floatTex_, rl::TEXTURE_FILTER_POINT);
  static_assert(sizeof(doc::Color) == 4);
  rl::UpdateTextureRec(floatTex_, {0, 0, float(c.W), float(c.H)},
                       std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(c.Pixels.data()),
                                                size_t(c.W) * size_t(c.H) * 4));
  floatRev_ = d.FloatRev();
  floatSerial_ = d.Serial();
  return {floatTex_, true};
}

void Surface::unloadFloat() {
  if (floatTex_.id != 0) rl::UnloadTexture(floatTex_);
  floatTex_ = {};
  // floatSerial_ is left as is; the zero id alone forces the next FloatTexture to rebuild.
  floatRev_ = 0;
}

void Surface::Unload() {
  if (tex_.id != 0) rl::UnloadTexture(tex_);
  tex_ = {};
  unloadFloat();
}

}  // namespace views
