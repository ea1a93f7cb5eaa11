/*
 * Solves 2D inverse kinematics for a rig's bone chains, with all angles in degrees. A drag on a
 * bone first collects the chain from the dragged bone up through its parents. The chain's joint
 * points are read in world space, and one solver moves them toward the target: limited FABRIK, the
 * two-bone triangle, plain FABRIK, or a direct aim for a single bone. The new segment headings are
 * then turned back into local pose angles and written base first, so each bone sees its parent's
 * final angle.
 */
#include "doc/ik.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "doc/rig.h"
#include "gizmo/gizmo.h"

namespace doc {

// The range is widened to take in 0, so the unposed angle is always allowed; with Min 10 and Max
// 40, an angle of -5 clamps to 0.
float Limit::Clamp(float angle) const {
  if (!On) return angle;
  float lo = std::min(Min, 0.0f), hi = std::max(Max, 0.0f);
  if (angle < lo) angle = lo;
  if (angle > hi) angle = hi;
  return angle;
}

namespace ik {

namespace {

float degrees(double radians) { return static_cast<float>(radians * 180 / std::numbers::pi); }

float angleOf(float dx, float dy) { return degrees(std::atan2(static_cast<double>(dy), static_cast<double>(dx))); }

// The limited pose angle that points bone k from p[k] toward p[k+1], given
// the accumulated world angle of its parent frame.
float limitedLocal(const LimitedBone& b, float heading, float acc) {
  return b.Limit.Clamp(shortWay(heading - b.Offset - acc - b.RestAngle));
}

// The backward FABRIK pass pins the tip on the target and places each joint one bone length back
// from the next. Where two joints coincide, it falls back to the reverse of the bone's own heading
// (c[k] + 180). p must hold l.size() + 1 points.
void backward(std::span<vec2> p, std::span<const float> l, vec2 target, std::span<const float> c) {
  const size_t n = l.size();
  p[n] = target;
  for (size_t k = n; k-- > 0;) p[k] = along(p[k + 1], headingOr(p[k + 1], p[k], c[k] + 180), l[k]);
}

}  // namespace

float headingOr(vec2 from, vec2 to, float fallback) {
  float dx = to.X - from.X, dy = to.Y - from.Y;
  // Below this squared length the direction is undefined, so the caller's fallback heading is used
  // instead.
  if (dx * dx + dy * dy < kMinHeadingSq) return fallback;
  return angleOf(dx, dy);
}

vec2 along(vec2 p, float heading, float length) {
  auto [s, c] = gizmo::SinCos(heading);
  return {p.X + static_cast<float>(c) * length, p.Y + static_cast<float>(s) * length};
}

float dist(vec2 a, vec2 b) { return std::hypot(b.X - a.X, b.Y - a.Y); }

// Uses the law of cosines. The reach r is clamped to [|l1-l2|, l1+l2] and kept above kMinLength,
// so a triangle always exists and r is never zero. With l1=3, l2=4 and a target 5 away, cosA =
// (25+9-16)/30 = 0.6, so alpha is about 53.13° and the elbow turns that far off the line to the
// target, on the side given by bend.
void solveTwoBone(std::span<vec2> p, vec2 target, float l1, float l2, float heading, int bend) {
  const float far = l1 + l2, near = std::abs(l1 - l2);
  float d = dist(p[0], target);
  float h = headingOr(p[0], target, heading);
  float r = d;
  if (r > far) r = far;
  if (r < near) r = near;
  if (r < kMinLength) r = kMinLength;
  p[2] = along(p[0], h, r);
  // A zero-length first bone would divide by zero in cosA; the elbow sits on the base instead.
  if (l1 < kMinLength) {
    p[1] = p[0];
    return;
  }
  float cosA = (r * r + l1 * l1 - l2 * l2) / (2 * r * l1);
  // Rounding can push cosA just past ±1, where acos would give NaN.
  cosA = std::clamp(cosA, -1.0f, 1.0f);
  float alpha = static_cast<float>(std::acos(static_cast<double>(cosA))) * 180.0f / std::numbers::pi_v<float>;
  p[1] = along(p[0], h - alpha * static_cast<float>(bend), l1);
}

void fabrik(std::span<vec2> p, std::span<const float> l, vec2 target, std::span<const float> c) {
  const size_t n = l.size();
  const vec2 base = p[0];
  float total = 0;
  for (float x : l) total += x;
  // When the target is out of reach, the chain is laid straight toward it without iterating.
  if (dist(p[0], target) >= total) {
    for (size_t k = 0; k < n; ++k) p[k + 1] = along(p[k], headingOr(p[k], target, c[k]), l[k]);
    return;
  }
  // Each round runs the backward pass, re-pins the base, then runs the forward pass. It stops once
  // the tip is within kTipTolerance, or after kIterations rounds.
  for (int it = 0; it < kIterations; ++it) {
    backward(p, l, target, c);
    p[0] = base;
    for (size_t k = 0; k < n; ++k) p[k + 1] = along(p[k], headingOr(p[k], p[k + 1], c[k]), l[k]);
    if (dist(p[n], target) < kTipTolerance) break;
  }
}

void limitedFabrik(std::span<vec2> p, std::span<const float> l, vec2 target, std::span<const float> c,
                   std::span<const LimitedBone> bones, float parentAngle) {
  const size_t n = l.size();
  const vec2 base = p[0];
  for (int it = 0; it < kIterations; ++it) {
    backward(p, l, target, c);
    p[0] = base;
    float acc = parentAngle;
    // Each joint is rebuilt from its clamped local angle. acc carries the clamped angles down, so
    // a child's frame follows its parent's limited pose.
    for (size_t k = 0; k < n; ++k) {
      const LimitedBone& b = bones[k];
      float local = limitedLocal(b, headingOr(p[k], p[k + 1], c[k]), acc);
      p[k + 1] = along(p[k], b.Offset + local + acc + b.RestAngle, l[k]);
      acc = acc + b.RestAngle + local;
    }
    if (dist(p[n], target) < kTipTolerance) break;
  }
}

}  // namespace ik

namespace {

// The bone indices a drag on bone i poses, base first; returns the count.
int chainOf(const Rig& rig, int i, std::array<int, ik::kMaxLinks>& out) {
  if (i < 0) return 0;
  const int links = rig.Bones[i].Links();
  std::array<int, ik::kMaxLinks> up;  // dragged bone first
  int n = 0;
  up[n++] = i;
  while (n < links) {
    int k = rig.BoneIndex(rig.Bones[up[n - 1]].Parent);
    // Stops at a root, or at a parent already in the chain, so a cyclic parent link cannot loop
    // forever.
    if (k < 0 || std::find(up.begin(), up.begin() + n, k) != up.begin() + n) break;
    up[n++] = k;
  }
  // The chain is reversed so that the base comes first and the dragged bone comes last.
  std::reverse_copy(up.begin(), up.begin() + n, out.begin());
  return n;
}

// The sign of the cross product of a→b and b→c tells which way the chain turns at b; it is 0 when
// the points are collinear.
int signOf(vec2 a, vec2 b, vec2 c) {
  float cross = (b.X - a.X) * (c.Y - b.Y) - (b.Y - a.Y) * (c.X - b.X);
  return cross > 0 ? 1 : cross < 0 ? -1 : 0;
}

}  // namespace

std::vector<int> Rig::ReachChain(int boneID) const {
  std::array<int, ik::kMaxLinks> chain;
  int n = chainOf(*this, BoneIndex(boneID), chain);
  std::vector<int> ids;
  ids.reserve(n);
  for (int k = 0; k < n; ++k) ids.push_back(Bones[chain[k]].ID);
  return ids;
}

bool Rig::ReachFor(int boneID, float x, float y, bool free) {
  using namespace ik;
  std::array<int, kMaxLinks> chain;
  const int n = chainOf(*this, BoneIndex(boneID), chain);
  // A non-finite target is rejected before any bone is touched.
  if (n == 0 || !std::isfinite(x) || !std::isfinite(y)) return false;
  const vec2 target{x, y};

  const std::vector<Xform> worlds = BoneWorlds(true);
  std::array<vec2, kMaxPoints> p;
  std::array<float, kMaxLinks> l{}, o{}, c{};
  for (int k = 0; k < n; ++k) p[k] = worlds[chain[k]].Apply(0, 0);
  const doc::Bone& last = Bones[chain[n - 1]];
  p[n] = worlds[chain[n - 1]].Apply(last.Length, 0);

  float total = 0;
  // Lengths are measured between world points rather than taken from Bone.Length, so any scale in
  // the transforms is respected.
  for (int k = 0; k < n; ++k) total += l[k] = dist(p[k], p[k + 1]);
  if (total < kMinLength) return false;

  // o[k] is the direction of the next bone's origin in bone k's frame; the segment's heading minus
  // o[k] gives the bone's own angle. o[n-1] stays 0, because the tip lies on the last bone's x
  // axis.
  for (int k = 0; k + 1 < n; ++k) {
    const doc::Bone& next = Bones[chain[k + 1]];
    Xform t = Compose(next.Rest, next.Pose);
    o[k] = static_cast<float>(std::atan2(static_cast<double>(t.DY), static_cast<double>(t.DX)) * 180 /
                              std::numbers::pi);
  }
  // A segment of no length has no direction of its own; it keeps the bone's,
  // so that the write-back leaves its world direction alone.
  for (int k = 0; k < n; ++k) c[k] = headingOr(p[k], p[k + 1], worlds[chain[k]].Angle + o[k]);
  const int parent = BoneIndex(Bones[chain[0]].Parent);
  const float a0 = parent >= 0 ? worlds[parent].Angle : 0.0f;

  bool limited = false;
  std::array<LimitedBone, kMaxLinks> lb;
  for (int k = 0; k < n; ++k) {
    const doc::Bone& b = Bones[chain[k]];
    lb[k] = {b.Rest.Angle, o[k], b.Limit};
    limited = limited || b.Limit.On;
  }

  std::span<vec2> pts(p.data(), n + 1);
  std::span<const float> ls(l.data(), n), cs(c.data(), n);
  // Limits are honoured only when the drag is not free and at least one bone in the chain has them
  // on.
  if (!free && limited) {
    limitedFabrik(pts, ls, target, cs, std::span<const LimitedBone>(lb.data(), n), a0);
  } else if (n == 1) {
    p[1] = along(p[0], headingOr(p[0], target, c[0]), l[0]);
  } else if (n == 2) {
    // The elbow keeps bending the way it bends now, else the way it bends at
    // rest, else +1.
    int bend = signOf(p[0], p[1], p[2]);
    if (bend == 0) {
      const std::vector<Xform> rest = BoneWorlds(false);
      bend = signOf(rest[chain[0]].Apply(0, 0), rest[chain[1]].Apply(0, 0),
                    rest[chain[1]].Apply(last.Length, 0));
    }
    solveTwoBone(pts, target, l[0], l[1], c[0], bend == 0 ? 1 : bend);
  } else {
    fabrik(pts, ls, target, cs);
  }

  // Angle changes below kMinAngleChange are not written, so a drag that barely moves reports no
  // change. acc sums the angles actually stored, including clamped ones.
  bool changed = false;
  float acc = a0;
  for (int k = 0; k < n; ++k) {
    doc::Bone& b = Bones[chain[k]];
    float h = c[k];
    if (l[k] > kMinLength) h = headingOr(p[k], p[k + 1], c[k]);
    float local = shortWay(h - o[k] - acc - b.Rest.Angle);
    if (!std::isfinite(local)) local = b.Pose.Angle;
    if (!free) local = b.Limit.Clamp(local);
    if (std::abs(shortWay(local - b.Pose.Angle)) > kMinAngleChange) {
      b.Pose.Angle = local;
      changed = true;
    }
    acc = acc + b.Rest.Angle + b.Pose.Angle;
  }
  return changed;
}

bool Rig::SetPoseAngle(int boneID, float angle, bool free) {
  doc::Bone* b = Bone(boneID);
  if (b == nullptr || !std::isfinite(angle)) return false;
  float a = free ? angle : b->Limit.Clamp(angle);
  // When the angle already equals the clamped one (exact float compare), nothing is written and
  // the call returns false.
  if (b->Pose.Angle == a) return false;
  b->Pose.Angle = a;
  return true;
}

}  // namespace doc
