/*
 * Converts between 8-bit RGBA and hue / saturation / value, and draws and handles the picker's hue
 * and saturation disc. The disc is drawn by a fragment program built once on first use and cached
 * in the file-level wheel record. When the build fails a warning is logged and every later disc is
 * drawn as 48 by 8 circle sectors on the CPU. ColorDisc draws the disc at the colour's value,
 * updates H and S from the pointer during a press or a held grab, and then rings the colour's
 * position. The test hooks replace the program's source and forget the build state.
 */
#include "ui/colorwheel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/draw.h"

namespace ui {
namespace {

// Each fragment is flipped to top-down pixels through uView (target height, scale) and feathered
// over the last pixel of the radius. Hue is the angle plus half a turn, which puts red at the left
// as in hueAt, and saturation is the distance over the radius.
constexpr char kWheelFrag[] = R"(#version 330
in vec2 fragTexCoord;
in vec4 fragColor;
out vec4 finalColor;
uniform vec4 uDisc;
uniform vec4 uValue;
uniform vec4 uView;

vec3 hsv2rgb(float h, float s, float v) {
  vec3 k = mod(vec3(5.0, 3.0, 1.0) + 6.0 * h, 6.0);
  return v - v * s * clamp(min(k, 4.0 - k), 0.0, 1.0);
}

void main() {
  vec2 p = vec2(gl_FragCoord.x, uView.x - gl_FragCoord.y) / max(uView.y, 0.0001);
  vec2 d = p - uDisc.xy;
  float radius = max(uDisc.z, 0.0001);
  float dist = length(d);
  float alpha = 1.0 - smoothstep(radius - 1.0, radius, dist);
  if (alpha <= 0.0) discard;
  float hue = atan(d.y, d.x) / 6.28318530718 + 0.5;
  float sat = clamp(dist / radius, 0.0, 1.0);
  float val = clamp(uValue.x, 0.0, 1.0);
  finalColor = vec4(hsv2rgb(hue, sat, val), alpha);
}
)";

// tried prevents a second build attempt; ok means the shader and its locations can be used.
struct wheelGPU {
  bool tried = false, ok = false;
  rl::Shader shader;
  int locDisc = -1, locVal = -1, locView = -1;
} wheel;

// When this is empty, the built-in source is used.
std::string testSource;

constexpr int kWedges = 48, kRings = 8;

// A finite value clamped to 0..1; NaN reads as 0.
float Unit01(float v) { return v >= 0 ? (v <= 1 ? v : 1) : 0; }

// Rounds half up: 0.5 becomes 127.5 + 0.5 and truncates to 128.
uint8_t Channel(float x) { return uint8_t(std::trunc(x * 255 + 0.5f)); }

}  // namespace

rl::Color HSV::RGBA() const {
  // A non-finite hue reads as 0, and fmod keeps the sign, so negatives are lifted by a turn: -0.25
  // becomes 0.75.
  float h = std::isfinite(H) ? std::fmod(H, 1.0f) : 0;
  if (h < 0) h += 1;
  const float v = Unit01(V), s = Unit01(S);
  const float h6 = h * 6;
  const int i = int(std::trunc(h6));
  // h6 picks the sextant i and f is the position within it; p, q and t are the channel levels of
  // that sextant's falling, rising and lowest edges.
  const float f = h6 - float(i);
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  float r = 0, g = 0, b = 0;
  // A tiny negative hue such as -1e-9 rounds to exactly 1.0 in float, giving i = 6, which the
  // modulo folds back to red's sextant.
  switch (i % 6) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
  // Alpha passes through unchanged.
  return {Channel(r), Channel(g), Channel(b), A};
}

// Hue comes from whichever channel is largest and is wrapped by adding 6 when the red-led case
// goes negative; greys (d = 0) get hue 0, and black gets saturation 0.
HSV ToHSV(rl::Color c) {
  const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
  const float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  float h = 0;
  if (d > 0) {
    if (mx == r) {
      h = (g - b) / d;
      if (h < 0) h += 6;
    } else if (mx == g) {
      h = 2 + (b - r) / d;
    } else {
      h = 4 + (r - g) / d;
    }
    h /= 6;
  }
  return {h, mx > 0 ? d / mx : 0, mx, c.a};
}

discGeom discOf(rl::Rectangle r) {
  // The radius is half the shorter side: a 200 by 100 rectangle at the origin gives centre (100,
  // 50) and radius 50.
  return {{r.x + r.width / 2, r.y + r.height / 2}, std::min(r.width, r.height) / 2};
}

float discGeom::hueAt(rl::Vector2 p) const {
  // Uses y-down atan2 plus half a turn, so results lie in (0, 1]: a point left of centre gives 1
  // (the same hue as 0), above gives 0.25, right 0.5, below 0.75.
  return std::atan2(p.y - c.y, p.x - c.x) / (2 * std::numbers::pi_v<float>) + 0.5f;
}

float discGeom::satAt(rl::Vector2 p) const {
  // The negated test also catches a NaN radius.
  if (!(r > 0)) return 0;
  return std::clamp(std::hypot(p.x - c.x, p.y - c.y) / r, 0.0f, 1.0f);
}

bool ensureWheel() {
  if (wheel.tried) return wheel.ok;
  wheel.tried = true;
  wheel.shader = rl::LoadShaderFromMemory({}, testSource.empty() ? std::string_view(kWheelFrag) : testSource);
  wheel.locDisc = rl::GetShaderLocation(wheel.shader, "uDisc");
  // Only uDisc's location decides success; a program without it logs the warning, is unloaded and
  // stays off for the run because tried remains set.
  if (wheel.locDisc < 0) {
    rl::TraceLog(rl::LOG_WARNING, "%.*s", int(kWheelWarning.size()), kWheelWarning.data());
    rl::UnloadShader(wheel.shader);
    wheel.shader = {};
    return wheel.ok = false;
  }
  wheel.locVal = rl::GetShaderLocation(wheel.shader, "uValue");
  wheel.locView = rl::GetShaderLocation(wheel.shader, "uView");
  return wheel.ok = true;
}

void UnloadColorWheel() {
  if (wheel.ok) rl::UnloadShader(wheel.shader);
  wheel = {};
  // tried stays set, so later discs take the bands and no rebuild is attempted.
  wheel.tried = true;
}

void SetWheelSourceForTest(std::string_view src) { testSource.assign(src); }

void ResetColorWheelForTest() {
  if (wheel.ok) rl::UnloadShader(wheel.shader);
  // Clearing tried lets the next disc build again with the source now current.
  wheel = {};
  testSource.clear();
}

void cpuColorDisc(rl::Rectangle r, float v) {
  if (!(r.width > 0 && r.height > 0)) return;
  const discGeom g = discOf(r);
  for (int w = 0; w < kWedges; ++w) {
    const float h = float(w) / kWedges;
    // Each wedge spans 7.5 degrees starting from -180, so wedge 0 begins at the left where hueAt
    // reads 0.
    const float a0 = 360.0f * float(w) / kWedges - 180, a1 = 360.0f * float(w + 1) / kWedges - 180;
    // Rings go from the full radius inward, so each smaller sector paints over the larger one and
    // ring k shows saturation k/8.
    for (int k = kRings; k >= 1; --k) {
      const float s = float(k) / kRings;
      rl::DrawCircleSector(g.c, s * g.r, a0, a1, 2, HSV{h, s, v, 255}.RGBA());
    }
  }
}

void drawColorDisc(rl::Rectangle r, float v) {
  if (!(r.width > 0 && r.height > 0)) return;
  if (!ensureWheel()) return cpuColorDisc(r, v);
  if (!visible(r).first) return;
  const discGeom g = discOf(r);
  rl::SetShaderValue(wheel.shader, wheel.locDisc, rl::Vector4{g.c.x, g.c.y, g.r, 0});
  rl::SetShaderValue(wheel.shader, wheel.locVal, rl::Vector4{Unit01(v), 0, 0, 0});
  rl::SetShaderValue(wheel.shader, wheel.locView, rl::Vector4{targetH(), targetScale(), 0, 0});
  rl::BeginShaderMode(wheel.shader);
  // The white quad only carries the fragments; the colour comes from the program.
  rl::DrawRectangleRec(r, rl::WHITE);
  rl::EndShaderMode();
}

bool Context::ColorDisc(std::string_view id, rl::Rectangle r, HSV* col) {
  // An empty, negative or NaN rectangle neither draws nor takes input.
  if (!(r.width > 0 && r.height > 0)) return false;
  drawColorDisc(r, col->V);
  const discGeom g = discOf(r);
  bool dragging = false;
  // A press inside r starts the drag; while button 1 stays down the grab carries it on outside r,
  // where satAt clamps to 1.
  if (press(id, r) || Grabbed(id)) {
    if (MouseDown(1)) {
      GrabMouse(id);
      col->H = g.hueAt(Mouse);
      col->S = g.satAt(Mouse);
      dragging = true;
    } else if (Grabbed(id)) {
      ReleaseMouse();
    }
  }
  // Inverts hueAt: H 0.25 gives an angle of -pi/2, straight up, so S 0.5 on a 100 radius at centre
  // (200, 200) puts the marker at (200, 150).
  const float a = (col->H - 0.5f) * 2 * std::numbers::pi_v<float>;
  const float d = Unit01(col->S) * g.r;
  const rl::Vector2 m{std::trunc(g.c.x + std::cos(a) * d), std::trunc(g.c.y + std::sin(a) * d)};
  // A NaN H or S would place the marker nowhere, so it is skipped.
  if (std::isfinite(m.x) && std::isfinite(m.y)) {
    rl::DrawCircleLinesV(m, 5, theme::Bg);
    rl::DrawCircleLinesV(m, 6, theme::Fg);
  }
  return dragging;
}

}  // namespace ui
