#pragma once
// The smoke ground: a churning, self-shadowed column of smoke in a vertical
// cylinder fitted around the model, drawn as a stack of camera-facing
// slices from far to near. Each slice absorbs in proportion to its
// thickness, so the number of slices changes the grain, not the opacity.
// Main thread only.
#include <array>
#include <span>
#include <string_view>

#include "rl/core/types.h"
#include "views/view3d/scene.h"

namespace views {

// One frame's values of the "smoke" shader parameters.
struct smokeParams {
  rl::Color Color{};
  float Intensity = 0;  // "intensity" / 100
  float Height = 0;     // world units
  float Level = 0;      // the column's bottom
  float DriftA = 0, DriftB = 0;
};
smokeParams smokeParamsAt(double t);

inline constexpr float kSmokeMinRadius = 1.6f;
// The column's radius for a scene: 1.6 without one or without bounds.
float smokeRadiusOf(const Scene* scene);
// The farthest corner (x, z) of the box from the vertical axis, plus 1, at
// least 1.6.
float smokeRadiusFor(rl::Vector3 min, rl::Vector3 max);
rl::Vector3 smokeCentre(const smokeParams& p);
// The "quality" value truncated; 0 (nothing drawn) at or below 0.
int smokeSliceCount(float quality);
// The unit direction from the eye through the centre; (0, 0, 1) when the
// eye sits at the centre.
rl::Vector3 smokeViewDir(rl::Vector3 centre, rl::Vector3 eye);
// Half the column's extent along d.
float smokeSweepRadius(rl::Vector3 d, float R, float height);
// The radius of the column's bounding sphere.
float smokeBoxRadius(float R, float height);
// Slice i's centre, slice 0 the farthest from the eye.
rl::Vector3 smokeSliceCenter(rl::Vector3 centre, rl::Vector3 d, float sweep, int n, int i);
// The first min(n, out.size()) centres.
void smokeSliceCenters(rl::Vector3 centre, rl::Vector3 d, float sweep, int n, std::span<rl::Vector3> out);
// Scale (size, 1, size), then the rotation taking +Y onto -d, then the
// translation to c.
rl::Matrix smokeSliceTransform(rl::Vector3 d, float size, rl::Vector3 c);

// Draws the column of radius R inside the active 3D mode; returns with
// back-face culling and depth writes on.
void drawSmoke3D(double t, rl::Vector3 eye, float R);
bool ensureSmokeShader();
void UnloadSmokeShader();
void SetSmokeSourceForTesting(std::string_view vertex, std::string_view fragment);
// Tests: the locations of uColor, uSmoke and uBox (-1 before a build).
std::array<int, 3> SmokeLocationsForTesting();
// One slice's opacity for a density, the intensity and the slice spacing,
// as the fragment stage computes it.
float smokeSliceAlpha(float density, float intensity, float spacing);

}  // namespace views
