// The Generator on the canvas: a press grows one sprite at the cell, a drag
// sows more along the pointer's path every "spacing" cells, each pushed
// sideways by a scatter that depends only on the point and the direction,
// and every sprite is grown again at the mirror images of its point. The
// whole press-drag-release is one undo step, none when nothing changed.
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "doc/document.h"
#include "generate/generate.h"
#include "views/canvas/canvas.h"
#include "views/common/mark.h"
#include "views/common/pane.h"
#include "views/tools/tools.h"

namespace views {

namespace {

constexpr int kLeft = keys::ButtonLeft;

// Half away from zero, on a float32 value; far values saturate.
int roundAway(float v) {
  if (!(v == v)) return 0;
  const float r = v < 0 ? -std::floor(-v + 0.5f) : std::floor(v + 0.5f);
  return int(std::clamp(r, -2e9f, 2e9f));
}

// Toward zero, saturating.
int cut(float v) {
  if (!(v == v)) return 0;
  return int(std::clamp(v, -2e9f, 2e9f));
}

// Whether the w × h box with its top-left at (left, top) meets the canvas.
bool meetsCanvas(const doc::Document& d, int64_t left, int64_t top, int w, int h) {
  return left < d.W && top < d.H && left + w > 0 && top + h > 0;
}

// The sprite's painted cells as a stencil: what an erasing sprite clears.
doc::Stencil paintedCells(const doc::Sprite& s) {
  doc::Stencil st{s.W, s.H, std::vector<bool>(size_t(s.W) * size_t(s.H))};
  for (size_t i = 0; i < st.On.size() && i < s.Pixels.size(); i++) st.On[i] = s.Pixels[i].a > 0;
  return st;
}

}  // namespace

std::vector<doc::Color> GenerateModel::Colours(const doc::Document& d) const {
  if (!Shelf.empty()) return Shelf;
  return {brushColour(&d)};
}

std::pair<std::vector<doc::Point>, float> sowPoints(doc::Point from, doc::Point to, float spacing, float carry) {
  if (!(spacing >= 1)) spacing = 1;
  if (!(carry >= 0)) carry = 0;
  const float dx = float(int64_t(to.X) - from.X), dy = float(int64_t(to.Y) - from.Y);
  const float L = float(std::hypot(double(dx), double(dy)));
  std::vector<doc::Point> pts;
  if (L == 0) return {pts, carry};
  float t = std::max(spacing - carry, 0.0f), last = -1;
  for (; t <= L; t += spacing) {
    const float f = t / L;
    pts.push_back({from.X + cut(f * dx + 0.5f), from.Y + cut(f * dy + 0.5f)});
    last = t;
  }
  return {std::move(pts), last >= 0 ? L - last : carry + L};
}

doc::Point scatterPoint(doc::Point p, doc::Point from, doc::Point to, float scatter) {
  if (!(scatter > 0) || from == to) return p;
  const float dx = float(int64_t(to.X) - from.X), dy = float(int64_t(to.Y) - from.Y);
  const float L = float(std::hypot(double(dx), double(dy)));
  if (L == 0) return p;
  const float nx = -dy / L, ny = dx / L;
  // Seeded from the point alone; negative cells wrap.
  generate::PCG rng(uint64_t(int64_t(p.X)) ^ 0x9e3779b97f4a7c15ull, uint64_t(int64_t(p.Y)) + 0x85ebca6bull);
  const float u = float((rng.Uint64() >> 32) & 0xFFFFFF) / 16777216.0f;
  const float offset = (2 * u - 1) * scatter;
  return {p.X + roundAway(nx * offset), p.Y + roundAway(ny * offset)};
}

uint64_t nextSeed(doc::Document& d, const std::function<uint64_t()>& source) {
  doc::Tool& t = d.Tool;
  const auto roll = [&] { return source ? RollSeedFrom(source) : RollSeed(); };
  if (t.GenSeed == 0) t.GenSeed = roll();
  const uint64_t seed = t.GenSeed;
  if (!t.GenSeedLocked) t.GenSeed = roll();
  return seed;
}

uint64_t nextSeed(doc::Document& d) { return nextSeed(d, {}); }

bool Canvas::growAt(doc::Document& d, doc::Point c, const GenerateModel& m) {
  if (!m.Gen) return false;
  const auto [w, h] = generate::SizeFor(MarkSize(d), m.Values);
  generate::Request rq;
  rq.W = w;
  rq.H = h;
  rq.Colors = m.Colours(d);
  rq.Params = m.Values;
  // An empty shelf and a transparent colour in hand: the sprite clears what
  // it would paint. It is grown in one opaque stand-in colour (one colour
  // covers the same cells whatever it is) and those cells are emptied.
  const bool erase = m.Shelf.empty() && rq.Colors.size() == 1 && rq.Colors[0].a == 0;
  if (erase) rq.Colors = {doc::Color{255, 255, 255, 255}};
  mirrors_.clear();
  d.Sym.Mirrors(c.X, c.Y, mirrors_);
  bool changed = false;
  for (const doc::Point p : mirrors_) {
    rq.Seed = nextSeed(d, seedSource);
    // A sprite off the canvas would change nothing: its seed is drawn all
    // the same, so every other sprite stays what it would be.
    if (!meetsCanvas(d, int64_t(p.X) - w / 2, int64_t(p.Y) - h / 2, w, h)) continue;
    const doc::Sprite s = m.Gen->Grow(rq);
    if (erase) {
      changed = d.StampGlyph(p.X, p.Y, paintedCells(s), doc::Color{}) || changed;
    } else {
      changed = d.StampSprite(p.X, p.Y, s) || changed;
    }
  }
  return changed;
}

void Canvas::endSow(ui::Context& ctx, std::string_view id, doc::Document& d) {
  if (!sowing) return;
  sowing = false;
  if (ctx.Grabbed(id)) ctx.ReleaseMouse();
  if (sowChanged) {
    d.Commit();
  } else {
    d.Abort();
  }
  sowChanged = false;
}

void Canvas::handleGenerate(ui::Context& ctx, std::string_view id, doc::Document& d, bool inside,
                            rl::Rectangle area, const GenerateModel* m) {
  if (!m || !m->Ready()) return;
  if (inside && ctx.MousePressed(kLeft)) {
    // Let go and pressed again within one frame: the first drag ends.
    endSow(ctx, id, d);
    const doc::Point c = pixelAt(area, ctx.MousePressedAt(kLeft));
    ctx.GrabMouse(id);
    sowing = true;
    sowCarry = 0;
    sowLast = c;
    d.BeginStroke();
    sowChanged = growAt(d, c, *m);
    // Pressed and let go within one frame.
    if (!ctx.MouseDown(kLeft)) endSow(ctx, id, d);
    return;
  }
  if (!sowing) return;
  const doc::Point c = pixelAt(area, ctx.Mouse);
  if (c != sowLast) {
    const float scatter = generate::Scatter(m->Values);
    auto [pts, carry] = sowPoints(sowLast, c, generate::Spacing(m->Values), sowCarry);
    for (const doc::Point p : pts) sowChanged = growAt(d, scatterPoint(p, sowLast, c, scatter), *m) || sowChanged;
    sowCarry = carry;
    sowLast = c;
  }
  if (ctx.MouseReleased(kLeft) || !ctx.MouseDown(kLeft)) endSow(ctx, id, d);
}

}  // namespace views
