#pragma once
// Inverse kinematics of the rig: the bone turn limits and the solvers that
// place a chain's joints toward a target (two-bone law of cosines, FABRIK and
// a FABRIK that respects turn limits). The rig's ReachFor writes the solved
// joints back as pose angles.
#include <array>
#include <span>

#include "doc/xform.h"

namespace doc {

// A turn limit on a bone's pose angle. When On, the angle is kept inside
// [min(Min, 0), max(Max, 0)], so the rest direction is always allowed.
struct Limit {
  bool On = false;
  float Min = 0, Max = 0;

  friend bool operator==(const Limit&, const Limit&) = default;

  float Clamp(float angle) const;
};

namespace ik {

inline constexpr int kDefaultLinks = 2;
inline constexpr int kMaxLinks = 6;
// A chain of kMaxLinks bones has one joint more than bones: the tip.
inline constexpr int kMaxPoints = kMaxLinks + 1;
inline constexpr int kIterations = 12;
inline constexpr float kTipTolerance = 0.0001f;
inline constexpr float kMinLength = 0.000001f;
inline constexpr float kMinHeadingSq = 1e-12f;
inline constexpr float kMinAngleChange = 0.001f;

// The heading in degrees from one point toward another, or fallback when the
// two points (nearly) coincide.
float headingOr(vec2 from, vec2 to, float fallback);
// The point length away from p in the heading.
vec2 along(vec2 p, float heading, float length);
float dist(vec2 a, vec2 b);

// Places the elbow p[1] and tip p[2] of a two-bone chain based at p[0] so that
// the tip reaches toward target (stretched straight when too far, folded to
// the nearest reachable distance when too near); bend +1 or −1 picks the side
// the elbow bends to. heading is the first bone's current heading, used when
// the target sits on the base.
void solveTwoBone(std::span<vec2> p, vec2 target, float l1, float l2, float heading, int bend);

// FABRIK over the points p[0] … p[n] with lengths l[0] … l[n−1] (n = l.size())
// and current headings c.
void fabrik(std::span<vec2> p, std::span<const float> l, vec2 target, std::span<const float> c);

// What the limited solver needs to know of each bone of the chain.
struct LimitedBone {
  float RestAngle = 0;  // the bone's Rest.Angle
  float Offset = 0;     // the direction of the next joint in the bone's frame
  doc::Limit Limit;
};

// FABRIK whose forward pass keeps each bone's pose angle inside its limit;
// parentAngle is the world angle of the first bone's parent frame.
void limitedFabrik(std::span<vec2> p, std::span<const float> l, vec2 target, std::span<const float> c,
                   std::span<const LimitedBone> bones, float parentAngle);

}  // namespace ik
}  // namespace doc
