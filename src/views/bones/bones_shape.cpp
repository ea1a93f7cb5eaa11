// Bone shapes on screen and the point tests the pane's gestures use. Every
// test computes the bones' world transforms once per call; nothing is kept
// between frames.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "doc/document.h"
#include "rl/rl.h"
#include "views/bones/bones.h"

namespace views {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
// Distances in screen pixels: the orb stands kOrbStalk past the tip along the bone, kAxisR is how
// far from the base-to-tip line a point still touches a bone, kSnapPx is the snap reach, and the
// other R values are hit radii of the orb, pivot, grow node and tip.
constexpr float kOrbStalk = 24, kOrbR = 11, kPivotR = 6, kGrowR = 8, kAxisR = 6, kTipR = 12, kSnapPx = 24;
constexpr float kArcR = 34, kArcEndR = 8;

float dist2(rl::Vector2 a, rl::Vector2 b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

bool within(rl::Vector2 p, rl::Vector2 c, float r) { return dist2(p, c) <= r * r; }

}  // namespace

// For each edge the cross product tells which side p lies on; p is inside when no two edges
// disagree, which holds for either point order. A zero product, p on an edge's line, agrees with
// any side, so edge points count as inside.
bool inConvex(std::span<const rl::Vector2> pts, rl::Vector2 p) {
  int sign = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const rl::Vector2 a = pts[i], b = pts[(i + 1) % pts.size()];
    const float c = (p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y);
    if (c > 0) {
      if (sign < 0) return false;
      sign = 1;
    } else if (c < 0) {
      if (sign > 0) return false;
      sign = -1;
    }
  }
  return true;
}

// Projects p onto the line through a and b and clamps the parameter to 0..1 so the nearest point
// stays on the segment: for a (0, 0), b (10, 0), p (15, 3), t is 1.5, clamped to 1, and the
// squared distance to (10, 0) is 34.
bool nearSegment(rl::Vector2 p, rl::Vector2 a, rl::Vector2 b, float r) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float dd = dx * dx + dy * dy;
  if (dd == 0) return within(p, a, r);
  const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / dd, 0.0f, 1.0f);
  return dist2(p, {a.x + dx * t, a.y + dy * t}) <= r * r;
}

void fillTri(rl::Vector2 a, rl::Vector2 b, rl::Vector2 c, rl::Color col) {
  // The sign gives the winding of a, b, c; swapping b and c when it is positive hands DrawTriangle
  // one winding whatever order the caller used.
  if ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y) > 0)
    rl::DrawTriangle(a, c, b, col);
  else
    rl::DrawTriangle(a, b, c, col);
}

// Screen y grows downward, so 90 degrees points straight down and -90 straight up.
rl::Vector2 atAngle(rl::Vector2 p, float degrees, float r) {
  const float a = degrees * kDegToRad;
  return {p.x + std::cos(a) * r, p.y + std::sin(a) * r};
}

// Maps any angle into (-180, 180]; std::fmod keeps the sign of its first operand, so remainders of
// zero or less get 360 added.
float wrapHalfTurn(float a) {
  float r = std::fmod(a + 180.0f, 360.0f);
  if (r <= 0) r += 360.0f;
  return r - 180.0f;
}

// The direction the limit's Min and Max are measured from: the angle BoneBase reports plus the
// bone's rest angle; 0 and false with no rig, no such bone, or the limit off.
bool arcZero(const doc::Rig* rig, int id, float* degrees) {
  *degrees = 0;
  const doc::Bone* b = rig ? rig->Bone(id) : nullptr;
  if (!b || !b->Limit.On) return false;
  *degrees = rig->BoneBase(id, true).Angle + b->Rest.Angle;
  return true;
}

// Inside the kite the result is the distance to the nearest edge, so a point deep in a bone
// outranks one near its rim; outside, a point within kAxisR of the axis scores 0, and -1 is a
// miss.
float boneShape::depth(rl::Vector2 p) const {
  if (inConvex(quad, p)) {
    float best = -1;
    for (size_t i = 0; i < quad.size(); ++i) {
      const rl::Vector2 a = quad[i], b = quad[(i + 1) % quad.size()];
      const float dx = b.x - a.x, dy = b.y - a.y;
      const float len = std::sqrt(dx * dx + dy * dy);
      if (len < 1e-6f) continue;
      // The cross product divided by the edge's length is p's perpendicular distance to that
      // edge's line.
      const float d = std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / len;
      if (best < 0 || d < best) best = d;
    }
    return best < 0 ? 0 : best;
  }
  if (nearSegment(p, base, tip, kAxisR)) return 0;
  return -1;
}

boneShape Bones::boneShapeOf(rl::Rectangle work, const doc::Bone& bone, const doc::Xform& world) const {
  const doc::vec2 b = world.Apply(0, 0), t = world.Apply(bone.Length, 0);
  boneShape s;
  s.base = ScreenAt(work, {b.X, b.Y});
  s.tip = ScreenAt(work, {t.X, t.Y});
  const float dx = s.tip.x - s.base.x, dy = s.tip.y - s.base.y;
  const float L = std::sqrt(dx * dx + dy * dy);
  // Written as a negation so a NaN length, which fails every comparison, also takes the
  // zero-length diamond of radius 3.
  if (!(L >= 0.001f)) {
    const rl::Vector2 o = s.base;
    s.quad = {rl::Vector2{o.x - 3, o.y}, {o.x, o.y - 3}, {o.x + 3, o.y}, {o.x, o.y + 3}};
    s.orb = {o.x + kOrbStalk, o.y};
    s.grow = o;
    return s;
  }
  const rl::Vector2 u{dx / L, dy / L}, n{-u.y, u.x};
  // Half-width is 11 % of the screen length within 3 and 7 pixels: 100 gives 11, clamped to 7; 40
  // gives 4.4; 10 gives 1.1, raised to 3.
  const float w = std::clamp(0.11f * L, 3.0f, 7.0f);
  const rl::Vector2 m{s.base.x + u.x * 0.2f * L, s.base.y + u.y * 0.2f * L};
  // Corners go base, side, tip, side, a fifth of the way along at the widest, so consecutive
  // points are the kite's edges as depth walks them.
  s.quad = {s.base, rl::Vector2{m.x + n.x * w, m.y + n.y * w}, s.tip, rl::Vector2{m.x - n.x * w, m.y - n.y * w}};
  s.orb = {s.tip.x + u.x * kOrbStalk, s.tip.y + u.y * kOrbStalk};
  s.grow = s.tip;
  return s;
}

// Tests run in priority order: the lead's orb, its pivot, the hot bone's grow node in Rig mode
// only, then bodies; world transforms are recomputed into worlds_ on every call.
std::pair<int, boneHit> Bones::boneAt(const doc::Document& d, rl::Rectangle work, rl::Vector2 p) {
  const doc::Rig* rig = d.Rig.get();
  if (!rig) return {0, hitNone};
  rig->BoneWorlds(posed(), &worlds_);
  const auto shapeOf = [&](int i) { return boneShapeOf(work, rig->Bones[size_t(i)], worlds_[size_t(i)]); };
  if (const int i = rig->BoneIndex(bones.Lead); i >= 0) {
    const boneShape s = shapeOf(i);
    if (within(p, s.orb, kOrbR)) return {bones.Lead, hitTurnOrb};
    if (within(p, s.base, kPivotR)) return {bones.Lead, hitPivot};
  }
  if (const int i = rig->BoneIndex(hotBone); i >= 0 && Mode == BonesRig) {
    if (within(p, shapeOf(i).grow, kGrowR)) return {hotBone, hitGrowNode};
  }
  int kept = 0;
  float keptDepth = -1;
  // From the last bone back: the lead's body wins at once, otherwise the greatest depth; only a
  // strictly greater depth replaces, so of two equal depths the later bone stays.
  for (int i = int(rig->Bones.size()) - 1; i >= 0; --i) {
    const float dep = shapeOf(i).depth(p);
    if (dep < 0) continue;
    const int id = rig->Bones[size_t(i)].ID;
    if (id == bones.Lead) return {id, hitBody};
    if (kept == 0 || dep > keptDepth) {
      kept = id;
      keptDepth = dep;
    }
  }
  return kept != 0 ? std::pair{kept, hitBody} : std::pair{0, hitNone};
}

int Bones::tipUnder(const doc::Document& d, rl::Rectangle work, rl::Vector2 p, int excluded) {
  const doc::Rig* rig = d.Rig.get();
  if (!rig) return 0;
  rig->BoneWorlds(posed(), &worlds_);
  for (int i = int(rig->Bones.size()) - 1; i >= 0; --i) {
    const doc::Bone& b = rig->Bones[size_t(i)];
    if (b.ID == excluded) continue;
    if (within(p, boneShapeOf(work, b, worlds_[size_t(i)]).tip, kTipR)) return b.ID;
  }
  return 0;
}

// p and the tip are in document cells; the gap times the zoom is compared with kSnapPx. At zoom 2,
// 10 cells is 20 pixels and snaps, 15 cells is 30 and doesn't.
rl::Vector2 Bones::snapToTip(const doc::Document& d, int parent, rl::Vector2 p) const {
  const doc::Rig* rig = d.Rig.get();
  if (!rig || parent == 0 || !rig->Bone(parent)) return p;
  const doc::vec2 t = rig->BoneTip(parent, false);
  const float cells = std::sqrt(dist2(p, {t.X, t.Y}));
  return cells * zoom() <= kSnapPx ? rl::Vector2{t.X, t.Y} : p;
}

bool Bones::arcEnds(rl::Vector2 origin, const doc::Document& d, rl::Vector2* lo, rl::Vector2* hi) const {
  float zero = 0;
  if (Mode != BonesPose || !arcZero(d.Rig.get(), bones.Lead, &zero)) return false;
  // arcZero returning true has already shown that the rig and this bone exist.
  const doc::Bone& b = *d.Rig->Bone(bones.Lead);
  const doc::vec2 pv = d.Rig->BonePivot(bones.Lead, true);
  const rl::Vector2 c{origin.x + pv.X * zoom(), origin.y + pv.Y * zoom()};
  *lo = atAngle(c, zero + b.Limit.Min, kArcR);
  *hi = atAngle(c, zero + b.Limit.Max, kArcR);
  return true;
}

// Returns 1 for the Max end, 0 for Min, -1 for neither; Max is tested first, so where the handles
// overlap it wins.
int Bones::arcEndAt(rl::Rectangle work, const doc::Document& d, rl::Vector2 p) const {
  rl::Vector2 lo, hi;
  if (!arcEnds(Origin(work), d, &lo, &hi)) return -1;
  if (within(p, hi, kArcEndR)) return 1;
  if (within(p, lo, kArcEndR)) return 0;
  return -1;
}

}  // namespace views
