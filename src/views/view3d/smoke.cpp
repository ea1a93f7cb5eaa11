/*
 * Draws volumetric smoke as a stack of translucent square slices facing the camera, spread along
 * the view direction through a vertical column over the scene. smokeParamsAt turns the "smoke"
 * shader parameters and the time into one frame's values, and the geometry helpers derive the
 * column's radius, the slice spacing and each slice's transform from them. drawSmoke3D builds the
 * shader once through a shared static, uploads the uniforms, then draws the slices from farthest
 * to nearest with depth writes off.
 */
#include "views/view3d/smoke.h"

#include <algorithm>
#include <cmath>

#include "gpu/registry.h"
#include "rl/core/rmath.h"
#include "rl/rl.h"
#include "rl/rl3d.h"
#include "views/view3d/effectgpu.h"
#include "views/view3d/mist.h"
#include "views/view3d/scene.h"

namespace views {

smokeParams smokeParamsAt(double t) {
  smokeParams p;
  p.Color = gpu::ParamColorOf("smoke", "color");
  p.Intensity = gpu::ParamValueOf("smoke", "intensity") / 100;
  p.Height = gpu::ParamValueOf("smoke", "height");
  p.Level = gpu::ParamValueOf("smoke", "level");
  // Drift B moves twice as fast as drift A; at speed 100 and t = 2, s is 2, so the values passed
  // on are 0.7 and 1.4.
  const double s = double(gpu::ParamValueOf("smoke", "speed")) / 100 * t;
  p.DriftA = wrapOnPeriod(0.35 * s, 8);
  p.DriftB = wrapOnPeriod(0.7 * s, 8);
  return p;
}

// Takes the widest horizontal corner of the box; for min (-3, _, -4) and max (2, _, 1) the corner
// (-3, -4) gives 5, so R is 6.
float smokeRadiusFor(rl::Vector3 min, rl::Vector3 max) {
  float r = 0;
  for (float x : {min.x, max.x})
    for (float z : {min.z, max.z}) r = std::max(r, std::hypot(x, z));
  const float R = r + 1;
  return R >= kSmokeMinRadius ? R : kSmokeMinRadius;  // a NaN corner gives the least radius
}

float smokeRadiusOf(const Scene* scene) {
  if (!scene) return kSmokeMinRadius;
  const auto [min, max, ok] = scene->SceneBounds();
  return ok ? smokeRadiusFor(min, max) : kSmokeMinRadius;
}

rl::Vector3 smokeCentre(const smokeParams& p) { return {0, p.Level + p.Height / 2, 0}; }

int smokeSliceCount(float quality) {
  // The negated test also sends NaN to 0, and the cap keeps the int conversion from overflowing.
  if (!(quality > 0)) return 0;
  return int(std::min(quality, 1e6f));
}

rl::Vector3 smokeViewDir(rl::Vector3 centre, rl::Vector3 eye) {
  const rl::Vector3 v = rl::Vector3Subtract(centre, eye);
  const float len = rl::Vector3Length(v);
  // Written negated so a NaN length also falls back to the fixed direction.
  if (!(len >= 1e-4f)) return {0, 0, 1};
  return rl::Vector3Scale(v, 1 / len);
}

float smokeSweepRadius(rl::Vector3 d, float R, float height) {
  // The column's extent along d: its horizontal radius weighted by d's horizontal part, plus half
  // its height weighted by d's vertical part.
  return std::hypot(d.x, d.z) * R + std::fabs(d.y) * height / 2;
}

float smokeBoxRadius(float R, float height) { return std::sqrt(height / 2 * (height / 2) + R * R); }

rl::Vector3 smokeSliceCenter(rl::Vector3 centre, rl::Vector3 d, float sweep, int n, int i) {
  // The offset runs from +sweep to -sweep; with n = 4, slices 0 to 3 sit at 0.75, 0.25, -0.25 and
  // -0.75 of sweep, and positive offsets lie beyond the centre as seen from the eye.
  const float k = (1 - 2 * (float(i) + 0.5f) / float(n)) * sweep;
  return rl::Vector3Add(centre, rl::Vector3Scale(d, k));
}

void smokeSliceCenters(rl::Vector3 centre, rl::Vector3 d, float sweep, int n, std::span<rl::Vector3> out) {
  for (int i = 0; i < n && size_t(i) < out.size(); ++i) out[size_t(i)] = smokeSliceCenter(centre, d, sweep, n, i);
}

rl::Matrix smokeSliceTransform(rl::Vector3 d, float size, rl::Vector3 c) {
  const rl::Vector3 to = rl::Vector3Negate(d);
  rl::Vector3 axis = rl::Vector3CrossProduct({0, 1, 0}, to);
  // When d is vertical the cross product vanishes; any horizontal axis then gives the half turn or
  // no turn that acos yields.
  if (rl::Vector3Length(axis) < 1e-6f) axis = {1, 0, 0};
  const float angle = std::acos(std::clamp(to.y, -1.0f, 1.0f));
  rl::Matrix m = rl::MatrixScale(size, 1, size);
  m = rl::MatrixMultiply(m, rl::MatrixRotate(axis, angle));
  return rl::MatrixMultiply(m, rl::MatrixTranslate(c.x, c.y, c.z));
}

namespace {

struct smokeGPU {
  effectGPU fx;
  int locColor = -1, locSmoke = -1, locBox = -1;
};

// Function-local static, so the shader, mesh and uniform locations are shared by every caller
// here.
smokeGPU& GPU() {
  static smokeGPU g;
  return g;
}

}  // namespace

bool ensureSmokeShader() {
  smokeGPU& g = GPU();
  // A failed build is remembered, so it is not retried and its message not repeated each frame.
  if (g.fx.tried) return g.fx.ok;
  if (!g.fx.ensure("views/glsl/mist.vert", "views/glsl/smoke.frag",
                   "VIEWS: the smoke shader did not compile; 3D panes will draw no smoke", 1, 1))
    return false;
  g.locColor = rl::GetShaderLocation(g.fx.shader, "uColor");
  g.locSmoke = rl::GetShaderLocation(g.fx.shader, "uSmoke");
  g.locBox = rl::GetShaderLocation(g.fx.shader, "uBox");
  return true;
}

void UnloadSmokeShader() { GPU().fx.unload(); }

void SetSmokeSourceForTesting(std::string_view vertex, std::string_view fragment) {
  GPU().fx.setTestSources(vertex, fragment);
}

std::array<int, 3> SmokeLocationsForTesting() {
  const smokeGPU& g = GPU();
  return {g.locColor, g.locSmoke, g.locBox};
}

float smokeSliceAlpha(float density, float intensity, float spacing) {
  // For density 1, intensity 0.5 and spacing 0.2 the exponent is -1, giving about 0.632; halving
  // the spacing and doubling the slices compounds to the same total.
  return 1 - std::exp(-density * 10 * intensity * spacing);
}

void drawSmoke3D(double t, rl::Vector3 eye, float R) {
  if (!ensureSmokeShader()) return;
  const smokeParams p = smokeParamsAt(t);
  const int n = smokeSliceCount(gpu::ParamValueOf("smoke", "quality"));
  if (n <= 0) return;
  // Also replaces a NaN radius.
  if (!(R >= kSmokeMinRadius)) R = kSmokeMinRadius;
  smokeGPU& g = GPU();
  const rl::Vector3 centre = smokeCentre(p);
  const rl::Vector3 d = smokeViewDir(centre, eye);
  const float sweep = smokeSweepRadius(d, R, p.Height);
  const float spacing = 2 * sweep / float(n);
  // Twice the bounding sphere's radius, so a slice covers the column from any view direction.
  const float size = 2 * smokeBoxRadius(R, p.Height);
  const rl::Shader& sh = g.fx.shader;
  auto c = [](uint8_t v) { return float(v) / 255.0f; };
  rl::SetShaderValue(sh, g.locColor, rl::Vector3{c(p.Color.r), c(p.Color.g), c(p.Color.b)});
  rl::SetShaderValue(sh, g.locSmoke, rl::Vector4{p.DriftA, p.DriftB, spacing, p.Intensity});
  rl::SetShaderValue(sh, g.locBox, rl::Vector4{p.Level, p.Height, R, 0});
  rl::rlDisableBackfaceCulling();
  // Depth writes stay off so earlier, farther slices do not hide the nearer ones blended over
  // them; they are restored after the loop.
  rl::rlDisableDepthMask();
  for (int i = 0; i < n; ++i)
    rl::DrawMesh(g.fx.mesh, g.fx.mat, smokeSliceTransform(d, size, smokeSliceCenter(centre, d, sweep, n, i)));
  rl::rlEnableDepthMask();
  rl::rlEnableBackfaceCulling();
}

}  // namespace views
