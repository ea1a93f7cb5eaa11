// The bones pane's work area: the pieces at their placements, the part in
// hand outlined, and over them the skeleton: connectors, bone kites, root
// markers, the handles of the bone in hand, its turn-limit arc and the
// rubber band of a bone being drawn. Every stroke of the skeleton is drawn
// twice, a slightly bigger copy in "boneHalo" first.
#include <algorithm>
#include <cmath>

#include "doc/document.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "views/bones/bones.h"

namespace views {

namespace {

// kConnectGap is the screen distance in pixels beyond which a child's base gets a connector; the
// ring radii and dot radius shape the limit arc.
constexpr float kConnectGap = 6, kRootR = 6, kGrowNodeR = 6, kRingIn = 29, kRingOut = 34, kArcDotR = 5;
constexpr int kRingSegs = 48;

float dist(rl::Vector2 a, rl::Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// ---- halo primitives ----------------------------------------------------------

void haloLine(rl::Vector2 a, rl::Vector2 b, float w, rl::Color c) {
  // Each halo primitive draws the halo colour one pixel wider on each side, then the stroke over
  // it.
  rl::DrawLineEx(a, b, w + 2, theme::BoneHalo());
  rl::DrawLineEx(a, b, w, c);
}

void haloCircleLines(rl::Vector2 centre, float r, rl::Color c) {
  const rl::Color h = theme::BoneHalo();
  rl::DrawCircleLinesV(centre, r + 1, h);
  // The halo rings sit one pixel inside and outside the circle. The inner ring is skipped when it
  // would have a radius of 0 or less.
  if (r > 1) rl::DrawCircleLinesV(centre, r - 1, h);
  rl::DrawCircleLinesV(centre, r, c);
}

void haloDisc(rl::Vector2 centre, float r, rl::Color c) {
  rl::DrawCircleV(centre, r + 1, theme::BoneHalo());
  rl::DrawCircleV(centre, r, c);
}

// The polygon is closed: the last point joins the first through the modulo. Fewer than two points
// draws nothing, and two points draw the same segment both ways.
void haloPoly(std::span<const rl::Vector2> pts, float w, rl::Color c) {
  const size_t n = pts.size();
  if (n < 2) return;
  const rl::Color h = theme::BoneHalo();
  for (size_t i = 0; i < n; ++i) rl::DrawLineEx(pts[i], pts[(i + 1) % n], w + 2, h);
  for (size_t i = 0; i < n; ++i) rl::DrawLineEx(pts[i], pts[(i + 1) % n], w, c);
}

// Unlike haloPoly the path stays open, so n points give n−1 segments.
void haloPath(std::span<const rl::Vector2> pts, float w, rl::Color c) {
  if (pts.size() < 2) return;
  const rl::Color h = theme::BoneHalo();
  for (size_t i = 0; i + 1 < pts.size(); ++i) rl::DrawLineEx(pts[i], pts[i + 1], w + 2, h);
  for (size_t i = 0; i + 1 < pts.size(); ++i) rl::DrawLineEx(pts[i], pts[i + 1], w, c);
}

// Each corner is pushed 2 pixels away from the centroid for the halo. A corner lying on the
// centroid stays put, avoiding a division by zero.
void haloTri(rl::Vector2 a, rl::Vector2 b, rl::Vector2 c, rl::Color col) {
  const rl::Vector2 m{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3};
  const auto grow = [&](rl::Vector2 p) {
    const float l = dist(p, m);
    if (l < 1e-6f) return p;
    return rl::Vector2{p.x + (p.x - m.x) / l * 2, p.y + (p.y - m.y) / l * 2};
  };
  fillTri(grow(a), grow(b), grow(c), theme::BoneHalo());
  fillTri(a, b, c, col);
}

// Writes n+1 evenly spaced points from start across sweep, fewer if out is shorter, and returns
// how many were written. n below 1 is treated as 1.
size_t arcPoints(rl::Vector2 centre, float r, float start, float sweep, int n, std::span<rl::Vector2> out) {
  n = std::max(n, 1);
  size_t k = 0;
  for (int i = 0; i <= n && k < out.size(); ++i) out[k++] = atAngle(centre, start + float(i) * sweep / float(n), r);
  return k;
}

// ---- handles -----------------------------------------------------------------------

void drawArrowHead(rl::Vector2 from, rl::Vector2 to, rl::Color c, bool plain) {
  const float l = dist(from, to);
  if (l < 1e-6f) return;
  // u runs along the last step and n is its perpendicular. The tip lies 4.5 beyond `to`, and the
  // base is 3 to each side of `to`.
  const rl::Vector2 u{(to.x - from.x) / l, (to.y - from.y) / l}, n{-u.y, u.x};
  const rl::Vector2 tip{to.x + 4.5f * u.x, to.y + 4.5f * u.y};
  const rl::Vector2 a{to.x + 3 * n.x, to.y + 3 * n.y}, b{to.x - 3 * n.x, to.y - 3 * n.y};
  if (plain)
    fillTri(tip, a, b, c);
  else
    haloTri(tip, a, b, c);
}

// Two arrows on opposite sides, starting at 200 and 20, each sweep 105. Eight segments give nine
// points, which fills the array exactly, so the arrowhead always has the two last points it needs.
void drawTurnOrb(rl::Vector2 p, bool active) {
  const float R = active ? 11 : 9;
  haloDisc(p, R, theme::Bg);
  // The active orb is filled with the accent and inked in the background colour. Its arrows get no
  // halo, since the fill already separates them.
  if (active) rl::DrawCircleV(p, R, theme::Accent);
  const rl::Color ink = active ? theme::Bg : theme::Accent;
  for (float start : {200.0f, 20.0f}) {
    std::array<rl::Vector2, 9> pts;
    const size_t n = arcPoints(p, R - 2, start, 105, 8, pts);
    const std::span<const rl::Vector2> arc(pts.data(), n);
    if (active) {
      for (size_t i = 0; i + 1 < n; ++i) rl::DrawLineEx(arc[i], arc[i + 1], 1.6f, ink);
    } else {
      haloPath(arc, 1.6f, ink);
    }
    drawArrowHead(arc[n - 2], arc[n - 1], ink, active);
  }
}

void drawGrowNode(rl::Vector2 p, float r, bool hot) {
  if (hot) r += 2;
  haloDisc(p, r, theme::Bg);
  haloCircleLines(p, r, theme::Accent);
  rl::DrawLineEx({p.x - 3, p.y}, {p.x + 3, p.y}, 1, theme::Accent);
  rl::DrawLineEx({p.x, p.y - 3}, {p.x, p.y + 3}, 1, theme::Accent);
}

void drawPivot(rl::Vector2 p, bool hot) {
  const float R = hot ? 8 : 6;
  haloDisc(p, R, theme::Bg);
  haloCircleLines(p, R, theme::Accent);
  if (hot) rl::DrawCircleV(p, R - 3, theme::Accent);
}

// ---- parts ----------------------------------------------------------------------------

void Bones::outlinePart(rl::Vector2 o, const doc::Xform& place, const doc::Rect& b) const {
  // The part's bounds are mapped through its placement before zoom, so the outline turns and
  // scales with the part.
  const float z = zoom();
  const auto at = [&](int x, int y) {
    const doc::vec2 w = place.Apply(float(x), float(y));
    return rl::Vector2{o.x + w.X * z, o.y + w.Y * z};
  };
  const std::array<rl::Vector2, 4> pts{at(b.Min.X, b.Min.Y), at(b.Max.X, b.Min.Y), at(b.Max.X, b.Max.Y),
                                       at(b.Min.X, b.Max.Y)};
  haloPoly(pts, 1, theme::Accent);
}

void Bones::drawParts(rl::Vector2 o, const doc::Document& d, const BonesModel& m) {
  const float z = zoom();
  // pieces fills pieceBuf_, which the loop reads by index.
  pieces(d, m.Islands);
  for (size_t i = 0; i < pieceBuf_.size(); ++i) {
    const piece p = pieceBuf_[i];
    rl::Texture2D t;
    doc::Rect b;
    // Pieces without a texture are skipped without drawing.
    if (!texture(d, m, p, &t, &b)) continue;
    const float s = p.Place.Scaling();
    const doc::vec2 c = p.Place.Apply(float(b.Min.X), float(b.Min.Y));
    const float bw = float(b.Dx()), bh = float(b.Dy());
    // The placed minimum corner is the destination's top-left, and the size is scaled by the
    // placement and the zoom. The rotation origin {0, 0} turns the texture about that same corner
    // by Place.Angle.
    rl::DrawTexturePro(t, {0, 0, bw, bh}, {o.x + c.X * z, o.y + c.Y * z, bw * s * z, bh * s * z}, {0, 0},
                       p.Place.Angle, rl::WHITE);
    // Only a claimed piece that is the lead part is outlined.
    if (p.Claimed() && p.ID == parts.Lead) outlinePart(o, p.Place, b);
  }
}

// ---- skeleton -------------------------------------------------------------------------

void Bones::drawSkeleton(rl::Rectangle work, const doc::Document& d) {
  const doc::Rig* rig = d.Rig.get();
  if (!rig) return;
  // worlds_ holds the posed worlds in Pose mode and the rest worlds otherwise; the indices follow
  // rig->Bones.
  rig->BoneWorlds(posed(), &worlds_);
  const size_t n = rig->Bones.size();
  const auto shapeOf = [&](size_t i) { return boneShapeOf(work, rig->Bones[i], worlds_[i]); };

  for (size_t i = 0; i < n; ++i) {
    const int pi = rig->BoneIndex(rig->Bones[i].Parent);
    // Roots have no parent index. A child whose base sits within kConnectGap pixels of its
    // parent's tip needs no connector; otherwise a faint line runs from its base to the parent's
    // base.
    if (pi < 0) continue;
    const boneShape s = shapeOf(i), ps = shapeOf(size_t(pi));
    if (dist(s.base, ps.tip) > kConnectGap) haloLine(s.base, ps.base, 1, theme::OutlineQuiet());
  }

  // While a reach drag runs, the chain is the lead bone's; otherwise it is the chain of the bone
  // whose tip is hovered, and 0 means none.
  const int chainBone = reaching ? bones.Lead : hotTip;
  // The chain set: lit while a reach runs or a turn orb is hovered in Pose
  // mode.
  chain_.clear();
  if (chainBone != 0) chain_ = rig->ReachChain(chainBone);

  for (size_t i = 0; i < n; ++i) {
    const doc::Bone& b = rig->Bones[i];
    const boneShape s = shapeOf(i);
    const bool lead = b.ID == bones.Lead;
    // Lit bones, the lead or any bone in the chain, get the active body and accent edge. A bone
    // that is only hovered gets the active body with the plain edge.
    const bool lit = lead || std::find(chain_.begin(), chain_.end(), b.ID) != chain_.end();
    rl::Color body = theme::BoneBody(), edge = theme::Fg;
    if (lit) {
      body = theme::BoneBodyActive();
      edge = theme::Accent;
    } else if (b.ID == hotBone) {
      body = theme::BoneBodyActive();
    }
    // The kite's quad is filled as two triangles sharing the diagonal from corner 0 to corner 2.
    fillTri(s.quad[0], s.quad[1], s.quad[2], body);
    fillTri(s.quad[0], s.quad[2], s.quad[3], body);
    haloPoly(s.quad, 1, edge);
    // A root gets a ring at its base and a short bar 8 pixels below it.
    if (rig->BoneIndex(b.Parent) < 0) {
      haloCircleLines(s.base, kRootR, edge);
      haloLine({s.base.x - 5, s.base.y + 8}, {s.base.x + 5, s.base.y + 8}, 1, edge);
    }
    // The grow node appears only in Rig mode, on the hovered bone, and grows by 2 while hovered.
    if (b.ID == hotBone && Mode == BonesRig) drawGrowNode(s.grow, kGrowNodeR, hotWhere == hitGrowNode);
    if (lead) {
      haloLine(s.tip, s.orb, 1, theme::Accent);
      drawTurnOrb(s.orb, hotBone == b.ID && hotWhere == hitTurnOrb);
      drawPivot(s.base, hotBone == b.ID && hotWhere == hitPivot);
    }
  }

  // The limit arc and the rubber band are drawn after all bones so they lie on top.
  drawLimitArc(work, d);

  if (drawingBone) {
    const float z = zoom();
    const rl::Vector2 o = Origin(work);
    // The grab point is kept in canvas cells, while dragTo is already on screen.
    const rl::Vector2 start{o.x + grabCX * z, o.y + grabCY * z};
    haloLine(start, dragTo, 3, theme::Accent);
    haloDisc(start, 6, theme::Bg);
    haloCircleLines(start, 6, theme::Accent);
  }
}

void Bones::drawLimitArc(rl::Rectangle work, const doc::Document& d) const {
  const rl::Vector2 o = Origin(work);
  rl::Vector2 lo, hi;
  // Nothing is drawn when arcEnds yields no ends.
  if (!arcEnds(o, d, &lo, &hi)) return;
  float zero = 0;
  arcZero(d.Rig.get(), bones.Lead, &zero);
  const doc::Bone& b = *d.Rig->Bone(bones.Lead);
  const doc::vec2 pv = d.Rig->BonePivot(bones.Lead, true);
  const rl::Vector2 p{o.x + pv.X * zoom(), o.y + pv.Y * zoom()};
  // The ring spans Min..Max offset by the zero direction, with both ends joined to the posed pivot
  // and marked by dots.
  rl::DrawRing(p, kRingIn, kRingOut, zero + b.Limit.Min, zero + b.Limit.Max, kRingSegs, theme::RingSoft());
  for (rl::Vector2 end : {lo, hi}) {
    haloLine(p, end, 1, theme::RingSoft());
    haloDisc(end, kArcDotR, theme::Bg);
    haloCircleLines(end, kArcDotR, theme::Accent);
  }
}

}  // namespace views
