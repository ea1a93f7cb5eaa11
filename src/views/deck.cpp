// The layer deck's cards: their textures (one per layer, uploaded when the
// layer's content revision moved), their depths, fades and outlines, the
// scene the orbit draws, framing, and the order of one frame of the pane.
#include "views/deck.h"

#include <algorithm>
#include <cmath>

#include "i18n/i18n.h"
#include "rl/core/image.h"
#include "rl/rl3d.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/scratch.h"

namespace views {

namespace {

// The front of a layer in half cells, in 64 bits: offsets from other code
// may stand far out.
int64_t front64(const doc::Layer& l) { return 2 * int64_t(l.ZOffset) + int64_t(l.Depth); }

// A zero, negative or NaN pixels-per-unit falls back to 1, so the divisions below stay finite.
float ppuOf(const mesh::Place& pl) { return pl.PixelsPerUnit > 0 ? pl.PixelsPerUnit : 1; }

float len3(rl::Vector3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The layers back to front, stable among equal fronts, in a reused buffer
// (insertion sort: a stable sort of the library takes a buffer from the
// heap).
void depthOrder(const doc::Document& d, std::vector<int>* out) {
  out->clear();
  for (int i = 0; i < int(d.Layers.size()); ++i) {
    const int64_t f = front64(*d.Layers[size_t(i)]);
    size_t at = out->size();
    out->push_back(i);
    // Shifting stops at an equal front, so ties keep their index order. Fronts [2, 0, 2] give the
    // order [1, 0, 2].
    while (at > 0 && front64(*d.Layers[size_t((*out)[at - 1])]) > f) {
      (*out)[at] = (*out)[at - 1];
      --at;
    }
    (*out)[at] = i;
  }
}

}  // namespace

// The order matches DeckLook, DeckPaint and DeckMove, which index this array.
std::array<std::string_view, 3> deckModeNames() {
  return {i18n::TV("Look"), i18n::TV("Paint"), i18n::TV("Move")};
}

std::string_view visWord(bool visible) { return visible ? "visible" : "hidden"; }

float deckCardZ(const mesh::Place& pl, int front) {
  // The front is in half cells, so it is halved to cells, taken relative to PivotZ and scaled to
  // world units. Front 6, PivotZ 1 and ppu 2 give (3−1)/2 = 1.
  return float((double(front) * 0.5 - double(pl.PivotZ)) / double(ppuOf(pl)));
}

void deckZ(const doc::Document& d, const mesh::Place& pl, std::span<const int> order, int spreadPx, bool trueZ,
           std::vector<float>* z) {
  z->assign(d.Layers.size(), 0.0f);
  const size_t n = order.size();
  // For an empty order, every layer keeps z 0.
  if (n == 0) return;
  const double ppu = ppuOf(pl);
  if (!trueZ) {
    // Spread mode spaces cards evenly and centres them on 0 by rank only. Three layers with spread
    // 12 at ppu 1 sit at −12, 0 and 12.
    for (size_t i = 0; i < n; ++i)
      (*z)[size_t(order[i])] = float((double(i) - double(n - 1) / 2) * double(spreadPx) / ppu);
    return;
  }
  for (size_t i = 0; i < n;) {
    const int64_t f = front64(*d.Layers[size_t(order[i])]);
    // True Z groups runs of equal front; these runs are contiguous only because order is sorted by
    // front.
    size_t j = i;
    while (j < n && front64(*d.Layers[size_t(order[j])]) == f) ++j;
    const size_t k = j - i;
    const double base = (double(f) * 0.5 - double(pl.PivotZ)) / ppu;
    // Tied layers fan out 1.5 cells apart around their shared depth; two ties sit at base ±
    // 0.75/ppu.
    for (size_t m = 0; m < k; ++m)
      (*z)[size_t(order[i + m])] = float(base + (double(m) - double(k - 1) / 2) * 1.5 / ppu);
    i = j;
  }
}

float deckFocusFade(const rl::Camera3D& cam, float z, float w) {
  if (!(w > 0)) return 1;
  // The distance is measured from the camera to the point (target.x, target.y, z) on the card's
  // plane, not to the target itself.
  const rl::Vector3 v{cam.position.x - cam.target.x, cam.position.y - cam.target.y, cam.position.z - z};
  // The fade ramps from 0 at 0.7 widths to 1 at 2.4 widths. With w 10 and a distance of 15.5, t =
  // (1.55−0.7)/1.7 = 0.5.
  const float t = (len3(v) / w - 0.7f) / 1.7f;
  if (!(t > 0)) return 0;
  return t >= 1 ? 1 : t;
}

float smooth01(float t) {
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  return t * t * (3 - 2 * t);
}

float deckOccludeMix(const rl::Camera3D& cam, float z, float az, float span) {
  if (!(span > 0)) return 0;
  const rl::Vector3 v{cam.position.x - cam.target.x, cam.position.y - cam.target.y, cam.position.z - az};
  const float L = len3(v);
  if (!(L > 0)) return 0;
  // v.z/L is the cosine between the view direction and +z, so cards on the far side of the active
  // one, or a side-on view, give a negative or zero value that clamps to 0. Looking straight down
  // z with span 8, a card 1 unit nearer gives t 0.5 and mix 0.5.
  return smooth01(4 * (v.z / L) * (z - az) / span);
}

float deckSpan(std::span<const float> z, std::span<const int> order, float az) {
  float s = 0;
  for (int i : order)
    if (i >= 0 && size_t(i) < z.size()) s = std::max(s, std::abs(z[size_t(i)] - az));
  return s;
}

bool deckTied(const doc::Document& d, int i) {
  if (i < 0 || i >= int(d.Layers.size())) return false;
  const int64_t f = front64(*d.Layers[size_t(i)]);
  for (int j = 0; j < int(d.Layers.size()); ++j)
    if (j != i && front64(*d.Layers[size_t(j)]) == f) return true;
  return false;
}

int DeckTies(const doc::Document& d) {
  int n = 0;
  for (int i = 0; i < int(d.Layers.size()); ++i) n += deckTied(d, i);
  return n;
}

void deckDrawOrder(std::span<const Card> cards, float camZ, std::vector<int>* out) {
  out->clear();
  auto far = [&](int i) { return std::abs(cards[size_t(i)].Z - camZ); };
  for (int i = 0; i < int(cards.size()); ++i) {
    size_t at = out->size();
    out->push_back(i);
    const float f = far(i);
    // The strict comparison keeps equal distances in card order. Farthest first matters because
    // DrawScene turns depth writes off.
    while (at > 0 && far((*out)[at - 1]) < f) {
      (*out)[at] = (*out)[at - 1];
      --at;
    }
    (*out)[at] = i;
  }
}

// ---- the record ----

std::unique_ptr<Deck> NewDeck(Preset preset) {
  auto d = std::make_unique<Deck>();
  Orbit& o = d->orbit;
  o.Dist = 6;
  o.Target = {0, 0, 0};
  o.Preset = preset;
  // Grid and axes are switched off after applyPreset, so these are the values that stand whatever
  // the preset sets.
  o.applyPreset();
  o.ShowGrid = false;
  o.ShowAxes = false;
  return d;
}

void Deck::dropTextures() {
  // A texture id of 0 means no texture was made, so there is nothing to unload.
  for (texSlot& s : tex)
    if (s.tex.id != 0) rl::UnloadTexture(s.tex);
  tex.clear();
  lastDoc = 0;
  tw = th = 0;
}

void Deck::Unload() {
  dropTextures();
  orbit.Unload();
}

void Deck::sync(const doc::Document& d) {
  bytesSent = 0;
  // Every texture is sized W × H of one document, so a new serial or a new canvas size replaces
  // them all.
  if (lastDoc != d.Serial() || tw != d.W || th != d.H) {
    dropTextures();
    lastDoc = d.Serial();
    tw = d.W;
    th = d.H;
  }
  // A layer gone: its texture goes.
  std::erase_if(tex, [&](const texSlot& s) {
    // A slot whose ID still names a layer is kept.
    for (const auto& l : d.Layers)
      if (l->ID == s.id) return false;
    if (s.tex.id != 0) rl::UnloadTexture(s.tex);
    return true;
  });
  // Negative sizes count as 0, which skips every upload below.
  const size_t cells = size_t(std::max(d.W, 0)) * size_t(std::max(d.H, 0));
  for (const auto& l : d.Layers) {
    if (cells == 0 || l->Pixels.size() != cells) continue;  // in the middle of a resize
    texSlot* s = nullptr;
    for (texSlot& t : tex)
      if (t.id == l->ID) s = &t;
    if (!s) {
      rl::Image blank = rl::GenImageColor(d.W, d.H, rl::Color{0, 0, 0, 0});
      texSlot made;
      made.id = l->ID;
      made.tex = rl::LoadTextureFromImage(blank);
      rl::UnloadImage(blank);
      if (made.tex.id != 0) rl::SetTextureFilter(made.tex, rl::TEXTURE_FILTER_POINT);
      // Setting the revision one past the content guarantees a mismatch at the check below, so the
      // blank texture is filled this frame.
      made.up = l->ContentRev() + 1;  // uploaded below
      tex.push_back(made);
      s = &tex.back();
    }
    // A slot whose texture failed to load (id 0) is kept but never uploaded.
    if (s->tex.id == 0 || s->up == l->ContentRev()) continue;
    const auto* bytes = reinterpret_cast<const uint8_t*>(l->Pixels.data());
    // The whole layer is sent, 4 bytes per cell: a 64×32 canvas costs 8192 bytes per changed
    // layer.
    rl::UpdateTexture(s->tex, std::span<const uint8_t>(bytes, cells * 4));
    bytesSent += int64_t(cells) * 4;
    s->up = l->ContentRev();
  }
}

void Deck::layout(const doc::Document& d, const rl::Camera3D& cam) {
  cards.clear();
  // zBuf is indexed by Active below, so an out-of-range active layer leaves no cards at all.
  if (d.Layers.empty() || d.Active < 0 || d.Active >= int(d.Layers.size())) return;
  depthOrder(d, &orderBuf);
  deckZ(d, pl, orderBuf, SpreadPx, TrueZ, &zBuf);
  const float x0 = pl.X(0), x1 = pl.X(float(d.W)), yTop = pl.Y(0), yBot = pl.Y(float(d.H));
  const float width = x1 - x0;
  const float az = zBuf[size_t(d.Active)];
  const float focus = deckFocusFade(cam, az, width);
  const float span = deckSpan(zBuf, orderBuf, az);
  const bool anySolo = d.AnySolo();
  for (int i : orderBuf) {
    const doc::Layer& l = *d.Layers[size_t(i)];
    const bool active = i == d.Active;
    // While any layer is soloed, only soloed layers and the active one get cards.
    if (anySolo && !l.Solo && !active) continue;
    const float z = zBuf[size_t(i)];
    float alpha = 255, fade = 1;
    if (!active) {
      // A visible card slides from 90 toward 32 as occlusion grows (61 at mix 0.5); a hidden card
      // at 30 is already below 32 and stays. The fade is the smaller of the active card's focus
      // fade and this card's own.
      alpha = l.Visible ? 90 : 30;
      const float lo = std::min(alpha, 32.0f);
      alpha += (lo - alpha) * deckOccludeMix(cam, z, az, span);
      fade = std::min(focus, deckFocusFade(cam, z, width));
    }
    Card c;
    c.Layer = i;
    c.LayerID = l.ID;
    c.Z = z;
    // The V coordinate is flipped, so the bottom corners take the image's last row.
    c.P = {rl::Vector3{x0, yBot, z}, {x1, yBot, z}, {x1, yTop, z}, {x0, yTop, z}};
    c.UV = {rl::Vector2{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // An alpha that rounds to 0 makes a non-active card Gone.
    c.Alpha = uint8_t(std::clamp(alpha * fade, 0.0f, 255.0f));
    c.Active = active;
    c.Hidden = !l.Visible;
    c.Tied = deckTied(d, i);
    c.Fade = fade;
    cards.push_back(c);
  }
}

// ---- the scene ----

void Deck::drawCard(const Card& c) {
  const texSlot* s = nullptr;
  for (const texSlot& t : tex)
    if (t.id == c.LayerID) s = &t;
  // A layer skipped by sync (mid-resize, or a failed texture) draws no quad.
  if (!s || s->tex.id == 0) return;
  rl::rlSetTexture(s->tex.id);
  rl::rlBegin(rl::RL_QUADS);
  rl::rlColor4ub(255, 255, 255, c.Alpha);
  for (size_t k = 0; k < 4; ++k) {
    rl::rlTexCoord2f(c.UV[k].x, c.UV[k].y);
    rl::rlVertex3f(c.P[k].x, c.P[k].y, c.P[k].z);
  }
  rl::rlEnd();
  rl::rlSetTexture(0);
}

void Deck::outlineCard(const Card& c) {
  rl::Color col = theme::Accent;
  if (!c.Active) col = {theme::Dim.r, theme::Dim.g, theme::Dim.b, uint8_t(c.Hidden ? 70 : 170)};
  if (c.Fade < 1) col.a = uint8_t(std::clamp(float(col.a) * c.Fade, 0.0f, 255.0f));
  for (size_t k = 0; k < 4; ++k) rl::DrawLine3D(c.P[k], c.P[(k + 1) % 4], col);
}

void Deck::DrawScene(const rl::Camera3D& camera, gpu::ModelStyle, double) {
  if (cards.empty()) return;
  // Flushing first keeps geometry already batched under the old render state.
  rl::rlDrawRenderBatchActive();
  // Culling is off so a card seen from behind still shows.
  rl::rlDisableBackfaceCulling();
  // With no depth writes, translucent cards blend over each other in the far-to-near order below
  // instead of hiding later cards.
  rl::rlDisableDepthMask();
  deckDrawOrder(cards, camera.position.z, &drawBuf);
  for (int i : drawBuf) {
    const Card& c = cards[size_t(i)];
    if (c.Gone()) continue;
    drawCard(c);
    outlineCard(c);
  }
  // The cards are flushed while the state still applies, then the state is restored.
  rl::rlDrawRenderBatchActive();
  rl::rlEnableDepthMask();
  rl::rlEnableBackfaceCulling();
}

std::tuple<rl::Vector3, rl::Vector3, bool> Deck::SceneBounds() const {
  // The result is false when there are no cards, so framing does nothing.
  if (cards.empty()) return {{}, {}, false};
  rl::Vector3 lo = cards[0].P[0], hi = lo;
  for (const Card& c : cards)
    for (const rl::Vector3& p : c.P) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
  return {lo, hi, true};
}

void Deck::frameSelf() {
  auto [lo, hi, ok] = SceneBounds();
  if (!ok) return;
  const rl::Vector3 c{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
  auto grow = [&](rl::Vector3 v) {
    // The box grows 22% around its centre, leaving a margin around the cards.
    return rl::Vector3{c.x + (v.x - c.x) * 1.22f, c.y + (v.y - c.y) * 1.22f, c.z + (v.z - c.z) * 1.22f};
  };
  orbit.Frame(grow(lo), grow(hi));
}

// ---- one frame ----

DeckAction Deck::Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d,
                      const mesh::Place& place, const glyph::Font* font) {
  drawn_ = true;
  // The id is copied only when it changes; EndEdits reuses it.
  if (paneID_ != id) paneID_.assign(id);
  r.width = std::max(0.0f, r.width);
  r.height = std::max(0.0f, r.height);
  DeckAction act;
  // A gesture opened on another document is dropped unwritten.
  if (GestureOpen() && gestureDoc != d.Serial()) abandon(ctx, id, d);
  const ui::BarPlan& plan = barPlan(ctx, id, r.width, d, &act);
  const float h = std::min(plan.Height(), r.height);
  // The toolbar's strip takes the background here; the orbit fills the view
  // below it (one fill of the whole pane less on a software renderer).
  if (r.width > 0 && r.height > 0) {
    // When the toolbar needs the whole height, the whole pane is filled.
    ui::Fill({r.x, r.y, r.width, r.height - h > 0 ? h : r.height}, theme::Bg);
    ui::Clip(r, [&] { plan.Draw({r.x, r.y, r.width, h}); });
  }

  // The model's place follows its bounds, which a card move changes: a move
  // keeps the place it began with, or the depth it measures would run away
  // with the pivot.
  if (!dragging || dragHold) pl = place;
  // A zero, negative, NaN or infinite scale becomes 1, so the maths that follows stays finite.
  if (!(pl.PixelsPerUnit > 0) || !std::isfinite(pl.PixelsPerUnit)) pl.PixelsPerUnit = 1;
  // Textures are synced before anything draws this frame.
  sync(d);
  const rl::Rectangle viewR{r.x, r.y + h, r.width, std::max(0.0f, r.height - h)};
  const texels view = paneTexels(viewR);
  act.View = viewR;

  // The camera is read once, so layout, chips, picking and input agree within the frame.
  const rl::Camera3D cam = orbit.Camera();
  layout(d, cam);
  chipRects(view, cam);
  // Hover is picked from this frame's cards before input handling uses it.
  hover = pick(ctx.Mouse, view, cam, d);
  axisOK = CanMoveCards(view);
  // These are kept for the feedback callback that orbit.Draw calls later.
  drawDoc_ = &d;
  drawFont_ = font;
  std::string msg = handleInput(ctx, id, view, d, font);
  // During a drag, the message stays on the pane's status; otherwise it goes to the shell, and the
  // pane's own status is cleared.
  if (dragging) {
    // A held card wrote its own status.
    if (!msg.empty()) status = std::move(msg);
  } else {
    status.clear();
    if (!msg.empty()) act.Status = std::move(msg);
  }

  orbit.HideRimToggle = orbit.HideModelStyle = orbit.HideOrientation = true;
  orbit.ToolLeft = Mode != DeckLook;
  // The key must be set before orbit.Draw, which takes it as the picture key.
  orbit.SceneKey = sceneKey(d, font);
  act.Orbit = orbit.Draw(ctx, id, viewR, this, [this](const rl::Camera3D&) { drawFeedback(*drawDoc_, drawFont_); });
  if (act.Orbit.PickPreset) act.PickPreset = true;
  // The view is framed once, on the first frame whose view is larger than 1 pixel each way.
  if (!framed && view.w > 1 && view.h > 1) {
    frameSelf();
    framed = true;
  }
  ui::Clip({float(view.x), float(view.y), float(view.w), float(view.h)}, [&] {
    drawChrome(id, view, d);
    drawChips(ctx, id, d);
  });
  return act;
}

uint64_t Deck::sceneKey(const doc::Document& d, const glyph::Font* font) const {
  ui::TextKey k;
  // Packs the RGBA channels into one 32-bit word.
  const auto colour = [&](rl::Color c) { k.Add(uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24); };
  // The cards and their pictures.
  k.Add(d.W);
  k.Add(d.H);
  k.Add(pl.PixelsPerUnit);
  k.Add(pl.PivotX);
  k.Add(pl.PivotY);
  k.Add(pl.PivotZ);
  for (const Card& c : cards) {
    k.Add(c.LayerID);
    k.Add(c.Z);
    k.Add(c.Alpha);
    k.Add(c.Active);
    k.Add(c.Hidden);
    k.Add(c.Fade);
  }
  for (const texSlot& t : tex) {
    k.Add(t.id);
    k.Add(t.tex.id);
    k.Add(t.up);
  }
  for (rl::Color c : {theme::Accent, theme::Dim, theme::Fg, theme::Yellow}) colour(c);
  // The marks drawn over them.
  k.Add(Mode);
  k.Add(hover.OK);
  k.Add(hover.Card);
  k.Add(dragging);
  k.Add(dragHold);
  k.Add(dragLayer);
  k.Add(dragOff0);
  k.Add(brushCell.OK);
  k.Add(brushCell.Cell.X);
  k.Add(brushCell.Cell.Y);
  if (Mode == DeckPaint) {
    const doc::Tool& t = d.Tool;
    k.Add(t.Kind);
    k.Add(MarkSize(d));
    k.Add(t.Shape);
    k.Add(t.Glyph);
    k.Add(t.GlyphSize);
    k.Add(t.GlyphWeight);
    k.Add(t.Prim);
    k.Add(t.PrimRegular);
    // The font is keyed by pointer identity.
    k.Add(reinterpret_cast<uintptr_t>(font));
    for (bool on : d.Sym.On) k.Add(on);
    k.Add(d.Sym.AxisX2);
    k.Add(d.Sym.AxisY2);
    k.Add(prim.Active);
    k.Add(prim.Kind);
    k.Add(prim.Closed);
    k.Add(prim.Cursor.X);
    k.Add(prim.Cursor.Y);
    for (const doc::Point& q : prim.Pts) {
      k.Add(q.X);
      k.Add(q.Y);
    }
    colour({primPrimary.r, primPrimary.g, primPrimary.b, primPrimary.a});
  }
  // A hash of 0 becomes 1, so the key is never 0.
  return k.h == 0 ? 1 : k.h;
}

bool Deck::TakeDrawn() {
  // Reports whether Draw ran since the last call, and resets the flag.
  const bool was = drawn_;
  drawn_ = false;
  return was;
}

void Deck::EndEdits(ui::Context& ctx, doc::Document& d) {
  // No id is passed here, so the pane id stored by the last Draw is used.
  if (GestureOpen()) abandon(ctx, paneID_, d);
}

}  // namespace views
