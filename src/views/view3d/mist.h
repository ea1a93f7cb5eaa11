#pragma once
// The mist ground: six horizontal, transparent layers of drifting fog from
// the ground up to the chosen height, filled by two banks of periodic value
// noise. Every drifting coordinate is a pure function of the scene time and
// wraps on the noise's period, so the fog never jumps. Main thread only.
#include <array>
#include <string_view>

#include "rl/core/types.h"

namespace views {

// One frame's values of the "mist" shader parameters.
struct mistParams {
  rl::Color Color{};
  float Intensity = 0;  // "intensity" / 100
  float Height = 0;     // world units
  float Scale = 0;      // world units per noise cell
  float DriftA = 0, DriftB = 0;
  float Churn = 0;  // radians
};
mistParams mistParamsAt(double t);

// v modulo P (floored, in double) rounded to float; 0 when the rounding
// reaches P.
float wrapOnPeriod(double v, double P);
// The two banks' drifts after s units of motion (speed / 100 times seconds).
std::array<float, 2> mistDrift(double s);

inline constexpr int kMistLayers = 6;
// The layers' heights, evenly through the stack.
std::array<float, kMistLayers> mistLayerYs(float height);
// The drawing order: farthest from the eye's height first; equal distances
// keep index order.
std::array<int, kMistLayers> mistLayerOrder(float eyeY, const std::array<float, kMistLayers>& ys);
float mistLayerSeed(int i);

// Draws the fog inside the active 3D mode; returns with back-face culling
// and depth writes on.
void drawMist3D(double t, rl::Vector3 eye);
// Builds the program and the plane once per run; false when they failed.
bool ensureMistShader();
// Releases them at shutdown; nothing is built again.
void UnloadMistShader();
// Tests: the sources to build from (empty: the built-in ones), set before
// the first use; the mist counts as untried again.
void SetMistSourceForTesting(std::string_view vertex, std::string_view fragment);
// Tests: the locations of uColor, uFog, uDrift and uSeed (-1 before a build).
std::array<int, 4> MistLocationsForTesting();

}  // namespace views
