#pragma once
// Shader-drawn decorations: lit panels and glows (the neon program), and the
// checkerboard, grid, grip dots and dot field (the pattern program).
//
// Each program is built the first time it is needed and never again; when it
// does not build, one warning goes to the trace log and the CPU path (plain
// rectangles) draws for the rest of the run. Small patterns (under 256 units
// of work, soft off) take the CPU path anyway. The programs get the whole,
// unclipped geometry and draw only the visible quad, so a clip never moves a
// pattern. Main thread only.
#include <string_view>

#include "rl/core/types.h"

namespace ui {

// The look of a lit panel.
struct Neon {
  float Radius = 0;  // corner radius
  float Rim = 0;     // edge band width; 0: none
  float Glow = 0;    // reach of the halo outside the box
  float Lit = 0;     // 0..1 strength of glow and rim
  rl::Color Fill{};
  rl::Color Edge{};
  bool Halo = false;  // glow only outside the shape
};

void NeonPanel(rl::Rectangle box, Neon look);
// A soft halo around a control; nothing when the colour is transparent or the
// theme does not glow.
void GlowR(rl::Rectangle r, float radius, rl::Color c);

// A checkerboard in the theme's checker tones, cells counted from r's corner.
void Checker(rl::Rectangle r, float cell);
// One-pixel lines at every cell edge, the closing right and bottom ones
// included; every major-th line (from the origin) in the major colour.
void PatternGrid(rl::Rectangle r, float cell, int major, rl::Color minor, rl::Color majorColour);
// The lattice of 2 x 2 grip dots centred in r, faded at both ends.
void drawGripDots(rl::Rectangle r, rl::Color c, bool vertical);
// 2 x 2 dots every pitch pixels, fading out toward the edges.
void DotField(rl::Rectangle r, float pitch, rl::Color c);

// Softened pattern edges; with soft on, patterns always take the shader.
void SetPatternSoft(bool soft);
// Whether patterns can be softened at all: the pattern program builds.
bool PatternsCanSmooth();

// Release the programs (at shutdown); later calls take the CPU path.
void UnloadNeon();
void UnloadPatterns();

// Internal, exposed for tests.
bool ensureNeon();
bool ensurePatterns();
bool useShader(float work);
// The lattice of a grip: dots along and rows across (0 when none), and its
// origin.
struct GripLattice {
  int along = 0, across = 0;
  rl::Vector2 origin{};
};
GripLattice gripLattice(rl::Rectangle r, bool vertical);

// Where the program sources come from ("ui/shaders/neon.frag",
// "ui/shaders/pattern.frag"): replaceable so that tests can hand in a broken
// source before the first use.
using ShaderSourceFn = std::string_view (*)(std::string_view key);
extern ShaderSourceFn shaderSource;
std::string_view DefaultShaderSource(std::string_view key);
// Forgets both programs' build state (tests only: the run's rule is to try
// once).
void ResetDecorationsForTest();

}  // namespace ui
