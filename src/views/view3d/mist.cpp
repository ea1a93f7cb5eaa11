/*
 * Draws the mist ground as a stack of transparent layers. One frame's values come from the "mist"
 * parameters, and the drift comes from speed times scene time, wrapped on period 8 so it never
 * jumps. The layers are evenly spaced up to the chosen height, sorted farthest-from-eye first, and
 * drawn one shared plane at a time with a per-layer seed. The program is built lazily once per run
 * into the single `mistGPU` that `GPU()` returns.
 */
#include "views/view3d/mist.h"

#include <algorithm>
#include <cmath>

#include "gpu/registry.h"
#include "rl/core/rmath.h"
#include "rl/rl.h"
#include "rl/rl3d.h"
#include "views/view3d/effectgpu.h"
#include "views/view3d/grid3d.h"

namespace views {

float wrapOnPeriod(double v, double P) {
  double r = std::fmod(v, P);
  // A non-finite remainder (NaN or infinite input) gives 0.
  if (!std::isfinite(r)) return 0;
  if (r < 0) r += P;
  const float f = float(r);
  // Float rounding can reach P (a double just below 8 can round to 8.0f), which is folded back to
  // 0.
  return f >= float(P) ? 0.0f : f;
}

// The second bank moves the opposite way at 0.65 times the first bank's speed.
std::array<float, 2> mistDrift(double s) { return {wrapOnPeriod(0.055 * s, 8), wrapOnPeriod(-0.65 * 0.055 * s, 8)}; }

mistParams mistParamsAt(double t) {
  mistParams p;
  p.Color = gpu::ParamColorOf("mist", "color");
  p.Intensity = gpu::ParamValueOf("mist", "intensity") / 100;
  p.Height = gpu::ParamValueOf("mist", "height");
  p.Scale = 3.2f * gpu::ParamValueOf("mist", "scale") / 100;
  // s = speed/100 × t, so speed 0 freezes the drift and the churn.
  const double s = double(gpu::ParamValueOf("mist", "speed")) / 100 * t;
  const std::array<float, 2> d = mistDrift(s);
  p.DriftA = d[0];
  p.DriftB = d[1];
  p.Churn = float(wrapTurn(0.21 * s));
  return p;
}

std::array<float, kMistLayers> mistLayerYs(float height) {
  std::array<float, kMistLayers> ys{};
  // Layer i sits at the middle of its slice: height 6 gives 0.5, 1.5, … 5.5.
  for (int i = 0; i < kMistLayers; ++i) ys[size_t(i)] = (float(i) + 0.5f) * height / kMistLayers;
  return ys;
}

std::array<int, kMistLayers> mistLayerOrder(float eyeY, const std::array<float, kMistLayers>& ys) {
  std::array<int, kMistLayers> order{};
  for (int i = 0; i < kMistLayers; ++i) order[size_t(i)] = i;
  // Farthest layers come first so the transparent layers blend back to front; the stable sort
  // keeps ties in index order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return std::fabs(eyeY - ys[size_t(a)]) > std::fabs(eyeY - ys[size_t(b)]);
  });
  return order;
}

// Each layer gets a distinct seed, 4.7 apart.
float mistLayerSeed(int i) { return float(i) * 4.7f; }

namespace {

struct mistGPU {
  effectGPU fx;
  int locColor = -1, locFog = -1, locDrift = -1, locSeed = -1;
};

mistGPU& GPU() {
  static mistGPU g;
  return g;
}

}  // namespace

bool ensureMistShader() {
  mistGPU& g = GPU();
  if (g.fx.tried) return g.fx.ok;
  if (!g.fx.ensure("views/glsl/mist.vert", "views/glsl/mist.frag",
                   "VIEWS: the mist shader did not compile; 3D panes will draw no fog", 28, 28))
    return false;
  g.locColor = rl::GetShaderLocation(g.fx.shader, "uColor");
  g.locFog = rl::GetShaderLocation(g.fx.shader, "uFog");
  g.locDrift = rl::GetShaderLocation(g.fx.shader, "uDrift");
  g.locSeed = rl::GetShaderLocation(g.fx.shader, "uSeed");
  return true;
}

void UnloadMistShader() { GPU().fx.unload(); }

void SetMistSourceForTesting(std::string_view vertex, std::string_view fragment) {
  GPU().fx.setTestSources(vertex, fragment);
}

std::array<int, 4> MistLocationsForTesting() {
  const mistGPU& g = GPU();
  return {g.locColor, g.locFog, g.locDrift, g.locSeed};
}

void drawMist3D(double t, rl::Vector3 eye) {
  const mistParams p = mistParamsAt(t);
  // Written as `!(> 0)` so a NaN intensity also draws nothing.
  if (!(p.Intensity > 0)) return;
  if (!ensureMistShader()) return;
  mistGPU& g = GPU();
  const rl::Shader& sh = g.fx.shader;
  auto c = [](uint8_t v) { return float(v) / 255.0f; };
  rl::SetShaderValue(sh, g.locColor, rl::Vector3{c(p.Color.r), c(p.Color.g), c(p.Color.b)});
  rl::SetShaderValue(sh, g.locFog, rl::Vector4{p.Intensity, p.Height, p.Scale, 0.22f});
  rl::SetShaderValue(sh, g.locDrift, rl::Vector4{p.DriftA, p.DriftB, p.Churn, 0});
  const std::array<float, kMistLayers> ys = mistLayerYs(p.Height);
  rl::rlDisableBackfaceCulling();
  // Depth writes are off so the layers do not hide one another; both states are restored after the
  // loop.
  rl::rlDisableDepthMask();
  for (int i : mistLayerOrder(eye.y, ys)) {
    rl::SetShaderValue(sh, g.locSeed, mistLayerSeed(i));
    rl::DrawMesh(g.fx.mesh, g.fx.mat, rl::MatrixTranslate(0, ys[size_t(i)], 0));
  }
  rl::rlEnableDepthMask();
  rl::rlEnableBackfaceCulling();
}

}  // namespace views
