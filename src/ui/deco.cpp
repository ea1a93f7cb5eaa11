/*
 * Draws decorations: lit neon panels and glows, checkers, line grids, grip dots and fading dot
 * fields. Two fragment programs are built lazily, at most once each, and kept in file-level state
 * together with the soft-pattern flag. Each pattern function first clips to visible(), then asks
 * useShader whether its estimated work warrants the GPU. If it does, shadePattern loads the
 * uniforms and shades the visible quad, with a kind number choosing the pattern; otherwise
 * rectangles are drawn on the CPU. NeonPanel falls back to flat rounded shapes when its program
 * cannot be built.
 */
#include "ui/deco.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "embed/embed.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/draw.h"

namespace ui {
namespace {

// The least work, counted in cells, lines or dots, that sends a pattern to the shader when soft
// patterns are off.
constexpr float kPatternWork = 256;
constexpr int kCornerSegments = 8;
// The distance between grip dot origins along and across the grip.
constexpr float kGripPitch = 6;

// One fragment program of the decorations and the locations of its five
// uniforms (in the order of the names it was built with).
struct Program {
  // tried stops a rebuild after one attempt, and ok records whether that attempt succeeded.
  bool tried = false, ok = false;
  rl::Shader shader;
  std::array<int, 5> loc{-1, -1, -1, -1, -1};
};

// These enums index loc, so their order must match the name arrays passed to Ensure below.
enum NeonUniform { uBox, uShapeN, uFill, uEdge, uViewN };
enum PatternUniform { uRect, uShapeP, uColA, uColB, uViewP };

Program neon, pattern;
bool patternSoft = false;

// Builds a program once; false (with one warning) when its first uniform is
// missing, which is how a failed build shows.
bool Ensure(Program& p, std::string_view key, const std::array<std::string_view, 5>& names, const char* warning) {
  // Only the first uniform decides success. On failure the shader is unloaded and reset, so
  // Release and shadePattern never see a half-built program.
  if (p.tried) return p.ok;
  p.tried = true;
  p.shader = rl::LoadShaderFromMemory({}, shaderSource(key));
  if (rl::GetShaderLocation(p.shader, names[0]) < 0) {
    rl::TraceLog(rl::LOG_WARNING, "%s", warning);
    rl::UnloadShader(p.shader);
    p.shader = {};
    return p.ok = false;
  }
  for (size_t i = 0; i < names.size(); ++i) p.loc[i] = rl::GetShaderLocation(p.shader, names[i]);
  return p.ok = true;
}

// Releases a built program; it then counts as tried and failed.
void Release(Program& p) {
  // Only a built program is unloaded. The program is then marked tried, so Ensure keeps returning
  // false until ResetDecorationsForTest clears that.
  if (p.ok) rl::UnloadShader(p.shader);
  p = Program{};
  p.tried = true;
}

// Colour channels become 0..1 floats for the shader: 255 maps to 1.0 and 128 to about 0.502.
rl::Vector4 Unit(rl::Color c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

// Rounds a pattern edge to a whole pixel.
float Snap(float v) { return std::ceil(v - 0.5f); }

// Draws quad with the pattern program.
void shadePattern(int kind, rl::Rectangle pat, rl::Rectangle quad, rl::Vector4 shape, rl::Color a, rl::Color b) {
  const rl::Shader& s = pattern.shader;
  rl::SetShaderValue(s, pattern.loc[uRect], rl::Vector4{pat.x, pat.y, pat.width, pat.height});
  rl::SetShaderValue(s, pattern.loc[uShapeP], shape);
  rl::SetShaderValue(s, pattern.loc[uColA], Unit(a));
  rl::SetShaderValue(s, pattern.loc[uColB], Unit(b));
  // The last uniform packs the target height, the soft flag as 0 or 1, the pattern kind and the
  // target scale.
  rl::SetShaderValue(s, pattern.loc[uViewP], rl::Vector4{targetH(), patternSoft ? 1.0f : 0.0f, float(kind),
                                                     targetScale()});
  rl::BeginShaderMode(s);
  // The quad is drawn in opaque white, so the colours come from the uniforms.
  rl::DrawRectangleRec(quad, rl::Color{255, 255, 255, 255});
  rl::EndShaderMode();
}

// Keeps the remainder non-negative, so PosMod(-1,5) is 4. Lines left of or above r keep the major
// cadence.
int PosMod(int i, int m) { return ((i % m) + m) % m; }

// Scales only alpha: an alpha of 200 with k 0.5 becomes 100.
rl::Color Faded(rl::Color c, float k) { return theme::WithAlpha(c, uint8_t(float(c.a) * k)); }

// A smoothstep clamped to 0..1: t 0.5 gives 0.5, and t 0.25 gives about 0.156.
float Smooth01(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return t * t * (3 - 2 * t);
}

}  // namespace

std::string_view DefaultShaderSource(std::string_view key) { return embed::Text(key); }
// A replaceable function pointer; by default it reads the embedded text for a key.
ShaderSourceFn shaderSource = DefaultShaderSource;

bool ensureNeon() {
  return Ensure(neon, "ui/shaders/neon.frag", {"uBox", "uShape", "uFill", "uEdge", "uView"},
                "UI: the neon shader did not compile; lit panels will be drawn flat");
}

bool ensurePatterns() {
  return Ensure(pattern, "ui/shaders/pattern.frag", {"uRect", "uShape", "uColA", "uColB", "uView"},
                "UI: the pattern shader did not compile; checkers, grids and grips will be drawn on the CPU");
}

bool useShader(float work) {
  // Soft patterns use the shader whenever it builds, whatever the work. Otherwise the work must
  // reach 256. A failed build always leaves the CPU path.
  if (patternSoft) return ensurePatterns();
  return work >= kPatternWork && ensurePatterns();
}

void SetPatternSoft(bool soft) { patternSoft = soft; }

// Asking builds the pattern program as a side effect.
bool PatternsCanSmooth() { return ensurePatterns(); }

void UnloadNeon() { Release(neon); }
// The soft flag is the configuration's, not the program's: it stays.
void UnloadPatterns() { Release(pattern); }

void ResetDecorationsForTest() {
  UnloadNeon();
  UnloadPatterns();
  // Clearing tried after Release lets the next ensure call build again.
  neon.tried = false;
  pattern.tried = false;
}

// ---- neon ----------------------------------------------------------------------

void NeonPanel(rl::Rectangle box, Neon look) {
  if (box.width <= 0 || box.height <= 0) return;
  // The radius is capped at half the shorter side: a 40x20 box with radius 30 uses 10.
  look.Lit = std::clamp(look.Lit, 0.0f, 1.0f);
  look.Radius = std::min(look.Radius, std::min(box.width, box.height) / 2);
  // The flat fallback draws no glow. The rim's alpha runs from 45% at Lit 0 to full at Lit 1.
  if (!ensureNeon()) {
    const float round = Roundness(box, look.Radius);
    if (look.Fill.a > 0) rl::DrawRectangleRounded(box, round, kCornerSegments, look.Fill);
    if (look.Rim > 0 && look.Edge.a > 0) {
      rl::DrawRectangleRoundedLinesEx(box, round, kCornerSegments, look.Rim,
                                      Faded(look.Edge, 0.45f + 0.55f * look.Lit));
    }
    return;
  }
  // The quad is grown by Glow so the glow outside the box gets shaded, and the draw is skipped
  // when that area is off screen.
  const auto [vis, quad] = visible(Inset(box, -look.Glow));
  if (!vis) return;
  const rl::Shader& s = neon.shader;
  rl::SetShaderValue(s, neon.loc[uBox], rl::Vector4{box.x, box.y, box.width, box.height});
  // Glow is passed as at least 0.001, never 0.
  rl::SetShaderValue(s, neon.loc[uShapeN], rl::Vector4{look.Radius, look.Rim, std::max(look.Glow, 0.001f), look.Lit});
  rl::SetShaderValue(s, neon.loc[uFill], Unit(look.Fill));
  rl::SetShaderValue(s, neon.loc[uEdge], Unit(look.Edge));
  rl::SetShaderValue(s, neon.loc[uViewN], rl::Vector4{targetH(), targetScale(), look.Halo ? 1.0f : 0.0f, 0});
  rl::BeginShaderMode(s);
  rl::DrawRectangleRec(quad, rl::Color{255, 255, 255, 255});
  rl::EndShaderMode();
}

void GlowR(rl::Rectangle r, float radius, rl::Color c) {
  if (c.a == 0 || !theme::shape.Glows()) return;
  // The glow is a panel with a transparent fill, no rim, full light and Halo on, drawn only when
  // the theme's shape allows glows.
  NeonPanel(r, Neon{radius, 0, theme::shape.GlowRadius, 1, rl::Color{0, 0, 0, 0}, c, true});
}

// ---- patterns ---------------------------------------------------------------------

void Checker(rl::Rectangle r, float cell) {
  if (cell <= 0 || r.width <= 0 || r.height <= 0) return;
  const auto [vis, v] = visible(r);
  if (!vis) return;
  const auto [a, b] = theme::CheckerTones();
  // Work is the number of visible cells: 64x64 with cell 4 gives 256, which reaches the shader.
  if (useShader(v.width * v.height / (cell * cell))) {
    return shadePattern(0, r, v, {cell, 0, 0, 0}, a, b);
  }
  // The whole visible area takes tone a, and only cells with odd i+j are drawn over in b.
  rl::DrawRectangleRec(v, a);
  const float right = v.x + v.width, bottom = v.y + v.height;
  // The indices start from the visible edge but count cells from r's origin. Parity and cell edges
  // therefore match the shader's whatever part of r is on screen.
  for (int j = int(std::floor((v.y - r.y) / cell));; ++j) {
    const float y0 = Snap(r.y + float(j) * cell), y1 = Snap(r.y + float(j + 1) * cell);
    if (y0 >= bottom) break;
    for (int i = int(std::floor((v.x - r.x) / cell));; ++i) {
      const float x0 = Snap(r.x + float(i) * cell), x1 = Snap(r.x + float(i + 1) * cell);
      if (x0 >= right) break;
      if ((i + j) % 2 == 0) continue;
      const rl::Rectangle c = Intersect(v, {x0, y0, x1 - x0, y1 - y0});
      if (c.width > 0 && c.height > 0) rl::DrawRectangleRec(c, b);
    }
  }
}

void PatternGrid(rl::Rectangle r, float cell, int major, rl::Color minor, rl::Color majorColour) {
  if (cell <= 0 || major <= 0 || r.width <= 0 || r.height <= 0) return;
  // Grown by one pixel so that the line at the right and bottom edges, x = r.x+width, lies inside
  // the visible area.
  const rl::Rectangle grown{r.x, r.y, r.width + 1, r.height + 1};
  const auto [vis, v] = visible(grown);
  if (!vis) return;
  // Work is roughly the number of lines: the visible width plus height over the cell.
  if (useShader((v.width + v.height) / cell)) {
    return shadePattern(1, r, v, {cell, float(major), 1, 0}, minor, majorColour);
  }
  // Minor lines first, then major ones over them: a crossing takes the major
  // colour when either of its lines is major, as the shader draws it.
  for (const bool wantMajor : {false, true}) {
    for (int i = int(std::floor((v.x - r.x) / cell));; ++i) {
      const float x = Snap(r.x + float(i) * cell);
      if (x >= v.x + v.width || x > r.x + r.width) break;
      // Lines left of the visible area are skipped. Each pass draws only minor or only major
      // lines, chosen by the index modulo major.
      if (x < v.x || (PosMod(i, major) == 0) != wantMajor) continue;
      rl::DrawRectangleRec({x, v.y, 1, v.height}, wantMajor ? majorColour : minor);
    }
    for (int j = int(std::floor((v.y - r.y) / cell));; ++j) {
      const float y = Snap(r.y + float(j) * cell);
      if (y >= v.y + v.height || y > r.y + r.height) break;
      if (y < v.y || (PosMod(j, major) == 0) != wantMajor) continue;
      rl::DrawRectangleRec({v.x, y, v.width, 1}, wantMajor ? majorColour : minor);
    }
  }
}

GripLattice gripLattice(rl::Rectangle r, bool vertical) {
  const float length = vertical ? r.height : r.width, thick = vertical ? r.width : r.height;
  // With length 20, n is 3: four dots whose extent is 3*6+2=20. The division truncates toward
  // zero, so a negative n needs a length of -4 or less.
  const int n = int((length - 2) / kGripPitch);  // toward zero: a short grip still has one dot
  if (n < 0) return {};
  GripLattice g;
  g.along = n + 1;
  // A grip thinner than 12 gets one row of dots; otherwise it gets two.
  g.across = thick < 12 ? 1 : 2;
  float extAlong = float(g.along - 1) * kGripPitch + 2, extAcross = float(g.across - 1) * kGripPitch + 2;
  if (vertical) std::swap(extAlong, extAcross);
  // The dots are centred and the origin truncated: a horizontal 20x10 grip gets origin (x, y+4).
  g.origin = {std::trunc(r.x + (r.width - extAlong) / 2), std::trunc(r.y + (r.height - extAcross) / 2)};
  return g;
}

void drawGripDots(rl::Rectangle r, rl::Color c, bool vertical) {
  const GripLattice g = gripLattice(r, vertical);
  if (g.along == 0 || g.across == 0 || !visible(r).first) return;
  // Work is the dot count. The shader gets the lattice origin with r's size, so dots line up with
  // the CPU ones.
  if (useShader(float(g.along * g.across))) {
    const auto [vis, v] = visible(r);
    return shadePattern(2, {g.origin.x, g.origin.y, r.width, r.height}, v,
                        {float(g.along), float(g.across), vertical ? 1.0f : 0.0f, 0}, c, c);
  }
  for (int i = 0; i < g.along; ++i) {
    // e is the distance to the nearer end, and the three dots nearest each end fade to 1/4, 2/4
    // and 3/4 of the colour's alpha.
    const int e = std::min(i, g.along - 1 - i);
    const rl::Color dot = e < 3 ? Faded(c, float(e + 1) / 4) : c;
    for (int k = 0; k < g.across; ++k) {
      const float along = float(i) * kGripPitch, across = float(k) * kGripPitch;
      const rl::Vector2 p = vertical ? rl::Vector2{g.origin.x + across, g.origin.y + along}
                                     : rl::Vector2{g.origin.x + along, g.origin.y + across};
      rl::DrawRectangleRec({p.x, p.y, 2, 2}, dot);
    }
  }
}

void DotField(rl::Rectangle r, float pitch, rl::Color c) {
  // The dots are 2 pixels, so a pitch below 2 draws nothing.
  if (pitch < 2 || r.width <= 0 || r.height <= 0) return;
  const auto [vis, v] = visible(r);
  if (!vis) return;
  if (useShader(v.width * v.height / (pitch * pitch))) return shadePattern(3, r, v, {pitch, 0, 0, 0}, c, c);
  const float cx = r.width / 2, cy = r.height / 2;
  for (int j = int(std::floor((v.y - r.y) / pitch));; ++j) {
    const float y = Snap(r.y + float(j) * pitch);
    if (y >= v.y + v.height) break;
    for (int i = int(std::floor((v.x - r.x) / pitch));; ++i) {
      const float x = Snap(r.x + float(i) * pitch);
      if (x >= v.x + v.width) break;
      // m is the larger of the normalised distances from the centre on each axis, from 0 at the
      // centre to 1 at the edge. k stays 1 inside the middle half and fades to 0 at the edge; m
      // 0.75 gives k 0.5.
      const float m = std::max(std::fabs(x - r.x - cx) / cx, std::fabs(y - r.y - cy) / cy);
      const float k = 1 - Smooth01(2 * (m - 0.5f));
      if (k > 0) rl::DrawRectangleRec({x, y, 2, 2}, Faded(c, k));
    }
  }
}

}  // namespace ui
