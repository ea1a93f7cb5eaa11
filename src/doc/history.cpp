// The undo history: opening, committing, undoing and redoing edits.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "doc/document.h"
#include "doc/extras.h"

namespace doc {

namespace {

std::vector<Color>* gridOf(Document& d, int layer, gridKind kind) {
  if (layer < 0 || layer >= int(d.Layers.size())) return nullptr;
  Layer& l = *d.Layers[size_t(layer)];
  return kind == gridKind::pixels ? &l.Pixels : &l.SideColors;
}

// The edit with its after-grid filled in, or none when nothing changed or
// its layer is gone.
std::unique_ptr<gridEdit> settle(Document& d, std::unique_ptr<gridEdit> g, gridPool& pool) {
  if (!g) return nullptr;
  std::vector<Color>* cur = gridOf(d, g->layer, g->kind);
  // A side list made during a stroke that left every entry zero changes
  // nothing the layer shows, but it would still be saved: drop it again.
  if (cur && g->kind == gridKind::sides && g->before.empty() &&
      std::all_of(cur->begin(), cur->end(), [](Color c) { return c == Color{}; }))
    cur->clear();
  if (!cur || *cur == g->before) {
    g->recycle(pool);
    return nullptr;
  }
  g->after = pool.copy(*cur);
  return g;
}

// The id counts too: layers that look alike but stand in another order are
// another document.
bool sameLayer(const Layer& a, const Layer& b) {
  return a.ID == b.ID && a.Name == b.Name && a.Depth == b.Depth && a.ZOffset == b.ZOffset && a.Opacity == b.Opacity &&
         a.Pixels == b.Pixels && a.SideColors == b.SideColors;
}

bool sameStruct(const structState& a, const structState& b) {
  if (a.active != b.active || a.layers.size() != b.layers.size() || a.w != b.w || a.h != b.h ||
      a.shade != b.shade || a.ppu != b.ppu || a.pivot != b.pivot || a.orient != b.orient)
    return false;
  if (!detail::equalOpt(a.rig.get(), b.rig.get()) || !detail::equalOpt(a.anim.get(), b.anim.get())) return false;
  for (size_t i = 0; i < a.layers.size(); i++)
    if (!sameLayer(a.layers[i], b.layers[i])) return false;
  return true;
}

// A 64-bit print of values fed to it one after another (each word mixed
// with a multiply and a shift, as the usual fast hashes do).
struct printer {
  uint64_t h = 0x9e3779b97f4a7c15ULL;

  void word(uint64_t v) {
    h = (h ^ v) * 0xff51afd7ed558ccdULL;
    h ^= h >> 32;
  }
  void real(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    word(u);
  }
  void bytes(const void* p, size_t n) {
    word(n);
    const auto* b = static_cast<const unsigned char*>(p);
    for (; n >= 8; b += 8, n -= 8) {
      uint64_t v = 0;
      std::memcpy(&v, b, 8);
      word(v);
    }
    // An empty range may come with a null pointer (an empty vector's data),
    // which memcpy must never be given, not even for 0 bytes.
    uint64_t tail = 0;
    if (n > 0) std::memcpy(&tail, b, n);
    word(tail);
  }
  void text(std::string_view s) { bytes(s.data(), s.size()); }
  void colors(const std::vector<Color>& c) {
    static_assert(sizeof(Color) == 4);
    bytes(c.data(), c.size() * sizeof(Color));
  }
};

}  // namespace

uint64_t Document::savedPrint() const {
  printer p;
  p.text(Title);
  p.text(Slug);
  p.word(SlugAuto);
  p.word(uint64_t(uint32_t(W)) << 32 | uint32_t(H));
  p.real(Shade);
  p.real(PixelsPerUnit);
  p.word(uint64_t(Pivot));
  p.word(uint64_t(Orientation));
  for (bool on : Sym.On) p.word(on);
  p.word(uint64_t(uint32_t(Sym.AxisX2)) << 32 | uint32_t(Sym.AxisY2));
  p.word(AutoGrow);
  p.word(uint64_t(Active));
  static const doc::Palette kNone;
  const doc::Palette& pal = Palette ? *Palette : kNone;
  p.text(pal.Name);
  p.colors(pal.Colors);
  p.colors({Primary, Secondary});
  for (const auto* list : {&PinnedTags, &PinnedItems}) {
    p.word(list->size());
    for (const std::string& s : *list) p.text(s);
  }
  p.word(Layers.size());
  for (const auto& l : Layers) {
    p.word(uint64_t(l->ID));
    p.text(l->Name);
    p.word(uint64_t(l->Visible) | uint64_t(l->Collapsed) << 1);
    p.real(l->Opacity);
    p.word(uint64_t(uint32_t(l->Depth)) << 32 | uint32_t(l->ZOffset));
    p.colors(l->Pixels);
    p.colors(l->SideColors);
  }
  return p.h;
}

void Document::rememberSaved() {
  savedSteps_ = hist_.undo.size();
  savedPrint_ = savedPrint();
  savedRig_ = detail::cloneOpt(Rig);
  savedAnim_ = detail::cloneOpt(Anim);
}

void Document::settleSaved() {
  // Only as many steps from the start as at the save can be the saved
  // document again (short of painting it back by hand, which counts as a
  // change): elsewhere no cell is compared.
  if (hist_.undo.size() != savedSteps_ || float_ || !detail::equalOpt(Rig.get(), savedRig_.get()) || !detail::equalOpt(Anim.get(), savedAnim_.get()) ||
      savedPrint() != savedPrint_)
    return;
  savedRev_ = rev_;
  savedRigRev_ = rigRev_;
}

void Document::SettleRig() {
  if (rigRev_ != savedRigRev_ && detail::equalOpt(Rig.get(), savedRig_.get())) savedRigRev_ = rigRev_;
}

void gridEdit::apply(Document& d, const std::vector<Color>& grid) const {
  std::vector<Color>* cur = gridOf(d, layer, kind);
  // A grid of another canvas size (the canvas was resized outside the
  // history) would break the layer; leave it alone like a missing layer.
  // An empty side grid is a layer without side colours.
  bool absent = kind == gridKind::sides && grid.empty();
  if (!cur || (!absent && grid.size() != size_t(std::max(d.W, 0)) * size_t(std::max(d.H, 0)))) return;
  *cur = grid;
  if (kind == gridKind::pixels) d.stampLayer(*d.Layers[size_t(layer)]);
}

int64_t structState::size() const {
  int64_t n = 0;
  for (const Layer& l : layers) n += int64_t(l.Pixels.size() + l.SideColors.size()) * 4;
  return n;
}

void structEdit::redo(Document& d) { d.applyState(*after); }
void structEdit::undo(Document& d) { d.applyState(*before); }

std::unique_ptr<structState> Document::snapshotState() const {
  auto s = std::make_unique<structState>();
  s->layers.reserve(Layers.size());
  for (const auto& l : Layers) s->layers.push_back(*l);
  s->active = Active;
  s->w = W;
  s->h = H;
  s->shade = Shade;
  s->ppu = PixelsPerUnit;
  s->pivot = Pivot;
  s->orient = Orientation;
  s->rig = detail::cloneOpt(Rig);
  s->anim = detail::cloneOpt(Anim);
  s->sym = Sym;
  s->origin = origin_;
  return s;
}

void Document::applyState(const structState& s) {
  struct viewFlags {
    bool solo, visible;
  };
  std::map<int, viewFlags> flags;
  for (const auto& l : Layers) flags[l->ID] = {l->Solo, l->Visible};
  // A restored layer takes a fresh content revision unless it is the very
  // grid the same layer holds now, so no revision ever names two grids.
  std::vector<std::unique_ptr<Layer>> old = std::move(Layers);
  Layers.clear();
  for (const Layer& l : s.layers) {
    auto nl = std::make_unique<Layer>(l);
    auto same = std::find_if(old.begin(), old.end(), [&](const auto& o) { return o->ID == l.ID; });
    if (same != old.end() && (*same)->Pixels == l.Pixels)
      nl->contentRev = (*same)->contentRev;
    else
      stampLayer(*nl);
    Layers.push_back(std::move(nl));
  }
  old.clear();
  Active = s.active;
  if (Active >= int(Layers.size())) Active = int(Layers.size()) - 1;
  if (s.w > 0 && s.h > 0 && (s.w != W || s.h != H)) {
    W = s.w;
    H = s.h;
    // The selection and the lasso mask belong to the old size; the axes go
    // back to where they stood on the content.
    Sel = {};
    SelMask.clear();
    Sym = s.sym;
    Sym.Clamp(W, H);
  }
  Shade = s.shade;
  Pivot = s.pivot;
  Orientation = s.orient;
  if (s.ppu > 0) PixelsPerUnit = s.ppu;
  Rig = detail::cloneOpt(s.rig);
  Anim = detail::cloneOpt(s.anim);
  rigRev_++;
  for (auto& l : Layers)
    if (auto it = flags.find(l->ID); it != flags.end()) {
      l->Solo = it->second.solo;
      l->Visible = it->second.visible;
    }
  // A step that moved the content moves a floating paste back with it.
  if (s.origin != origin_) {
    if (float_) {
      const Point by{s.origin.X - origin_.X, s.origin.Y - origin_.Y};
      float_->at = {float_->at.X + by.X, float_->at.Y + by.Y};
      float_->from = {float_->from.X + by.X, float_->from.Y + by.Y};
      touchFloat();
    }
    origin_ = s.origin;
  }
  dropOrphanFloat();
}

void Document::BeginStrokeOn(int layer) {
  if (pending_ || layer < 0 || layer >= int(Layers.size())) return;
  auto g = std::make_unique<gridEdit>();
  g->layer = layer;
  g->kind = gridKind::pixels;
  g->before = grids_.copy(Layers[size_t(layer)]->Pixels);
  pending_ = std::make_unique<pendingEdit>();
  pending_->grid = std::move(g);
  pending_->rigSaved = rigRev_ == savedRigRev_;
  beginStampPass();
}

void Document::BeginSideStroke(int layer) {
  if (pending_ || layer < 0 || layer >= int(Layers.size())) return;
  // A layer without side colours keeps none until PaintSide stores one, so
  // that undoing the stroke brings back exactly "no list" (an empty before).
  auto g = std::make_unique<gridEdit>();
  g->layer = layer;
  g->kind = gridKind::sides;
  g->before = grids_.copy(Layers[size_t(layer)]->SideColors);
  pending_ = std::make_unique<pendingEdit>();
  pending_->grid = std::move(g);
  pending_->rigSaved = rigRev_ == savedRigRev_;
}

void Document::BeginStructural() {
  if (pending_) return;
  pending_ = std::make_unique<pendingEdit>();
  pending_->before = snapshotState();
  pending_->rigSaved = rigRev_ == savedRigRev_;
}

void Document::promoteToStructural() {
  if (!pending_) {
    BeginStructural();
    return;
  }
  if (!pending_->grid) return;
  auto s = snapshotState();
  // The grids as they were when the edit opened come back with the
  // snapshot: the stroke's own, and the second one (side colours erased
  // earlier in the stroke, or the source layer of a lifted paste).
  auto restore = [&](const gridEdit* g) {
    if (!g || g->layer < 0 || g->layer >= int(s->layers.size())) return;
    Layer& l = s->layers[size_t(g->layer)];
    if (g->kind == gridKind::pixels) {
      l.Pixels = g->before;
      stampLayer(l);
    } else {
      l.SideColors = g->before;
    }
  };
  restore(pending_->grid.get());
  for (const auto& g : pending_->more) restore(g.get());
  const bool rigSaved = pending_->rigSaved;
  pending_ = std::make_unique<pendingEdit>();
  pending_->before = std::move(s);
  pending_->rigSaved = rigSaved;
}

void Document::Commit() {
  if (!pending_) return;
  std::unique_ptr<pendingEdit> p = std::move(pending_);
  if (!p->grid) {
    if (!p->before) return;
    auto after = snapshotState();
    if (sameStruct(*p->before, *after)) {
      // A step that wrote the rig's own values back (a click held on a
      // bone, a press on a piece that already is a part) leaves a saved
      // rig saved. The revision itself stays up, so caches keyed by it
      // stay right.
      if (p->rigSaved) savedRigRev_ = rigRev_;
      return;
    }
    auto e = std::make_unique<structEdit>();
    e->before = std::move(p->before);
    e->after = std::move(after);
    push(std::move(e));
    return;
  }
  std::vector<std::unique_ptr<gridEdit>> changed;
  if (auto g = settle(*this, std::move(p->grid), grids_)) changed.push_back(std::move(g));
  for (auto& m : p->more)
    if (auto g = settle(*this, std::move(m), grids_)) changed.push_back(std::move(g));
  if (changed.empty()) return;
  if (changed.size() == 1) {
    push(std::move(changed.front()));
  } else {
    auto e = std::make_unique<gridsEdit>();
    e->grids = std::move(changed);
    push(std::move(e));
  }
  noteUse();
}

void Document::push(std::unique_ptr<edit> e) {
  for (const auto& r : hist_.redo) {
    hist_.bytes -= r->size();
    r->recycle(grids_);
  }
  hist_.redo.clear();
  hist_.bytes += e->size();
  hist_.undo.push_back(std::move(e));
  int64_t limit = hist_.limit();
  size_t drop = 0;
  while (hist_.undo.size() - drop > 1 && (hist_.bytes > limit || hist_.undo.size() - drop > size_t(kMaxUndoSteps))) {
    hist_.bytes -= hist_.undo[drop]->size();
    hist_.undo[drop]->recycle(grids_);
    drop++;
  }
  if (drop) hist_.undo.erase(hist_.undo.begin(), hist_.undo.begin() + ptrdiff_t(drop));
}

void Document::Abort() {
  if (pending_ && pending_->grid) pending_->grid->recycle(grids_);
  if (pending_)
    for (auto& g : pending_->more) g->recycle(grids_);
  pending_.reset();
}

bool Document::Undo() {
  if (pending_ || hist_.undo.empty()) return false;
  auto e = std::move(hist_.undo.back());
  hist_.undo.pop_back();
  e->undo(*this);
  hist_.redo.push_back(std::move(e));
  Touch();
  settleSaved();
  return true;
}

bool Document::Redo() {
  if (pending_ || hist_.redo.empty()) return false;
  auto e = std::move(hist_.redo.back());
  hist_.redo.pop_back();
  e->redo(*this);
  hist_.undo.push_back(std::move(e));
  Touch();
  settleSaved();
  return true;
}

HistoryUsage Document::HistoryUse() const { return {int(hist_.undo.size()), hist_.bytes, hist_.limit()}; }

int Document::UndoDepth() const {
  int64_t per = int64_t(W) * H * 8;
  if (per <= 0) return kMaxUndoSteps;
  return int(std::min<int64_t>(kMaxUndoSteps, hist_.limit() / per));
}

void Document::SetUndoBudget(int64_t bytes) { hist_.budget = bytes; }

}  // namespace doc
