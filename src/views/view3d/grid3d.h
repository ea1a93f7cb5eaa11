#pragma once
// The ground under the model in every 3D pane: a quiet grid, an animated
// neon grid, the same grid on an undulating low-poly floor (one GLSL
// program for the three), and the table of all six ground styles. Everything
// that moves is a pure function of the scene time, so the same time and
// camera give the same picture. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "rl/core/types.h"
#include "views/common/prefs.h"

namespace views {

struct gridLook;

// What a ground style is: one row per style, in the order of their numbers
// (kGroundNone ... kGroundSmoke in views/common/prefs.h).
struct Ground {
  enum class Motion { Still, Always, WhileSpeed };
  std::string_view Key;          // what the configuration stores
  std::string_view Name, Note;   // untranslated
  std::string_view Shader;       // the parameter-store id that tunes it; "" for none
  bool GridProgram = false;      // drawn by the grid program from a gridLook
  Motion Moves = Motion::Still;  // WhileSpeed: while the shader's "speed" is above 0
  // Draws it inside an active 3D mode (null: nothing to draw).
  void (*Draw)(GridStyle s, const gridLook& look, double t, rl::Vector3 eye, float smokeRadius) = nullptr;
  // Releases its GPU programs at shutdown (idempotent).
  void (*Unload)() = nullptr;
};
// The row of a style; Delicate's outside 0..5.
const Ground& GroundOf(GridStyle s);

// The configuration key of a style ("delicate" for values outside 0..5).
std::string_view GridStyleKey(GridStyle s);
// The style whose key equals text exactly, else Delicate.
GridStyle ParseGridStyle(std::string_view text);
// The six names, translated.
std::vector<std::string> GridStyleNames();
// One style's name, translated, without copying (Delicate outside 0..5).
std::string_view gridStyleName(GridStyle s);
// The note of a style, translated (the Retro-future note outside 0..5).
std::string GridStyleNote(GridStyle s);

// Whether the ground of a style moves with time (its row's motion): the
// neon grids always, mist and smoke while their "speed" is above 0.
bool groundMoves(GridStyle s);

// The user's look of a grid style, from its shader parameters.
struct gridLook {
  rl::Color Color{};
  float Brightness = 0;
  float LineWidth = 0;
  float Wave = 0;
  bool NoLines = false;
};
// The parameter-store id of a style drawn by the grid program ("" for the
// others).
std::string_view gridShaderID(GridStyle s);
gridLook gridLookFor(GridStyle s);

// The uniform values of one frame.
struct gridParams {
  rl::Color Color{};
  float MinorAlpha = 0, MajorAlpha = 0, MinorHalfPx = 0, MajorHalfPx = 0;
  float MajorGlowPx = 0, MinorGlowPx = 0, MinorHalo = 0;
  float Drift = 0, Pulse = 0, Glow = 0, Scan = 0;
  float WaveAmp = 0, WavePhaseA = 0, WavePhaseB = 0;
  float Haze = 0, Crossing = 0, ScanStrength = 0, FadePow = 0;
  bool Terrain = false;
  bool Floor = false;
  float Strength = 0;
};
// False for styles the grid program does not draw.
bool gridParamsFor(GridStyle s, const gridLook& look, double t, gridParams* out);

// Time functions (t in seconds).
double wrapTurn(double a);
double gridDrift(double t);
double neonPulse(double t);
double scanPhase(double t);
double wavePhase(double t, double k);
double gridSurfaceOffset(double drift);
// The Hermite step; with e0 >= e1, 0 below e0 and 1 otherwise.
double smoothstep(double e0, double e1, double x);
// How solid the floor is for an eye at height y over a swell of amplitude a.
double gridFloorOpacity(double y, double a);

inline constexpr float kGridWaveY = 1.2566371f;  // 2π/5: both swells repeat over the drift's wrap

// Draws the ground inside an active 3D mode whose camera sits at eye. Mist
// and smoke (a column of radius smokeRadius) ignore the look. On return
// back-face culling and depth writes are on.
void drawGrid3D(GridStyle s, const gridLook& look, double t, rl::Vector3 eye, float smokeRadius);
// Builds the program and meshes once per run; false when they failed.
bool ensureGridShader();
// Releases the program and meshes at shutdown; nothing is built again.
void UnloadGridShader();
// Releases every ground's programs at shutdown.
void UnloadGroundShaders();

// Tests: the sources the grid builds from (empty: the built-in ones), set
// before its first use; the grid counts as untried again.
void SetGridSourceForTesting(std::string_view vertex, std::string_view fragment);
// The mesh the last drawGrid3D drew: 0 none, 1 the flat quad, 2 the floor.
int LastGridMeshForTesting();

}  // namespace views
