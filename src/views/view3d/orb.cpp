// The orientation orb: the three world axes as coloured arms from the centre
// of a translucent disc in the pane's top-right corner, turned with the
// camera, over a ring for the ground plane and a soft highlight.
#include <cmath>
#include <numbers>

#include "i18n/i18n.h"
#include "rl/core/rmath.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "views/view3d/orbit.h"

namespace views {

namespace {

constexpr float kOrbSide = 52;
constexpr float kOrbR = kOrbSide / 2 - 3;

rl::Color withAlpha(rl::Color c, uint8_t a) { return {c.r, c.g, c.b, a}; }

struct projector {
  std::array<rl::Vector3, 3> b;  // forward, right, up
  rl::Vector2 c;
  float R;
  rl::Vector2 at(rl::Vector3 v) const {
    return {c.x + rl::Vector3DotProduct(v, b[1]) * R, c.y - rl::Vector3DotProduct(v, b[2]) * R};
  }
  float depth(rl::Vector3 v) const { return rl::Vector3DotProduct(v, b[0]); }
};

}  // namespace

bool orbRect(rl::Rectangle r, rl::Rectangle* out) {
  const float pad = theme::Pad, h = theme::WidgetH;
  if (2 * pad + kOrbSide > r.width || h + 2 * pad + kOrbSide + pad > r.height) return false;
  *out = {r.x + r.width - pad - kOrbSide, r.y + pad, kOrbSide, kOrbSide};
  return true;
}

std::array<rl::Vector3, 3> Orbit::camBasis() const {
  const rl::Vector3 f = Angles().Dir();
  rl::Vector3 right{f.z, 0, -f.x};
  const float len = rl::Vector3Length(right);
  right = len > 0.0001f ? rl::Vector3Scale(right, 1 / len) : rl::Vector3{1, 0, 0};
  const rl::Vector3 up = rl::Vector3CrossProduct(f, right);
  return {f, right, up};
}

std::array<orbArm, 6> Orbit::orbArms(rl::Vector2 c, float R) const {
  const projector p{camBasis(), c, R};
  const rl::Color cols[3] = {theme::Pink, theme::Green, theme::Cyan};
  const rl::Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  std::array<orbArm, 6> arms{};
  for (int a = 0; a < 3; ++a) {
    for (int s = 0; s < 2; ++s) {
      const rl::Vector3 v = rl::Vector3Scale(axes[a], (s == 0 ? 1.0f : -1.0f) * 1.06f);
      arms[size_t(2 * a + s)] = {p.at(v), p.depth(v), cols[a], s == 0};
    }
  }
  // Those pointing away first; a stable insertion sort keeps equal depths in
  // axis order.
  for (size_t i = 1; i < arms.size(); ++i) {
    const orbArm k = arms[i];
    size_t j = i;
    for (; j > 0 && arms[j - 1].depth > k.depth; --j) arms[j] = arms[j - 1];
    arms[j] = k;
  }
  return arms;
}

void orbRingXZ(const Orbit& o, rl::Vector2 c, float R, float radius, rl::Color col) {
  const projector p{o.camBasis(), c, R};
  rl::Vector2 prev = p.at({0, 0, radius});
  for (int k = 1; k <= 28; ++k) {
    const double a = 2 * std::numbers::pi * k / 28;
    const rl::Vector2 next =
        k == 28 ? p.at({0, 0, radius}) : p.at({float(std::sin(a)) * radius, 0, float(std::cos(a)) * radius});
    rl::DrawLineV(prev, next, col);
    prev = next;
  }
}

void orbGlint(rl::Vector2 c, float R) {
  const rl::Color col = withAlpha(theme::Fg, 26);
  rl::Vector2 prev{};
  for (int k = 0; k <= 10; ++k) {
    const double a = (190 + 7.0 * k) * std::numbers::pi / 180;
    const rl::Vector2 pt{c.x + float(std::cos(a)) * 0.86f * R, c.y + float(std::sin(a)) * 0.86f * R};
    if (k > 0) rl::DrawLineEx(prev, pt, 1.6f, col);
    prev = pt;
  }
}

void Orbit::drawOrb(ui::Context& ctx, std::string_view id, rl::Rectangle r) {
  rl::Rectangle sq;
  if (!orbRect(r, &sq)) return;
  const rl::Vector2 c{sq.x + sq.width / 2, sq.y + sq.height / 2};
  rl::DrawCircleV(c, kOrbR, withAlpha(theme::SectionBg(), 150));
  rl::DrawCircleLinesV(c, kOrbR, withAlpha(theme::Dim, 70));
  orbRingXZ(*this, c, kOrbR, 0.74f, withAlpha(theme::Dim, 55));
  orbGlint(c, kOrbR);
  for (const orbArm& a : orbArms(c, kOrbR)) {
    const rl::Color col = a.depth < 0 ? theme::Mix(a.col, theme::Bg, 0.62f) : a.col;
    rl::DrawLineEx(c, a.at, 1.6f, col);
    if (a.tip) rl::DrawCircleV(a.at, 2.6f, col);
  }
  std::string buf(id);
  buf.append(".orb");
  if (ctx.HoverArea(buf, sq)) ctx.Tooltip(buf, i18n::TV("which way the camera is facing — X across, Y up, Z towards you"));
}

}  // namespace views
