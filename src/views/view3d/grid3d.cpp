/*
 * Holds the six ground styles as one table whose row order is the style number, and answers
 * lookups from it, sending out-of-range styles to a fallback row. For the three grid rows, the
 * user's look comes from the parameter store and is combined with pure functions of scene time
 * into one frame's uniforms. `drawGrid3D` calls the row's `Draw` pointer. The grid path builds the
 * single shared program on first use, uploads the uniforms, and draws either a flat quad or a
 * finer bent floor. All grid state lives in the one `gridGPU` that `GPU()` returns, and `lastMesh`
 * is reset at the start of every `drawGrid3D`.
 */
#include "views/view3d/grid3d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "gpu/registry.h"
#include "i18n/i18n.h"
#include "rl/core/rmath.h"
#include "rl/rl.h"
#include "rl/rl3d.h"
#include "theme/theme.h"
#include "views/view3d/effectgpu.h"
#include "views/view3d/mist.h"
#include "views/view3d/smoke.h"

namespace views {

namespace {

// Declared ahead because the table below points at it before its definition at the end of the
// file.
void drawGridGround(GridStyle s, const gridLook& look, double t, rl::Vector3 eye, float smokeRadius);
// Adapter to the `Draw` signature; the look and the radius are dropped.
void drawMistGround(GridStyle, const gridLook&, double t, rl::Vector3 eye, float) { drawMist3D(t, eye); }
void drawSmokeGround(GridStyle, const gridLook&, double t, rl::Vector3 eye, float R) { drawSmoke3D(t, eye, R); }

using Motion = Ground::Motion;

// Rows must stay in style-number order; the `static_assert` below checks each key against its
// constant. Mist and smoke carry a `Shader` id but `GridProgram` false, so `gridShaderID` gives
// them "".
constexpr std::array<Ground, kGridStyles> kGrounds = {{
    {"none", i18n::Mark("No grid"), i18n::Mark("just the model, and nothing under it"), "", false, Motion::Still,
     nullptr, nullptr},
    {"delicate", i18n::Mark("Delicate"), i18n::Mark("a soft grid that stays out of the artwork's way"),
     "grid-delicate", true, Motion::Still, drawGridGround, UnloadGridShader},
    {"retro", i18n::Mark("Retro-future"), i18n::Mark("an animated grid with a neon glow"), "grid-retro", true,
     Motion::Always, drawGridGround, UnloadGridShader},
    {"surface", i18n::Mark("Retro surface"), i18n::Mark("the same grid on a solid floor of low-poly facets"),
     "grid-surface", true, Motion::Always, drawGridGround, UnloadGridShader},
    {"mist", i18n::Mark("Mist"), i18n::Mark("drifting banks of fog, reaching the model's feet"), "mist", false,
     Motion::WhileSpeed, drawMistGround, UnloadMistShader},
    {"smoke", i18n::Mark("Smoke"), i18n::Mark("a churning column of smoke around the model"), "smoke", false,
     Motion::WhileSpeed, drawSmokeGround, UnloadSmokeShader},
}};
static_assert(kGrounds[kGroundNone].Key == "none" && kGrounds[kGroundDelicate].Key == "delicate" &&
              kGrounds[kGroundRetro].Key == "retro" && kGrounds[kGroundSurface].Key == "surface" &&
              kGrounds[kGroundMist].Key == "mist" && kGrounds[kGroundSmoke].Key == "smoke");

// `GridStyle` is checked against the table size before any indexing that needs a real row.
bool inRange(GridStyle s) { return s >= 0 && s < kGridStyles; }

constexpr double kTwoPi = 2 * std::numbers::pi;

// Floored modulo, so the result is in [0, m) for negative a too: `fmodPos(-1, 5)` is 4.
double fmodPos(double a, double m) {
  double r = std::fmod(a, m);
  if (r < 0) r += m;
  return r;
}

}  // namespace

// Any value outside 0..kGridStyles-1 reads the Delicate row.
const Ground& GroundOf(GridStyle s) { return kGrounds[size_t(inRange(s) ? s : kGroundDelicate)]; }

std::string_view GridStyleKey(GridStyle s) { return GroundOf(s).Key; }

// Exact, case-sensitive match on keys; "Retro" or "" falls back to Delicate.
GridStyle ParseGridStyle(std::string_view text) {
  for (size_t i = 0; i < kGrounds.size(); ++i)
    if (kGrounds[i].Key == text) return GridStyle(i);
  return kGroundDelicate;
}

// Names come out in row order, so index i is style i.
std::vector<std::string> GridStyleNames() {
  std::vector<std::string> out;
  out.reserve(kGrounds.size());
  for (const Ground& g : kGrounds) out.push_back(i18n::T(g.Name));
  return out;
}

std::string_view gridStyleName(GridStyle s) { return i18n::TV(GroundOf(s).Name); }

// Falls back to the Retro row, unlike `GroundOf`, so `GridStyleNote(9)` equals the Retro note.
std::string GridStyleNote(GridStyle s) { return i18n::T(kGrounds[size_t(inRange(s) ? s : kGroundRetro)].Note); }

std::string_view gridShaderID(GridStyle s) {
  const Ground& g = GroundOf(s);
  // The `inRange` test is needed because `GroundOf` maps -1 to Delicate, whose `GridProgram` is
  // true; without it an invalid style would get "grid-delicate".
  return inRange(s) && g.GridProgram ? g.Shader : std::string_view{};
}

bool groundMoves(GridStyle s) {
  // Checked first for the same reason: the Delicate fallback row is Still, but an invalid style
  // must not borrow any row's motion.
  if (!inRange(s)) return false;
  const Ground& g = GroundOf(s);
  switch (g.Moves) {
    case Motion::Still: return false;
    case Motion::Always: return true;
    // Read on every call, so a change to "speed" takes effect on the next query.
    case Motion::WhileSpeed: return gpu::ParamValueOf(g.Shader, "speed") > 0;
  }
  // Reached only for a `Motion` value outside the three cases.
  return false;
}

void UnloadGroundShaders() {
  // The three grid rows share `UnloadGridShader`, so it runs once per row here; only None has no
  // `Unload`.
  for (const Ground& g : kGrounds)
    if (g.Unload) g.Unload();
}

gridLook gridLookFor(GridStyle s) {
  gridLook l;
  const std::string_view id = gridShaderID(s);
  // Styles without a grid id get the all-zero default look.
  if (id.empty()) return l;
  l.Color = gpu::ParamColorOf(id, "color");
  // Percent parameters become fractions: brightness 100 gives 1.
  l.Brightness = gpu::ParamValueOf(id, "brightness") / 100;
  l.LineWidth = gpu::ParamValueOf(id, "lineWidth") / 100;
  // The wave percent is scaled to at most 0.2, so 50 gives 0.1; a style without "wave" gets 0.
  l.Wave = gpu::ParamOf(id, "wave") ? gpu::ParamValueOf(id, "wave") / 100 * 0.2f : 0;
  // NoLines needs a "lines" parameter that exists and is off.
  l.NoLines = gpu::ParamOf(id, "lines") && !gpu::ParamOnOf(id, "lines");
  return l;
}

// ---- time functions ----

double wrapTurn(double a) { return fmodPos(a, kTwoPi); }
// Advances 0.28 per second and wraps at 5, so one wrap takes 5/0.28 ≈ 17.86 s.
double gridDrift(double t) { return fmodPos(0.28 * t, 5); }
// Swings between 0.78 and 1.0 over 6 s; t = 1.5 is the peak, t = 4.5 the trough.
double neonPulse(double t) { return 0.78 + 0.22 * (0.5 * (1 + std::sin(kTwoPi * t / 6))); }
double scanPhase(double t) { return wrapTurn(0.6 * t); }
// k sets the speed and direction; a negative k still lands in [0, 2π).
double wavePhase(double t, double k) { return wrapTurn(0.9 * k * t); }
// Result in (-1, 0]: drift 3.25 gives -0.25, drift -0.25 gives -0.75.
double gridSurfaceOffset(double drift) { return -fmodPos(drift, 1); }

double smoothstep(double e0, double e1, double x) {
  // Degenerate edges act as a hard step at e0 instead of dividing by zero.
  if (e0 >= e1) return x < e0 ? 0 : 1;
  const double u = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return u * u * (3 - 2 * u);
}

// The floor is fully solid once the eye is at 0.35 or above, and gone at -(2a+0.35) or below; for
// a = 0.6 that is -1.55.
double gridFloorOpacity(double y, double a) { return smoothstep(-(2 * a + 0.35), 0.35, y); }

// Leaves `*out` untouched when it returns false.
bool gridParamsFor(GridStyle s, const gridLook& look, double t, gridParams* out) {
  if (gridShaderID(s).empty()) return false;
  gridParams p;
  p.Color = look.Color;
  p.MinorHalfPx = 0.85f * look.LineWidth;
  p.MajorHalfPx = 1.15f * look.LineWidth;
  p.MajorGlowPx = 3.5f;
  p.MinorGlowPx = 1.4f;
  p.Strength = look.Brightness;
  // Delicate is still: `Drift`, `Glow`, `WaveAmp` and `Terrain` keep their zero defaults, and
  // `Pulse` is a constant 1.
  if (s == kGroundDelicate) {
    p.MinorAlpha = 0.20f;
    p.MajorAlpha = 0.40f;
    p.Pulse = 1;
    p.Haze = 0.2f;
    p.FadePow = 0.7f;
  } else {
    p.MinorAlpha = 0.42f;
    p.MajorAlpha = 0.85f;
    p.MinorHalo = 0.5f;
    p.Drift = float(gridDrift(t));
    p.Pulse = float(neonPulse(t));
    p.Glow = 1;
    p.Scan = float(scanPhase(t));
    // E.g. wave 50: look 0.1, amplitude 0.3.
    p.WaveAmp = 3 * look.Wave;
    p.WavePhaseA = float(wavePhase(t, 1.0));
    // Two swells travel at opposite speeds.
    p.WavePhaseB = float(wavePhase(t, -0.8));
    p.Haze = 0.35f;
    p.Crossing = 0.5f;
    p.ScanStrength = 0.12f;
    p.FadePow = 0.6f;
    p.Floor = s == kGroundSurface;
    // Any swell needs the bent mesh, even without the solid floor.
    p.Terrain = p.Floor || p.WaveAmp > 0;
    // Hides the lattice but keeps the floor, so Retro surface with lines off is a bare faceted
    // floor.
    if (look.NoLines) p.MinorAlpha = p.MajorAlpha = p.MinorHalo = p.Crossing = 0;
  }
  *out = p;
  return true;
}

// ---- the GPU state ----

namespace {

// The grid program's GPU resources and uniform locations, built once by `ensureGridShader`.
// `floor` exists only after a successful build. `lastMesh` records what the last draw used: 0
// none, 1 flat quad, 2 floor.
struct gridGPU {
  effectGPU fx;    // the program, the flat plane and the material
  rl::Mesh floor;  // the terrain: a finer plane the shader bends
  int locColor = -1, locLine = -1, locGlow = -1, locAnim = -1, locAtmos = -1, locWave = -1, locEye = -1,
      locFloor = -1, locFFade = -1;
  int lastMesh = 0;
};

gridGPU& GPU() {
  static gridGPU g;
  return g;
}

}  // namespace

bool ensureGridShader() {
  gridGPU& g = GPU();
  // One build attempt per run; after a failure every call returns false without retrying.
  if (g.fx.tried) return g.fx.ok;
  if (!g.fx.ensure("views/glsl/grid.vert", "views/glsl/grid.frag",
                   "VIEWS: the ground-grid shader did not compile; 3D panes will draw no grid", 28, 28))
    return false;
  const rl::Shader& sh = g.fx.shader;
  g.locColor = rl::GetShaderLocation(sh, "uColor");
  g.locLine = rl::GetShaderLocation(sh, "uLine");
  g.locGlow = rl::GetShaderLocation(sh, "uGlow");
  g.locAnim = rl::GetShaderLocation(sh, "uAnim");
  g.locAtmos = rl::GetShaderLocation(sh, "uAtmos");
  g.locWave = rl::GetShaderLocation(sh, "uWave");
  g.locEye = rl::GetShaderLocation(sh, "uEye");
  g.locFloor = rl::GetShaderLocation(sh, "uFloor");
  g.locFFade = rl::GetShaderLocation(sh, "uFloorFade");
  // The floor is 32 by 32 world units with 32 subdivisions each way, so it has 33×33 vertices. It
  // is created only after the program builds.
  g.floor = rl::GenMeshPlane(32, 32, 32, 32);
  return true;
}

void UnloadGridShader() {
  gridGPU& g = GPU();
  // The floor is unloaded only when it was built, that is, when the program built.
  if (g.fx.ok) rl::UnloadMesh(g.floor);
  g.fx.unload();
}

void SetGridSourceForTesting(std::string_view vertex, std::string_view fragment) {
  GPU().fx.setTestSources(vertex, fragment);
}

int LastGridMeshForTesting() { return GPU().lastMesh; }

namespace {

void drawGridTerrain(const gridParams& p, float floorOpacity) {
  gridGPU& g = GPU();
  // Depth is written only for a surface floor at full opacity; a fading floor or a bare swell
  // leaves depth writes off.
  const bool opaque = p.Floor && floorOpacity >= 1;
  if (!opaque) rl::rlDisableDepthMask();
  const float z = float(gridSurfaceOffset(p.Drift));
  // Lowered by 0.002 plus the swell amplitude and slid along z by the drift's fractional part.
  rl::DrawMesh(g.floor, g.fx.mat, rl::MatrixTranslate(0, -(0.002f + p.WaveAmp), z));
  if (!opaque) rl::rlEnableDepthMask();
  g.lastMesh = 2;
}

}  // namespace

void drawGrid3D(GridStyle s, const gridLook& look, double t, rl::Vector3 eye, float smokeRadius) {
  // Reset first, so a style that draws no grid mesh reports 0.
  GPU().lastMesh = 0;
  if (!inRange(s)) return;
  if (const Ground& row = GroundOf(s); row.Draw) row.Draw(s, look, t, eye, smokeRadius);
}

namespace {

void drawGridGround(GridStyle s, const gridLook& look, double t, rl::Vector3 eye, float) {
  gridGPU& g = GPU();
  gridParams p;
  // The parameters are checked before the shader is built, so non-grid styles never compile the
  // program.
  if (!gridParamsFor(s, look, t, &p)) return;
  if (!ensureGridShader()) return;
  const rl::Shader& sh = g.fx.shader;
  // Colour bytes 0..255 become 0..1 for the shader.
  auto c = [](uint8_t v) { return float(v) / 255.0f; };
  rl::SetShaderValue(sh, g.locColor, rl::Vector3{c(p.Color.r), c(p.Color.g), c(p.Color.b)});
  rl::SetShaderValue(sh, g.locLine, rl::Vector4{p.MinorAlpha, p.MajorAlpha, p.MinorHalfPx, p.MajorHalfPx});
  rl::SetShaderValue(sh, g.locGlow, rl::Vector4{p.MajorGlowPx, p.MinorGlowPx, p.MinorHalo, p.Strength});
  rl::SetShaderValue(sh, g.locAnim, rl::Vector4{p.Drift, p.Pulse, p.Glow, p.Scan});
  rl::SetShaderValue(sh, g.locAtmos, rl::Vector4{p.Haze, p.Crossing, p.ScanStrength, p.FadePow});
  rl::SetShaderValue(sh, g.locWave, rl::Vector4{p.WaveAmp, kGridWaveY, p.WavePhaseA, p.WavePhaseB});
  rl::SetShaderValue(sh, g.locEye, eye);
  const rl::Color bg = theme::Bg;
  // Shader mode: 2 solid floor, 1 bent terrain without a floor, 0 flat quad.
  const float mode = p.Floor ? 2.0f : p.Terrain ? 1.0f : 0.0f;
  rl::SetShaderValue(sh, g.locFloor, rl::Vector4{c(bg.r), c(bg.g), c(bg.b), mode});
  const float opacity = p.Floor ? float(gridFloorOpacity(eye.y, p.WaveAmp)) : 0.0f;
  rl::SetShaderValue(sh, g.locFFade, opacity);
  // Culling is off so the grid shows from below too; it is switched back on after either branch.
  rl::rlDisableBackfaceCulling();
  if (!p.Terrain) {
    rl::rlDisableDepthMask();
    // The flat quad sits 0.002 below y = 0 with depth writes off.
    rl::DrawMesh(g.fx.mesh, g.fx.mat, rl::MatrixTranslate(0, -0.002f, 0));
    rl::rlEnableDepthMask();
    g.lastMesh = 1;
  } else {
    drawGridTerrain(p, opacity);
  }
  rl::rlEnableBackfaceCulling();
}

}  // namespace

}  // namespace views
