// Cut, copy and paste, and the floating paste: a clip hovering over one
// layer that is moved, scaled and turned, then dropped, deleted or cancelled.
#include <algorithm>
#include <cmath>

#include "doc/document.h"

namespace doc {

std::shared_ptr<Clip> Document::copyRegion(int layer, Rect r, const std::vector<bool>* mask) {
  // An out-of-range layer gives no clip.
  if (layer < 0 || layer >= int(Layers.size())) return nullptr;
  // The rectangle is put in order and clipped to the canvas. Negative sizes clamp to zero, so an
  // empty canvas gives an empty area.
  Rect area = r.Canon().Intersect(Rect::Of(0, 0, std::max(W, 0), std::max(H, 0)));
  if (area.Empty()) return nullptr;
  const Layer& l = *Layers[size_t(layer)];
  // A layer whose grid doesn't match W × H gives no clip.
  if (l.Pixels.size() != size_t(W) * size_t(H)) return nullptr;
  auto c = std::make_shared<Clip>();
  c->W = area.Dx();
  c->H = area.Dy();
  // Origin is the clipped top-left corner, so a selection partly off the canvas yields a clip that
  // starts at its first on-canvas cell.
  c->Origin = area.Min;
  c->Full = Tool.FullBlit;
  c->Pixels.assign(size_t(c->W) * size_t(c->H), Color{});
  // With a mask, Mask records which clip cells were selected; unselected cells stay transparent
  // and false.
  if (mask) c->Mask.assign(c->Pixels.size(), false);
  // The cells' walls come along when the layer has walls of its own.
  const bool walls = l.SideColors.size() == l.Pixels.size();
  if (walls) c->Sides.assign(c->Pixels.size(), Color{});
  for (int y = 0; y < c->H; y++)
    for (int x = 0; x < c->W; x++) {
      size_t src = size_t(Index(area.Min.X + x, area.Min.Y + y)), dst = size_t(x) + size_t(y) * size_t(c->W);
      if (mask) {
        // This mask is indexed by canvas cell, and any index past its end counts as unselected.
        if (src >= mask->size() || !(*mask)[src]) continue;
        c->Mask[dst] = true;
      }
      c->Pixels[dst] = l.Pixels[src];
      if (walls) c->Sides[dst] = l.SideColors[src];
    }
  // A copy without a wall of its own leaves the walls it lands on.
  if (!c->HasWalls()) c->Sides.clear();
  return c;
}

bool Document::eraseRegion(int layer, Rect r, const std::vector<bool>* mask) {
  if (layer < 0 || layer >= int(Layers.size())) return false;
  Rect frame = r.Canon();
  Rect area = frame.Intersect(Rect::Of(0, 0, std::max(W, 0), std::max(H, 0)));
  if (area.Empty()) return false;
  Layer& l = *Layers[size_t(layer)];
  if (l.Pixels.size() != size_t(W) * size_t(H)) return false;
  bool any = false;
  for (int y = area.Min.Y; y < area.Max.Y; y++)
    for (int x = area.Min.X; x < area.Max.X; x++) {
      // An empty mask erases every cell in the area.
      if (mask && !mask->empty()) {
        // Here the mask is indexed relative to the unclipped frame, with the frame's width as row
        // length, as a clip's own Mask is. For a frame at (2, 2) of width 3, cell (3, 3) gives k =
        // 1 × 3 + 1 = 4.
        int64_t k = int64_t(y - frame.Min.Y) * frame.Dx() + (x - frame.Min.X);
        if (k < 0 || k >= int64_t(mask->size()) || !(*mask)[size_t(k)]) continue;
      }
      int i = Index(x, y);
      // Cells that are already empty are skipped, so they don't count as a change.
      if (l.Pixels[size_t(i)].a == 0) continue;
      l.Pixels[size_t(i)] = Color{};
      stampLayer(l);
      // The emptied cell's wall goes with it, as it does in PasteClip.
      dropRim(l, layer, i);
      any = true;
    }
  // Touch runs once, and only if some cell changed.
  if (any) Touch();
  return any;
}

std::shared_ptr<Clip> Document::Copy() {
  // Without a selection, the whole inked extent of the active layer is copied, or nothing if the
  // layer has no content.
  if (HasSelection()) return copyRegion(Active, Sel, maskValid() ? &SelMask : nullptr);
  auto b = ContentBounds(Active);
  return b ? copyRegion(Active, *b, nullptr) : nullptr;
}

std::shared_ptr<Clip> Document::CopyRegion(int layer, Rect r) { return copyRegion(layer, r, nullptr); }

std::shared_ptr<Clip> Document::CutSelection() {
  if (!HasSelection()) return nullptr;
  auto c = copyRegion(Active, Sel, maskValid() ? &SelMask : nullptr);
  // An empty or blank copy is not cut, so nothing is erased.
  if (!c || c->Empty() || c->Blank()) return nullptr;
  // Erasing through the clip's own bounds and Mask removes only the cells that were copied.
  if (!eraseRegion(Active, c->Bounds(), &c->Mask)) return nullptr;
  return c;
}

bool Document::DeleteSelection() { return CutSelection() != nullptr; }

bool Document::ClearLayer(int layer) {
  // An empty layer reports no change without running the erase loop.
  if (!LayerHasPixels(layer)) return false;
  return eraseRegion(layer, Rect::Of(0, 0, W, H), nullptr);
}

bool Document::LayerHasPixels(int layer) const {
  if (layer < 0 || layer >= int(Layers.size())) return false;
  const auto& px = Layers[size_t(layer)]->Pixels;
  return std::any_of(px.begin(), px.end(), [](Color c) { return c.a > 0; });
}

bool Document::PasteClip(int layer, const Clip& clip, int x, int y) {
  if (clip.Empty() || layer < 0 || layer >= int(Layers.size())) return false;
  Layer& l = *Layers[size_t(layer)];
  if (l.Pixels.size() != size_t(W) * size_t(H)) return false;
  const bool walls = clip.CarriesWalls();
  bool any = false;
  for (int cy = 0; cy < clip.H; cy++)
    for (int cx = 0; cx < clip.W; cx++) {
      // Positions are summed in 64 bits so x + cx can't overflow; cells that fall off the canvas
      // are skipped.
      int64_t tx = int64_t(x) + cx, ty = int64_t(y) + cy;
      if (tx < 0 || ty < 0 || tx >= W || ty >= H) continue;
      int si = cx + cy * clip.W;
      Color c = clip.Pixels[size_t(si)];
      // Transparent clip cells are skipped, unless the clip is Full and covers that cell; then
      // they clear the target cell.
      if (c.a == 0 && !(clip.Full && clip.covers(si))) continue;
      // A written zero-alpha cell lands as Color{}, so its colour channels never reach the layer.
      if (c.a == 0) c = Color{};
      const int i = Index(int(tx), int(ty));
      Color& dst = l.Pixels[size_t(i)];
      // Only differing cells are written, so an unchanged cell neither stamps the layer nor counts
      // as a change.
      if (dst != c) {
        dst = c;
        stampLayer(l);
        // An emptied cell keeps no wall, as under every other writer.
        if (c.a == 0) dropRim(l, layer, i);
        any = true;
      }
      // A wall is set only under an inked cell, and only when the clip carries walls; a wall that
      // changes counts as a change too.
      if (c.a > 0 && walls && setRim(l, layer, i, clip.Sides[size_t(si)])) any = true;
    }
  if (any) Touch();
  return any;
}

Layer* Document::AddLayerFromClip(std::string name, int depth, const Clip* clip) {
  if (!clip || clip->Empty()) return nullptr;
  return &AddLayer(std::move(name), depth);
}

// ---- floats --------------------------------------------------------------

int Document::FloatLayer() const { return float_ ? indexOfID(float_->LayerID) : -1; }

// Only a float lifted from a layer has a source; a pasted float gives -1.
int Document::FloatSource() const { return float_ && float_->FromLayer() ? indexOfID(float_->SourceID) : -1; }

void Document::BeginFloatEdit() {
  const int land = FloatLayer();
  // Nothing happens if an edit is already pending or the landing layer is gone.
  if (pending_ || land < 0) return;
  BeginStrokeOn(land);
  const int src = FloatSource();
  // When the source is a different layer, a snapshot of its pixels joins the landing layer's
  // pending step, so one undo restores both layers.
  if (src < 0 || src == land || !pending_) return;
  auto g = std::make_unique<gridEdit>();
  g->layer = src;
  g->kind = gridKind::pixels;
  g->before = grids_.copy(Layers[size_t(src)]->Pixels);
  pending_->more.push_back(std::move(g));
}

void Document::dropOrphanFloat() {
  if (!float_) return;
  // The float is discarded once its landing layer, or a lifted float's source, is no longer in the
  // list, for example after an undo removes it.
  if (FloatLayer() < 0 || (float_->FromLayer() && FloatSource() < 0)) float_.reset();
}

bool Document::beginFloat(std::shared_ptr<Clip> clip, floatOrigin origin) {
  if (!clip || clip->Empty()) return false;
  const Layer* active = ActiveLayer();
  if (!active) return false;
  const int activeID = active->ID;
  if (float_) {
    // The drop of the old float is an undo step of its own.
    if (!pending_) {
      BeginFloatEdit();
      DropFloat();
      Commit();
    } else {
      DropFloat();
    }
  }
  // The float starts at the selection's corner if there is one; otherwise it starts where the clip
  // was taken.
  Point pos = HasSelection() ? Sel.Min : clip->Origin;
  floatRev_++;
  auto f = std::make_unique<doc::Float>();
  f->Clip = std::move(clip);
  f->LayerID = activeID;
  f->SourceID = origin == floatOrigin::lifted ? activeID : 0;
  f->at = pos;
  // from keeps where the clip came from; CopyFloat reports it for an untransformed lifted float.
  f->from = f->Clip->Origin;
  f->Size = {f->Clip->W, f->Clip->H};
  f->rev = floatRev_;
  f->origin = origin;
  float_ = std::move(f);
  ClearSelection();
  Touch();
  return true;
}

std::shared_ptr<Clip> Document::FloatSelection() {
  if (!HasSelection()) return nullptr;
  auto c = copyRegion(Active, Sel, maskValid() ? &SelMask : nullptr);
  if (!c || c->Empty() || c->Blank()) return nullptr;
  // Lifted cells are moved, not copied: each lands with its own wall or
  // with none, whatever wall was under it.
  if (!c->CarriesWalls()) c->Sides.assign(c->Pixels.size(), Color{});
  beginFloat(c, floatOrigin::lifted);
  return c;
}

bool Document::BeginPaste(std::shared_ptr<Clip> clip) { return beginFloat(std::move(clip), floatOrigin::pasted); }

bool Document::PlaceClip(std::shared_ptr<Clip> clip) {
  if (!clip || clip->Empty()) return false;
  // The clip is centred with integer division: a 3-wide clip on a 10-wide canvas starts at x = 3.
  clip->Origin = {(W - clip->W) / 2, (H - clip->H) / 2};
  clip->Full = Tool.FullBlit;
  return BeginPaste(std::move(clip));
}

Rect Document::FloatFootprint() const { return float_ ? footprintOf(float_->Box()) : Rect{}; }

std::shared_ptr<Clip> Document::CopyFloat() const {
  if (!float_ || !float_->Clip) return nullptr;
  // A float neither turned nor scaled copies to its own clip, where it was
  // taken from included.
  std::shared_ptr<Clip> out;
  if (!float_->Transformed()) {
    out = std::make_shared<Clip>(*float_->Clip);
    // An untransformed lifted float copies with the position it was lifted from, not where it was
    // moved.
    if (float_->FromLayer()) out->Origin = float_->from;
  } else {
    // A turned or scaled float is baked first, and the copy lies where the baked clip now sits.
    auto [clip, at] = float_->bake();
    if (!clip) return nullptr;
    out = std::make_shared<Clip>(*clip);
    out->Origin = at;
  }
  // As a copy of the layer: without a wall of its own it carries none.
  if (!out->HasWalls()) out->Sides.clear();
  return out;
}

void Document::MoveFloat(int dx, int dy) {
  if (!float_ || (dx == 0 && dy == 0)) return;
  // Far-off positions stay far off without wrapping around.
  auto step = [](int v, int d) { return int(std::clamp<int64_t>(int64_t(v) + d, -(1 << 28), 1 << 28)); };
  float_->at.X = step(float_->at.X, dx);
  float_->at.Y = step(float_->at.Y, dy);
  touchFloat();
}

void Document::SetFloatPos(int x, int y) {
  if (!float_) return;
  Point p = FloatPos();
  // The move goes through MoveFloat as a delta, so the same clamping applies, and a zero delta
  // does nothing.
  MoveFloat(x - p.X, y - p.Y);
}

void Document::SetFloatSize(int w, int h) {
  if (!float_) return;
  // Each side is clamped to 1 to kMaxFloatSide, so a request of 50000 becomes kMaxFloatSide.
  Point s{std::clamp(w, 1, kMaxFloatSide), std::clamp(h, 1, kMaxFloatSide)};
  if (float_->Size == s) return;
  float_->Size = s;
  touchFloat();
}

namespace {
// An angle brought into (-180, 180].
double normalAngle(double a) {
  // fmod keeps the sign. For example, 540 gives 180 and stays, -540 gives -180 and becomes 180,
  // and 270 becomes -90.
  a = std::fmod(a, 360.0);
  if (a > 180) a -= 360;
  if (a <= -180) a += 360;
  return a;
}
}  // namespace

void Document::SetFloatAngle(double a) {
  // Non-finite angles are ignored, so NaN never reaches Angle.
  if (!float_ || !std::isfinite(a)) return;
  a = normalAngle(a);
  if (float_->Angle == a) return;
  float_->Angle = a;
  touchFloat();
}

void Document::TurnFloat(int quarters) {
  if (!float_ || quarters == 0) return;
  // Taking quarters % 4 keeps the sum small: five quarters from 0 gives 90, and -1 gives -90.
  SetFloatAngle(normalAngle(double(quarters % 4) * 90 + float_->Angle));
}

void Document::ResetFloatTransform() {
  if (!float_ || !float_->Transformed() || !float_->Clip) return;
  // The box centre is kept. A centre of (4, 2) with a 2 × 1 clip gives at = (round(3), round(1.5))
  // = (3, 2), clamped to ±1e9 before converting to int.
  gizmo::Point c = float_->Box().Center();
  int w = float_->Clip->W, h = float_->Clip->H;
  float_->Size = {w, h};
  float_->Angle = 0;
  auto cell = [](double v) { return int(std::clamp(std::round(v), -1e9, 1e9)); };
  float_->at = {cell(c.X - 0.5 * w), cell(c.Y - 0.5 * h)};
  touchFloat();
}

void Document::SetFullBlit(bool on) {
  Tool.FullBlit = on;
  if (float_ && float_->Clip && float_->Clip->Full != on) {
    // A paste's clip may be the copy buffer's too, which only a copy or a
    // cut changes: the paste gets a clip of its own.
    auto c = std::make_shared<Clip>(*float_->Clip);
    c->Full = on;
    float_->Clip = std::move(c);
  }
  touchFloat();
}

bool Document::DropFloat() {
  if (!float_) return false;
  const int layer = FloatLayer(), source = FloatSource();
  // The float is taken out before any check, so no float remains afterwards, even when nothing
  // lands.
  std::unique_ptr<doc::Float> f = std::move(float_);
  Touch();
  if (layer < 0 || !f->Clip || (f->FromLayer() && source < 0)) return false;
  // A lifted source is erased before landing. Even a paste that then lands wholly off the canvas
  // leaves the source erased.
  if (f->FromLayer()) eraseRegion(source, f->SourceRect(), &f->Clip->Mask);
  auto [baked, pos] = f->bake();
  if (!baked) return false;
  if (auto ink = baked->inkBounds()) {
    // growFor receives the inclusive corners of the baked ink on the canvas; when it reports
    // growth, the landing position moves by its dx and dy.
    Growth g = growFor(pos.X + ink->Min.X, pos.Y + ink->Min.Y, pos.X + ink->Max.X - 1, pos.Y + ink->Max.Y - 1);
    if (g.grew) {
      pos.X += g.dx;
      pos.Y += g.dy;
    }
  }
  return PasteClip(layer, *baked, pos.X, pos.Y);
}

bool Document::DeleteFloat() {
  if (!float_) return false;
  const int source = FloatSource();
  std::unique_ptr<doc::Float> f = std::move(float_);
  Touch();
  // Only a lifted float whose source still exists erases anything; deleting a pasted float returns
  // false.
  if (!f->FromLayer() || !f->Clip || source < 0) return false;
  return eraseRegion(source, f->SourceRect(), &f->Clip->Mask);
}

void Document::CancelFloat() {
  if (!float_) return;
  // No layer was changed while the float was up, so cancelling just discards it, and the lifted
  // cells show again.
  float_.reset();
  Touch();
}

}  // namespace doc
